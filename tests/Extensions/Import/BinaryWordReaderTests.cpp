/*
 * Checks that Word 97-2004 documents are read by running antiword as a separate program, and that
 * failures give precise errors. read needs no program path; readWith takes one, so shell scripts
 * can stand in for antiword to force errors, endless output, delays or a dump of what the program
 * receives. Refusals go through binaryWordRefusal, which expects no text and returns the message.
 * One test changes PATH for the process and puts it back.
 */
#include "Extensions/Import/BinaryWordReader.h"
#include "Extensions/Import/SandboxedCommand.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

const QString sampleDocumentOpening = QStringLiteral(
    "Title\n"
    "A first paragraph that is long enough to pass the seventy-six columns at which plain text is often wrapped.\n"
    "Caf\u00e9 \u00fcber na\u00efve \u2013 \u201cquoted\u201d \u03a9\u03bc\u03ad\u03b3\u03b1.\n");

// A stand-in for antiword: a script in a folder of its own.
class FakeAntiword {
public:
    explicit FakeAntiword(const QByteArray& script)
    {
        QFile program(path());
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n" + script + "\n");
        // The file must be closed before it is run: Linux refuses to execute a file still open for
        // writing.
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_folder.filePath(QStringLiteral("antiword")); }
    QString folder() const { return m_folder.path(); }

private:
    // Deleted with this object, so a fake must outlive the call that runs it.
    QTemporaryDir m_folder;
};

// The default path is looked up anew at each call; the default deadline never passes.
QString binaryWordRefusal(const QByteArray& data, const QString& antiword = BinaryWordReader::antiwordPath(),
                          QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    QString error;
    const std::optional<AttributedString> text = BinaryWordReader::readWith(antiword, data, error, deadline);
    EXPECT_FALSE(text.has_value()) << text.value_or(AttributedString()).string().toStdString();
    return error;
}

} // namespace

TEST(BinaryWordReader, ReadsTheTextOfAWordDocument)
{
    ASSERT_FALSE(BinaryWordReader::antiwordPath().isEmpty()) << "antiword is in scripts/debian-packages.txt";
    const QByteArray data = tdrtest::fixtureData(QStringLiteral("import/sample.doc"));
    ASSERT_TRUE(BinaryWordReader::looksLikeBinaryWord(data));
    QString error;
    const std::optional<AttributedString> text = BinaryWordReader::read(data, error);
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    // UTF-8 throughout, each paragraph on one line however long, no blank line around the text.
    EXPECT_TRUE(text->string().startsWith(sampleDocumentOpening)) << text->string().toStdString();
    EXPECT_TRUE(text->string().endsWith(QStringLiteral("Paragraph 10 of the body, so that the document holds enough text for its reader.")));
    // Nine breaks for ten lines, so none follows the last paragraph.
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
    // What follows this prefix is antiword's own message; the crash has a sentence of its own
    // instead.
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
    // An empty path stands for antiword not being found.
    EXPECT_EQ(binaryWordRefusal(document, QString()),
              QStringLiteral("Word 97-2004 documents cannot be read without antiword; save the document as .docx, .odt or .rtf"));
    struct Case {
        const char* script;
        QString error;
    };
    // The four scripts complain on standard error, fail silently, write without end and hang. The
    // output limit of 16777216 bytes is 16 * 1024 * 1024; the last case runs until the 5000 ms are
    // over, so it slows the test by that long.
    for (const Case& bounded : {
             Case{"echo \"I'm afraid this is no document.\" >&2; exit 1",
                  QStringLiteral("antiword could not read the Word 97-2004 document: I'm afraid this is no document.")},
             Case{"exit 2", QStringLiteral("antiword could not read the Word 97-2004 document: it ended with code 2")},
             Case{"yes", QStringLiteral("The Word 97-2004 document's text holds more than 16777216 bytes")},
             Case{"sleep 60", QStringLiteral("antiword took more than 5000 ms over the Word 97-2004 document")},
         }) {
        const FakeAntiword fake(bounded.script);
        EXPECT_EQ(binaryWordRefusal(document, fake.path()), bounded.error) << bounded.script;
    }
    // Prints its arguments, the size of its fifth one, which is the document, and its environment,
    // one after another, so the text read back shows what the reader passed.
    const FakeAntiword echoing("echo \"$@\"; wc -c < \"$5\"; env");
    QString error;
    const std::optional<AttributedString> text = BinaryWordReader::readWith(echoing.path(), document, error);
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    const QStringList lines = text->string().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("-m UTF-8.txt -w 0 ./document.doc"));
    EXPECT_EQ(lines.value(1), QString::number(document.size()));
    EXPECT_TRUE(lines.contains(QStringLiteral("ANTIWORDHOME=/usr/share/antiword")));
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QLatin1String("HOME="))) << line.toStdString();
}

// A program put first on PATH is never taken for antiword.
TEST(BinaryWordReader, AntiwordComesFromTheSystemsFoldersAlone)
{
    const FakeAntiword impostor("echo impostor");
    const QByteArray savedPath = qgetenv("PATH");
    // The impostor's folder goes first, where a search along PATH would find it before the real
    // program.
    qputenv("PATH", QFile::encodeName(impostor.folder()) + ":" + savedPath);
    const QString found = BinaryWordReader::antiwordPath();
    QString error;
    const std::optional<AttributedString> text =
        BinaryWordReader::read(tdrtest::fixtureData(QStringLiteral("import/sample.doc")), error);
    // Put back before the checks: a failed ASSERT returns at once and would leave PATH changed for
    // later tests.
    qputenv("PATH", savedPath);
    EXPECT_TRUE(found == QLatin1String("/usr/bin/antiword") || found == QLatin1String("/bin/antiword")) << found.toStdString();
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    // The real document's text, rather than the word impostor, shows which program ran.
    EXPECT_TRUE(text->string().startsWith(sampleDocumentOpening));
}

// The caller's deadline shortens antiword's own, and a deadline already passed starts nothing.
TEST(BinaryWordReader, TheCallersDeadlineStopsAntiword)
{
    const QByteArray document = tdrtest::fixtureData(QStringLiteral("import/sample.doc"));
    const FakeAntiword sleeping("sleep 60");
    const QString stopped = binaryWordRefusal(document, sleeping.path(), QDeadlineTimer(300));
    const QString prefix = QStringLiteral("antiword took more than ");
    ASSERT_TRUE(stopped.startsWith(prefix)) << stopped.toStdString();
    // Takes the number after the prefix, up to the next space: the time antiword was allowed, in
    // ms.
    const int allowed = stopped.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(allowed, 0);
    // Some of the 300 ms may pass before the program starts, so the message may name less but not
    // more.
    EXPECT_LE(allowed, 300);
    // The message differs from that of a timeout, as the script is not run at all.
    EXPECT_EQ(binaryWordRefusal(document, sleeping.path(), QDeadlineTimer(0)),
              QStringLiteral("No time was left to read the Word 97-2004 document"));
}
