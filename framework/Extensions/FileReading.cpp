#include "Extensions/FileReading.h"

#include <QFile>
#include <QFileInfo>

namespace tdr {

std::optional<QByteArray> readRegularFile(const QString& path, QString& reason)
{
    // Checked before opening: opening a pipe waits for a writer.
    const QFileInfo info(path);
    if (info.isDir()) {
        reason = QStringLiteral("it is a folder");
        return std::nullopt;
    }
    if (info.exists() && !info.isFile()) {
        reason = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    return data;
}

} // namespace tdr
