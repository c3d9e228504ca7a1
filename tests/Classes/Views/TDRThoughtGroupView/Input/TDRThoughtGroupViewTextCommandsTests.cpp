// The key table and the commands it sends: arrows and their movement-mode forms, the document and
// line moves, Tab and Backtab through the delegate, Esc toggling the edit, centring and paging.
#include "Classes/Views/TDRThoughtGroupView/KeyboardTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"
#include "support/BeepCounter.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Keys = TDRCanvasKeyboard;


// Two text notes, one above the other.
std::vector<FakeNote> twoNotes() { return {textAt(QRectF(100, 100, 100, 30)), textAt(QRectF(100, 200, 100, 30))}; }

// A shown 400 × 300 scroll view (no scroll bars) over a 3000 × 3000 board.
struct ScrolledBoard {
    // Builds the board first, wraps its canvas in the scroll view, then shows and lays it out. The
    // outcome of the wait is kept in shown because an ASSERT macro returns from its function and
    // cannot be used in a constructor; a test has to assert shown itself before it relies on any
    // geometry.
    explicit ScrolledBoard(std::vector<FakeNote> notes) : board(std::move(notes)), inScrollView(board.canvas, QSize(400, 300))
    {
        // Without a frame or scroll bars the viewport is exactly 400 × 300. The rectangles and
        // page steps expected below are computed from that size, so a one-pixel border would break
        // them.
        inScrollView.scrollView.setFrameShape(QFrame::NoFrame);
        inScrollView.scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        inScrollView.scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board.canvas.setBoardFrame(QRectF(0, 0, 3000, 3000));
        inScrollView.scrollView.show();
        shown = QTest::qWaitForWindowExposed(&inScrollView.scrollView);
        // Delivers the events still pending from showing the window, so that the layout on the
        // next line runs on a canvas that has settled.
        QCoreApplication::processEvents();
        layOut(board.canvas, *board.source);
    }
    // The board must stay declared before the scroll view: members are built in this order, and
    // inScrollView takes a reference to board.canvas. On destruction the scroll view goes first,
    // while the canvas still exists.
    KeyBoard board{twoNotes()};
    InScrollView inScrollView;
    bool shown = false;
};

} // namespace

TEST(ThoughtGroupViewTextCommands, TheKeyTableNamesTheCommands)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* action; // "" for none
    };
    // The keypad bit makes no difference to an arrow, while Alt or Ctrl alone turns Up into no
    // command. Home needs Shift here: without it there is no command.
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, "moveUp:"},
        {Qt::Key_Up, Qt::KeypadModifier, "moveUp:"},
        {Qt::Key_Left, Qt::ShiftModifier, "moveLeftAndModifySelection:"},
        {Qt::Key_Up, ctrlShift, "moveToBeginningOfDocumentAndModifySelection:"},
        {Qt::Key_End, ctrlShift, "moveToEndOfDocumentAndModifySelection:"},
        {Qt::Key_Home, Qt::ShiftModifier, "moveToLeftEndOfLineAndModifySelection:"},
        {Qt::Key_Right, ctrlShift, "moveToRightEndOfLineAndModifySelection:"},
        {Qt::Key_Tab, Qt::NoModifier, "insertTab:"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "insertBacktab:"},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, "insertTabIgnoringFieldEditor:"},
        {Qt::Key_Escape, Qt::NoModifier, "cancelOperation:"},
        {Qt::Key_J, Qt::ControlModifier, "centerSelectionInVisibleArea:"},
        {Qt::Key_PageUp, Qt::NoModifier, "scrollPageUp:"},
        {Qt::Key_PageDown, Qt::NoModifier, "scrollPageDown:"},
        {Qt::Key_Up, Qt::AltModifier, ""},
        {Qt::Key_Up, Qt::ControlModifier, ""},
        {Qt::Key_Home, Qt::NoModifier, ""},
        {Qt::Key_A, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        // The event goes straight to the lookup and is not sent to a widget, so neither focus nor
        // the canvas state has a part in this check.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(Keys::actionForKey(event), QString::fromLatin1(c.action)) << c.key << " " << c.modifiers;
    }
    // Every command the table sends is one the canvas answers.
    for (const Keys::KeyBinding& binding : Keys::keyBindings())
        EXPECT_TRUE(Keys::isTextCommand(QString::fromLatin1(binding.action))) << binding.action;
    // The plain document move, without the selection suffix, is not a text command. The canvas
    // therefore answers the suffixed form from the table but not this one.
    EXPECT_FALSE(Keys::isTextCommand(QStringLiteral("moveToBeginningOfDocument:")));
    View canvas;
    // False means that the command is unknown. A known command returns true even when it can do
    // nothing but beep, as the next test shows.
    EXPECT_FALSE(canvas.performTextCommand(QStringLiteral("insertText:")));
}

