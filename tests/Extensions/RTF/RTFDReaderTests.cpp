/*
 * Reads RTFD packages and the RTF text inside them and checks which attachments come back, where
 * and under what name. Packages are built in memory, either by RTFDWriter or from handwritten RTF,
 * so no test touches the disk. An attachment is tied to the text by position: the string holds
 * attachmentCharacter there, and the map of files uses the same index as its key.
 */
#include "Extensions/RTF/RTFDReader.h"

#include "Extensions/RTF/RTFDWriter.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

std::shared_ptr<const FileWrapper> file(const QByteArray& contents, const QString& name)
{
    return std::make_shared<const FileWrapper>(FileWrapper::regularFile(contents, name));
}

QString attachment() { return QString(QChar(attachmentCharacter)); }

TEST(RTFDReader, APackageInItsFlatFormComesBackWithItsAttachments)
{
    // The keys below follow from the lengths: "One " fills 0 to 3, so the first attachment is at
    // 4; " two " fills 5 to 9, so the others are at 10 and 11.
    AttributedString text(QStringLiteral("One "));
    text.append(AttributedString(attachment()));
    text.append(AttributedString(QStringLiteral(" two ")));
    text.append(AttributedString(attachment()));
    text.append(AttributedString(attachment()));
    TextAttachments attachments{{4, file("red", "photo.png")}, {10, file("blue", "photo.png")}, {11, file("x", "")}};
    const QByteArray flat = RTFDWriter::write(text, attachments).serializedRepresentation();

    // Goes through the flat bytes and not straight from the writer's wrapper, so names and
    // contents must survive being serialized as well.
    const std::optional<FileWrapper> package = FileWrapper::fromSerializedRepresentation(flat);
    ASSERT_TRUE(package);
    const std::optional<RTFDReader::Contents> read = RTFDReader::read(*package);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string.string(), text.string());
    ASSERT_EQ(read->attachments.size(), 3u);
    // Each under the name the package gives it.
    const std::vector<std::pair<qsizetype, std::pair<QByteArray, QString>>> expected{
        {4, {"red", "photo.png"}}, {10, {"blue", "photo 2.png"}}, {11, {"x", "Attachment"}}};
    for (const auto& [location, contents] : expected) {
        // Stops here if the position is missing, because at() would throw on the next line.
        ASSERT_TRUE(read->attachments.contains(location)) << location;
        const FileWrapper& found = *read->attachments.at(location);
        EXPECT_EQ(found.regularFileContents(), contents.first) << location;
        EXPECT_EQ(found.preferredFilename(), contents.second) << location;
    }
}

TEST(RTFDReader, AttachmentsKeepTheFormatAroundThem)
{
    // The font and size are set before the nested groups open, so the attachment inside has to
    // inherit them. The \'ac after the inner group is the placeholder character: it must become
    // one attachment, not an extra letter between A and B.
    const QByteArray rtf = "{\\rtf1{\\fonttbl\\f0 Helvetica;}\\f0\\fs48 A{{\\NeXTGraphic pic.png \\width20 \\height20\n}"
                           "\\'ac}B}";
    std::vector<RTFReader::AttachmentName> names;
    const std::optional<AttributedString> read = RTFReader::read(rtf, &names);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string(), QStringLiteral("A") + attachment() + QStringLiteral("B"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].location, 1);
    EXPECT_EQ(names[0].name, QStringLiteral("pic.png"));
    EXPECT_EQ(read->attributes(1).font, read->attributes(0).font);
    // Shows that the previous check means something: the shared font is not simply the one that
    // text without any formatting gets.
    EXPECT_NE(read->attributes(1).font, RTFReader::read("{\\rtf1 A}")->attributes(0).font);
    // Without asking for them, attachments and their placeholders are left out.
    EXPECT_EQ(RTFReader::read(rtf)->string(), QStringLiteral("AB"));
}

TEST(RTFDReader, OnlyFilesOfThePackageItselfAreAttached)
{
    // Five graphics in a row: a file that is absent, a path leading out of the package, the text
    // file itself, a folder and an empty name. The first four take positions 0 to 3, and only the
    // folder at 3 gets an attachment.
    const QByteArray rtf = "{\\rtf1 {{\\NeXTGraphic missing.png\n}\\'ac}{{\\NeXTGraphic ../TXT.rtf\n}\\'ac}"
                           "{{\\NeXTGraphic TXT.rtf\n}\\'ac}{{\\NeXTGraphic inner\n}\\'ac}{{\\NeXTGraphic \n}\\'ac}}";
    std::vector<FileWrapper> files{FileWrapper::regularFile(rtf, "TXT.rtf"),
                                   FileWrapper::directory({FileWrapper::regularFile("deep", "a.png")}, "inner")};
    const std::optional<RTFDReader::Contents> read = RTFDReader::read(FileWrapper::directory(files));
    ASSERT_TRUE(read);
    // A named file stays a character whether or not the package holds it; a nameless one goes.
    EXPECT_EQ(read->string.string(), attachment().repeated(4));
    ASSERT_EQ(read->attachments.size(), 1u);
    EXPECT_TRUE(read->attachments.at(3)->isDirectory());
}

// In turn: a plain file instead of a folder, an empty folder, a TXT.rtf whose contents are not
// RTF, and a TXT.rtf that is itself a folder. The last line puts the refused plain file into a
// folder and reads it, so its contents were not the reason for the refusal.
TEST(RTFDReader, WhatIsNoPackageIsNotRead)
{
    const FileWrapper rtf = FileWrapper::regularFile("{\\rtf1 text}", "TXT.rtf");
    EXPECT_FALSE(RTFDReader::read(rtf));
    EXPECT_FALSE(RTFDReader::read(FileWrapper::directory({})));
    EXPECT_FALSE(RTFDReader::read(FileWrapper::directory({FileWrapper::regularFile("plain text", "TXT.rtf")})));
    EXPECT_FALSE(RTFDReader::read(FileWrapper::directory({FileWrapper::directory({}, "TXT.rtf")})));
    EXPECT_EQ(RTFDReader::read(FileWrapper::directory({rtf}))->string.string(), QStringLiteral("text"));
}

} // namespace
