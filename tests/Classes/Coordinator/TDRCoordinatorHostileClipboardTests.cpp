// Hostile clipboard items through every reader: the board's Paste, the contextual menu's Paste,
// the note editor's paste and text dropped into the editor. Each item is either taken whole, as
// one step, or refused with the beep or one alert that names the bound it passed; nothing is made
// in part and nothing ends the program. (What each costs: bench_OutsideInputBench.)
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/HTMLNestingDepth.h"
#include "Extensions/ImportLimits.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/UndoManager.h"
#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tdr;
using namespace tdrtest;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace hostileclipboard {

// The two editor readers need a note being edited; the two board readers run with none.
enum class Reader { boardPaste, contextualPaste, editorPaste, editorDrop };
// `taken` and `nothing` are both silent, with neither beep nor alert. They differ in whether the
// board or the editor's text has changed afterwards.
enum class Outcome { taken, alert, beep, nothing };

const char* name(Reader reader)
{
    switch (reader) {
    case Reader::boardPaste: return "the board's Paste";
    case Reader::contextualPaste: return "the contextual menu's Paste";
    case Reader::editorPaste: return "the editor's paste";
    case Reader::editorDrop: return "a drop into the editor";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new reader lacks its case.
    return "";
}

// A shown board of one note "x", edited in place when an editor reads.
struct HostileBoard {
    // The note is prepared in a lambda that runs at once, because the board takes its notes at
    // construction and must already find text, place and width on them.
    explicit HostileBoard(bool editing)
        : board([] {
              DataStore::Notes notes = textNotes(1);
              notes[0]->setString(QStringLiteral("x"));
              notes[0]->setPosition(QPointF(20, 20));
              notes[0]->setWidth(300);
              return notes;
          }())
    {
        board.coordinator->setDefaultFont(fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), 12));
        // `delegate` is declared below the board but is already built here, since member
        // initialisers run before the constructor's body.
        board.coordinator->setUiDelegate(delegate);
        // Canvas and coordinator share one undo manager, so `canUndo` on it answers for both.
        board.canvas->setUndoManager(board.undo);
        board.canvas->resize(900, 700);
        board.canvas->show();
        board.canvas->reloadData();
        if (!editing)
            return;
        board.canvas->activateWindow();
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(board.canvas.get()));
        board.canvas->editNote(0, nullptr, true, false);
    }
    // Valid only on a board built with `editing` true, as the editor pointer is dereferenced
    // without a check.
    TDRNoteEditor& editor() const { return *board.canvas->noteEditor(); }
    QString editedText() const { return fromTextDocument(*editor().document()).string(); }

    RealCanvasBoard board;
    std::shared_ptr<CountingUIDelegate> delegate = std::make_shared<CountingUIDelegate>();
};

// A real, decodable picture, so what a reader does with it depends on the kind of data it accepts
// and not on broken bytes.
QByteArray pngBytes()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return tdrtest::encodedImage(image);
}

QString nestedHTML(int depth)
{
    // Every tag opened is closed again, so the depth is the only thing unusual about this text.
    return QStringLiteral("<b>").repeated(depth) + QStringLiteral("deep") + QStringLiteral("</b>").repeated(depth);
}

struct HostileItem {
    const char* what;
    // A function and not ready data, because each reader needs a fresh QMimeData: the clipboard
    // takes ownership of the one it is given.
    std::function<void(QMimeData&)> fill;
    Outcome board;  // the board's and the contextual menu's Paste
    Outcome editor; // the editor's paste
    Outcome drop;   // a drop into the editor
};

