#pragma once
// Files and folders (the application's file-manager category). An alias is a symbolic link here;
// there is no applications folder to install into and no hidden-extension flag. Errors go to the
// console log; nothing raises. Main thread only.
#include <QString>
#include <optional>

namespace tdr::hx {

// False for no path or nothing at the path (following links); else whether the path is a
// symbolic link. `isDirectory`, when given, tells whether the path (followed) is a folder.
bool isAliasAtPath(const std::optional<QString>& path, bool* isDirectory = nullptr);

// Does nothing: the file systems here keep no such flag.
void setHidesFileExtension(bool hide, const QString& path);

// The path itself when nothing stands there, else the first free one of "<folder>/<name><separator><n>"
// and the extension (n = 1, 2, ...). A name without extension never gains a full stop; no separator
// counts as "": /x/A, then /x/A1.
QString uniquePathForPath(const QString& path, const std::optional<QString>& separator = QStringLiteral("-"));

// None: programs are not installed by copying them into a folder here.
std::optional<QString> applicationsFolder();
// The user's data folder (XDG_DATA_HOME), where programs keep the user's files.
std::optional<QString> userLibraryFolder();

// The folder `name` in the user's data folder: its path when it is a folder, or when it is
// missing and `createIfNecessary` is false; created when asked. None, with a console line, when
// the data folder cannot be had, something else stands there, or creation fails.
std::optional<QString> applicationSupportFolderWithName(const QString& name, bool createIfNecessary);
// The same for the program's own folder ("Tandrel").
std::optional<QString> processesApplicationSupportFolder(bool createIfNecessary);
// The subfolder `name` of the program's folder, by the same rules one level deeper.
std::optional<QString> processesApplicationSupportSubfolderWithName(const QString& name, bool createIfNecessary);

} // namespace tdr::hx
