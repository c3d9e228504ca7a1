#pragma once
// Kinds of files by type identifier, over the shared MIME database.
#include <QMimeType>
#include <QString>
#include <optional>

namespace tdr {

class TDRUTType {
public:
    TDRUTType() = default;

    // The database's type for a type identifier ("com.adobe.pdf", "public.plain-text", the board
    // document's "com.merrowquay.tandrel.tand") or for a MIME type name; none when the database
    // knows neither.
    static std::optional<QMimeType> fromString(const QString& identifier);
};

} // namespace tdr
