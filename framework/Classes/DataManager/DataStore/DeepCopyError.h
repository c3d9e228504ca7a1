#pragma once
// The deep copy's own failure (DataStore::deepCopy): what came back from the notes' archive is no
// list of notes. Failures of the archive itself arrive as the archive's ArchiveError.
#include "Platform/CodingError.h"

namespace tdr {

class DeepCopyError : public CodingError {
public:
    DeepCopyError() : CodingError(QStringLiteral("Failed to unarchive notes.")) {}

    QString domain() const { return QStringLiteral("DeepCopyError"); }
    int code() const { return 0; }
};

} // namespace tdr