TEST(ThoughtGroupViewTextCommands, MovementModeMovesAndTheDocumentMovesBeepOutsideIt)
{
    KeyBoard board{twoNotes()};
    board.canvas.selectNoteIndexes(IndexSet{0});
    board.canvas.setArrowKeysMoveNotes(true);
    BeepCounter beeps;
    // Shift-arrows move by 10 and do not extend the selection.
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Right, Qt::ShiftModifier));
    // Has to be an ASSERT, since the next check reads moves[0] and would run past the end of an
    // empty vector.
    ASSERT_EQ(board.source->moves.size(), 1u);
    EXPECT_EQ(board.source->moves[0].positions, std::vector<QPointF>{QPointF(110, 100)});
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
    // The document and line moves: 30 points.
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_EQ(board.source->moves.size(), 2u);
    // Down changes y from 100 to 130. The x is 100 again and not 110, so this move starts from the
    // laid-out place: the recorded first move has not shifted the note on the canvas.
    EXPECT_EQ(board.source->moves[1].positions, std::vector<QPointF>{QPointF(100, 130)});
    EXPECT_EQ(beeps.count(), 0);

    // Outside movement mode they beep, the selection as it was.
    board.canvas.setArrowKeysMoveNotes(false);
    // Called by name rather than by key, so that the four commands run one after another in the
    // same state. Each returns true although it is refused, because true stands for a recognised
    // command.
    for (const char* action : {"moveToBeginningOfDocumentAndModifySelection:", "moveToEndOfDocumentAndModifySelection:",
                               "moveToLeftEndOfLineAndModifySelection:", "moveToRightEndOfLineAndModifySelection:"})
        EXPECT_TRUE(board.canvas.performTextCommand(QString::fromLatin1(action)));
    // One beep for each of the four commands, on a counter that was still 0 after the two moves.
    EXPECT_EQ(beeps.count(), 4);
    EXPECT_EQ(board.source->moves.size(), 2u);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});

    // Outside it the arrows select.
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Down, Qt::ShiftModifier));
    // The note at y = 200 lies below the selected one at y = 100, so Shift+Down adds it and keeps
    // note 0 in the selection.
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 1}));
}

