// The canvas's own keys, in their order: nothing while editing or on a preview, the logging
// letters, deleting, keypad Enter and Return, the quick zoom held on "z" or "=", drag scrolling on
// the space bar and movement mode on the release of "m".
#include "Classes/Views/TDRThoughtGroupView/KeyboardTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Platform/UndoManager.h"
#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;


// Two text notes, one above the other.
std::vector<FakeNote> twoNotes() { return {textAt(QRectF(10, 10, 100, 30)), textAt(QRectF(10, 60, 100, 30))}; }

// A shown 400 × 300 scroll view over a 3000 × 3000 board whose second note lies far out of view.
struct ZoomBoard {
    // These notes replace the default ones given at the member's declaration. The second note ends
    // at x 1600 and y 1230, far outside the 400 by 300 view, so a quick zoom has something to
    // bring into view.
    ZoomBoard() : board({textAt(QRectF(10, 10, 100, 30)), textAt(QRectF(1500, 1200, 100, 30))}), inScrollView(board.canvas, QSize(400, 300))
    {
        board.canvas.setBoardFrame(QRectF(0, 0, 3000, 3000));
        inScrollView.scrollView.show();
        // The result is kept for the tests to check, because a constructor cannot use an ASSERT
        // macro, which returns from the function it is in.
        shown = QTest::qWaitForWindowExposed(&inScrollView.scrollView);
        QCoreApplication::processEvents();
        // Comes last, since changing the frame and showing the window may lay the board out anew,
        // and the tests need exactly the source's rectangles.
        layOut(board.canvas, *board.source);
    }
    // Must stay ahead of the scroll view, whose initialiser uses this board's canvas.
    KeyBoard board{twoNotes()};
    InScrollView inScrollView;
    bool shown = false;
};

// Serves as the key's text and, in the test of where the zoom cannot start, as the value that
// picks the key code.
const QString z = QStringLiteral("z");

} // namespace

TEST(ThoughtGroupViewKeyDown, NothingWhileANoteIsEditedOrOnAPreview)
{
    // Both states must give the same result: every key refused, nothing logged, no request to the
    // source and no beep. Note 0 is selected so that deleting would have something to remove.
    for (const bool preview : {false, true}) {
        KeyBoard board{twoNotes()};
        board.canvas.selectNoteIndexes(IndexSet{0});
        if (preview)
            board.canvas.setIsStaticPreview(true);
        else
            board.canvas.setIsNoteEditorEditing([] { return true; });
        BeepCounter beeps;
        const QStringList lines = captureLogLines([&] {
            EXPECT_FALSE(pressKey(board.canvas, Qt::Key_D, Qt::NoModifier, QStringLiteral("d")));
            EXPECT_FALSE(pressKey(board.canvas, Qt::Key_Backspace));
            EXPECT_FALSE(pressKey(board.canvas, Qt::Key_Return));
            EXPECT_FALSE(pressKey(board.canvas, Qt::Key_M, Qt::NoModifier, QStringLiteral("m")));
            // The release is sent as well, because movement mode changes on the release of "m" and
            // a press alone would prove nothing.
            EXPECT_FALSE(releaseKey(board.canvas, Qt::Key_M, Qt::NoModifier, QStringLiteral("m")));
            EXPECT_FALSE(pressKey(board.canvas, Qt::Key_Tab));
        });
        EXPECT_TRUE(lines.isEmpty()) << preview;
        EXPECT_TRUE(board.source->removals.empty()) << preview;
        EXPECT_TRUE(board.source->returns.empty()) << preview;
        EXPECT_TRUE(board.source->tabs.empty()) << preview;
        EXPECT_FALSE(board.canvas.arrowKeysMoveNotes()) << preview;
        EXPECT_EQ(beeps.count(), 0) << preview;
    }
}

