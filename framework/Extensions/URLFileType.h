#pragma once
// The kind of the file a URL names, judged by its name's extension alone (the file is never read).
#include <QList>
#include <QString>

class QMimeType;
class QUrl;

namespace tdr {

// The MIME type of the URL's extension; "application/octet-stream" when there is no extension or
// the database knows no data type for it.
QString mimeType(const QUrl& url);

// Whether the file's type is `type` or one of its supertypes.
bool conforms(const QUrl& url, const QMimeType& type);

// Whether the file conforms to any of the types; false for an empty list.
bool conformsToOneOf(const QUrl& url, const QList<QMimeType>& types);

} // namespace tdr
