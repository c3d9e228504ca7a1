#pragma once
// The deep copy's own failure: what came back from the notes' archive is no list of notes. The
// copies are now made without the archive (DataStore::deepCopy), which cannot come to that; the
// archive's own failures arrive as its ArchiveError.
#include "Platform/CodingError.h"

namespace tdr {

class DeepCopyError : public CodingError {
public:
    DeepCopyError() : CodingError(QStringLiteral("Failed to unarchive notes.")) {}

    QString domain() const { return QStringLiteral("DeepCopyError"); }
    int code() const { return 0; }
};

} // namespace tdr
