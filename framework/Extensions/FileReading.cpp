#include "Extensions/FileReading.h"

#include "Platform/Image.h"
#include "Platform/PictureBudget.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tdr {

namespace {

std::optional<QByteArray> refuseLarger(qint64 maximumBytes, QString& reason)
{
    reason = QStringLiteral("it is larger than %1 bytes").arg(maximumBytes);
    return std::nullopt;
}

// Up to one byte past the bound, which tells a file that grew since its size was looked at; in
// pieces, since asking QFile for the whole bound at once would allocate all of it.
QByteArray readAtMost(QFile& file, qint64 expectedBytes, qint64 maximumBytes)
{
    constexpr qint64 pieceBytes = qint64(1) << 20;
    QByteArray data;
    data.reserve(qsizetype(std::min(expectedBytes, maximumBytes)));
    while (data.size() <= maximumBytes) {
        const QByteArray piece = file.read(std::min(pieceBytes, maximumBytes + 1 - data.size()));
        if (piece.isEmpty())
            break;
        data += piece;
    }
    return data;
}

} // namespace

bool openRegularFile(QFile& file, const QString& path, QString& reason, qint64 maximumBytes)
{
    // Checked before opening: opening a pipe waits for a writer.
    const QFileInfo info(path);
    if (info.isDir()) {
        reason = QStringLiteral("it is a folder");
        return false;
    }
    if (info.exists() && !info.isFile()) {
        reason = QStringLiteral("it is not a regular file");
        return false;
    }
    if (info.size() > maximumBytes) {
        refuseLarger(maximumBytes, reason);
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString& path, QString& reason, qint64 maximumBytes)
{
    QFile file;
    if (!openRegularFile(file, path, reason, maximumBytes))
        return std::nullopt;
    QByteArray data = maximumBytes < std::numeric_limits<qint64>::max() ? readAtMost(file, file.size(), maximumBytes)
                                                                         : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    if (data.size() > maximumBytes)
        return refuseLarger(maximumBytes, reason);
    return data;
}

std::optional<Image> readPictureFile(const QString& path)
{
    const PictureBudget::Scope pictures;
    PictureBudget& budget = pictures.budget();
    QString reason;
    const std::optional<QByteArray> data = readRegularFile(path, reason, budget.remainingBytes());
    if (!data || !budget.charge(data->size()))
        return std::nullopt;
    Image image = Image::fromData(*data);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace tdr
