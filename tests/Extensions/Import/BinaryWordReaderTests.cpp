#include "Extensions/Import/BinaryWordReader.h"
#include "Extensions/Import/SandboxedCommand.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

const QString sampleDocumentOpening = QStringLiteral(
    "Title\n"
    "A first paragraph that is long enough to pass the seventy-six columns at which plain text is often wrapped.\n"
    "Caf\u00e9 \u00fcber na\u00efve \u2013 \u201cquoted\u201d \u03a9\u03bc\u03ad\u03b3\u03b1.\n");

QString binaryWordRefusal(const QByteArray& data)
{
    QString error;
    const std::optional<AttributedString> text = BinaryWordReader::read(data, error);
    EXPECT_FALSE(text.has_value()) << text.value_or(AttributedString()).string().toStdString();
    return error;
}

// A stand-in for antiword, first on PATH while it lives.
class FakeAntiword {
public:
    explicit FakeAntiword(const QByteArray& script)
        : m_savedPath(qgetenv("PATH"))
    {
        if (!script.isNull()) {
            QFile program(m_folder.filePath(QStringLiteral("antiword")));
            EXPECT_TRUE(program.open(QIODevice::WriteOnly));
            program.write("#!/bin/sh\n" + script + "\n");
            program.close();
            program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            qputenv("PATH", QFile::encodeName(m_folder.path()) + ":/usr/bin:/bin");
        } else {
            qputenv("PATH", QFile::encodeName(m_folder.path()));
        }
    }
    ~FakeAntiword() { qputenv("PATH", m_savedPath); }
    FakeAntiword(const FakeAntiword&) = delete;
    FakeAntiword& operator=(const FakeAntiword&) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_savedPath;
};

} // namespace

TEST(BinaryWordReader, ReadsTheTextOfAWordDocument)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("antiword")).isEmpty()) << "antiword is in scripts/debian-packages.txt";
    const QByteArray data = tdrtest::fixtureData(QStringLiteral("import/sample.doc"));
    ASSERT_TRUE(BinaryWordReader::looksLikeBinaryWord(data));
    QString error;
    const std::optional<AttributedString> text = BinaryWordReader::read(data, error);
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    // UTF-8 throughout, each paragraph on one line however long, no blank line around the text.
    EXPECT_TRUE(text->string().startsWith(sampleDocumentOpening)) << text->string().toStdString();
    EXPECT_TRUE(text->string().endsWith(QStringLiteral("Paragraph 10 of the body, so that the document holds enough text for its reader.")));
    EXPECT_EQ(text->string().count(QLatin1Char('\n')), 9);
    EXPECT_TRUE(text->attributes(0).isEmpty());
}

TEST(BinaryWordReader, DamagedDocumentsGiveNothing)
{
    const QByteArray sample = tdrtest::fixtureData(QStringLiteral("import/sample.doc"));
    QByteArray crashing = sample;
    crashing[0x8c3] = char(116); // a byte of the text's piece table that antiword trips over
    const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    struct Case {
        const char* name;
        QByteArray data;
        QString error;
    };
    const QString unreadable = QStringLiteral("antiword could not read the Word 97-2004 document: ");
    for (const Case& damaged : {
             Case{"signature alone", signature, unreadable + QStringLiteral("./document.doc is not a Word Document.")},
             Case{"garbage", signature + QByteArray(100000, '\x5a'), unreadable + QStringLiteral("./document.doc is not a Word Document.")},
             Case{"cut short", sample.left(4096), unreadable + QStringLiteral("Read long 0x2674 not possible")},
             Case{"crashes antiword", crashing, QStringLiteral("antiword stopped before it had read the Word 97-2004 document")},
         }) {
        EXPECT_EQ(binaryWordRefusal(damaged.data), damaged.error) << damaged.name;
    }
}

TEST(BinaryWordReader, AntiwordIsBoundedAndGivenNoPath)
{
    const QByteArray document = tdrtest::fixtureData(QStringLiteral("import/sample.doc"));
    {
        const FakeAntiword missing{QByteArray()};
        EXPECT_EQ(binaryWordRefusal(document),
                  QStringLiteral("Word 97-2004 documents cannot be read without antiword; save the document as .docx, .odt or .rtf"));
    }
    {
        const FakeAntiword complaining("echo \"I'm afraid this is no document.\" >&2; exit 1");
        EXPECT_EQ(binaryWordRefusal(document), QStringLiteral("antiword could not read the Word 97-2004 document: I'm afraid this is no document."));
    }
    {
        const FakeAntiword silent("exit 2");
        EXPECT_EQ(binaryWordRefusal(document), QStringLiteral("antiword could not read the Word 97-2004 document: it ended with code 2"));
    }
    {
        const FakeAntiword flooding("yes");
        EXPECT_EQ(binaryWordRefusal(document), QStringLiteral("The Word 97-2004 document's text holds more than 16777216 bytes"));
    }
    {
        const FakeAntiword sleeping("sleep 60");
        EXPECT_EQ(binaryWordRefusal(document), QStringLiteral("antiword took more than 5000 ms over the Word 97-2004 document"));
    }
    {
        const FakeAntiword echoing("echo \"$@\"; wc -c < \"$5\"; env");
        QString error;
        const std::optional<AttributedString> text = BinaryWordReader::read(document, error);
        ASSERT_TRUE(text.has_value()) << error.toStdString();
        const QStringList lines = text->string().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QStringLiteral("-m UTF-8.txt -w 0 ./document.doc"));
        EXPECT_EQ(lines.value(1), QString::number(document.size()));
        EXPECT_TRUE(lines.contains(QStringLiteral("ANTIWORDHOME=/usr/share/antiword")));
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith(QLatin1String("HOME="))) << line.toStdString();
    }
}
