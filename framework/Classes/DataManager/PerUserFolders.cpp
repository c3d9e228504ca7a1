#include "Classes/DataManager/PerUserFolders.h"

#include "Extensions/ApplicationSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tdr {

PerUserFileInfo PerUserFileInfo::at(const std::optional<QString>& path)
{
    // A link to nothing still stands in the way of a new file, so it counts as there.
    const bool exists = path && (QFileInfo::exists(*path) || QFileInfo(*path).isSymLink());
    return {path, exists};
}

namespace PerUserFolders {

namespace {
std::optional<QString> inside(const std::optional<QString>& folder, const QString& name)
{
    if (!folder)
        return std::nullopt;
    return QDir::cleanPath(*folder + QLatin1Char('/') + name);
}
} // namespace

std::optional<QString> applicationSupportDirectory()
{
    return applicationSupportFolder(std::nullopt, false);
}

std::optional<QString> processFolder()
{
    return inside(applicationSupportDirectory(), QCoreApplication::applicationName());
}

std::optional<QString> statesDirectory()
{
    return inside(processFolder(), QLatin1String(statesFolderName));
}

} // namespace PerUserFolders

} // namespace tdr
