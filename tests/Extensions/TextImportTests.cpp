/*
 * Checks how attributedStringWithFile turns a file into attributed text, or into nothing plus the
 * log lines that belong to the file's kind. The extension picks the kind, and each kind has its
 * own wording for failures. Test files live in a temporary folder owned by the fixture, and reads
 * go through quietly, which expects an empty log, or expectNothing, which expects no text and an
 * exact log. For files that must be refused unopened, those reads are wrapped in fileTouched.
 */
#include "Extensions/Import/WordProcessorDocumentReader.h"
#include "Extensions/Import/ZipTestArchive.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/TextImport.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tdr;
using tdrtest::captureLogLines;

namespace {

// GoogleTest builds a new fixture object for each test, so tests do not see each other's files and
// may reuse names. The folder goes away with the fixture.
class TextImport : public testing::Test {
protected:
    // Opening with WriteOnly truncates, so writing a name again replaces its contents, as the
    // Latin-1 loop does. The QFile closes as it goes out of scope, so the returned path names a
    // fully written file. The name may contain a subfolder, but that folder has to exist first:
    // opening a file does not create it.
    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(data);
        return path;
    }
    // Puts the fixture's bytes under another name, so a test can vary the extension while the
    // contents stay the same.
    QString copyOfFixture(const QString& fixture, const QString& name)
    {
        QFile source(tdrtest::fixturePath(fixture));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        return write(name, source.readAll());
    }
    // Creates nothing, so it can name files that are meant to be missing. The tests pass an empty
    // name to get the folder itself.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Reads the file, expecting no log line.
    std::optional<AttributedString> quietly(const QString& path)
    {
        std::optional<AttributedString> text;
        // The text leaves the lambda by reference because captureLogLines returns the log. A
        // missing text is no failure here: the optional is handed on, and callers check it.
        EXPECT_EQ(captureLogLines([&] { text = attributedStringWithFile(path); }), QStringList()) << path.toStdString();
        return text;
    }
    // Reads the file, expecting nothing and exactly these log lines.
    void expectNothing(const QString& path, const QStringList& lines)
    {
        std::optional<AttributedString> text;
        // Whole lists are compared, so the order and number of lines count too. An empty list
        // asserts that the failure is silent.
        EXPECT_EQ(captureLogLines([&] { text = attributedStringWithFile(path); }), lines) << path.toStdString();
        EXPECT_FALSE(text.has_value()) << path.toStdString();
    }

    QTemporaryDir m_folder;
};

// Quotes the path exactly as the caller passed it, followed by the system's wording for a file
// that does not exist.
QString missingFileError(const QString& path)
{
    return QStringLiteral("The file \"%1\" could not be read: No such file or directory").arg(path);
}

bool hasNoAttributes(const AttributedString& text)
{
    bool none = true;
    text.enumerateAttributes(text.wholeRange(), [&none](const TextAttributes& attributes, NSRange, bool& stop) {
        none = attributes.isEmpty();
        // Stopping at the first run with attributes keeps the answer. With a bold run followed by
        // a plain one, going on would set none back to true.
        stop = !none;
    });
    return none;
}

} // namespace

