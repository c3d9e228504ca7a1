/*
 * Checks how TDRUTType::fromString resolves dotted identifiers and MIME names to QMimeType values,
 * and how mimeType and conforms classify a board file on disk. The first two tests cover general
 * lookups and failures. The last two first require the board type in the MIME database Qt reads,
 * then test its definition and its detection from a temporary file.
 */
#include "Classes/qt/TDRUTType.h"
#include "Extensions/URLFileType.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
const QString boardMimeType = QStringLiteral("application/x-tandrel");

// The board type comes from packaging/mime/tandrel.xml, which the install step registers.
bool boardTypeInstalled()
{
    // An unknown name yields an invalid QMimeType, so validity tells whether the type is
    // registered.
    return QMimeDatabase().mimeTypeForName(boardMimeType).isValid();
}

// A macro, because ASSERT_TRUE returns from the function it sits in; inside a helper it would end
// only the helper and the test would run on.
#define REQUIRE_BOARD_TYPE()                                                                       \
    ASSERT_TRUE(boardTypeInstalled())                                                             \
        << "The .tand file type (application/x-tandrel) is not in the shared MIME database. "     \
           "Run ./test.sh, whose install step registers packaging/mime/tandrel.xml."
} // namespace

TEST(TDRUTType, FromStringMapsTypeIdentifiers)
{
    const struct {
        const char* identifier;
        const char* mimeType;
    } cases[] = {
        {"com.adobe.pdf", "application/pdf"},
        {"public.plain-text", "text/plain"},
        {"public.text", "text/plain"},
        {"public.png", "image/png"},
        {"public.svg-image", "image/svg+xml"},
        {"public.data", "application/octet-stream"},
        {"public.folder", "inode/directory"},
        {"image/jpeg", "image/jpeg"}, // a MIME type name is its own identifier
    };
    for (const auto& testCase : cases) {
        const std::optional<QMimeType> type = TDRUTType::fromString(QString::fromLatin1(testCase.identifier));
        // Must be an ASSERT, since the next line dereferences the optional. A name mismatch there
        // lets the remaining rows run.
        ASSERT_TRUE(type.has_value()) << testCase.identifier;
        EXPECT_EQ(type->name(), QString::fromLatin1(testCase.mimeType)) << testCase.identifier;
    }
}

TEST(TDRUTType, FromStringFailsForUnknownIdentifiers)
{
    // A null string, an unknown dotted identifier and an unknown MIME name must each give an empty
    // optional, not one holding an invalid type.
    EXPECT_FALSE(TDRUTType::fromString(QString()).has_value());
    EXPECT_FALSE(TDRUTType::fromString(QStringLiteral("com.example.no-such-type")).has_value());
    EXPECT_FALSE(TDRUTType::fromString(QStringLiteral("application/x-no-such-type")).has_value());
}

TEST(TDRUTType, BoardDocumentTypeIsRegistered)
{
    REQUIRE_BOARD_TYPE();
    const std::optional<QMimeType> board = TDRUTType::fromString(QStringLiteral("com.merrowquay.tandrel.tand"));
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(board->name(), boardMimeType);
    EXPECT_TRUE(board->inherits(QStringLiteral("application/xml")));
    EXPECT_EQ(board->suffixes(), QStringList{QStringLiteral("tand")});
    EXPECT_EQ(board->comment(), QStringLiteral("Tandrel board"));
}

TEST(TDRUTType, BoardFileIsRecognised)
{
    REQUIRE_BOARD_TYPE();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Ideas.tand"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TandrelDocument version=\"1.2\"></TandrelDocument>\n");
    // Closing flushes the buffered write, so lookups that read the content see the XML.
    file.close();

    QMimeDatabase database;
    EXPECT_EQ(database.mimeTypeForFile(path).name(), boardMimeType);
    // MatchExtension looks only at the file name, so the .tand suffix alone must suffice.
    EXPECT_EQ(database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name(), boardMimeType);

    const QUrl url = QUrl::fromLocalFile(path);
    EXPECT_EQ(mimeType(url), boardMimeType);
    EXPECT_TRUE(conforms(url, *TDRUTType::fromString(QStringLiteral("com.merrowquay.tandrel.tand"))));
    // Conformance includes ancestor types: the board type inherits application/xml, and
    // public.text stands for text/plain.
    EXPECT_TRUE(conforms(url, *TDRUTType::fromString(QStringLiteral("public.xml"))));
    EXPECT_TRUE(conforms(url, *TDRUTType::fromString(QStringLiteral("public.text"))));
    EXPECT_FALSE(conforms(url, *TDRUTType::fromString(QStringLiteral("com.adobe.pdf"))));
}
