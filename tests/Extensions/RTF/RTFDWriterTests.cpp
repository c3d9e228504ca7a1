/*
 * Writes text with attachments as RTFD packages and checks the file names, the RTF that refers to
 * them and the pictures on disk. Test texts come from withAttachments, which places one
 * attachmentCharacter per file and records its position as the key the writer looks the file up
 * by. One test inspects the package in memory; the other saves it to a temporary folder and reads
 * the pictures and the text back.
 */
#include "Extensions/RTF/RTFDWriter.h"

#include "Extensions/ImageUtilities.h"
#include "Extensions/RTF/RTFDReader.h"
#include "Platform/FileWrapper.h"
#include "Platform/Image.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The picture in the format the name's extension asks for, through our own encoders (Qt writes no GIF).
QByteArray encoded(QColor colour, const char* name)
{
    QImage bitmap(5, 4, QImage::Format_RGB32);
    bitmap.fill(colour);
    // A failed encoding gives empty bytes instead of stopping here. It shows up later, where a
    // size is expected in the RTF or the picture is decoded.
    return representation(Image(bitmap), QString::fromLatin1(name)).value_or(QByteArray());
}

struct Text {
    AttributedString string;
    TextAttachments attachments;
};

// Puts each file on a line of its own between "Start" and a last line that ends outside ASCII.
// Passing the same pointer twice gives two positions that share one wrapper, which the naming test
// relies on.
Text withAttachments(const std::vector<std::shared_ptr<const FileWrapper>>& files)
{
    Text text{AttributedString(QStringLiteral("Start"), TextAttributes{.font = QFont(QStringLiteral("DejaVu Sans"))}), {}};
    for (const auto& file : files) {
        text.string.append(AttributedString(QStringLiteral("\n")));
        // Must come before the character is appended, since the length is then the index that
        // character will take. For the first file that is 6, after the five letters of "Start" and
        // the newline; for the second it is 8.
        text.attachments.emplace(text.string.length(), file);
        text.string.append(AttributedString(QString(QChar(attachmentCharacter))));
    }
    text.string.append(AttributedString(QStringLiteral("\nEnd \u00e9")));
    return text;
}

// The text file takes the name TXT.rtf first, so an attachment of that name has to give way and
// becomes TXT 2.rtf. Of the path ../../up.gif only the last part remains, and a file without a
// name is called Attachment.
TEST(RTFDWriter, AttachmentsAreNamedFromTheText)
{
    const auto red = std::make_shared<const FileWrapper>(FileWrapper::regularFile(encoded(Qt::red, "a.png"), "photo.png"));
    const auto blue = std::make_shared<const FileWrapper>(FileWrapper::regularFile(encoded(Qt::blue, "a.png"), "photo.png"));
    const auto text = std::make_shared<const FileWrapper>(FileWrapper::regularFile("x", "TXT.rtf"));
    const auto unnamed = std::make_shared<const FileWrapper>(FileWrapper::regularFile("y", ""));
    const auto sneaky = std::make_shared<const FileWrapper>(FileWrapper::regularFile("z", "../../up.gif"));
    const Text written = withAttachments({red, blue, text, unnamed, sneaky, red});
    const FileWrapper package = RTFDWriter::write(written.string, written.attachments);
    ASSERT_TRUE(package.isDirectory());
    QStringList names;
    for (const FileWrapper& file : package.fileWrappers())
        names.append(file.preferredFilename());
    // The same attachment twice is one file; a taken name is numbered; names stay in the folder.
    EXPECT_EQ(names, (QStringList{"TXT.rtf", "photo.png", "photo 2.png", "TXT 2.rtf", "Attachment", "up.gif"}));
    const QByteArray rtf = package.fileWrapper("TXT.rtf")->regularFileContents();
    // RTF measures in twentieths of a point, so the 5 by 4 picture becomes 5 * 20 = 100 by 4 * 20
    // = 80. It is found twice because red stands at two positions, although its file is stored
    // once.
    EXPECT_EQ(rtf.count("\\NeXTGraphic photo.png \\width100 \\height80"), 2) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\NeXTGraphic photo 2.png "));
    // The contents "z" are no picture, so no size can be given and the line ends straight after
    // the name.
    EXPECT_TRUE(rtf.contains("\\NeXTGraphic up.gif\n}"));
}

TEST(RTFDWriter, APackageOnDiskHoldsTheTextAndThePictures)
{
    const auto jpeg = std::make_shared<const FileWrapper>(FileWrapper::regularFile(encoded(Qt::red, "a.jpg"), "image_0.jpg"));
    const auto gif = std::make_shared<const FileWrapper>(FileWrapper::regularFile(encoded(Qt::blue, "a.gif"), "image_1.gif"));
    const Text text = withAttachments({jpeg, gif});
    QTemporaryDir folder;
    const QString path = folder.filePath("Export.rtfd");
    ASSERT_TRUE(RTFDWriter::write(text.string, text.attachments).write(path));
    // Sorting by name puts capitals before small letters, hence TXT.rtf comes first.
    EXPECT_EQ(QDir(path).entryList(QDir::Files, QDir::Name), (QStringList{"TXT.rtf", "image_0.jpg", "image_1.gif"}));
    for (const auto& [name, colour] : {std::pair{"image_0.jpg", QColor(Qt::red)}, std::pair{"image_1.gif", QColor(Qt::blue)}}) {
        const QImage decoded(QDir(path).filePath(QString::fromLatin1(name)));
        ASSERT_FALSE(decoded.isNull()) << name;
        const QColor pixel = decoded.pixelColor(2, 2);
        // JPEG does not keep colours exactly, so each channel may be off by up to 8 of 255.
        EXPECT_NEAR(pixel.red(), colour.red(), 8) << name;
        EXPECT_NEAR(pixel.blue(), colour.blue(), 8) << name;
    }
    const std::optional<AttributedString> read = RTFDReader::read(path);
    ASSERT_TRUE(read);
    // Reading by path gives the string without a map of files, so the attachment characters are
    // left out. The newlines around them stay.
    EXPECT_EQ(read->string(), QString(text.string.string()).remove(QChar(attachmentCharacter)));
}

} // namespace
