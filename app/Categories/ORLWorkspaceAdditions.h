#pragma once
// The desktop (the application's workspace category): the programs that open a file, opening a
// file with one, and showing a folder in the file manager. Main thread only.
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tdr::hx {

// The desktop entries (file URLs of their ".desktop" files) of every program registered for the
// file's content type, the default first; none when there are none or the URL is not a local file.
std::optional<QList<QUrl>> applicationsForURL(const QUrl& url);

// Opens the address with the desktop's program for it: through xdg-open where installed, whose
// answer is awaited without blocking, else Qt's own handler. `failed` is called once, on the main
// thread, when no program took it: the opener could not run, or it answered with a failure (no
// program for the type, a file it cannot read). Nothing is called when it opened.
void openURLWithDesktop(const QUrl& url, std::function<void()> failed);
// The same for a local file, given to the opener as its path.
void openFileWithDesktop(const QString& path, std::function<void()> failed);

// Opens the folder in the desktop's file manager (showing its contents, nothing selected);
// answers whether the desktop took the request.
bool showContentsOfFolderInFileViewer(const QString& path);

} // namespace tdr::hx