TEST(ThoughtGroupViewKeyDown, LoggingLettersWriteTheirLinesAndHGoesOn)
{
    KeyBoard board{twoNotes()};
    auto undoManager = std::make_shared<UndoManager>();
    undoManager->setGroupsByEvent(false);
    // One action is registered and then named, which gives the undo line its "Add Note" with 1
    // action; nothing has been undone, so the redo line is empty.
    undoManager->registerUndo(nullptr, [] {});
    undoManager->setActionName(QStringLiteral("Add Note"));
    board.canvas.setUndoManager(undoManager);

    bool taken = false;
    QStringList lines = captureLogLines([&] { taken = pressKey(board.canvas, Qt::Key_U, Qt::NoModifier, QStringLiteral("u")); });
    EXPECT_TRUE(taken);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Info: US: (\"Add Note\" 1 action)"), QStringLiteral("Info: RS: ()")}));

    // Alt does not change the letter; Shift does.
    lines = captureLogLines([&] { taken = pressKey(board.canvas, Qt::Key_U, Qt::AltModifier, QStringLiteral("u")); });
    EXPECT_TRUE(taken);
    // Two lines again, one for undo and one for redo, so Alt+U did the same as U.
    EXPECT_EQ(lines.size(), 2);
    lines = captureLogLines([&] { taken = pressKey(board.canvas, Qt::Key_U, Qt::ShiftModifier, QStringLiteral("U")); });
    EXPECT_FALSE(taken);
    EXPECT_TRUE(lines.isEmpty());

    // Without an undo manager nothing is written, and the key is still taken.
    board.canvas.setUndoManager(nullptr);
    lines = captureLogLines([&] { taken = pressKey(board.canvas, Qt::Key_U, Qt::NoModifier, QStringLiteral("u")); });
    EXPECT_TRUE(taken);
    EXPECT_TRUE(lines.isEmpty());

    lines = captureLogLines([&] { taken = pressKey(board.canvas, Qt::Key_H, Qt::NoModifier, QStringLiteral("h")); });
    // The line is written although the key is reported as not taken: logging does not end the
    // handling of "h".
    EXPECT_FALSE(taken) << "h goes on to the key table, which has no row for it";
    EXPECT_EQ(lines, QStringList{QStringLiteral("Info: flag keyDown(with:)")});

    // Ctrl's control character is not the letter's text, and still counts as the letter.
    lines = captureLogLines([&] { taken = pressKey(board.canvas, Qt::Key_T, Qt::ControlModifier, QStringLiteral("\x14")); });
    // The text sent is 0x14, which is 20, and T is the 20th letter: Ctrl turns a letter into its
    // place in the alphabet.
    EXPECT_TRUE(taken);
    EXPECT_FALSE(lines.isEmpty());
}

TEST(ThoughtGroupViewKeyDown, DeleteRemovesOnceOnAnEditableBoardAndPassesOnWhenLocked)
{
    for (const int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete)}) {
        KeyBoard board{twoNotes()};
        board.canvas.selectNoteIndexes(IndexSet{0, 1});
        BeepCounter beeps;
        EXPECT_TRUE(pressKey(board.canvas, key));
        ASSERT_EQ(board.source->removals.size(), 1u) << key;
        EXPECT_EQ(board.source->removals[0].indexes, (IndexSet{0, 1}));
        // Held: the repeats find nothing selected.
        EXPECT_TRUE(pressKey(board.canvas, key, Qt::NoModifier, QString(), true));
        EXPECT_EQ(board.source->removals.size(), 1u) << key;
        // The counter covers both presses, the one that removed the notes and the repeat, so there
        // is one beep in all.
        EXPECT_EQ(beeps.count(), 1) << key;

        KeyBoard locked{twoNotes()};
        locked.canvas.selectNoteIndexes(IndexSet{0});
        locked.canvas.setIsEditable(false);
        // False hands the key on, whereas the repeat above was taken even though it removed
        // nothing.
        EXPECT_FALSE(pressKey(locked.canvas, key)) << key;
        EXPECT_TRUE(locked.source->removals.empty()) << key;
    }
}

