/*
 * Finds or creates folders under the user's data location. The application's name leads to the
 * named-folder functions, which fetch the base folder and pass it to folderInFolder(), where an
 * existing, missing or blocked path is told apart. Failures there are worded by the caller's
 * FolderLogTexts. The symbolic link question stands apart and shares nothing with the folder
 * functions.
 */
#include "Extensions/ApplicationSupport.h"

#include "Extensions/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace tdr {

namespace {
std::optional<QString> userApplicationSupportBase()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // mkpath() also succeeds when the folder is already there. The base is made whatever
    // createIfNecessary says, since that flag governs only the folder inside it.
    if (base.isEmpty() || !QDir().mkpath(base))
        return std::nullopt;
    return QDir::cleanPath(base);
}
} // namespace

std::optional<QString> applicationSupportFolder(const std::optional<QString>& name, bool createIfNecessary)
{
    // Lambdas without captures convert to the plain function pointers that FolderLogTexts holds.
    static const FolderLogTexts texts{
        [](const QString& path) { return QStringLiteral("Non-directory file already exists at ") + path; },
        [](const QString& path) { return QStringLiteral("Failed to create directory ") + path; },
    };
    return applicationSupportFolder(name, createIfNecessary, texts);
}

std::optional<QString> applicationSupportFolder(const std::optional<QString>& name, bool createIfNecessary,
                                                const FolderLogTexts& texts)
{
    const std::optional<QString> base = userApplicationSupportBase();
    if (!base) {
        // A plain console line, not a log message.
        std::fputs("Could not find or create Application Support folder.\n", stdout);
        // Flushed so that the line shows at once even when stdout is buffered, as it is into a
        // pipe or file.
        std::fflush(stdout);
        return std::nullopt;
    }
    return folderInFolder(*base, name.value_or(QString()), createIfNecessary, texts);
}

std::optional<QString> folderInFolder(const QString& parent, const QString& name, bool createIfNecessary,
                                      const FolderLogTexts& texts)
{
    const QString folder = name.isEmpty() ? parent : QDir::cleanPath(parent + QLatin1Char('/') + name);
    const QFileInfo info(folder);
    // exists() follows links, so a link to a folder counts as that folder, while a link to nothing
    // counts as missing and makes mkdir() fail.
    if (!info.exists()) {
        if (!createIfNecessary)
            return folder;
        // mkdir() makes one level only: for the name "a/b" with no "a" in the parent it fails, and
        // the error line is logged.
        if (!QDir().mkdir(folder)) {
            logger.error(texts.cannotCreate(folder));
            return std::nullopt;
        }
        return folder;
    }
    if (!info.isDir()) {
        logger.error(texts.nonDirectory(folder));
        return std::nullopt;
    }
    return folder;
}

std::optional<QString> processesApplicationSupportFolder(bool createIfNecessary)
{
    return applicationSupportFolder(QCoreApplication::applicationName(), createIfNecessary);
}

bool isAlias(const std::optional<QString>& path)
{
    if (!path || path->isEmpty())
        return false;
    // exists() follows the link: a link to nothing is no item at all.
    const QFileInfo info(*path);
    return info.exists() && info.isSymLink();
}

void setHidesFileExtension(bool hide, const std::optional<QString>& path)
{
}

} // namespace tdr
