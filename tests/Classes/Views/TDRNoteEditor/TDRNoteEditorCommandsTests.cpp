/*
 * Drives the note editor's commands on an editor placed in a canvas and checks what each leaves
 * behind: the text and its attributes, the undo steps, the beeps, and the notices and refusals the
 * canvas delegate records. Most tests load a text, which also empties the undo history, set a
 * selection, run one command and read the document back, so an undo step found afterwards belongs
 * to that command. Indentation, keys, pasting, spelling, dates and font traits are covered in
 * turn. The paste tests share the system clipboard, so those that leave unusual or very large
 * items in it clear it when done.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/NoteEditorTestSupport.h"
#include "Extensions/DateTimeFormatting.h"
#include "Extensions/HTMLNestingDepth.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PasteRefusal.h"
#include "Extensions/qt/TextEditCommands.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/PasteboardTypes.h"
#include "support/BeepCounter.h"

#include <QClipboard>
#include <QDropEvent>
#include <QUrl>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tdr;
using namespace tdrtest;

namespace {

// The tests compare whole paragraph styles with this one, so a command that touched any compared
// field besides the two indents would fail them too.
ParagraphStyle indentedBy(double first, double head)
{
    ParagraphStyle style;
    style.firstLineHeadIndent = first;
    style.headIndent = head;
    return style;
}

// Text without a paragraph style counts as having the default one, so a caller need not know
// whether a command removed the style or set its indent back.
double headIndent(const AttributedString& text, qsizetype index)
{
    return text.attributes(index).paragraphStyle.value_or(ParagraphStyle()).headIndent;
}

// The two paragraphs start with different indents, (0, 0) and (50, 40), yet after one Tab with the
// caret in the first both stand at (18, 18). The command works on the whole note and gives it one
// indent, rather than adding 18 to each paragraph's own.
TEST(NoteEditorIndent, TabIndentsByTheIntervalUntilTheRoomRunsOut)
{
    EditingCanvas board;
    AttributedString text(QStringLiteral("One\n"), TextAttributes{.paragraphStyle = indentedBy(0, 0)});
    text.append(AttributedString(QStringLiteral("Two"), TextAttributes{.paragraphStyle = indentedBy(50, 40)}));
    board.load(text);
    // A bare caret is enough: the command needs no selection to reach both paragraphs.
    board.select(0, 0);

    BeepCounter beeps;
    // The editor is 100 wide and a step needs 1.5 × 18 = 27 points of room. At 72 there are 28
    // left, so the fifth Tab still passes and reaches 90; a change of the fixture's width or
    // interval moves this end.
    for (const double expected : {18.0, 36.0, 54.0, 72.0, 90.0}) {
        board.editor().insertTab();
        const AttributedString now = board.text();
        // Each character is checked, the line break included, since the first paragraph's style
        // also lies on the character that ends it.
        for (qsizetype index = 0; index < now.length(); ++index)
            EXPECT_EQ(now.attributes(index).paragraphStyle, indentedBy(expected, expected)) << expected << " at " << index;
        EXPECT_EQ(undoActionName(board.editor()), QStringLiteral("Change Indent Level"));
    }
    EXPECT_EQ(beeps.count(), 0);
    board.editor().insertTab(); // from 90 only 10 points are left, under 1.5 × 18
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(headIndent(board.text(), 0), 90.0);

    // The refused Tab must have left no step of its own: this single undo goes from 90 straight to
    // 72, the last Tab that changed anything.
    board.editor().document()->undo();
    EXPECT_EQ(headIndent(board.text(), 0), 72.0) << "each Tab is one step";
}

// From 10 a full step back would give 10 − 18 = −8, so the indent stops at 0 instead. A second
// Shift-Tab at 0 leaves it there.
TEST(NoteEditorIndent, ShiftTabNeverGoesBelowZero)
{
    EditingCanvas board;
    board.load(AttributedString(QStringLiteral("text"), TextAttributes{.paragraphStyle = indentedBy(10, 10)}));
    board.editor().insertBacktab();
    EXPECT_EQ(board.text().attributes(0).paragraphStyle, indentedBy(0, 0));
    board.editor().insertBacktab();
    EXPECT_EQ(board.text().attributes(0).paragraphStyle, indentedBy(0, 0));
}

// With no character to carry a paragraph style, the indent is kept for the text to come. It shows
// only once something is typed, which is why the test types a word before reading the attributes.
TEST(NoteEditorIndent, AnEmptyNoteChangesOnlyTheTypingAttributes)
{
    EditingCanvas board;
    board.editor().insertTab();
    EXPECT_FALSE(board.editor().document()->isUndoAvailable()) << "nothing to undo";
    board.editor().show();
    QTest::keyClicks(&board.editor(), "typed");
    EXPECT_EQ(board.text().string(), QStringLiteral("typed"));
    EXPECT_EQ(board.text().attributes(0).paragraphStyle, indentedBy(18, 18));
}

// The interval comes from the canvas's delegate, so an editor outside a canvas, or in one without
// a delegate, has nothing to indent by. Tab must then do nothing at all, and not fall back to
// typing a tab character.
TEST(NoteEditorIndent, NothingWithoutACanvasOrADelegate)
{
    TDRNoteEditor lone;
    lone.setPlainText(QStringLiteral("text"));
    lone.insertTab();
    EXPECT_FALSE(lone.document()->isUndoAvailable());
    EXPECT_EQ(lone.toPlainText(), QStringLiteral("text")) << "Tab inserts no tab character";

    EditingCanvas board;
    // Only the canvas lets go of the delegate; the fixture still holds it, so it is not destroyed
    // here.
    board.canvas.setDelegate(nullptr);
    board.load(AttributedString(QStringLiteral("text")));
    board.editor().insertTab();
    EXPECT_FALSE(board.editor().document()->isUndoAvailable());
}

TEST(NoteEditorKeys, TheKeyTable)
{
    using Command = TDRNoteEditor::KeyCommand;
    // An empty command means the key is not one of the editor's own and gets no special treatment
    // here. Modifiers count exactly: Escape with Shift is no cancel, and Tab with Control no
    // indent. The keypad's Enter arrives with the keypad modifier added, which must not keep
    // Alt-Enter from matching.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Command> command;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, Command::insertTab},
        {Qt::Key_Backtab, Qt::ShiftModifier, Command::insertBacktab},
        {Qt::Key_Tab, Qt::AltModifier, Command::insertTabIgnoringFieldEditor},
        {Qt::Key_Return, Qt::AltModifier, Command::insertNewlineIgnoringFieldEditor},
        {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, Command::insertNewlineIgnoringFieldEditor},
        {Qt::Key_Return, Qt::NoModifier, std::nullopt},
        {Qt::Key_Escape, Qt::NoModifier, Command::cancelOperation},
        {Qt::Key_Escape, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Tab, Qt::ControlModifier, std::nullopt},
        {Qt::Key_A, Qt::AltModifier, std::nullopt},
    };
    for (const auto& item : cases) {
        const QKeyEvent event(QEvent::KeyPress, item.key, item.modifiers);
        EXPECT_EQ(TDRNoteEditor::keyCommand(event), item.command) << item.key << " " << item.modifiers;
    }
}

// Goes through real key events, so it covers the path from key to command as well as the command.
// The text is compared at the end because Alt-Tab must not insert a tab character either.
TEST(NoteEditorKeys, AltTabIndentsLikeTab)
{
    EditingCanvas board;
    board.load(AttributedString(QStringLiteral("text")));
    QTest::keyClick(&board.editor(), Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(headIndent(board.text(), 0), 18.0);
    QTest::keyClick(&board.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(headIndent(board.text(), 0), 0.0);
    EXPECT_EQ(board.text().string(), QStringLiteral("text"));
}

// Alt-Return is the opposite of whatever Return is set to do: with Return ending the edit it
// breaks the line, and with Return breaking lines it ends the edit.
TEST(NoteEditorKeys, AltReturnDoesWhatReturnDoesNot)
{
    EditingCanvas board;
    board.canvas.show();
    board.editor().show();
    board.load(AttributedString(QStringLiteral("line")));
    board.select(4, 0);
    board.editor().setFocus();
    // Guards the checks below: the focus must start in the editor, or its later move to the canvas
    // would prove nothing. The window's focus widget is asked, which does not depend on the window
    // being the active one.
    ASSERT_EQ(board.canvas.window()->focusWidget(), &board.editor());

    board.canvas.setReturnEndsEditing(true);
    QTest::keyClick(&board.editor(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(board.text().string(), QStringLiteral("line\n")) << "Return ends the edit, so Alt-Return breaks the line";
    EXPECT_EQ(board.canvas.window()->focusWidget(), &board.editor());

    board.canvas.setReturnEndsEditing(false);
    QTest::keyClick(&board.editor(), Qt::Key_Return, Qt::AltModifier);
    // Still the one line break from before: ending the edit adds no second.
    EXPECT_EQ(board.text().string(), QStringLiteral("line\n"));
    EXPECT_EQ(board.canvas.window()->focusWidget(), &board.canvas) << "the canvas takes the focus, ending the edit";
}

// Three colours tell the sources apart: blue was in the note, red comes with the HTML and green is
// the canvas's default. All eight characters must end up green, so the recolouring covers the old
// text as well as the pasted part.
TEST(NoteEditorPaste, PastedTextAndTheWholeNoteTakeTheDefaultColour)
{
    EditingCanvas board;
    const Color green = Color::rgb(0, 0.5, 0);
    TextAttributes defaults = board.canvas.defaultNoteAttributes();
    defaults.foregroundColor = green;
    board.canvas.setDefaultNoteAttributes(defaults);
    board.load(AttributedString(QStringLiteral("blue "), TextAttributes{.foregroundColor = Color::rgb(0, 0, 1)}));
    board.select(5, 0);

    // The clipboard takes ownership of the data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<span style=\"color:#ff0000\">red</span>"));
    QGuiApplication::clipboard()->setMimeData(data);
    board.editor().paste();

    const AttributedString after = board.text();
    EXPECT_EQ(after.string(), QStringLiteral("blue red"));
    for (qsizetype index = 0; index < after.length(); ++index)
        EXPECT_EQ(after.attributes(index).foregroundColor, green) << index;
    EXPECT_EQ(board.delegate->pasteNotices, 1);
    EXPECT_FALSE(board.delegate->pastingWhenNoticed) << "the notice comes after reading";
    EXPECT_FALSE(board.editor().isPasting());

    board.editor().document()->undo();
    EXPECT_EQ(board.text().string(), QStringLiteral("blue "));
    EXPECT_EQ(board.text().attributes(0).foregroundColor, Color::rgb(0, 0, 1)) << "one undo takes paste and colour back";
}

// The flag can only be seen from inside the paste, so the document's change signal samples it
// while the text goes in. The samples are joined with "or", since one change seen during the
// reading is enough.
TEST(NoteEditorPaste, IsPastingWhileReadingAndPlainTextIsNotRecoloured)
{
    EditingCanvas board;
    bool pastingSeen = false;
    QObject::connect(board.editor().document(), &QTextDocument::contentsChanged,
                     [&] { pastingSeen = pastingSeen || board.editor().isPasting(); });
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    board.editor().paste();
    EXPECT_TRUE(pastingSeen);
    EXPECT_EQ(board.delegate->pasteNotices, 1);

    // The clipboard still holds the same text, so the second paste differs from the first only in
    // the editor's rich text setting.
    board.editor().setRichText(false);
    board.editor().paste();
    EXPECT_EQ(board.delegate->pasteNotices, 1) << "a plain-text editor hears no notice";
}

// HTML of `depth` bold elements, each inside the one before.
QString boldNestedHTML(int depth)
{
    return QStringLiteral("<b>").repeated(depth) + QStringLiteral("deep") + QStringLiteral("</b>").repeated(depth);
}

// The item carries both forms and only its HTML is past a bound, so the paste goes on with the
// plain text and counts as an ordinary one: a notice and no beep. Character 7 lies within the
// pasted words, which start at 5; bold there would mean that the HTML had been read after all.
TEST(NoteEditorPaste, HTMLNestedTooDeepGivesWayToItsPlainText)
{
    EditingCanvas board;
    board.load(AttributedString(QStringLiteral("note ")));
    board.select(5, 0);
    auto* data = new QMimeData;
    data->setHtml(boldNestedHTML(maximumHTMLNestingDepth * 4));
    data->setText(QStringLiteral("plain words"));
    QGuiApplication::clipboard()->setMimeData(data);

    BeepCounter beeps;
    board.editor().paste();
    const AttributedString after = board.text();
    EXPECT_EQ(after.string(), QStringLiteral("note plain words")) << "the HTML is never parsed";
    EXPECT_FALSE(NSFont::traitCheck(after.attributes(7).font.value_or(QFont()), NSFont::Trait::bold));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(board.delegate->pasteNotices, 1);
}

// How a paste reaches the editor: Ctrl+V, the Paste command, or text dropped on it.
enum class PasteWay { key, command, drop };

// Takes over the data whichever way is used: the clipboard owns it after a key or a command, and a
// drop deletes it before returning. Callers must therefore read what they need from it beforehand.
void pasteInto(EditingCanvas& board, PasteWay way, QMimeData* data)
{
    switch (way) {
    case PasteWay::key:
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&board.editor(), Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteWay::command:
        QGuiApplication::clipboard()->setMimeData(data);
        board.editor().paste();
        break;
    case PasteWay::drop: {
        // A drop event does not own its data, so this pointer keeps it alive until both events
        // have been handled.
        const std::unique_ptr<QMimeData> dropped(data);
        // As a drag arrives: it enters first.
        QDragEnterEvent enter(QPoint(60, 10), Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
        // Sent to the viewport, as a text edit is a scroll area and receives its drags there.
        QCoreApplication::sendEvent(board.editor().viewport(), &enter);
        QDropEvent drop(QPointF(60, 10), Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(board.editor().viewport(), &drop);
        return;
    }
    }
}

// The note's text is as it was and nothing waits to be undone.
void expectNoteKept(EditingCanvas& board, const std::string& what)
{
    // Compared whole, a failure would print the payload.
    EXPECT_TRUE(board.text().string() == QStringLiteral("kept")) << what << ", " << board.text().length() << " characters";
    // Loading the note cleared the undo history, so any step available now would come from the
    // refused paste, even one that left the text looking the same.
    EXPECT_FALSE(board.editor().document()->isUndoAvailable()) << what << ": no step";
    EXPECT_EQ(board.delegate->pasteNotices, 0) << what;
}

// Qt 6.4 reads the first format of what it is handed without looking whether there is one: an
// item with no text form once went to it with no format at all, and ended the program.
TEST(NoteEditorPaste, AClipboardWithNothingTheEditorReadsBeepsAndChangesNothing)
{
    const struct {
        const char* what;
        std::function<void(QMimeData&)> fill;
    } cases[] = {
        {"a picture alone", [](QMimeData& data) { data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n")); }},
        {"the board's own notes alone",
         [](QMimeData& data) {
             data.setData(pasteboardTypeMapping(PasteboardType::TDRInternal()).mimeType, QByteArray("{\"notes\":[]}"));
         }},
        {"nothing at all", [](QMimeData&) {}},
        {"an empty text", [](QMimeData& data) { data.setText(QString()); }},
        {"HTML that holds no text", [](QMimeData& data) { data.setHtml(QStringLiteral("<p></p>")); }},
    };
    // Two text modes, five items and two ways make 20 pastes, each into a fresh board, so that no
    // beep, notice or undo step carries over from one to the next.
    for (const bool richText : {true, false}) {
        for (const auto& each : cases) {
            for (const PasteWay way : {PasteWay::key, PasteWay::command}) {
                const std::string what = std::string(each.what) + (richText ? ", rich text" : ", plain text")
                                         + (way == PasteWay::key ? ", Ctrl+V" : ", Paste");
                EditingCanvas board;
                board.editor().show();
                board.editor().setRichText(richText);
                board.load(AttributedString(QStringLiteral("kept")));
                board.select(4, 0);
                // Allocated anew on every round, because the clipboard owns the item and may
                // delete it when it is cleared or replaced.
                auto* data = new QMimeData;
                each.fill(*data);
                BeepCounter beeps;
                pasteInto(board, way, data);
                EXPECT_EQ(beeps.count(), 1) << what;
                expectNoteKept(board, what);
                // A refusal is told to the delegate only for a passed bound. An item with nothing
                // to read is answered by the beep alone.
                EXPECT_TRUE(board.delegate->refusals.empty()) << what << ": no bound was passed";
                QGuiApplication::clipboard()->clear();
            }
        }
    }
}

// An item past one of the bounds, with no plain text within them to stand in.
struct OverBound {
    const char* what;
    std::function<void(QMimeData&)> fill;
    // The bound passed, then the amount found, then the limit, as the delegate is to hear them.
    PasteRefusal refusal;
};

// Each item is one past its own limit, the closest case that must be refused. The amount in the
// expected refusal is therefore the limit plus one, and the named bound shows which check caught
// it.
std::vector<OverBound> itemsPastTheBounds()
{
    QList<QUrl> links;
    // Runs up to and including the limit, which makes one link too many.
    for (qsizetype i = 0; i <= maximumDroppedFileCount; ++i)
        links << QUrl::fromLocalFile(QStringLiteral("/nowhere/file %1.txt").arg(i));
    using Bound = PasteRefusal::Bound;
    // The fillers run after this function has returned, so the one for the links holds its own
    // copy of the list; a reference to it would dangle by then.
    return {
        {"text over the size limit",
         [](QMimeData& data) { data.setData(QStringLiteral("text/plain"), QByteArray(maximumPastedTextBytes + 1, 'a')); },
         {Bound::textBytes, maximumPastedTextBytes + 1, maximumPastedTextBytes}},
        {"text of too many lines",
         [](QMimeData& data) { data.setText(QStringLiteral("\n").repeated(maximumPastedLineCount + 1)); },
         {Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}},
        {"too many links", [links](QMimeData& data) { data.setUrls(links); },
         {Bound::linkCount, maximumDroppedFileCount + 1, maximumDroppedFileCount}},
        {"HTML nested too deep", [](QMimeData& data) { data.setHtml(boldNestedHTML(maximumHTMLNestingDepth + 1)); },
         {Bound::htmlNestingDepth, maximumHTMLNestingDepth + 1, maximumHTMLNestingDepth}},
        {"HTML of too many elements",
         [](QMimeData& data) { data.setHtml(QStringLiteral("<p>a</p>").repeated(maximumPastedFormattingElementCount + 1)); },
         {Bound::formattingElements, maximumPastedFormattingElementCount + 1, maximumPastedFormattingElementCount}},
        {"HTML of too many pictures",
         [](QMimeData& data) { data.setHtml(QStringLiteral("<img src=\"p.png\">").repeated(maximumPastedPictureCount + 1)); },
         {Bound::formattedPictures, maximumPastedPictureCount + 1, maximumPastedPictureCount}},
    };
}

// Refused whole means that not even the part within the limit is inserted. The delegate hears of
// each paste exactly once, and the editor then stays silent, as a beep on top would report the
// same thing twice.
TEST(NoteEditorPaste, APastePastABoundIsRefusedWholeAndTheCanvasDelegateToldWhich)
{
    for (const OverBound& each : itemsPastTheBounds()) {
        for (const PasteWay way : {PasteWay::command, PasteWay::drop}) {
            const std::string what = std::string(each.what) + (way == PasteWay::drop ? ", dropped" : ", pasted");
            EditingCanvas board;
            board.load(AttributedString(QStringLiteral("kept")));
            board.select(4, 0);
            auto* data = new QMimeData;
            each.fill(*data);
            BeepCounter beeps;
            pasteInto(board, way, data);
            ASSERT_EQ(board.delegate->refusals.size(), 1u) << what;
            EXPECT_EQ(board.delegate->refusals[0], each.refusal) << what;
            EXPECT_EQ(beeps.count(), 0) << what << ": the alert says it";
            expectNoteKept(board, what);
            QGuiApplication::clipboard()->clear();
        }
    }
}

// The beep takes the delegate's place: with nobody to explain the refusal, the user would
// otherwise see a paste that does nothing and gives no sign.
TEST(NoteEditorPaste, WithoutACanvasDelegateARefusedPasteBeeps)
{
    EditingCanvas board;
    board.canvas.setDelegate(nullptr);
    board.load(AttributedString(QStringLiteral("kept")));
    board.select(4, 0);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("\n").repeated(maximumPastedLineCount + 1));
    BeepCounter beeps;
    pasteInto(board, PasteWay::command, data);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(board.text().string() == QStringLiteral("kept"));
    QGuiApplication::clipboard()->clear();
}

// The counterpart to the refusals: the limits themselves are still allowed. A text of line feeds
// only has as many lines as line feeds; counting the empty rest after the last one as a line would
// push this text over the bound.
TEST(NoteEditorPaste, TextAtTheBoundsIsReadWhole)
{
    // Exactly at each bound, the text is read; a link reads as its address.
    QList<QUrl> links;
    for (qsizetype i = 0; i < maximumDroppedFileCount; ++i)
        links << QUrl(QStringLiteral("https://example.org/%1").arg(i));
    const struct {
        const char* what;
        std::function<void(QMimeData&)> fill;
        // A negative number means that the length is not checked separately, as for the links,
        // whose text depends on their addresses.
        qsizetype characters;
    } cases[] = {
        {"text of the most lines, each ended by a line feed",
         [](QMimeData& data) { data.setText(QStringLiteral("\n").repeated(maximumPastedLineCount)); },
         maximumPastedLineCount},
        {"the most links", [&links](QMimeData& data) { data.setUrls(links); }, -1},
    };
    for (const auto& each : cases) {
        for (const PasteWay way : {PasteWay::command, PasteWay::drop}) {
            EditingCanvas board;
            auto* data = new QMimeData;
            each.fill(*data);
            // Read before the paste, because a drop deletes the data.
            const QString expected = data->text();
            pasteInto(board, way, data);
            EXPECT_TRUE(board.text().string() == expected) << each.what << ", " << board.text().length() << " characters";
            if (each.characters >= 0) {
                EXPECT_EQ(board.text().length(), each.characters) << each.what;
            }
            EXPECT_TRUE(board.delegate->refusals.empty()) << each.what;
            EXPECT_EQ(board.delegate->pasteNotices, 1) << each.what;
            QGuiApplication::clipboard()->clear();
        }
    }
}

// Qt's reading and the recolouring after it are one change of the document: it is laid out,
// checked for spelling and undone once.
TEST(NoteEditorPaste, TheReadingAndTheRecolouringAreOneChange)
{
    EditingCanvas board;
    board.load(AttributedString(QStringLiteral("note ")));
    board.select(5, 0);
    int changes = 0;
    // Connected after loading, so only the paste is counted. Two paragraphs make it a stricter
    // test: inserting them and recolouring the note could easily reach the document as several
    // changes.
    QObject::connect(board.editor().document(), &QTextDocument::contentsChange, [&changes] { ++changes; });
    pasteInto(board, PasteWay::command, [] {
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<p>one</p><p>two</p>"));
        return data;
    }());
    EXPECT_EQ(board.text().string(), QStringLiteral("note one\ntwo"));
    EXPECT_EQ(board.delegate->pasteNotices, 1);
    EXPECT_EQ(changes, 1);
    board.editor().document()->undo();
    EXPECT_EQ(board.text().string(), QStringLiteral("note "));
    EXPECT_FALSE(board.editor().document()->isUndoAvailable()) << "one step";
}

// MIME data that counts the forms fetched from it.
class FetchCountingMimeData final : public QMimeData {
public:
    // Mutable because Qt fetches through a const method.
    mutable int fetches = 0;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        // Reading a form, as text() does, comes through here, while asking which forms exist does
        // not. That difference is what the count measures.
        ++fetches;
        return QMimeData::retrieveData(mimeType, type);
    }
};

// Fetching may mean waiting for another program to deliver its data, too costly for merely
// enabling a menu item. The answer has to come from the list of formats alone.
TEST(NoteEditorPaste, WhetherPasteIsOfferedIsToldWithoutFetchingTheClipboard)
{
    EditingCanvas board;
    auto* data = new FetchCountingMimeData;
    data->setText(QStringLiteral("text"));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(board.editor().canPaste());
    EXPECT_EQ(data->fetches, 0);
}

// The replacement is the title of the menu item that was chosen. Two cases must leave the text
// alone: a caret without a selection, which beeps, and a sender that is not a menu item, even with
// a word selected.
TEST(NoteEditorSpelling, AGuessReplacesTheSelection)
{
    EditingCanvas board;
    board.load(AttributedString(QStringLiteral("teh cat")));
    const ValidatedUserInterfaceItem guess{.action = QStringLiteral("changeSelectedSpellingFromContextualMenu:"),
                                           .title = QStringLiteral("the")};
    BeepCounter beeps;
    board.select(1, 0);
    board.editor().changeSelectedSpelling(&guess);
    EXPECT_EQ(beeps.count(), 1) << "nothing selected";
    EXPECT_EQ(board.text().string(), QStringLiteral("teh cat"));

    board.select(0, 3);
    ValidatedUserInterfaceItem button = guess;
    button.isMenuItem = false;
    board.editor().changeSelectedSpelling(&button);
    EXPECT_EQ(board.text().string(), QStringLiteral("teh cat"));

    board.editor().changeSelectedSpelling(&guess);
    EXPECT_EQ(board.text().string(), QStringLiteral("the cat"));
    EXPECT_EQ(undoActionName(board.editor()), QStringLiteral("Spelling Correction"));
}

// The clock is read before and after the command and either reading is accepted, so the test does
// not fail when the displayed time changes in between.
TEST(NoteEditorDate, InsertsTheDateInTheTypingAttributesAsOneStep)
{
    EditingCanvas board;
    const Color red = Color::rgb(1, 0, 0);
    board.load(AttributedString(QStringLiteral("Due: XX"), TextAttributes{.foregroundColor = red}));
    board.select(5, 2);
    const QString before = mediumDateShortTimeString(QDateTime::currentDateTime());
    board.editor().insertDateAndTime();
    const QString after = mediumDateShortTimeString(QDateTime::currentDateTime());

    const AttributedString text = board.text();
    const QString inserted = text.string().mid(5);
    EXPECT_TRUE(inserted == before || inserted == after) << inserted.toStdString();
    EXPECT_EQ(text.attributes(text.length() - 1).foregroundColor, red);
    EXPECT_EQ(undoActionName(board.editor()), QStringLiteral("Insert Date"));
    EXPECT_EQ(board.editor().textCursor().position(), text.length()) << "the caret follows the date";
    // One undo brings back the replaced XX too: removing the selection and inserting the date form
    // a single step.
    board.editor().document()->undo();
    EXPECT_EQ(board.text().string(), QStringLiteral("Due: XX"));
}

// The text is "bold" at 0 to 3 and " plain" at 4 to 9. The command reads the trait at the start of
// the selection and gives the whole selection the opposite, instead of flipping each character by
// itself.
TEST(NoteEditorFontTraits, BoldFollowsTheTypingFont)
{
    EditingCanvas board;
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    AttributedString text(QStringLiteral("bold"), TextAttributes{.font = bold});
    text.append(AttributedString(QStringLiteral(" plain")));
    board.load(text);
    const ValidatedUserInterfaceItem boldItem{.action = QStringLiteral("changeFontTrait:"), .tag = TDRNoteEditor::boldFontMask};

    // Validation writes the on or off state into the item it is given, so each check works on a
    // fresh copy of the constant one.
    ValidatedUserInterfaceItem check = boldItem;
    board.select(2, 0);
    EXPECT_TRUE(board.editor().validateUserInterfaceItem(check));
    EXPECT_EQ(check.state, ValidatedUserInterfaceItem::State::on);

    board.select(2, 6); // mixed: the typing font is bold, so all of it loses bold
    board.editor().changeFontTrait(&boldItem);
    for (qsizetype index = 2; index < 8; ++index)
        EXPECT_FALSE(board.text().attributes(index).font.value_or(QFont()).bold()) << index;
    // Character 0 lies before the selection and keeps its bold.
    EXPECT_TRUE(board.text().attributes(0).font->bold());

    board.select(10, 0);
    check = boldItem;
    board.editor().validateUserInterfaceItem(check);
    EXPECT_EQ(check.state, ValidatedUserInterfaceItem::State::off);
    board.editor().changeFontTrait(&boldItem); // no selection: the typing attributes
    check = boldItem;
    board.editor().validateUserInterfaceItem(check);
    EXPECT_EQ(check.state, ValidatedUserInterfaceItem::State::on);
    // Only the font for the next typed character changed; the note itself is untouched.
    EXPECT_EQ(board.text().string(), QStringLiteral("bold plain"));

    const ValidatedUserInterfaceItem italicItem{.action = QStringLiteral("changeFontTrait:"), .tag = TDRNoteEditor::italicFontMask};
    board.select(0, 4);
    board.editor().changeFontTrait(&italicItem);
    EXPECT_TRUE(board.text().attributes(1).font->italic());
    // Character 1 was never in the range that lost bold, so it shows that adding italic leaves the
    // other trait in place.
    EXPECT_TRUE(board.text().attributes(1).font->bold());
}

} // namespace
