// Files dropped on a board from the desktop: one text document goes to the import-and-split sheet;
// other sets become picture notes in a cascade and text and link notes in a column.
#include "Classes/Coordinator/DropTestSupport.h"
#include "Classes/Coordinator/IncomingFilesTestSupport.h"

#include "Extensions/ImportLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Reads the link at the first character only, and gives nothing when there is none there. The
// index must be that of an existing note, since at() throws otherwise.
std::optional<TextLink> linkOf(DropBoard& board, size_t index)
{
    TDRNote& note = *board.store().notes().at(index);
    return note.attributedString(std::nullopt, std::nullopt, std::nullopt, false).attributes(0).link;
}

TEST(TDRCoordinatorDropFiles, OneTextDocumentGoesToTheImportSheetAtTheDropPoint)
{
    FileFolder files;
    // The extension is matched without regard to case. The files all hold plain text, even the one
    // named as a Word document, so the choice of the sheet does not hang on their content.
    for (const char* name : {"notes.txt", "NOTES.TXT", "story.Rtf", "letter.docx"}) {
        DropBoard board(textNotes(1));
        const auto delegate = board.attachDelegate();
        board.coordinator->setDraggedNoteIndexes(IndexSet(0));
        const QString path = files.write(QString::fromLatin1(name), "text");
        ASSERT_TRUE(board.drop(*mimeDataOfFiles({path}), QPointF(120.5, 80))) << name;
        ASSERT_EQ(delegate->imports.size(), 1u) << name;
        EXPECT_EQ(delegate->imports[0].first, path) << name;
        // The point is handed on as it was, with its half; the offsets used for placing notes are
        // not applied.
        EXPECT_EQ(delegate->imports[0].second, QPointF(120.5, 80)) << name;
        EXPECT_EQ(board.store().notes().size(), 1u) << name;
        EXPECT_FALSE(board.undo->canUndo()) << name;
        // The drop counts as done once the sheet has been asked for, so the dragged indexes are
        // cleared even though no note was added.
        EXPECT_TRUE(board.coordinator->draggedNoteIndexes().isEmpty()) << name;
    }
    // With nobody to show the sheet the drop did nothing, and says so.
    DropBoard board;
    EXPECT_FALSE(board.drop(*mimeDataOfFiles({files.write("alone.txt", "text")}), QPointF(10, 10)));
    EXPECT_TRUE(board.store().notes().empty());
}

// A lone text document the check would not read never reaches the sheet: it is linked and named
// for the reason a paste of it gives.
TEST(TDRCoordinatorDropFiles, ALoneTextDocumentThatCannotBeReadIsNamedNotSentToTheSheet)
{
    FileFolder files;
    const QString pipe = files.dir.filePath("pipe.rtf");
    // A pipe with no writer would block whoever opens it for reading in the usual way, so the
    // check has to recognise it without opening it.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(files.dir.path()).mkdir("folder.txt"));
    // One path for each way a lone document can fail: not a regular file, a folder, and a file
    // that was never created. Their extensions would otherwise send them to the sheet.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {pipe, QStringLiteral("\u201cpipe.rtf\u201d: it is not a regular file.")},
        {files.dir.filePath("folder.txt"), QStringLiteral("\u201cfolder.txt\u201d: it is a folder.")},
        {files.dir.filePath("missing.doc"), QStringLiteral("\u201cmissing.doc\u201d: it could not be found.")},
    };
    for (const auto& each : cases) {
        DropBoard dropped;
        const auto dropDelegate = dropped.attachDelegate();
        // The drop is taken, because it still leaves a note that links to the file.
        EXPECT_TRUE(dropped.drop(*mimeDataOfFiles({each.path}), QPointF(120, 80))) << each.reason.toStdString();
        EXPECT_TRUE(dropDelegate->imports.empty()) << each.reason.toStdString();
        ASSERT_EQ(dropped.store().notes().size(), 1u) << each.reason.toStdString();
        EXPECT_EQ(linkOf(dropped, 0), TextLink(QUrl::fromLocalFile(each.path))) << each.reason.toStdString();
        ASSERT_EQ(dropDelegate->alerts.size(), 1u) << each.reason.toStdString();
        EXPECT_EQ(dropDelegate->alerts[0].title, QStringLiteral("Some files were linked, not read."));
        EXPECT_EQ(dropDelegate->alerts[0].message, each.reason);

        DropBoard pasted;
        const auto pasteDelegate = pasted.attachDelegate();
        // The paste returns false where the drop returned true, yet its alert must give the same
        // reason word for word.
        EXPECT_FALSE(pasted.coordinator->pasteText(Pasteboard::reading(*mimeDataOfFiles({each.path})), QPointF(120, 80),
                                                   false, false));
        ASSERT_EQ(pasteDelegate->alerts.size(), 1u) << each.reason.toStdString();
        EXPECT_EQ(pasteDelegate->alerts[0].message, dropDelegate->alerts[0].message);
    }
}

