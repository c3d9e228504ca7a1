// Return and Tab as the canvas passes them to the coordinator, and the selection's font for the
// font panel.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Platform/AttributedString.h"
#include "Platform/FontManager.h"
#include "Platform/FontPanel.h"
#include "Platform/FontUtilities.h"
#include "Platform/TextAttributes.h"
#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Text notes 0 to 2 spread out, a picture (3) and a shape (4), laid out on a real canvas.
struct KeyBoard : RealCanvasBoard {
    // notes() is static because it runs as the argument of the base class, before a KeyBoard
    // exists. The reload waits for the body, when the base has made the canvas, and gives the
    // notes the frames that rectOfNote() later reads.
    KeyBoard() : RealCanvasBoard(notes()) { canvas->reloadData(); }

    // Five notes, so the tests expect a size of 5 where nothing was added and 6 after one new
    // note.
    static DataStore::Notes notes()
    {
        DataStore::Notes notes = textNotes(3);
        notes.push_back(makeNote(Kind::image, 3));
        notes.push_back(makeNote(Kind::shape, 4));
        for (size_t k = 0; k < notes.size(); ++k) {
            if (k < 3)
                notes[k]->setString(QStringLiteral("note")); // a text clears a picture
            notes[k]->setWidth(100);
            // The left edges come to 10, 210, 410, 610 and 810. At a width of 100 that leaves a
            // gap of 100 between neighbours, so the notes neither overlap nor touch.
            notes[k]->setPosition(QPointF(10 + 200 * double(k), 10));
        }
        return notes;
    }

    // Calls the coordinator's handler directly, with no key event sent through the canvas, so a
    // test chooses the modifiers freely.
    void returnKey(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        coordinator->thoughtGroupViewDidReceiveReturnKeyEvent(*canvas, modifiers);
    }
    void tab(bool back, const IndexSet& indexes) { coordinator->didReceiveTabKeyEvent(*canvas, back, indexes); }
    // Takes a position in the store, the same numbering the canvas uses for its selection.
    qint64 level(qint64 index) const { return store().noteAt(index)->indentLevel(); }
};

} // namespace

TEST(TDRCoordinatorKeys, ReturnEditsTheFirstSelectedNoteAloneWhateverTheModifiers)
{
    PreferenceScope preferences;
    preferences.set(PreferenceScope::Key::returnCreatesNewNotes, false);
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                            Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier)}) {
        SCOPED_TRACE(int(modifiers));
        // A new board for each set of modifiers, since the press before left a note in editing and
        // the selection reduced.
        KeyBoard board;
        board.canvas->selectNoteIndexes(IndexSet(2));
        // The second argument adds to the selection instead of replacing it. Note 2 was selected
        // before 0 and 1, so it stays the first although its index is the highest: "first" goes by
        // the order of selecting.
        board.canvas->selectNoteIndexes(IndexSet{0, 1}, true);
        ASSERT_EQ(board.canvas->firstSelectedNoteIndex(), 2);
        BeepCounter beeps;
        board.returnKey(modifiers);
        EXPECT_EQ(board.canvas->editedNoteIndex(), 2);
        // Return also narrows the selection from three notes to the edited one.
        EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(2));
        EXPECT_EQ(board.store().notes().size(), 5u);
        EXPECT_EQ(beeps.count(), 0);
    }
}

TEST(TDRCoordinatorKeys, ReturnWithNothingSelectedBeepsAndOnALockedBoardDoesNothing)
{
    PreferenceScope preferences;
    preferences.set(PreferenceScope::Key::returnCreatesNewNotes, false);
    KeyBoard board;
    BeepCounter beeps;
    board.returnKey();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board.canvas->editedNoteIndex(), -1);

    // With the preference on, an unlocked board would add a note even with nothing selected. The
    // size staying at 5 therefore comes from the lock.
    preferences.set(PreferenceScope::Key::returnCreatesNewNotes, true);
    board.canvas->setIsEditable(false);
    board.returnKey();
    // The same counter runs over both presses, so a total still at 1 means that the locked press
    // was silent.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board.store().notes().size(), 5u);
}

