// The same files dropped on a board and pasted onto it: read the same way, and those not read
// named in the same words, whether a link, a folder, the case of an extension or a limit is why.
#include "Classes/Coordinator/DropTestSupport.h"
#include "Classes/Coordinator/IncomingFilesTestSupport.h"

#include "Classes/Coordinator/TDRIncomingFiles.h"
#include "Extensions/ImportLimits.h"
#include "Platform/PictureBudget.h"

#include <QDir>

#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// What one drop or paste of the files made of their contents (a drop's links to files left
// out), and the message of its alert about files not read (empty without one).
struct Outcome {
    // What the notes hold, in store order, with "(picture)" standing for an image.
    QStringList texts;
    QString named;
};

// Reduces a board to what a drop and a paste can be compared by. The paths are needed to recognize
// a drop's link notes, and the title because the two operations word their alert differently.
Outcome outcome(const DropBoard& board, const ImportRecordingUIDelegate& delegate, const QStringList& paths,
                const QString& title)
{
    Outcome found;
    for (const auto& note : board.store().notes()) {
        // An image has no text to compare, so a fixed word takes its place. A note with neither
        // gives an empty string, which still shows up in the list and fails the comparison.
        const QString text = note->image() ? QStringLiteral("(picture)") : note->string().value_or(QString());
        // The note for an unread file holds the file's path as its text, which is how it is told
        // from a note with contents.
        if (!paths.contains(text))
            found.texts << text;
    }
    // However many files were left unread, they share one alert. Without an alert the message
    // stays empty, which is what the cases with nothing to name expect.
    EXPECT_LE(delegate.alerts.size(), 1u);
    if (!delegate.alerts.empty()) {
        EXPECT_EQ(delegate.alerts[0].title, title);
        found.named = delegate.alerts[0].message;
    }
    return found;
}

TEST(TDRIncomingFiles, ADropAndAPasteOfTheSameFilesReadTheSameAndNameTheRestForTheSameReasons)
{
    // Each case makes its files in the folder it is given and returns their paths in the order
    // they are dropped or pasted. The expected texts and the lines of the message follow that
    // order.
    const struct {
        const char* what;
        std::function<QStringList(FileFolder&)> files;
        QStringList read;
        QString named;
    } cases[] = {
        {"a damaged Word document beside a text past its size",
         [](FileFolder& folder) {
             const QString huge = folder.write("huge.txt", "text");
             // One byte past the bound is the smallest size that must be refused.
             EXPECT_TRUE(QFile::resize(huge, maximumImportedTextFileBytes + 1)); // sparse
             return QStringList{folder.write("damaged.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing more"), huge,
                                folder.write("small.txt", "small")};
         },
         {QStringLiteral("small")},
         QStringLiteral("\u201cdamaged.doc\u201d: its text could not be read.\n"
                        "\u201chuge.txt\u201d: it is larger than 16 MB.")},
        {"a rich text package whose extension is in mixed case, a text in capitals",
         [](FileFolder& folder) {
             // The package is a folder, yet it must be read as a document and not named as a
             // folder, as folder.txt is further down.
             QDir(folder.dir.path()).mkdir(QStringLiteral("Notes.Rtfd"));
             folder.write("Notes.Rtfd/TXT.rtf", "{\\rtf1 In the package}");
             return QStringList{folder.dir.filePath("Notes.Rtfd"), folder.write("LOUD.TXT", "loud")};
         },
         {QStringLiteral("In the package"), QStringLiteral("loud")},
         QString()},
        {"a link to a link to a text document",
         [](FileFolder& folder) {
             // Neither link has an extension, so what kind of file this is can only be learned by
             // following both to target.txt.
             const QString first = folder.link("first link", folder.write("target.txt", "through the links"));
             return QStringList{folder.link("second link", first), folder.write("small.txt", "small")};
         },
         {QStringLiteral("through the links"), QStringLiteral("small")},
         QString()},
        {"a pipe, a folder and a missing file, named as text documents",
         [](FileFolder& folder) {
             // Opening a pipe for reading normally waits for a writer, and there is none here, so
             // it has to be recognized by its type and named without being opened.
             const QString pipe = folder.dir.filePath("pipe.txt");
             EXPECT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
             QDir(folder.dir.path()).mkdir(QStringLiteral("folder.txt"));
             // No file is made for the third path. The good text comes last, so it is reached only
             // if the three before it do not end the reading.
             return QStringList{pipe, folder.dir.filePath("folder.txt"), folder.dir.filePath("missing.txt"),
                                folder.write("small.txt", "small")};
         },
         {QStringLiteral("small")},
         QStringLiteral("\u201cpipe.txt\u201d: it is not a regular file.\n"
                        "\u201cfolder.txt\u201d: it is a folder.\n"
                        "\u201cmissing.txt\u201d: it could not be found.")},
        {"a broken picture, an empty text and a good picture",
         [](FileFolder& folder) {
             return QStringList{folder.write("broken.png", "no picture at all"), folder.write("empty.txt", ""),
                                folder.write("good.png", pngOfSize(8, 8))};
         },
         {QStringLiteral("(picture)")},
         QStringLiteral("\u201cbroken.png\u201d: it could not be read as a picture.\n"
                        "\u201cempty.txt\u201d: it holds no text.")},
    };
    for (const auto& each : cases) {
        // The drop and the paste below use the same files but a board each, so neither finds the
        // other's notes or alerts.
        FileFolder folder;
        const QStringList paths = each.files(folder);

        DropBoard dropped;
        const auto dropDelegate = dropped.attachDelegate();
        // Unreadable files may write to the log, so the lines are captured to keep them out of the
        // test's output.
        captureLogLines([&] { EXPECT_TRUE(dropped.drop(*mimeDataOfFiles(paths), QPointF(300, 200))) << each.what; });
        const Outcome drop = outcome(dropped, *dropDelegate, paths, QStringLiteral("Some files were linked, not read."));
        // Every file has its note: what was not read links to itself.
        EXPECT_EQ(dropped.store().notes().size(), size_t(paths.size())) << each.what;

        DropBoard pasted;
        const auto pasteDelegate = pasted.attachDelegate();
        captureLogLines([&] {
            EXPECT_TRUE(pasted.coordinator->pasteText(Pasteboard::reading(*mimeDataOfFiles(paths)), QPointF(300, 200), false, false))
                << each.what;
        });
        const Outcome paste = outcome(pasted, *pasteDelegate, paths, QStringLiteral("Some files could not be pasted."));

        // Both results are checked against the same expected values, so a fault common to drop and
        // paste cannot pass just because the two agree.
        EXPECT_EQ(drop.texts, each.read) << each.what;
        EXPECT_EQ(paste.texts, each.read) << each.what;
        EXPECT_EQ(drop.named, each.named) << each.what;
        EXPECT_EQ(paste.named, each.named) << each.what;
    }
}

