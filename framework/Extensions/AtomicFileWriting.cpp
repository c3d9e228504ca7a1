/*
 * Replaces files through QSaveFile and creates folders through std::filesystem, handing failures
 * back as text instead of throwing.
 */
#include "Extensions/AtomicFileWriting.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace tdr {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write counts as a failure. The reason is copied before the write is cancelled, and
    // without a commit the target is not replaced.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> makeFolderPath(const QString& path)
{
    // std::filesystem rather than QDir::mkpath, which gives no reason when it fails.
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return QString::fromStdString(error.message());
    // Whatever create_directories reports for an existing file, only a folder counts as success
    // here.
    if (!std::filesystem::is_directory(folder, error))
        return QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message());
    return std::nullopt;
}

} // namespace tdr
