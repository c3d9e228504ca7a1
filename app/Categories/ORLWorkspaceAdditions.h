#pragma once
// The desktop (the application's workspace category): the programs that open a file, and showing
// a folder in the file manager. Main thread only.
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace tdr::hx {

// The desktop entries (file URLs of their ".desktop" files) of every program registered for the
// file's content type, the default first; none when there are none or the URL is not a local file.
std::optional<QList<QUrl>> applicationsForURL(const QUrl& url);

// Opens the folder in the desktop's file manager (showing its contents, nothing selected);
// answers whether the desktop took the request.
bool showContentsOfFolderInFileViewer(const QString& path);

} // namespace tdr::hx