TEST(ThoughtGroupViewTextCommands, TabAndBacktabGoThroughTheDelegate)
{
    KeyBoard board{twoNotes()};
    board.canvas.selectNoteIndexes(IndexSet{0, 1});
    BeepCounter beeps;
    // Tab reaches the canvas instead of moving the focus.
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Tab));
    // The delegate is asked once for the whole selection, not once per note, and then told once.
    ASSERT_EQ(board.source->indentQuestions.size(), 1u);
    EXPECT_EQ(board.source->indentQuestions[0], (IndexSet{0, 1}));
    ASSERT_EQ(board.source->tabs.size(), 1u);
    EXPECT_FALSE(board.source->tabs[0].isBacktab);
    EXPECT_EQ(board.source->tabs[0].indexes, (IndexSet{0, 1}));

    // Backtab, and Ctrl+Alt+Tab as Backtab, tell without asking.
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier));
    // Still the one question from the plain Tab above, which shows that neither of the two Backtab
    // forms asked.
    EXPECT_EQ(board.source->indentQuestions.size(), 1u);
    ASSERT_EQ(board.source->tabs.size(), 3u);
    EXPECT_TRUE(board.source->tabs[1].isBacktab);
    EXPECT_TRUE(board.source->tabs[2].isBacktab);

    // A refused indent is silent.
    board.source->allowsIndent = false;
    // The argument tells whether it is a Backtab. False takes the forward path, the one that asks
    // the delegate and so can be refused.
    board.canvas.agnosticInsertTab(false);
    EXPECT_EQ(board.source->tabs.size(), 3u);
    EXPECT_EQ(beeps.count(), 0);

    // A locked board is silent; no selection beeps.
    board.canvas.setIsEditable(false);
    // Backtab is used here because it does not ask. The delegate still refuses indents at this
    // point, so a forward Tab would be silent for that reason and would prove nothing about the
    // lock.
    board.canvas.agnosticInsertTab(true);
    EXPECT_EQ(board.source->tabs.size(), 3u);
    EXPECT_EQ(beeps.count(), 0);
    board.canvas.setIsEditable(true);
    board.canvas.selectNoteIndexes(std::nullopt);
    board.canvas.agnosticInsertTab(true);
    EXPECT_EQ(beeps.count(), 1);
}

TEST(ThoughtGroupViewTextCommands, WithoutADelegateTabMovesTheFocusOn)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* canvas = new View(QRectF(0, 0, 300, 200));
    auto* field = new QLineEdit;
    layout->addWidget(canvas);
    layout->addWidget(field);
    auto source = std::make_shared<KeyBoardSource>(std::vector<FakeNote>{textAt(QRectF(10, 10, 100, 30))});
    // The source is set as the data source but not as the delegate. It could record tabs, so the
    // empty list at the end shows that it was not told of any.
    canvas->setDataSource(source);
    layOut(*canvas, *source);
    window.show();
    window.activateWindow();
    // A widget gets the application's focus only in an active window; without this wait
    // focusWidget() could still be null below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    canvas->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    canvas->selectNoteIndexes(IndexSet{0});

    BeepCounter beeps;
    // Backtab has to come first, while the canvas holds the focus. After the Tab the focus is in
    // the field.
    EXPECT_TRUE(pressKey(*canvas, Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(QApplication::focusWidget(), canvas) << "Backtab does nothing";
    EXPECT_TRUE(pressKey(*canvas, Qt::Key_Tab));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(source->tabs.empty());
}

TEST(ThoughtGroupViewTextCommands, EscStartsEditingTheFirstSelectedTextNoteOrBeeps)
{
    struct Case {
        const char* name;
        IndexSet selection;
        // Index of the note that counts as the first selected one, or -1 for none. It decides the
        // outcome, whatever else is selected.
        qint64 first;
        int beeps;
        std::vector<qint64> editRequests;
    };
    const Case cases[] = {
        {"nothing selected", IndexSet(), -1, 1, {}},
        {"a text note", IndexSet{0}, 0, 0, {0}},
        {"a picture first, a text note besides", IndexSet{0, 1}, 1, 1, {}},
        {"a shape", IndexSet{2}, 2, 1, {}},
    };
    for (const Case& c : cases) {
        // A new board for each case, so that edit requests and selection do not carry over. The
        // indexes are 0 for the text note, 1 for the picture and 2 for the shape.
        KeyBoard board({textAt(QRectF(10, 10, 100, 30)), imageAt(QRectF(10, 60, 50, 50)), shapeAt(QRectF(200, 10, 150, 100))});
        board.canvas.selectNoteIndexes(c.selection);
        // Set after the selection so that the case has the last word on which note is first. With
        // {0, 1} selected and 1 first, the picture decides: a beep and no edit request, although
        // text note 0 is selected as well.
        board.canvas.setFirstSelectedNoteIndex(c.first);
        BeepCounter beeps;
        EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Escape)) << c.name;
        EXPECT_EQ(beeps.count(), c.beeps) << c.name;
        EXPECT_EQ(board.source->editRequests, c.editRequests) << c.name;
    }
    // On a preview nothing happens.
    KeyBoard preview{twoNotes()};
    preview.canvas.setIsStaticPreview(true);
    BeepCounter beeps;
    // Nothing is selected here, which on an ordinary board gives a beep, as in the first case
    // above. The silence therefore comes from the preview state.
    preview.canvas.agnosticCancelOperation();
    EXPECT_EQ(beeps.count(), 0);
}