TEST(ThoughtGroupViewKeyDown, KeypadEnterEditsAndReturnGoesToTheDelegate)
{
    KeyBoard board{twoNotes()};
    board.canvas.selectNoteIndexes(IndexSet{1});
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Enter, Qt::KeypadModifier));
    // The selected note's index is what the source is asked to edit.
    EXPECT_EQ(board.source->editRequests, std::vector<qint64>{1});
    EXPECT_TRUE(board.source->returns.empty()) << "keypad Enter is never Return";

    // Nothing selected, or a locked board: keypad Enter goes on, still not as Return.
    board.canvas.selectNoteIndexes(std::nullopt);
    EXPECT_FALSE(pressKey(board.canvas, Qt::Key_Enter, Qt::KeypadModifier));
    board.canvas.selectNoteIndexes(IndexSet{1});
    board.canvas.setIsEditable(false);
    EXPECT_FALSE(pressKey(board.canvas, Qt::Key_Enter, Qt::KeypadModifier));
    // Still the one request from the first press, so neither of the two refused presses asked for
    // an edit.
    EXPECT_EQ(board.source->editRequests.size(), 1u);
    EXPECT_TRUE(board.source->returns.empty());

    // Return with any modifiers, on a locked board too; the delegate gets the modifiers.
    EXPECT_TRUE(pressKey(board.canvas, Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier));
    ASSERT_EQ(board.source->returns.size(), 1u);
    EXPECT_EQ(board.source->returns[0], Qt::ShiftModifier | Qt::ControlModifier);

    // Without a delegate Return is taken and ends there.
    View alone;
    // Shares the data source but has no delegate. The count of returns staying at 1 shows that the
    // data source is not asked in the delegate's place.
    alone.setDataSource(board.source);
    treatAsFocused(alone);
    EXPECT_TRUE(pressKey(alone, Qt::Key_Return));
    EXPECT_EQ(board.source->returns.size(), 1u);
}

TEST(ThoughtGroupViewKeyDown, QuickZoomStartsOnceAndRestoresTheExactView)
{
    ZoomBoard zoom;
    ASSERT_TRUE(zoom.shown);
    View& canvas = zoom.board.canvas;
    // Scrolls away from the corner first. The quick zoom shows the board from (0, 0), so only a
    // starting point elsewhere can show that the old position comes back.
    canvas.scrollPoint(QPointF(130, 70));
    const QRectF before = canvas.visibleRect();
    ASSERT_EQ(canvas.scaleFactor(), 1.0);

    EXPECT_TRUE(pressKey(canvas, Qt::Key_Z, Qt::NoModifier, z));
    EXPECT_TRUE(canvas.isQuickZooming());
    const double quick = canvas.scaleFactor();
    // The notes reach to x 1600 and the view is 400 wide, so the scale has to fall below 1, though
    // not below the canvas's minimum.
    EXPECT_LT(quick, 1.0);
    EXPECT_GE(quick, canvas.minimumScaleFactor());
    EXPECT_EQ(canvas.visibleRect().topLeft(), QPointF(0, 0)) << "the board shows from its top-left corner";
    // The scale and the visible rectangle from before the zoom are both kept, and the release
    // further down returns to exactly these two.
    EXPECT_EQ(canvas.preQuickZoomScaleFactor(), std::optional<double>(1.0));
    EXPECT_EQ(canvas.preQuickZoomVisibleRect(), std::optional<QRectF>(before));

    // Repeats change nothing; their releases are not the key's release.
    EXPECT_TRUE(pressKey(canvas, Qt::Key_Z, Qt::NoModifier, z, true));
    EXPECT_TRUE(releaseKey(canvas, Qt::Key_Z, Qt::NoModifier, z, true));
    EXPECT_TRUE(canvas.isQuickZooming());
    // A repeated press must not zoom again or save the zoomed view over the one to be restored.
    EXPECT_EQ(canvas.scaleFactor(), quick);

    // Released with the pointer away from the canvas, "=" ending what "z" began.
    QCursor::setPos(canvas.mapToGlobal(QPoint(-2000, -2000)));
    EXPECT_TRUE(releaseKey(canvas, Qt::Key_Equal, Qt::NoModifier, QStringLiteral("=")));
    EXPECT_FALSE(canvas.isQuickZooming());
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(canvas.visibleRect(), before);
}

TEST(ThoughtGroupViewKeyDown, QuickZoomIsConsumedWhereItCannotStart)
{
    struct Case {
        const char* name;
        // Takes the canvas and the source, because a case that changes the notes has to change the
        // canvas's rectangles with them.
        std::function<void(View&, KeyBoardSource&)> arrange;
    };
    // A minimum of 1.0 equals the current scale, so there is no room to zoom out.
    const Case cases[] = {
        {"at the minimum scale", [](View& canvas, KeyBoardSource&) { canvas.setMinimumScaleFactor(1.0); }},
        {"on an empty board", [](View& canvas, KeyBoardSource& source) { source.notes.clear(); canvas.setAllNoteRects({}); }},
        {"with every note in view",
         [](View& canvas, KeyBoardSource& source) {
             // Drops the far note. The one left, 100 by 30 at (10, 10), already fits in the 400 by
             // 300 view, and laying out again brings the canvas's rectangles into line with the
             // source.
             source.notes.pop_back();
             layOut(canvas, source);
         }},
    };
    for (const Case& c : cases) {
        ZoomBoard zoom;
        ASSERT_TRUE(zoom.shown);
        c.arrange(zoom.board.canvas, *zoom.board.source);
        for (const QString& key : {z, QStringLiteral("=")}) {
            // The press counts as taken although no zoom starts, so the key does not go on to
            // other handling.
            EXPECT_TRUE(pressKey(zoom.board.canvas, key == z ? Qt::Key_Z : Qt::Key_Equal, Qt::NoModifier, key)) << c.name;
            EXPECT_FALSE(zoom.board.canvas.isQuickZooming()) << c.name;
            EXPECT_EQ(zoom.board.canvas.scaleFactor(), 1.0) << c.name;
        }
    }
}

