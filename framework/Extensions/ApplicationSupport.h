#pragma once
// The program's folder inside the user's application data folder, and small file questions.
#include <QString>
#include <optional>

namespace tdr {

// The folder `name` inside the user's application data folder (QStandardPaths'
// GenericDataLocation, created when missing), created when asked and missing. Answers its path
// (no trailing separator); when creation was not asked for, a missing folder's path all the same.
// None, with a console line, when the base folder cannot be had, when something that is not a
// folder stands at the path, or when creating it fails. An absent or empty name gives the base
// folder itself. Only the last component is ever created.
std::optional<QString> applicationSupportFolder(const std::optional<QString>& name, bool createIfNecessary);

// The error lines of the folder helpers, each made from the folder's path. The application's own
// helpers word them differently; the rules are the same.
struct FolderLogTexts {
    QString (*nonDirectory)(const QString& path);
    QString (*cannotCreate)(const QString& path);
};
// applicationSupportFolder with these error lines.
std::optional<QString> applicationSupportFolder(const std::optional<QString>& name, bool createIfNecessary,
                                                const FolderLogTexts& texts);
// The folder `name` inside `parent` by the same rules: its path when it is a folder, or when it is
// missing and creation was not asked; created (without intermediate folders) when asked; none, with
// an error line, for something else standing there or a failed creation.
std::optional<QString> folderInFolder(const QString& parent, const QString& name, bool createIfNecessary,
                                      const FolderLogTexts& texts);

// applicationSupportFolder for the application's name, "Tandrel" in every program of ours, which
// makes it QStandardPaths' AppDataLocation.
std::optional<QString> processesApplicationSupportFolder(bool createIfNecessary);

// Whether the path names a symbolic link to an existing item, which stands in for an alias here.
bool isAlias(const std::optional<QString>& path);

// File systems here keep no hidden-extension flag: nothing to set, so this does nothing.
void setHidesFileExtension(bool hide, const std::optional<QString>& path);

} // namespace tdr