TEST(TDRCoordinatorDropFiles, TextDocumentsAndOtherFilesStandInAColumn)
{
    FileFolder files;
    const QString first = files.write("first.txt", "The first document");
    const QString second = files.write("second.TXT", "The second\ndocument, on two lines");
    const QString archive = files.write("bundle.zip", "PK not really");
    const QString drawing = files.write("drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    const QString alias = files.link("bundle alias.zip", archive);
    DropBoard board(textNotes(1));
    const auto delegate = board.attachDelegate();
    board.canvas->selectNoteIndexes(IndexSet(0));
    // The link goes in with the file it points to, and both get a note of their own. Several files
    // together do not go to the sheet, even with text documents among them.
    ASSERT_TRUE(board.drop(*mimeDataOfFiles({first, second, archive, drawing, alias}), QPointF(300, 200)));
    EXPECT_TRUE(delegate->imports.empty());
    ASSERT_EQ(board.store().notes().size(), 6u);

    // Imported notes are at least 400 points wide; a wider default would be used instead.
    const double width = std::max(board.canvas->defaultNoteWidth(), 400.0);
    // The column begins 4 points above the drop at y = 200, and its x of 292 is 8 points left of
    // it.
    double y = 196;
    const std::vector<QString> texts{"The first document", "The second\ndocument, on two lines", archive, drawing, alias};
    for (size_t i = 0; i < texts.size(); ++i) {
        TDRNote& note = *board.store().notes()[i + 1];
        // A text document gives its content, and the other files give their path as text. The SVG
        // is among the latter, so it does not become a picture.
        EXPECT_EQ(note.string(), texts[i]) << i;
        EXPECT_FALSE(note.image()) << i;
        EXPECT_EQ(note.width(), width) << i;
        EXPECT_EQ(note.position(), QPointF(292, y)) << i;
        // The next note starts below the shown height of this one plus 6 points, so the expected y
        // has to be added up note by note.
        y += board.shownHeight(note, width) + 6;
    }
    // Other files, SVG and links included, link to themselves by their own path.
    EXPECT_EQ(linkOf(board, 3), TextLink(QUrl::fromLocalFile(archive)));
    EXPECT_EQ(linkOf(board, 4), TextLink(QUrl::fromLocalFile(drawing)));
    EXPECT_EQ(linkOf(board, 5), TextLink(QUrl::fromLocalFile(alias)));
    // A text document that was read carries no link to its file.
    EXPECT_EQ(linkOf(board, 1), std::nullopt);
    // The note selected before the drop, at index 0, is no longer part of the selection.
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet::fromRange(1, 5));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Files"));
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 1u);
}

TEST(TDRCoordinatorDropFiles, WordDocumentsDroppedWithOtherFilesBecomeTheirText)
{
    FileFolder files;
    const QString document = files.write("minutes.doc", fixtureData(QStringLiteral("import/sample.doc")));
    // Has the extension of a Word document but no document in it, so reading it must fail without
    // stopping the files around it.
    const QString damaged = files.write("damaged.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing more"));
    const QString text = files.write("words.txt", "Words");
    DropBoard board;
    const auto delegate = board.attachDelegate();
    // The assertion inside the lambda leaves only the lambda when it fails; the size check on the
    // next line is what stops the test before notes are read by index.
    captureLogLines([&] { ASSERT_TRUE(board.drop(*mimeDataOfFiles({document, damaged, text}), QPointF(300, 200))); });
    ASSERT_EQ(board.store().notes().size(), 3u);
    EXPECT_TRUE(board.note(0).string().value_or(QString()).startsWith(QStringLiteral("Title\nA first paragraph")));
    EXPECT_EQ(board.note(0).position(), QPointF(292, 196));
    // The document it cannot read links to it, in its place in the column.
    EXPECT_EQ(board.note(1).string(), damaged);
    EXPECT_EQ(linkOf(board, 1), TextLink(QUrl::fromLocalFile(damaged)));
    // The text after the damaged document is still imported, in its own place.
    EXPECT_EQ(board.note(2).string(), QStringLiteral("Words"));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Files"));
    // The alert names it, as a paste of the same files would.
    ASSERT_EQ(delegate->alerts.size(), 1u);
    EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("Some files were linked, not read."));
    EXPECT_EQ(delegate->alerts[0].message, QStringLiteral("\u201cdamaged.doc\u201d: its text could not be read."));
}

