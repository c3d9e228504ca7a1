// Reading files from outside: a file past the bound asked for is refused by its size without
// being opened, and a picture file is read only within the picture budget, which its bytes and
// its decoded bitmap are charged to.
#include "Extensions/FileReading.h"
#include "Platform/Image.h"
#include "Platform/PictureBudget.h"

#include "Classes/DataManager/PerUserFilesTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::fileTouched;

namespace {

struct Folder {
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = folder.filePath(name);
        tdrtest::writeFile(path, contents);
        return path;
    }
    QTemporaryDir folder;
};

TEST(FileReading, AFileIsReadUpToTheBoundAndRefusedUnopenedPastIt)
{
    Folder files;
    const QString path = files.write(QStringLiteral("ten.txt"), "0123456789");
    for (const qint64 bound : {qint64(10), qint64(11)}) {
        QString reason;
        EXPECT_EQ(readRegularFile(path, reason, bound), QByteArray("0123456789")) << bound;
    }
    QString reason;
    std::optional<QByteArray> read;
    EXPECT_FALSE(fileTouched(path, [&] { read = readRegularFile(path, reason, 9); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(reason, QStringLiteral("it is larger than 9 bytes"));

    // Sparse: gigabytes on record, none written, none read.
    const QString huge = files.write(QStringLiteral("huge.txt"), QByteArray());
    ASSERT_TRUE(QFile::resize(huge, qint64(3) << 30));
    EXPECT_FALSE(fileTouched(huge, [&] { read = readRegularFile(huge, reason, qint64(1) << 30); }));
    EXPECT_FALSE(read);
}

TEST(FileReading, APictureFileIsReadWithinWhatIsLeftOfThePictureBudget)
{
    Folder files;
    QImage pixels(64, 32, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    const QByteArray png = tdrtest::encodedImage(pixels);
    const QString path = files.write(QStringLiteral("blue.png"), png);
    const qint64 fileBytes = png.size();
    const qint64 bitmapBytes = pixels.sizeInBytes();

    // The file and its bitmap both fit: decoded, both charged.
    {
        const PictureBudget::Scope budget(fileBytes + bitmapBytes);
        const std::optional<Image> image = readPictureFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSizeF(64, 32));
        EXPECT_EQ(budget.budget().remainingBytes(), 0);
    }
    // The file fits but its bitmap does not: read, charged, not decoded.
    {
        const PictureBudget::Scope budget(fileBytes + bitmapBytes - 1);
        EXPECT_FALSE(readPictureFile(path));
        EXPECT_EQ(budget.budget().spentBytes(), fileBytes);
    }
    // The file itself does not fit: not even opened, nothing charged.
    {
        const PictureBudget::Scope budget(fileBytes - 1);
        std::optional<Image> image;
        EXPECT_FALSE(fileTouched(path, [&] { image = readPictureFile(path); }));
        EXPECT_FALSE(image);
        EXPECT_EQ(budget.budget().spentBytes(), 0);
    }
    // Without a budget open, the picture has one of its own, of the usual size.
    const QString huge = files.write(QStringLiteral("huge.png"), png);
    ASSERT_TRUE(QFile::resize(huge, pictureBudgetBytes + 1));
    std::optional<Image> image;
    EXPECT_FALSE(fileTouched(huge, [&] { image = readPictureFile(huge); }));
    EXPECT_FALSE(image);
    EXPECT_TRUE(readPictureFile(path));
    // What is no picture gives none.
    EXPECT_FALSE(readPictureFile(files.write(QStringLiteral("text.png"), "not a picture")));
    EXPECT_FALSE(readPictureFile(files.folder.filePath(QStringLiteral("missing.png"))));
}

} // namespace
