#include "ProcessFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace tdr::commands {

namespace {

std::unique_ptr<QTemporaryDir>& processFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// The absolute path an environment variable names; none when it is unset, empty or relative, as
// the base directory specification ignores it then.
QString absolutePathIn(const char* variable)
{
    const QString path = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(path) ? path : QString();
}

// Whether the folder can be written, or made where its nearest existing parent can be written.
bool canWriteOrMake(const QString& path)
{
    QFileInfo info(path);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    return info.isDir() && info.isWritable();
}

// fontconfig's cache folder of the user.
bool hasWritableFontCache()
{
    QString cacheHome = absolutePathIn("XDG_CACHE_HOME");
    if (cacheHome.isEmpty()) {
        const QString home = absolutePathIn("HOME");
        if (home.isEmpty())
            return false;
        cacheHome = home + QStringLiteral("/.cache");
    }
    return canWriteOrMake(cacheHome + QStringLiteral("/fontconfig"));
}

} // namespace

void provideProcessFolders(const QString& outputPath)
{
    const bool needsRuntime = absolutePathIn("XDG_RUNTIME_DIR").isEmpty();
    const bool needsCache = !hasWritableFontCache();
    if (!needsRuntime && !needsCache)
        return;
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tandrel-XXXXXX"));
    if (!folder->isValid())
        folder = std::make_unique<QTemporaryDir>(QFileInfo(outputPath).absolutePath() + QStringLiteral("/.tandrel-XXXXXX"));
    if (!folder->isValid())
        return; // nowhere to write: the environment's own limits show
    // A temporary folder is the user's alone (0700), as a runtime folder has to be.
    if (needsRuntime)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    if (needsCache)
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder->filePath(QStringLiteral("cache"))));
    processFolder() = std::move(folder);
}

void removeProcessFolders()
{
    if (processFolder())
        processFolder()->remove();
}

} // namespace tdr::commands