TEST_F(TextImport, TheExtensionInAnyCaseChoosesTheReader)
{
    for (const QString& name : {QStringLiteral("a.rtf"), QStringLiteral("b.RTF"), QStringLiteral("c.Rtf")}) {
        const std::optional<AttributedString> text = quietly(copyOfFixture(QStringLiteral("import/formatted.rtf"), name));
        ASSERT_TRUE(text.has_value()) << name.toStdString();
        EXPECT_TRUE(text->string().startsWith(QStringLiteral("Plain bold"))) << name.toStdString();
        EXPECT_TRUE(text->attributes(0).font.has_value());
    }
    // Anything else is plain text: the markup stays as characters, with no attributes.
    const QByteArray rtf = QByteArray("{\\rtf1 {\\b not bold}}");
    // Only what follows the last dot counts, so g.rtf.txt is plain text. In .rtf the dot starts a
    // hidden file's name and is no extension, and h. has an empty one.
    for (const QString& name : {QStringLiteral("d.txt"), QStringLiteral("e.html"), QStringLiteral("f"),
                               QStringLiteral("g.rtf.txt"), QStringLiteral(".rtf"), QStringLiteral("h.")}) {
        const std::optional<AttributedString> text = quietly(write(name, rtf));
        ASSERT_TRUE(text.has_value()) << name.toStdString();
        EXPECT_EQ(text->string(), QString::fromLatin1(rtf)) << name.toStdString();
        EXPECT_TRUE(hasNoAttributes(*text)) << name.toStdString();
    }
    // The .docx.d and .odt.d fixtures are unpacked folders, zipped here into the documents the
    // reader expects.
    const QByteArray docx = tdrtest::zipFolder(tdrtest::fixturePath(QStringLiteral("import/sample.docx.d")));
    const QByteArray odt = tdrtest::zipFolder(tdrtest::fixturePath(QStringLiteral("import/sample.odt.d")));
    // The last two pairs are mislabelled on purpose: k.docx holds ODT data and l.doc holds DOCX
    // data. Among the word-processor extensions the name only leads to the shared reader, and the
    // contents decide the format.
    for (const auto& [name, data] : {std::pair{QStringLiteral("i.DOCX"), docx}, std::pair{QStringLiteral("j.Odt"), odt},
                                     std::pair{QStringLiteral("k.docx"), odt}, std::pair{QStringLiteral("l.doc"), docx}}) {
        const std::optional<AttributedString> text = quietly(write(name, data));
        ASSERT_TRUE(text.has_value()) << name.toStdString();
        EXPECT_TRUE(text->string().startsWith(QStringLiteral("Title\nPlain bold"))) << name.toStdString();
    }
}

TEST_F(TextImport, PlainTextIsUTF8ThenASCII)
{
    const std::optional<AttributedString> accented = quietly(write(QStringLiteral("accents.txt"), QStringLiteral("Caf\u00e9 \u00fcber \U0001f600").toUtf8()));
    ASSERT_TRUE(accented.has_value());
    EXPECT_EQ(accented->string(), QStringLiteral("Caf\u00e9 \u00fcber \U0001f600"));

    // An empty file is a successful read of an empty text, which callers must be able to tell from
    // std::nullopt.
    const std::optional<AttributedString> empty = quietly(write(QStringLiteral("empty.txt"), QByteArray()));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

    // Latin-1 bytes, in the middle and at the very end.
    for (const QByteArray& data : {QByteArray("Caf\xe9 au lait"), QByteArray("Caf\xe9")}) {
        // The byte 0xE9 is above 0x7F, so it is not ASCII, and in UTF-8 it opens a three-byte
        // sequence. The first sample follows it with a space, which cannot continue the sequence;
        // the second ends right there, which a decoder that merely waits for more bytes would let
        // through.
        const QString latin1 = write(QStringLiteral("latin1.txt"), data);
        // Both attempts report their error, the ASCII one on the first line, though the two share
        // one cause.
        expectNothing(latin1, {
            QStringLiteral("Error: Could not get utf8 or ASCII data for text file: ASCII error The file \"%1\" is not ASCII text").arg(latin1),
            QStringLiteral("Error: Could not get utf8 or ASCII data for text file: utf8 error The file \"%1\" is not UTF-8 text").arg(latin1),
        });
    }
}