TEST(ThoughtGroupViewTextCommands, CentringIsClampedAtTheOrigin)
{
    ScrolledBoard near({textAt(QRectF(50, 40, 100, 30)), textAt(QRectF(1000, 800, 100, 30))});
    ASSERT_TRUE(near.shown);
    View& canvas = near.board.canvas;
    // Scrolls away from the origin first; otherwise the expected (0, 0) would hold even if
    // centring did nothing.
    canvas.scrollPoint(QPointF(500, 500));
    canvas.selectNoteIndexes(IndexSet{0});
    canvas.agnosticCenterSelectionInVisibleArea();
    // The note's centre is (100, 55), so centring would put the corner at (100 - 200, 55 - 150) =
    // (-100, -95). Both coordinates are cut to 0.
    EXPECT_EQ(canvas.visibleRect(), QRectF(0, 0, 400, 300));

    // Only the first selected note counts.
    canvas.selectNoteIndexes(IndexSet{1});
    canvas.selectNoteIndexes(IndexSet{0}, true);
    // Extending the selection with note 0 leaves note 1 as the first, although 0 is the lower
    // index. The next check depends on this.
    ASSERT_EQ(canvas.firstSelectedNoteIndex(), 1);
    canvas.agnosticCenterSelectionInVisibleArea();
    // Note 1 has its centre at (1050, 815). Half the viewport is 200 × 150, so the corner lands at
    // (850, 665), with no cut needed.
    EXPECT_EQ(canvas.visibleRect(), QRectF(1050 - 200, 815 - 150, 400, 300));

    BeepCounter beeps;
    canvas.selectNoteIndexes(std::nullopt);
    canvas.agnosticCenterSelectionInVisibleArea();
    EXPECT_EQ(beeps.count(), 1);
}

TEST(ThoughtGroupViewTextCommands, PagesMoveOneVisibleHeightAndStopAtTheEnds)
{
    ScrolledBoard board({textAt(QRectF(10, 10, 100, 30)), textAt(QRectF(600, 2900, 100, 30))});
    ASSERT_TRUE(board.shown);
    View& canvas = board.board.canvas;
    // Read back from the canvas instead of assuming 3000, since the frame after layout decides
    // where the last page stops.
    const double bottom = canvas.boardFrame().height();
    ASSERT_GT(bottom, 2700.0);
    struct Case {
        QPointF from;
        bool down;
        QPointF to;
    };
    // A page is the visible height of 300, and x stays at 30. From 1000 it goes to 700 or 1300.
    // From 100 upwards it would reach -200 and stops at 0; from bottom - 400 downwards it would
    // reach bottom - 100 and stops at bottom - 300, where the last page just fits.
    const Case cases[] = {
        {QPointF(30, 100), false, QPointF(30, 0)},
        {QPointF(30, 0), false, QPointF(30, 0)},
        {QPointF(30, 1000), false, QPointF(30, 700)},
        {QPointF(30, 1000), true, QPointF(30, 1300)},
        {QPointF(30, bottom - 400), true, QPointF(30, bottom - 300)},
        {QPointF(30, bottom - 300), true, QPointF(30, bottom - 300)},
    };
    BeepCounter beeps;
    for (const Case& c : cases) {
        canvas.scrollPoint(c.from);
        // The key counts as handled even where the view is already at the end and cannot move.
        EXPECT_TRUE(pressKey(canvas, c.down ? Qt::Key_PageDown : Qt::Key_PageUp));
        EXPECT_EQ(canvas.visibleRect().topLeft(), c.to) << c.from.y() << " " << c.down;
    }
    // Stopping at an end is silent, unlike centring without a selection.
    EXPECT_EQ(beeps.count(), 0);
}