std::vector<HostileItem> hostileItems()
{
    const QString internalType = pasteboardTypeMapping(PasteboardType::TDRInternal()).mimeType;
    const auto mime = [](const QString& type, const QByteArray& bytes) {
        // Type and bytes are captured by value. The returned function runs long after this call,
        // when references to the arguments would dangle.
        return [type, bytes](QMimeData& data) { data.setData(type, bytes); };
    };
    QList<QUrl> files;
    // `<=` makes one file more than the limit. The paths name files that need not exist, since the
    // refusal is about their number.
    for (qsizetype i = 0; i <= maximumDroppedFileCount; ++i)
        files << QUrl::fromLocalFile(QStringLiteral("/nowhere/file %1.txt").arg(i));
    QByteArray notes = R"({"centerOffset":[0,0],"labels":[],"mouseOffset":[0,0],"notes":[)";
    // The limit's number of empty notes and one more. The last has no comma after it, so the JSON
    // stays valid and only the count can be the reason to refuse.
    notes += QByteArray("{},").repeated(maximumPastedNoteCount) + "{}]}";
    using O = Outcome;
    // The three outcomes of a row stand in the order board, editor, drop. A lone picture, for
    // example, is taken by the board, answered with a beep by the editor's paste and ignored as a
    // drop. The text with a null is given its length, 7, because a QByteArray made from a plain C
    // string would end at the null.
    return {
        {"a picture alone", mime(QStringLiteral("image/png"), pngBytes()), O::taken, O::beep, O::nothing},
        {"the board's own notes, undecodable", mime(internalType, "{\"notes\":[1,"), O::beep, O::beep, O::nothing},
        {"the board's own notes, too many", mime(internalType, notes), O::alert, O::beep, O::nothing},
        {"nothing at all", [](QMimeData&) {}, O::beep, O::beep, O::nothing},
        {"text past its size", mime(QStringLiteral("text/plain"), QByteArray(maximumPastedTextBytes + 1, 'a')), O::alert,
         O::alert, O::alert},
        {"text of too many lines", mime(QStringLiteral("text/plain"), QByteArray(maximumPastedLineCount + 1, '\r')), O::alert,
         O::alert, O::alert},
        {"text with nulls and broken UTF-8", mime(QStringLiteral("text/plain"), QByteArray("a\0b\xC3\x28\xF0\x9F", 7)),
         O::taken, O::taken, O::taken},
        {"HTML nested 100,000 deep, alone", [](QMimeData& data) { data.setHtml(nestedHTML(100000)); }, O::beep, O::alert,
         O::alert},
        {"HTML of 50,000 list items, with its text",
         [](QMimeData& data) {
             // The items have no closing tags. In HTML the next `<li>` ends the one before, so
             // this is one long flat list and not a deep nesting.
             data.setHtml(QStringLiteral("<ul>") + QStringLiteral("<li>item").repeated(50000) + QStringLiteral("</ul>"));
             // The plain text gives the board something to take: in the rows where HTML comes
             // alone, the board's Paste only beeps.
             data.setText(QStringLiteral("items"));
         },
         O::taken, O::taken, O::taken},
        {"HTML whose picture is an endless file",
         [](QMimeData& data) { data.setHtml(QStringLiteral("<p>a<img src=\"file:///dev/zero\">b</p>")); }, O::beep,
         O::taken, O::taken},
        {"HTML that is not HTML", mime(QStringLiteral("text/html"), QByteArray("<<<<>>>><\xFF\xFE<!--", 17)), O::beep,
         O::taken, O::taken},
        {"Qt's rich text nested too deep, with its text",
         [](QMimeData& data) {
             // Twice the permitted depth, but with plain text beside it, so the paste is expected
             // to succeed. Deep HTML that comes alone raises an alert in the editor instead.
             data.setData(QStringLiteral("application/x-qrichtext"), nestedHTML(maximumHTMLNestingDepth * 2).toUtf8());
             data.setText(QStringLiteral("plain"));
         },
         O::taken, O::taken, O::taken},
        {"Markdown first, of too many pictures, with its text",
         [](QMimeData& data) {
             // One picture past the limit, each naming a file without an end, so a reader that
             // loaded them would not finish.
             data.setData(QStringLiteral("text/markdown"), QByteArray("![p](/dev/zero)").repeated(maximumPastedPictureCount + 1));
             data.setText(QStringLiteral("plain"));
         },
         O::taken, O::taken, O::taken},
        {"Markdown first, nested 100,000 deep, alone", mime(QStringLiteral("text/markdown"), QByteArray("> ").repeated(100000)),
         O::beep, O::alert, O::nothing},
        {"too many files", [files](QMimeData& data) { data.setUrls(files); }, O::alert, O::alert, O::alert},
        {"RTF that is not RTF", mime(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 {{{{\\bin999999999 \xFF")), O::alert,
         O::beep, O::nothing},
        {"RTF nested 100,000 groups deep", mime(QStringLiteral("text/rtf"), "{\\rtf1 " + QByteArray(100000, '{') + "x"),
         O::alert, O::beep, O::nothing},
        {"a TIFF that is no picture", mime(QStringLiteral("image/tiff"), QByteArray("II*\0garbage", 11)), O::alert,
         O::beep, O::nothing},
    };
}

void read(HostileBoard& board, Reader reader, const HostileItem& item)
{
    // Owned here at first. The paste branches release it to the clipboard, which deletes it; the
    // drop branch keeps it, since drag events only borrow the pointer.
    auto data = std::make_unique<QMimeData>();
    item.fill(*data);
    switch (reader) {
    case Reader::boardPaste:
        QGuiApplication::clipboard()->setMimeData(data.release());
        board.board.coordinator->paste();
        break;
    case Reader::contextualPaste:
        QGuiApplication::clipboard()->setMimeData(data.release());
        // Set before the paste, which takes its place from the last location of the contextual
        // menu.
        board.board.coordinator->setContextualMenuLocation(QPointF(400, 300));
        board.board.coordinator->pasteFromContextualMenu();
        break;
    case Reader::editorPaste:
        QGuiApplication::clipboard()->setMimeData(data.release());
        board.editor().paste();
        break;
    case Reader::editorDrop: {
        // As a drag arrives: it enters first.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Sent to the viewport, the widget of a scroll area that receives drags. `sendEvent`
        // returns only after delivery, so `data` is still alive for both events.
        QCoreApplication::sendEvent(board.editor().viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(board.editor().viewport(), &drop);
        break;
    }
    }
    // Emptied so that the next reader cannot find this item left over.
    QGuiApplication::clipboard()->clear();
}

TEST(HostileClipboard, EachItemIsTakenWholeOrRefusedThroughEveryReader)
{
    for (const HostileItem& item : hostileItems()) {
        for (const Reader reader : {Reader::boardPaste, Reader::contextualPaste, Reader::editorPaste, Reader::editorDrop}) {
            SCOPED_TRACE(std::string(item.what) + " through " + name(reader));
            const bool editing = reader == Reader::editorPaste || reader == Reader::editorDrop;
            const Outcome expected = reader == Reader::editorPaste ? item.editor
                                     : reader == Reader::editorDrop ? item.drop
                                                                    : item.board;
            // A new board for each pair of item and reader, so the undo history, the alerts and
            // the text start fresh and no result leaks into the next.
            HostileBoard board(editing);
            ASSERT_EQ(board.board.canvas->editedNoteIndex() == 0, editing);
            // Created after the board, so only beeps from the read itself are counted.
            BeepCounter beeps;
            captureLogLines([&] { read(board, reader, item); });

            // One beep or one alert and never both: an item expected to be taken or ignored must
            // produce neither.
            EXPECT_EQ(beeps.count(), expected == Outcome::beep ? 1 : 0);
            EXPECT_EQ(board.delegate->alerts.size(), expected == Outcome::alert ? 1u : 0u);
            if (editing) {
                QTextDocument& document = *board.editor().document();
                EXPECT_EQ(document.isUndoAvailable(), expected == Outcome::taken);
                if (expected == Outcome::taken) {
                    EXPECT_NE(board.editedText(), QStringLiteral("x"));
                    document.undo();
                }
                EXPECT_EQ(board.editedText(), QStringLiteral("x"));
                // A single undo brought back "x" and nothing is left to undo, so however much was
                // inserted, it went in as one step.
                EXPECT_FALSE(document.isUndoAvailable()) << "one step";
            } else {
                // Counted before the undo below, which takes the new notes away again.
                const size_t notes = board.board.store().notes().size();
                EXPECT_EQ(board.board.undo->canUndo(), expected == Outcome::taken);
                if (expected == Outcome::taken) {
                    EXPECT_GT(notes, 1u);
                    board.board.undo->undo();
                }
                // Checked for every outcome: after a refusal the board never grew, and after a
                // paste one undo removed all that it had added.
                EXPECT_EQ(board.board.store().notes().size(), 1u);
            }
        }
    }
}

} // namespace hostileclipboard
} // namespace
