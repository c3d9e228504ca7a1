/*
 * Maps the identifier to a MIME type name, then looks that up; an invalid result becomes none.
 */
#include "Classes/qt/TDRUTType.h"

#include "Extensions/TypeIdentifiers.h"

#include <QMimeDatabase>

namespace tdr {

std::optional<QMimeType> TDRUTType::fromString(const QString& identifier)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeTypeNameForIdentifier(identifier));
    if (!type.isValid())
        return std::nullopt;
    return type;
}

} // namespace tdr
