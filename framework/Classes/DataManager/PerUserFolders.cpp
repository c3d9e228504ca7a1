#include "Classes/DataManager/PerUserFolders.h"

#include "Extensions/ApplicationSupport.h"
#include "Extensions/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tdr {

PerUserFileInfo PerUserFileInfo::at(const std::optional<QString>& path)
{
    // Links are followed: a link to nothing is nothing.
    return {path, path && QFileInfo::exists(*path)};
}

namespace PerUserFolders {

namespace {

constexpr mode_t ownerOnlyFolderMode = 0700;

// A folder of the user's own (not one a link leads to) that an earlier run or another program
// left open to others: closed to them. Not a failure of the folder when it cannot be; logged.
void closeToOthers(const QByteArray& folder)
{
    struct stat status {};
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & 077) == 0)
        return;
    if (::chmod(folder.constData(), status.st_mode & ownerOnlyFolderMode) != 0)
        logger.warning(QStringLiteral("The folder %1 is open to other users and could not be closed to them: %2")
                           .arg(QFile::decodeName(folder), qt_error_string(errno)));
}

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

std::optional<QString> makeFolderPath(const QString& path, FolderAccess access)
{
    // std::filesystem rather than QDir::mkpath, which gives no reason when it fails.
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    const std::filesystem::path folder(encoded.toStdString());
    std::error_code error;
    if (access == FolderAccess::ownerOnly) {
        // Made private at once: no moment in which another user could open it.
        if (folder.has_parent_path())
            std::filesystem::create_directories(folder.parent_path(), error);
        if (!error && ::mkdir(encoded.constData(), ownerOnlyFolderMode) != 0 && errno != EEXIST)
            error = std::error_code(errno, std::generic_category());
    } else {
        std::filesystem::create_directories(folder, error);
    }
    if (error)
        return QString::fromStdString(error.message());
    if (!std::filesystem::is_directory(folder, error))
        return QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message());
    if (access == FolderAccess::ownerOnly)
        closeToOthers(encoded);
    return std::nullopt;
}

std::optional<QUrl> fileURL(const std::optional<QString>& path)
{
    return path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt;
}

} // namespace PerUserFolders

} // namespace tdr
