/*
 * Answers questions about paths, finds unused file names, and locates or creates the folders for
 * the user's data. The support-folder functions build on each other: the subfolder is looked for
 * inside the program's folder, which is the named folder for the application's name. The
 * framework's helpers do the work on disk and receive the log texts with each call.
 */
#include "Categories/ORLFileManagerAdditions.h"

#include "Extensions/ApplicationSupport.h"
#include "Extensions/FileNameUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tdr::hx {

namespace {

QString nonDirectoryText(const QString& path)
{
    return QStringLiteral("Non-directory file already exists at '%1'.").arg(path);
}

const FolderLogTexts folderTexts{
    nonDirectoryText,
    [](const QString& path) { return QStringLiteral("Failed to create directory '%1'.").arg(path); },
};

// Differs from folderTexts only in the small "f" of the creation message; the order of the two
// entries must match the fields of FolderLogTexts.
const FolderLogTexts subfolderTexts{
    nonDirectoryText,
    [](const QString& path) { return QStringLiteral("failed to create directory '%1'.").arg(path); },
};

// QFileInfo::exists on a broken link answers false, as the platform's existence test does.
bool existsAt(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

} // namespace

bool isAliasAtPath(const std::optional<QString>& path, bool* isDirectory)
{
    const QFileInfo info(path.value_or(QString()));
    const bool exists = path && existsAt(*path);
    // Written on every call, so the caller's variable is false, not stale, when nothing is at the
    // path.
    if (isDirectory)
        *isDirectory = exists && info.isDir();
    // isSymLink looks at the link itself while isDir follows it, so a link to a folder answers
    // true here and sets `isDirectory` to true as well.
    return exists && info.isSymLink();
}

void setHidesFileExtension(bool hide, const QString& path) { tdr::setHidesFileExtension(hide, path); }

QString uniquePathForPath(const QString& path, const std::optional<QString>& separator)
{
    const QString extension = pathExtension(path);
    const QString base = deletingPathExtension(path);
    const QString dotExtension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    for (qint64 n = 0;; ++n) {
        const QString candidate = n == 0 ? base + dotExtension
                                         : base + separator.value_or(QString()) + QString::number(n) + dotExtension;
        // A broken link still occupies its name although exists() answers false for it, hence the
        // second test. If /x/a.txt is taken, the next candidate is /x/a-1.txt.
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

std::optional<QString> applicationsFolder() { return std::nullopt; }

std::optional<QString> userLibraryFolder()
{
    // The generic location carries no application name; the functions below add the folder's name
    // themselves.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(folder);
}

std::optional<QString> applicationSupportFolderWithName(const QString& name, bool createIfNecessary)
{
    return applicationSupportFolder(name, createIfNecessary, folderTexts);
}

std::optional<QString> processesApplicationSupportFolder(bool createIfNecessary)
{
    // Qt falls back to the executable's name while no application name is set, so the name must be
    // set before the first call or the folder will be a different one.
    return applicationSupportFolderWithName(QCoreApplication::applicationName(), createIfNecessary);
}

std::optional<QString> processesApplicationSupportSubfolderWithName(const QString& name, bool createIfNecessary)
{
    // Both levels get the same flag, so the parent is created before the subfolder when creation
    // is asked for. A parent that cannot be had ends the call.
    const std::optional<QString> folder = processesApplicationSupportFolder(createIfNecessary);
    if (!folder)
        return std::nullopt;
    return folderInFolder(*folder, name, createIfNecessary, subfolderTexts);
}

} // namespace tdr::hx