TEST(TDRCoordinatorKeys, ReturnMakesANewNoteWhenThePreferenceSaysSoReadAtEveryPress)
{
    PreferenceScope preferences;
    preferences.set(PreferenceScope::Key::returnCreatesNewNotes, false);
    KeyBoard board;
    board.canvas->selectNoteIndexes(IndexSet(0));
    board.returnKey();
    EXPECT_EQ(board.store().notes().size(), 5u);
    // The first press took note 0 into editing. It is selected again so that the second press, on
    // the same board, finds a plain selection and differs by the preference.
    board.canvas->selectNoteIndexes(IndexSet(0));

    preferences.set(PreferenceScope::Key::returnCreatesNewNotes, true);
    BeepCounter beeps;
    board.returnKey();
    ASSERT_EQ(board.store().notes().size(), 6u);
    // The height comes from the layout, so the expected place is computed from the canvas's frame
    // and not from fixed numbers. The new note is appended, which puts it at index 5.
    const QRectF anchor = board.canvas->rectOfNote(0);
    EXPECT_EQ(board.store().noteAt(5)->position(), QPointF(anchor.left(), anchor.bottom() + 6.0))
        << "under the selected note";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Note"));

    EXPECT_EQ(beeps.count(), 0);

    // The preference is still on. With it off, the same press on an empty selection beeps.
    KeyBoard unselected;
    unselected.returnKey();
    EXPECT_EQ(unselected.store().notes().size(), 6u) << "with nothing selected too";
    EXPECT_EQ(beeps.count(), 0);
}

TEST(TDRCoordinatorKeys, TabAndBacktabStepTheIndentOfTheTextNotes)
{
    KeyBoard board;
    board.store().noteAt(0)->setIndentLevel(2);
    board.store().noteAt(1)->setIndentLevel(0);
    board.store().noteAt(3)->setIndentLevel(1);
    BeepCounter beeps;

    // Level 2 becomes 3 for the text note. The picture in the same set is passed over without a
    // beep, because one text note is enough for the command to go ahead.
    board.tab(false, IndexSet{0, 3});
    EXPECT_EQ(board.level(0), 3);
    EXPECT_EQ(board.level(3), 1) << "a picture keeps its level";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Indent Level"));

    // Note 0 goes from 3 back to 2, while note 1 is already at 0 and is held there.
    board.tab(true, IndexSet{0, 1});
    EXPECT_EQ(board.level(0), 2);
    EXPECT_EQ(board.level(1), 0) << "never below 0";

    // Backtab at level 0 is still a step.
    board.undo->removeAllActions();
    // The undo stack was emptied just before, so canUndo() can only be true because of this press,
    // even though the level does not change.
    board.tab(true, IndexSet(1));
    EXPECT_EQ(board.level(1), 0);
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(beeps.count(), 0);
}