TEST_F(TextImport, MissingFilesLogTheirKindsLines)
{
    for (const QString& name : {QStringLiteral("missing.rtf"), QStringLiteral("missing.RTF")})
        expectNothing(path(name), {QStringLiteral("Error: Could not get data for rtf file: ") + missingFileError(path(name))});
    // These three extensions share one reader and therefore one message, which names them all.
    for (const QString& name : {QStringLiteral("missing.doc"), QStringLiteral("missing.docx"), QStringLiteral("missing.odt")})
        expectNothing(path(name), {QStringLiteral("Error: Could not get data for doc/docx/odt file: ") + missingFileError(path(name))});
    // A package is a folder, so the failure comes from opening it as a file wrapper and says
    // "opened" where the others say "read".
    expectNothing(path(QStringLiteral("missing.rtfd")),
                  {QStringLiteral("Error: Could not get file wrapper for rtfd file: The file \"%1\" could not be opened: No such file or directory")
                       .arg(path(QStringLiteral("missing.rtfd")))});
    for (const QString& name : {QStringLiteral("missing.txt"), QStringLiteral("missing")}) {
        const QString error = missingFileError(path(name));
        expectNothing(path(name), {
            QStringLiteral("Error: Could not get utf8 or ASCII data for text file: ASCII error ") + error,
            QStringLiteral("Error: Could not get utf8 or ASCII data for text file: utf8 error ") + error,
        });
    }
}

TEST_F(TextImport, RejectedDataGivesNothing)
{
    // The rich text readers fail silently.
    expectNothing(write(QStringLiteral("bad.rtf"), QByteArray("not rich text")), {});
    // A million groups opened and never closed: a parser that recursed for each brace without a
    // limit would exhaust the stack. The data has to be refused, and without a log line.
    expectNothing(write(QStringLiteral("deep.rtf"), QByteArray("{\\rtf1 ") + QByteArray(1'000'000, '{')), {});
    // The contents are valid RTF, yet the .rtfd extension demands a folder, so there is no falling
    // back to the plain RTF reader.
    expectNothing(write(QStringLiteral("flat.rtfd"), QByteArray("{\\rtf1 a plain file, not a package}")), {});
    // A package with no TXT.rtf inside has no text to give.
    QDir(path(QString())).mkdir(QStringLiteral("empty.rtfd"));
    expectNothing(path(QStringLiteral("empty.rtfd")), {});

    // The word-processor reader says why.
    const QString binaryWord = write(QStringLiteral("old.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 binary"));
    // The message speaks of ./document.doc and not old.doc: antiword sees a fixed name, never the
    // user's.
    expectNothing(binaryWord, {QStringLiteral("Error: Could not initialise attributed string: antiword could not read the "
                                              "Word 97-2004 document: ./document.doc is not a Word Document.")});
    const QString bomb = write(QStringLiteral("bomb.docx"), tdrtest::zipBomb(QStringLiteral("word/document.xml"), 1LL << 30, 100));
    // The archive itself passes the file size bound, or the log would say 16 MB. What stops it is
    // the separate limit on how much one entry may hold once unpacked.
    expectNothing(bomb, {QStringLiteral("Error: Could not initialise attributed string: The entry \"word/document.xml\" "
                                        "holds more than %1 bytes").arg(WordProcessorDocumentReader::maximumEntrySize)});
}

TEST_F(TextImport, BinaryWordDocumentsAreReadWhateverTheirNames)
{
    const QByteArray document = tdrtest::fixtureData(QStringLiteral("import/sample.doc"));
    // A name that looks like an option reaches no command line, even as a relative path.
    const QString previous = QDir::currentPath();
    // Moving into the folder lets the names below be passed bare, so that a leading dash really
    // comes first in the path.
    ASSERT_TRUE(QDir::setCurrent(path(QString())));
    for (const QString& name : {QStringLiteral("report.doc"), QStringLiteral("REPORT.DOC"), QStringLiteral("--help.doc"),
                                QStringLiteral("-w 1 -m cp437.txt.doc"), QStringLiteral("mislabelled.docx")}) {
        write(name, document);
        const std::optional<AttributedString> text = quietly(name);
        ASSERT_TRUE(text.has_value()) << name.toStdString();
        // The long paragraph arriving as one line shows that no wrapping was applied, and the
        // accented letter that follows shows that characters beyond ASCII survive the conversion.
        EXPECT_TRUE(text->string().startsWith(QStringLiteral("Title\nA first paragraph that is long enough to pass the "
                                                             "seventy-six columns at which plain text is often wrapped.\nCaf\u00e9")))
            << name.toStdString() << ": " << text->string().toStdString();
    }
    // The working directory belongs to the whole process, and this one is deleted along with the
    // fixture, so later tests must not be left in it.
    QDir::setCurrent(previous);
}