// The name tells what a file is wherever it can; a file is looked into only when it cannot, and
// only when the file is no larger than anything it could be read as.
TEST(TDRIncomingFiles, AFileIsOpenedOnlyWhenItsNameCannotTellAndWithinItsBound)
{
    using Kind = IncomingFile::Kind;
    // Extensions that are taken as text by name alone. The c of huge.c is not among them, and
    // there the two uses differ: other for a drop, text for a paste.
    const QStringList textExtensions{QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("rtfd"),
                                     QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt")};
    // The rows past a bound show that size does not change the kind a name gives: huge.doc is
    // still text. Only the last two rows are opened, being small files without an extension;
    // "huge" has none either but is one byte past the picture budget, so it stays other.
    const struct {
        const char* name;
        QByteArray contents;
        qint64 size; // sparse, past what is written; 0 for as written
        Kind dropped;
        Kind pasted;
        bool opened;
    } cases[] = {
        {"huge.png", pngOfSize(8, 8), pictureBudgetBytes + 1, Kind::picture, Kind::picture, false},
        {"huge.doc", "text", maximumImportedTextFileBytes + 1, Kind::text, Kind::text, false},
        {"huge.c", "int main;", maximumImportedTextFileBytes + 1, Kind::other, Kind::text, false},
        {"huge", pngOfSize(8, 8), pictureBudgetBytes + 1, Kind::other, Kind::other, false},
        {"picture", pngOfSize(8, 8), 0, Kind::picture, Kind::picture, true},
        {"words", "plain words", 0, Kind::other, Kind::text, true},
    };
    for (const auto& each : cases) {
        FileFolder folder;
        // The file gets a folder of its own to be watched, so that nothing else in the test's
        // folder can count as a touch.
        ASSERT_TRUE(QDir(folder.dir.path()).mkdir(QStringLiteral("watched")));
        const QString path = folder.write(QStringLiteral("watched/") + QString::fromLatin1(each.name), each.contents);
        if (each.size > 0) {
            ASSERT_TRUE(QFile::resize(path, each.size)) << each.name;
        }
        // Both uses check the same file, each with its own object, and must agree on whether to
        // open it even where they differ on its kind.
        for (const auto use : {TDRIncomingFiles::Use::drop, TDRIncomingFiles::Use::paste}) {
            const TDRIncomingFiles incoming(use, textExtensions);
            IncomingFile file;
            // Only the check runs while the folder is watched; writing and resizing the file came
            // before and do not count.
            const bool touched = fileTouched(folder.dir.filePath(QStringLiteral("watched")), [&] { file = incoming.check(path); });
            const bool dropped = use == TDRIncomingFiles::Use::drop;
            EXPECT_EQ(int(file.kind), int(dropped ? each.dropped : each.pasted)) << each.name << (dropped ? " dropped" : " pasted");
            EXPECT_EQ(touched, each.opened) << each.name << (dropped ? " dropped" : " pasted");
        }
    }
}

} // namespace
