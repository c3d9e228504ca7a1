// The files of one drop or paste are read within what the whole drop or paste may take in, and
// a file left unread says why.
#include "Classes/Coordinator/TDRDroppedFileReader.h"

#include "Extensions/ImportLimits.h"
#include "Platform/PictureBudget.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

struct ReaderFolder {
    QString write(const QString& name, const QByteArray& contents, qint64 size = -1)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        if (size >= 0) {
            EXPECT_TRUE(file.resize(size)); // sparse: nothing written past the contents
        }
        return file.fileName();
    }
    QTemporaryDir folder;
};

QByteArray smallPNG()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return tdrtest::encodedImage(image);
}

} // namespace

TEST(TDRDroppedFileReader, ReadsPicturesAndTextsAndSaysWhyItDidNot)
{
    ReaderFolder files;
    TDRDroppedFileReader reader;
    UnreadFile unread;
    ASSERT_TRUE(reader.picture(files.write("red.png", smallPNG()), unread));
    const std::optional<AttributedString> text = reader.text(files.write("words.txt", "Some words"), unread);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Some words"));
    EXPECT_TRUE(unread.reason.isEmpty());

    struct Case {
        const char* name;
        bool picture;
        QByteArray contents;
        QString reason;
    };
    for (const Case& file : {
             Case{"broken.png", true, "no picture", "it could not be read as a picture"},
             Case{"empty.txt", false, "", "it holds no text"},
             Case{"damaged.doc", false, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing more", "its text could not be read"},
         }) {
        UnreadFile why;
        const QString path = files.write(QString::fromLatin1(file.name), file.contents);
        tdrtest::captureLogLines([&] {
            EXPECT_FALSE(file.picture ? bool(reader.picture(path, why)) : bool(reader.text(path, why))) << file.name;
        });
        EXPECT_EQ(why.reason, file.reason) << file.name;
        EXPECT_FALSE(why.byLimit) << file.name;
    }
}

// Past its reading time the reader opens nothing more, and says which limit stopped it.
TEST(TDRDroppedFileReader, PastItsTimeNothingIsRead)
{
    ReaderFolder files;
    const QString picture = files.write("red.png", smallPNG());
    const QString text = files.write("words.txt", "Some words");
    TDRDroppedFileReader reader(0);
    for (const QString& path : {picture, text}) {
        UnreadFile why;
        EXPECT_FALSE(tdrtest::fileTouched(path, [&] {
            EXPECT_FALSE(path == picture ? bool(reader.picture(path, why)) : bool(reader.text(path, why)));
        }));
        EXPECT_EQ(why.reason, QStringLiteral("one drop or paste may spend at most 0 seconds reading files"));
        EXPECT_TRUE(why.byLimit);
    }
    TDRDroppedFileReader later(2500);
    UnreadFile why;
    // A binary Word document is read only in the time left; here there is plenty of it.
    EXPECT_TRUE(later.text(files.write("sample.doc", tdrtest::fixtureData(QStringLiteral("import/sample.doc"))), why))
        << why.reason.toStdString();
}

// Each text document is bounded by its size on disk, and so are all of them together; what does
// not fit is not opened.
TEST(TDRDroppedFileReader, TextsAreBoundedOneByOneAndTogether)
{
    ReaderFolder files;
    QDir(files.folder.path()).mkdir(QStringLiteral("unread"));
    const QString tooLarge = files.write("unread/large.txt", "text", maximumImportedTextFileBytes + 1);
    TDRDroppedFileReader reader;
    UnreadFile why;
    EXPECT_FALSE(tdrtest::fileTouched(tooLarge, [&] { EXPECT_FALSE(reader.text(tooLarge, why)); }));
    EXPECT_EQ(why.reason, QStringLiteral("it is larger than 16 MB"));
    EXPECT_TRUE(why.byLimit);

    // Documents up to what one drop brings, together; then the next is not opened.
    UnreadFile read;
    const std::optional<AttributedString> text =
        reader.text(files.write(QStringLiteral("full.txt"), "text", maximumDroppedTextBytes), read);
    ASSERT_TRUE(text) << read.reason.toStdString();
    EXPECT_EQ(text->string().size(), maximumDroppedTextBytes);
    const QString oneMore = files.write("unread/one more.txt", "t");
    UnreadFile past;
    EXPECT_FALSE(tdrtest::fileTouched(oneMore, [&] { EXPECT_FALSE(reader.text(oneMore, past)); }));
    EXPECT_EQ(past.reason, QStringLiteral("one drop or paste may bring at most 4 MB of text"));
    EXPECT_TRUE(past.byLimit);
    // A new drop starts afresh.
    TDRDroppedFileReader next;
    EXPECT_TRUE(next.text(oneMore, past));
}

TEST(TDRDroppedFileReader, PicturesPastTheBudgetAreNotOpened)
{
    ReaderFolder files;
    QDir(files.folder.path()).mkdir(QStringLiteral("unread"));
    const QString huge = files.write("unread/huge.png", smallPNG(), pictureBudgetBytes + 1);
    TDRDroppedFileReader reader;
    UnreadFile why;
    EXPECT_FALSE(tdrtest::fileTouched(huge, [&] { EXPECT_FALSE(reader.picture(huge, why)); }));
    EXPECT_EQ(why.reason, QStringLiteral("one drop or paste may bring at most 1 GB of pictures"));
    EXPECT_TRUE(why.byLimit);
}

// One line a reason, in the order the reasons came, up to three names each; names cannot break
// the text or turn it around.
TEST(TDRDroppedFileReader, TheAlertGroupsTheFilesByReason)
{
    const auto unreadFile = [](const QString& name, const char* reason) {
        return UnreadFile{.path = QStringLiteral("/some/folder/") + name, .reason = QString::fromLatin1(reason)};
    };
    const std::vector<UnreadFile> files{
        unreadFile(QStringLiteral("a.doc"), "slow"),        unreadFile(QStringLiteral("big.txt"), "large"),
        unreadFile(QStringLiteral("b.doc"), "slow"),        unreadFile(QStringLiteral("c.doc"), "slow"),
        unreadFile(QStringLiteral("d.doc"), "slow"),        unreadFile(QStringLiteral("e.doc"), "slow"),
        unreadFile(QStringLiteral("two\nlines\u202e.txt"), "odd"), unreadFile(QString(100, u'x'), "odd"),
    };
    EXPECT_EQ(unreadFilesMessage(files),
              QStringLiteral("\u201ca.doc\u201d, \u201cb.doc\u201d, \u201cc.doc\u201d and 2 more: slow.\n"
                             "\u201cbig.txt\u201d: large.\n"
                             "\u201ctwo\ufffdlines\ufffd.txt\u201d and \u201c%1\u2026%1\u201d: odd.")
                  .arg(QString(29, u'x')));
}