TEST(TDRCoordinatorDropFiles, PicturesCascadeFromAnAnchorSetByTheFirstOnesProportions)
{
    FileFolder files;
    // 64 by 40: the anchor rises 62.5 points, which rounds away from zero.
    const QString wide = files.write("wide.png", pngOfSize(64, 40));
    const QString broken = files.write("broken.png", "no picture at all");
    const QString square = files.write("square.png", pngOfSize(10, 10));
    const QString aliasOfSquare = files.link("alias.png", square);
    const QString text = files.write("words.txt", "Words");
    DropBoard board;
    board.canvas->setDragImagePointOffset(QSizeF(20, 20));
    // The files are given in mixed order, and the notes keep it: text 0, wide 1, broken 2, square
    // 3, alias 4. Each kind has its own run of positions.
    ASSERT_TRUE(board.drop(*mimeDataOfFiles({text, wide, broken, square, aliasOfSquare}), QPointF(300.5, 300)));
    ASSERT_EQ(board.store().notes().size(), 5u);
    // x = 300.5 - 100 + 20 and y = 300 + 20 - 62.5, each rounded halves away from zero.
    const QPointF anchor(221, 258);
    // The column keeps the half from the drop point, 300.5 - 8 = 292.5; only the picture anchor is
    // rounded.
    EXPECT_EQ(board.note(0).position(), QPointF(292.5, 296)); // the text column is not moved
    // The picture that does not load links to itself in the text column, and leaves no gap in the
    // cascade.
    EXPECT_EQ(board.note(2).string(), broken);
    EXPECT_EQ(board.note(2).position(), QPointF(292.5, 296 + board.shownHeight(*board.store().notes()[0], 400) + 6));
    // The steps of 20 count the pictures that loaded, so the square one is second although the
    // broken file came before it.
    const std::vector<std::pair<QPointF, QString>> pictures{
        {anchor, "wide.png"}, {anchor + QPointF(20, 20), "square.png"}, {anchor + QPointF(40, 40), "alias.png"}};
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Turns the place in the cascade into a note index: 0 gives 1, then 1 and 2 give 3 and 4,
        // passing over the broken file's note at 2.
        const TDRNote& note = board.note(i == 0 ? 1 : i + 2);
        ASSERT_TRUE(note.image()) << i;
        EXPECT_EQ(note.position(), pictures[i].first) << i;
        EXPECT_EQ(note.width(), 400) << i;
        // A link names the note after itself, but its target's picture is shown.
        EXPECT_EQ(note.imageFileName().value_or(QString()).section(u'/', -1), pictures[i].second) << i;
    }
    // The size is that of the square picture, which shows that the link was followed to its
    // target.
    EXPECT_EQ(board.note(4).image()->size(), QSizeF(10, 10));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Files"));
}

TEST(TDRCoordinatorDropFiles, NotesNeverLandOffTheBoard)
{
    FileFolder files;
    const QString tall = files.write("tall.png", pngOfSize(10, 40)); // the anchor rises 400 points
    const QString text = files.write("words.txt", "Words");
    DropBoard board(textNotes(1));
    const QPointF existing = board.note(0).position();
    // A drop this near the corner puts the anchor off the board on both sides: 30 - 100 + 20 = -50
    // and 50 + 20 - 400 = -330.
    ASSERT_TRUE(board.drop(*mimeDataOfFiles({tall, text}), QPointF(30, 50)));
    ASSERT_EQ(board.store().notes().size(), 3u);
    // The picture would be at (-50, -330), the text at (22, 46): both move by (50, 330).
    EXPECT_EQ(board.note(1).position(), QPointF(0, 0));
    // One shift for all new notes keeps their distance: the text is 72 to the right of and 376
    // below the picture, as it would have been without the shift.
    EXPECT_EQ(board.note(2).position(), QPointF(72, 376));
    EXPECT_EQ(board.note(0).position(), existing);
}

