#include "Classes/DataManager/PerUserFolders.h"

#include "Extensions/ApplicationSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tdr {

PerUserFileInfo PerUserFileInfo::at(const std::optional<QString>& path)
{
    // Links are followed: a link to nothing is nothing.
    return {path, path && QFileInfo::exists(*path)};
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

std::optional<QString> makeFolderPath(const QString& path)
{
    // std::filesystem rather than QDir::mkpath, which gives no reason when it fails.
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return QString::fromStdString(error.message());
    if (!std::filesystem::is_directory(folder, error))
        return QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message());
    return std::nullopt;
}

std::optional<QUrl> fileURL(const std::optional<QString>& path)
{
    return path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt;
}

} // namespace PerUserFolders

} // namespace tdr
