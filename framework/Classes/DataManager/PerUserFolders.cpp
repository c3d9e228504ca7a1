#include "Classes/DataManager/PerUserFolders.h"

#include "Extensions/ApplicationSupport.h"
#include "Extensions/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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
// The owner's own rights of a mode: what closing to others keeps.
constexpr mode_t ownersRights = 0700;

// What could not be closed to other users, and why, in the log: never an error of its own.
void sayStillOpen(const QString& what, int error)
{
    logger.warning(QStringLiteral("%1 is open to other users and could not be closed to them: %2").arg(what, qt_error_string(error)));
}

// A folder of the user's own (not one a link leads to) that an earlier run or another program
// left open to others: closed to them. Not a failure of the folder when it cannot be; logged.
void closeToOthers(const QByteArray& folder)
{
    struct stat status {};
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & 077) == 0)
        return;
    if (::chmod(folder.constData(), status.st_mode & ownersRights) != 0)
        sayStillOpen(QStringLiteral("The folder ") + QFile::decodeName(folder), errno);
}

// Whether the user's own item is open to others.
bool isOwnAndOpenToOthers(const struct stat& status) { return status.st_uid == ::geteuid() && (status.st_mode & 077) != 0; }

// The user's own regular files in the open folder, closed to others.
void closeFilesToOthers(DIR* entries, const QByteArray& folder)
{
    const int descriptor = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || !isOwnAndOpenToOthers(status))
            continue;
        // Not through a link, should one have taken the file's place since.
        if (::fchmodat(descriptor, name, status.st_mode & ownersRights, AT_SYMLINK_NOFOLLOW) != 0)
            sayStillOpen(QStringLiteral("The file %1/%2").arg(QFile::decodeName(folder), QFile::decodeName(name)), errno);
    }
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

bool closeFolderAndFilesToOthers(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(path));
    // The folder itself, never one a link leads to.
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // One its owner may not list is closed all the same; nothing in it can be found.
        if (errno != EACCES)
            return false;
        closeToOthers(folder);
        return true;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid()) {
        ::close(descriptor);
        return true;
    }
    if (isOwnAndOpenToOthers(status) && ::fchmod(descriptor, status.st_mode & ownersRights) != 0)
        sayStillOpen(QStringLiteral("The folder ") + QFile::decodeName(folder), errno);
    DIR* entries = ::fdopendir(descriptor);
    if (!entries) {
        ::close(descriptor);
        return true;
    }
    closeFilesToOthers(entries, folder);
    ::closedir(entries);
    return true;
}

std::optional<QUrl> fileURL(const std::optional<QString>& path)
{
    return path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt;
}

} // namespace PerUserFolders

} // namespace tdr