TEST(TDRCoordinatorDropFiles, FilesThatCannotBeReadLinkToThemselves)
{
    FileFolder files;
    const QString empty = files.write("empty.txt", "");
    const QString unreadable = files.dir.filePath("missing.txt");
    const QString broken = files.write("broken.png", "no picture at all");
    const QString picture = files.write("pic.png", pngOfSize(8, 8));
    DropBoard board(textNotes(2));
    // Above the least width of 400, so the new notes take this default instead.
    board.canvas->setDefaultNoteWidth(500);
    board.coordinator->setDraggedNoteIndexes(IndexSet(0));
    // An empty document, a picture that does not load and a missing file are dropped with one good
    // picture, so the three failures must not hold up the fourth file.
    captureLogLines([&] { ASSERT_TRUE(board.drop(*mimeDataOfFiles({empty, broken, picture, unreadable}), QPointF(300, 300))); });
    ASSERT_EQ(board.store().notes().size(), 6u);
    double y = 296;
    // Index 4 is left out because the good picture stands in the cascade and takes no room in the
    // column; the missing file comes right below the broken picture's note.
    for (const auto& [index, path] : {std::pair<size_t, QString>{2, empty}, {3, broken}, {5, unreadable}}) {
        EXPECT_EQ(board.note(index).string(), path) << index;
        EXPECT_EQ(linkOf(board, index), TextLink(QUrl::fromLocalFile(path))) << index;
        EXPECT_EQ(board.note(index).position(), QPointF(292, y)) << index;
        EXPECT_EQ(board.note(index).width(), 500) << index;
        y += board.shownHeight(*board.store().notes()[index], 500) + 6;
    }
    EXPECT_TRUE(board.note(4).image());
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet::fromRange(2, 5));
    // The indexes set before the drop are cleared once it has been taken.
    EXPECT_TRUE(board.coordinator->draggedNoteIndexes().isEmpty());
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 2u);

    // A drag of remote links only carries no file list: the link branch takes it.
    QMimeData remote;
    // With no local file among the URLs, the step is named for a link instead of a file.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_TRUE(board.drop(remote, QPointF(300, 300)));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Link"));
}

TEST(TDRCoordinatorDropFiles, FilesPastTheirBoundsAreLinkedUnreadAndOneAlertSaysWhy)
{
    FileFolder files;
    // Sparse, in a folder of their own that is watched: sizes on record, nothing written.
    QDir(files.dir.path()).mkdir(QStringLiteral("large"));
    const QString picture = files.write("large/huge.png", pngOfSize(8, 8));
    // 5 shifted left by 29 is 2,684,354,560 bytes, well past the 1 GB of pictures that the alert
    // names.
    ASSERT_TRUE(QFile::resize(picture, qint64(5) << 29));
    const QString text = files.write("large/huge.txt", "text");
    // One byte past the bound, the smallest size that must be refused.
    ASSERT_TRUE(QFile::resize(text, maximumImportedTextFileBytes + 1));
    const QString document = files.write("large/huge.doc", "text");
    ASSERT_TRUE(QFile::resize(document, maximumImportedTextFileBytes + 1));
    // The small files lie outside the watched folder, because they are meant to be read.
    const QString small = files.write("small.txt", "small");
    const QString smallPicture = files.write("small.png", pngOfSize(8, 8));

    DropBoard board;
    const auto delegate = board.attachDelegate();
    bool dropped = false;
    // Nothing in the folder may be touched during the drop, so the sizes must be judged before a
    // file is opened.
    EXPECT_FALSE(fileTouched(files.dir.filePath("large"), [&] {
        captureLogLines([&] { dropped = board.drop(*mimeDataOfFiles({picture, text, small, document, smallPicture}), QPointF(300, 300)); });
    }));
    ASSERT_TRUE(dropped);
    // Every file has its note: nothing is left out, nothing made in part.
    ASSERT_EQ(board.store().notes().size(), 5u);
    EXPECT_EQ(board.note(0).string(), picture);
    EXPECT_EQ(linkOf(board, 0), TextLink(QUrl::fromLocalFile(picture)));
    EXPECT_EQ(board.note(1).string(), text);
    EXPECT_EQ(board.note(2).string(), QStringLiteral("small"));
    EXPECT_EQ(board.note(3).string(), document);
    // The refused picture does not use up the allowance, and the small one after it is still
    // brought in.
    EXPECT_TRUE(board.note(4).image());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Files"));
    ASSERT_EQ(delegate->alerts.size(), 1u);
    EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("Some files were linked, not read."));
    // Files with the same reason share a line even though other files were dropped between them,
    // and the lines follow the first file of each reason.
    EXPECT_EQ(delegate->alerts[0].message,
              QStringLiteral("\u201chuge.png\u201d: one drop or paste may bring at most 1 GB of pictures.\n"
                             "\u201chuge.txt\u201d and \u201chuge.doc\u201d: it is larger than 16 MB."));
}

} // namespace