// The caller's deadline reaches the one reader that runs another program.
TEST_F(TextImport, ABinaryWordDocumentIsNotReadPastTheDeadline)
{
    const QString document = write(QStringLiteral("report.doc"), tdrtest::fixtureData(QStringLiteral("import/sample.doc")));
    std::optional<AttributedString> text;
    // QDeadlineTimer(0) has already expired when the call starts, so the refusal does not depend
    // on how fast the machine is.
    EXPECT_EQ(captureLogLines([&] { text = attributedStringWithFile(document, QDeadlineTimer(0)); }),
              QStringList{QStringLiteral("Error: Could not initialise attributed string: No time was left to read the Word "
                                         "97-2004 document")});
    EXPECT_FALSE(text.has_value());
    // The same document is read when given twenty seconds, which shows that the deadline caused
    // the refusal above and not the contents.
    EXPECT_TRUE(attributedStringWithFile(document, QDeadlineTimer(20000)).has_value());
}

TEST_F(TextImport, WordProcessorDocumentsPastTheBoundAreNotRead)
{
    // Sparse: the size is declared, the bytes take no room.
    const auto sparse = [this](const QString& name, qint64 size) {
        const QString file = write(name, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
        EXPECT_TRUE(QFile::resize(file, size));
        return file;
    };
    for (const QString& name : {QStringLiteral("huge.doc"), QStringLiteral("huge.docx"), QStringLiteral("huge.odt")}) {
        // One byte past the bound is the smallest size refused; the case below, exactly at the
        // bound, still gets through.
        const QString huge = sparse(name, maximumImportedTextFileBytes + 1);
        expectNothing(huge, {QStringLiteral("Error: Could not get data for doc/docx/odt file: The file \"%1\" could not be read: "
                                            "it is larger than 16 MB")
                                 .arg(huge)});
    }
    // At the bound the document is read, and its reader finds what is wrong with it.
    const QString full = sparse(QStringLiteral("full.doc"), maximumImportedTextFileBytes);
    // This error comes from antiword and not from the size check, which proves that a file of
    // exactly the maximum size is handed on to the reader.
    expectNothing(full, {QStringLiteral("Error: Could not initialise attributed string: antiword could not read the "
                                        "Word 97-2004 document: it ended with code 1")});
}

TEST_F(TextImport, PipesAndDevicesAreNotRead)
{
    // Opening a pipe waits for a writer and a device such as /dev/zero never ends: either would
    // hang the paste, the second while it allocates without end.
    const auto makePipe = [this](const QString& name) {
        const QString pipe = path(name);
        // Nothing ever writes to the pipe, so a reader that opened it in the ordinary way would
        // block: a regression here shows as a test that hangs, not as a failed expectation.
        EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << pipe.toStdString();
        return pipe;
    };
    const auto notRegular = [](const QString& file) {
        return QStringLiteral("The file \"%1\" could not be read: it is not a regular file").arg(file);
    };
    // Both count as plain text, the device because its name has no extension, so each logs the
    // pair of ASCII and UTF-8 lines.
    for (const QString& file : {makePipe(QStringLiteral("pipe.txt")), QStringLiteral("/dev/zero")}) {
        expectNothing(file, {
            QStringLiteral("Error: Could not get utf8 or ASCII data for text file: ASCII error ") + notRegular(file),
            QStringLiteral("Error: Could not get utf8 or ASCII data for text file: utf8 error ") + notRegular(file),
        });
    }
    const QString rtf = makePipe(QStringLiteral("pipe.rtf"));
    expectNothing(rtf, {QStringLiteral("Error: Could not get data for rtf file: ") + notRegular(rtf)});
    const QString docx = makePipe(QStringLiteral("pipe.docx"));
    expectNothing(docx, {QStringLiteral("Error: Could not get data for doc/docx/odt file: ") + notRegular(docx)});
    QDir(path(QString())).mkdir(QStringLiteral("pipe.rtfd"));
    // The package is a proper folder; only the text inside it is a pipe. As with other rejected
    // packages, nothing is logged, unlike for pipe.rtf on its own.
    makePipe(QStringLiteral("pipe.rtfd/TXT.rtf"));
    expectNothing(path(QStringLiteral("pipe.rtfd")), {});
}

TEST_F(TextImport, RTFDPackagesGiveTheirTextWithoutAttachments)
{
    // The second path ends in a slash, as folder paths often do. The extension must still be
    // recognised, although nothing follows the last slash.
    for (const QString& package : {tdrtest::fixturePath(QStringLiteral("import/package.rtfd")),
                                   tdrtest::fixturePath(QStringLiteral("import/package.rtfd/"))}) {
        const std::optional<AttributedString> text = quietly(package);
        ASSERT_TRUE(text.has_value()) << package.toStdString();
        // Comparing the whole string, not just its start, would also catch a placeholder character
        // left where an attachment stood.
        EXPECT_EQ(text->string(), QStringLiteral("Before after"));
    }
    QDir(path(QString())).mkpath(QStringLiteral("Upper.RTFD"));
    QFile::copy(tdrtest::fixturePath(QStringLiteral("import/package.rtfd/TXT.rtf")), path(QStringLiteral("Upper.RTFD/TXT.rtf")));
    EXPECT_TRUE(quietly(path(QStringLiteral("Upper.RTFD"))).has_value());
}

TEST_F(TextImport, AFilePastTheImportBoundIsNotRead)
{
    // Sparse files: the text, then zero bytes up to the size on record.
    const auto sized = [this](const QString& name, const QByteArray& start, qint64 bytes) {
        const QString file = write(name, start);
        EXPECT_TRUE(QFile::resize(file, bytes));
        return file;
    };
    const auto larger = [](const QString& file) {
        return QStringLiteral("The file \"%1\" could not be read: it is larger than 16 MB").arg(file);
    };

    // At the bound each kind is read.
    const std::optional<AttributedString> plain = quietly(sized(QStringLiteral("edge.txt"), "text", maximumImportedTextFileBytes));
    ASSERT_TRUE(plain.has_value());
    // The zero bytes used as filling are valid UTF-8 and become one character each, so the text
    // has as many characters as the file has bytes.
    EXPECT_EQ(plain->string().size(), maximumImportedTextFileBytes);
    EXPECT_TRUE(plain->string().startsWith(QStringLiteral("text")));
    const std::optional<AttributedString> rich = quietly(sized(QStringLiteral("edge.rtf"), "{\\rtf1 rich}", maximumImportedTextFileBytes));
    ASSERT_TRUE(rich.has_value());
    // In RTF the group's closing brace ends the document, so the zero bytes after it add nothing
    // to the text.
    EXPECT_EQ(rich->string(), QStringLiteral("rich"));
    QDir(path(QString())).mkdir(QStringLiteral("edge.rtfd"));
    // For a package the bound applies to the text file inside it.
    sized(QStringLiteral("edge.rtfd/TXT.rtf"), "{\\rtf1 package}", maximumImportedTextFileBytes);
    EXPECT_EQ(quietly(path(QStringLiteral("edge.rtfd")))->string(), QStringLiteral("package"));

    // A byte more and none is even opened.
    const QString bigText = sized(QStringLiteral("big.txt"), "text", maximumImportedTextFileBytes + 1);
    const QString bigRich = sized(QStringLiteral("big.rtf"), "{\\rtf1 rich}", maximumImportedTextFileBytes + 1);
    const QString bigWord = sized(QStringLiteral("big.docx"), "PK", maximumImportedTextFileBytes + 1);
    QDir(path(QString())).mkdir(QStringLiteral("big.rtfd"));
    const QString bigPackageText = sized(QStringLiteral("big.rtfd/TXT.rtf"), "{\\rtf1 package}", maximumImportedTextFileBytes + 1);
    const QString gigabyte = sized(QStringLiteral("gigabyte.txt"), "text", qint64(1) << 30);
    // Runs the read and checks that the file was not touched meanwhile, so the refusal must rest
    // on the recorded size alone. The expectations inside the read are checked in the same run.
    const auto unread = [](const QString& file, const std::function<void()>& read) {
        EXPECT_FALSE(tdrtest::fileTouched(file, read)) << file.toStdString();
    };
    for (const QString& file : {bigText, gigabyte}) {
        unread(file, [&] {
            expectNothing(file, {
                QStringLiteral("Error: Could not get utf8 or ASCII data for text file: ASCII error ") + larger(file),
                QStringLiteral("Error: Could not get utf8 or ASCII data for text file: utf8 error ") + larger(file),
            });
        });
    }
    unread(bigRich, [&] { expectNothing(bigRich, {QStringLiteral("Error: Could not get data for rtf file: ") + larger(bigRich)}); });
    unread(bigWord, [&] {
        expectNothing(bigWord, {QStringLiteral("Error: Could not get data for doc/docx/odt file: ") + larger(bigWord)});
    });
    // The file watched is the text inside, while the path read is the package around it.
    unread(bigPackageText, [&] { expectNothing(path(QStringLiteral("big.rtfd")), {}); });
}

TEST_F(TextImport, APackagesTextIsNeverTakenFromOutsideIt)
{
    const QByteArray rtf = "{\\rtf1 secret}";
    // The outside file is valid RTF, so if nothing comes back, the reason is where it lies and not
    // what it holds.
    const QString outside = write(QStringLiteral("outside.rtf"), rtf);
    const QDir folder(path(QString()));
    // Its text through a link to a file outside, by an absolute or a relative path: not read.
    for (const QString& target : {outside, QStringLiteral("../outside.rtf")}) {
        folder.mkdir(QStringLiteral("linked.rtfd"));
        // On the second pass the link from the first is still there, and QFile::link does not
        // replace an existing name. Removing a link leaves its target alone, so outside.rtf
        // survives.
        QFile::remove(path(QStringLiteral("linked.rtfd/TXT.rtf")));
        ASSERT_TRUE(QFile::link(target, path(QStringLiteral("linked.rtfd/TXT.rtf"))));
        EXPECT_FALSE(tdrtest::fileTouched(outside, [&] { expectNothing(path(QStringLiteral("linked.rtfd")), {}); }))
            << target.toStdString();
    }
    // A link that stays inside the package is followed, and so is a link to the package itself.
    folder.mkpath(QStringLiteral("inner.rtfd/parts"));
    write(QStringLiteral("inner.rtfd/parts/text.rtf"), rtf);
    // Here the target resolves to inner.rtfd/parts/text.rtf, still within the package, so being a
    // link is not itself grounds for refusal.
    ASSERT_TRUE(QFile::link(QStringLiteral("parts/text.rtf"), path(QStringLiteral("inner.rtfd/TXT.rtf"))));
    EXPECT_EQ(quietly(path(QStringLiteral("inner.rtfd")))->string(), QStringLiteral("secret"));
    // Through the alias the text's real location is under inner.rtfd, not alias.rtfd. What counts
    // as inside therefore has to be judged against the folder the alias leads to; comparing with
    // the path as given would refuse this package.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("inner.rtfd")), path(QStringLiteral("alias.rtfd"))));
    EXPECT_EQ(quietly(path(QStringLiteral("alias.rtfd")))->string(), QStringLiteral("secret"));
}