TEST(TDRCoordinatorKeys, TabOnPicturesAndShapesOnlyIsRefused)
{
    KeyBoard board;
    BeepCounter beeps;
    // One press each way, both without a text note among the indexes: each gives one beep, and
    // neither registers an undo step.
    board.tab(true, IndexSet(4));
    board.tab(false, IndexSet{3, 4});
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorKeys, TheSelectedFontIsTheFirstSelectedNotesFirstFontOnTheOwnCanvas)
{
    KeyBoard board;
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPointSizeF(30);
    // The text carries a font of size 30 while the note keeps its own size, so the test can tell
    // which of the two sizes the coordinator reports.
    board.store().noteAt(1)->setStringAndAttributesInfo(AttributedString(QStringLiteral("big"), TextAttributes{.font = big}));
    // Starts as true so that a call which wrote false into it would be noticed at the end.
    bool multiple = true;

    EXPECT_EQ(board.coordinator->thoughtGroupViewShouldChangeSelectedFont(*board.canvas, multiple), std::nullopt)
        << "nothing selected";
    board.canvas->selectNoteIndexes(IndexSet(1));
    // Note 0 joins second, so the answer must still come from note 1 despite its higher index.
    board.canvas->selectNoteIndexes(IndexSet(0), true);
    const std::optional<QFont> font = board.coordinator->thoughtGroupViewShouldChangeSelectedFont(*board.canvas, multiple);
    ASSERT_TRUE(font);
    // At the note's size, as the board draws it.
    const auto drawn = [&](qint64 index) {
        // The first font in the note's text, or the coordinator's default font where the text has
        // none, brought to size 12. For note 1 the 30 in the text is thus dropped.
        return fontWithSize(board.store().noteAt(index)->firstFont(board.coordinator->defaultFont()), 12);
    };
    EXPECT_EQ(*font, drawn(1));
    EXPECT_TRUE(multiple) << "never written";

    // A shape answers as a text note does.
    board.canvas->selectNoteIndexes(IndexSet(4));
    EXPECT_EQ(board.coordinator->thoughtGroupViewShouldChangeSelectedFont(*board.canvas, multiple),
              std::optional<QFont>(drawn(4)));

    // A second canvas that the coordinator does not own. It gets no font, although the board's own
    // canvas still has the shape selected.
    TDRThoughtGroupView other;
    other.selectNoteIndexes(IndexSet(0));
    EXPECT_EQ(board.coordinator->thoughtGroupViewShouldChangeSelectedFont(other, multiple), std::nullopt);
}

// The font panel opened over notes selected on the board, none of them edited, shows the first
// selected note's font as the board draws it: the family and face of its first character at the
// note's own size, whatever size the document's font is given at (here 9 in Qt's points).
TEST(TDRCoordinatorKeys, TheFontPanelShowsTheSelectedNoteAsTheBoardDrawsIt)
{
    QFont documentFont(QStringLiteral("DejaVu Sans"));
    documentFont.setPointSize(9);
    // Weight and slant go into the text's font and noteSize into the note. The style names are
    // those of DejaVu Sans, whose regular face is called "Book", so the test needs that family
    // installed.
    const struct Row {
        const char* what;
        QFont::Weight weight;
        bool italic;
        double noteSize;
        QString style;
        int shownSize;
    } rows[] = {
        {"plain 12", QFont::Normal, false, 12, QStringLiteral("Book"), 12},
        {"bold 12", QFont::Bold, false, 12, QStringLiteral("Bold"), 12},
        {"italic 18", QFont::Normal, true, 18, QStringLiteral("Oblique"), 18},
        {"bold italic 9", QFont::Bold, true, 9, QStringLiteral("Bold Oblique"), 9},
    };
    FontPanel& panel = FontPanel::shared();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KeyBoard board;
        board.coordinator->setDefaultFont(documentFont);
        // A copy of the document's font that differs in weight and slant alone. Its size stays at
        // 9 points, which must not show up in the results.
        QFont first = documentFont;
        first.setWeight(row.weight);
        first.setItalic(row.italic);
        TDRNote& note = *board.store().noteAt(2);
        note.setStringAndAttributesInfo(AttributedString(QStringLiteral("note"), TextAttributes{.font = first}));
        note.setFontSize(row.noteSize);
        board.canvas->reloadData();

        // Note 2 is selected first and note 0 added, so the styled note decides the font.
        board.canvas->selectNoteIndexes(IndexSet(2));
        board.canvas->selectNoteIndexes(IndexSet(0), true);
        // Makes sure that the font comes from the selection and not from a text being edited.
        ASSERT_EQ(board.canvas->editedNoteIndex(), -1);
        // Selecting alone has already given the font manager this font, before the panel is
        // opened.
        const std::optional<QFont>& selected = FontManager::shared().selectedFont();
        ASSERT_TRUE(selected);
        EXPECT_EQ(fontSize(*selected), row.noteSize);
        EXPECT_EQ(QFontInfo(*selected).pixelSize(), int(row.noteSize)) << "the size drawn";

        panel.orderFront();
        const QFont shown = panel.panelFont();
        EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(shown.styleName(), row.style);
        EXPECT_EQ(shown.pointSize(), row.shownSize);
        // The panel is one shared object for all rows, so it is closed before the next row opens
        // it over another board.
        panel.close();
    }
}
