/*
 * Checks how a file URL is given a MIME type and how that type is matched against others. The type
 * comes from the last extension of the name alone, so most paths here need not exist, and an
 * unknown or absent extension gives application/octet-stream. Matching then follows the MIME
 * database's inheritance, so a file also conforms to the more general types above its own.
 */
#include "Extensions/URLFileType.h"

#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
QMimeType typeNamed(const char* name)
{
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(name));
}

QUrl fileUrl(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}
} // namespace

TEST(URLFileType, MimeTypeComesFromTheExtension)
{
    // The MIME database itself has patterns for "*.tar.gz" and for whole names such as "Makefile".
    // These cases pin the narrower rule: ".tar.gz" counts as "gz", and "Makefile" has no extension
    // at all.
    const struct {
        const char* path;
        const char* mimeType;
    } cases[] = {
        {"/boards/picture.png", "image/png"},
        {"/boards/PICTURE.PNG", "image/png"},
        {"/boards/notes.txt", "text/plain"},
        {"/boards/report.pdf", "application/pdf"},
        {"/boards/archive.tar.gz", "application/gzip"}, // the last extension only
        {"/boards/README", "application/octet-stream"}, // no extension
        {"/boards/Makefile", "application/octet-stream"}, // a whole-name pattern is no extension
        {"/boards/data.unknownextension", "application/octet-stream"},
        {"/boards/trailing.", "application/octet-stream"},
        {"/boards.d/plain", "application/octet-stream"}, // a dot in a folder name does not count
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(mimeType(fileUrl(testCase.path)), QString::fromLatin1(testCase.mimeType)) << testCase.path;
}

TEST(URLFileType, TheFileIsNeverRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("really-a-png.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes begin like a PNG, so a lookup by content would answer image/png. The name ends in
    // ".txt" and has to win.
    file.write("\x89PNG\r\n\x1a\n");
    file.close();
    EXPECT_EQ(mimeType(QUrl::fromLocalFile(path)), QStringLiteral("text/plain"));
}

TEST(URLFileType, ConformsToTheTypeAndItsSupertypes)
{
    const QUrl svg = fileUrl("/boards/drawing.svg");
    // The chain climbs from SVG to XML, then to plain text, then to plain data; each step must
    // hold.
    EXPECT_TRUE(conforms(svg, typeNamed("image/svg+xml")));
    EXPECT_TRUE(conforms(svg, typeNamed("application/xml")));
    EXPECT_TRUE(conforms(svg, typeNamed("text/plain")));
    EXPECT_TRUE(conforms(svg, typeNamed("application/octet-stream")));
    EXPECT_FALSE(conforms(svg, typeNamed("image/png")));
    EXPECT_FALSE(conforms(svg, QMimeType())); // an invalid type holds for nothing

    const QUrl unknown = fileUrl("/boards/data.unknownextension");
    EXPECT_FALSE(conforms(unknown, typeNamed("text/plain")));
    EXPECT_TRUE(conforms(unknown, typeNamed("application/octet-stream"))); // it is data all the same
}

TEST(URLFileType, ConformsToOneOfTriesEveryType)
{
    const QUrl pdf = fileUrl("/boards/report.pdf");
    // An empty list has nothing to match, so the answer is false.
    EXPECT_FALSE(conformsToOneOf(pdf, {}));
    EXPECT_FALSE(conformsToOneOf(pdf, {typeNamed("image/png"), typeNamed("text/plain")}));
    // The match is second in the list, so the search must go on after a miss.
    EXPECT_TRUE(conformsToOneOf(pdf, {typeNamed("image/png"), typeNamed("application/pdf")}));
}