TEST(ThoughtGroupViewKeyDown, ModifiersDecideForZSpaceAndM)
{
    struct Case {
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    };
    // Only Alt leaves "z" working. Ctrl+Z carries 0x1a, which is 26, Z's place in the alphabet;
    // unlike Ctrl+T among the logging letters, it is not taken as the plain letter.
    const Case cases[] = {
        {Qt::Key_Z, z, Qt::AltModifier, true},
        {Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier, false},
        {Qt::Key_Z, z, Qt::MetaModifier, false},
        {Qt::Key_Z, QStringLiteral("Z"), Qt::ShiftModifier, false},
        {Qt::Key_Space, QStringLiteral(" "), Qt::AltModifier, false},
        {Qt::Key_Space, QStringLiteral(" "), Qt::ControlModifier, false},
        {Qt::Key_M, QStringLiteral("m"), Qt::AltModifier, false},
        {Qt::Key_M, QStringLiteral("M"), Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        // A fresh board for each row, so a zoom begun by Alt+Z cannot affect the next one.
        ZoomBoard zoom;
        ASSERT_TRUE(zoom.shown);
        View& canvas = zoom.board.canvas;
        EXPECT_EQ(pressKey(canvas, c.key, c.modifiers, c.text), c.taken) << c.key << " " << c.modifiers;
        // Only the Alt+Z row makes this true, as it is the one row marked as taken.
        EXPECT_EQ(canvas.isQuickZooming(), c.taken && c.key == Qt::Key_Z);
        EXPECT_FALSE(canvas.isDragScrolling());
        // Movement mode would change on this release and not on the press, so the check after it
        // needs the release to be sent.
        releaseKey(canvas, c.key, c.modifiers, c.text);
        EXPECT_FALSE(canvas.arrowKeysMoveNotes());
    }
}

TEST(ThoughtGroupViewKeyDown, SpaceScrollsWhileHeldAndMTogglesOnRelease)
{
    ZoomBoard zoom;
    ASSERT_TRUE(zoom.shown);
    View& canvas = zoom.board.canvas;
    EXPECT_TRUE(pressKey(canvas, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    EXPECT_TRUE(canvas.isDragScrolling());
    // The last argument marks the release as a repeat's. It is taken but does not end the
    // scrolling; only the real release below does.
    EXPECT_TRUE(releaseKey(canvas, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true));
    EXPECT_TRUE(canvas.isDragScrolling()) << "a repeat's release";
    EXPECT_TRUE(releaseKey(canvas, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    EXPECT_FALSE(canvas.isDragScrolling());

    EXPECT_TRUE(pressKey(canvas, Qt::Key_M, Qt::NoModifier, QStringLiteral("m")));
    // The press is taken but changes nothing yet; the mode waits for the release.
    EXPECT_FALSE(canvas.arrowKeysMoveNotes());
    EXPECT_TRUE(releaseKey(canvas, Qt::Key_M, Qt::NoModifier, QStringLiteral("m")));
    EXPECT_TRUE(canvas.arrowKeysMoveNotes());

    // A locked board stays out of movement mode.
    canvas.setArrowKeysMoveNotes(false);
    // The mode was switched off just before, so a release that still worked would turn it on and
    // show here.
    canvas.setIsEditable(false);
    // The key is taken on a locked board too; only its effect is withheld.
    EXPECT_TRUE(releaseKey(canvas, Qt::Key_M, Qt::NoModifier, QStringLiteral("m")));
    EXPECT_FALSE(canvas.arrowKeysMoveNotes());
}
