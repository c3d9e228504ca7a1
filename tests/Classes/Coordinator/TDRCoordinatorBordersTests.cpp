// Border styles, border colours and thicknesses with colours as undoable steps: pairing and
// fallbacks, the thickness rules, names under undo, empty sets, redraw and notification.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/HeardNotifications.h"

#include "Platform/Color.h"
#include "Platform/TDRLocalize.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

using Colors = std::vector<std::optional<Color>>;
using Styles = std::vector<NoteBorderStyle>;
using Thicknesses = std::vector<qint64>;

const Color red = Color::rgb(1, 0, 0);
const Color green = Color::rgb(0, 1, 0);
const Color blue = Color::rgb(0, 0, 1);

Colors borderColorsOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::borderColor);
}

// Reads the thickness each note really holds, which may lie outside the range that the setters
// allow.
Thicknesses thicknessesOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::borderThickness);
}

Styles stylesOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::borderType);
}

// Expected action names go through the same localisation as the application's, so the comparisons
// hold whatever translation is in use. The text has to be plain Latin-1.
QString localised(const char* text) { return TDRLocalize::string(QString::fromLatin1(text)); }

} // namespace

// Covers three sources for a style in order of preference: the entry at the note's position, else
// the first entry, else rounded when the list is empty.
TEST(TDRCoordinatorBorders, StylesPairWithTheIndexesElseTheFirstElseRounded)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2),
                            makeNote(Kind::text, 3), makeNote(Kind::text, 4)});
    StyleNotifications notifications(*board.coordinator);
    board.coordinator->setBorderTypes({NoteBorderStyle::cloud, NoteBorderStyle::jagged, NoteBorderStyle::square},
                                      IndexSet::fromRange(0, 4), true);
    // Every kind of note takes its style; the fourth and fifth the first.
    EXPECT_EQ(stylesOf(board.store()), (Styles{NoteBorderStyle::cloud, NoteBorderStyle::jagged, NoteBorderStyle::square,
                                               NoteBorderStyle::cloud, NoteBorderStyle::cloud}));
    EXPECT_EQ(board.undo->undoActionName(), localised("Change Border Styles"));
    EXPECT_EQ(board.canvas->redrawnRects.size(), 1u);
    ASSERT_EQ(notifications.received.size(), 1u);
    EXPECT_EQ(notifications.received[0],
              (QVariantMap{{QStringLiteral("NoteIndexes"), QVariant::fromValue(IndexSet::fromRange(0, 4))}}));

    // An empty list: rounded. One index: the singular name.
    board.coordinator->setBorderTypes({}, IndexSet(1), false);
    EXPECT_EQ(board.store().noteAt(1)->borderType(), NoteBorderStyle::rounded);
    // The action name depends on the number of indexes and not on the number of styles: this list
    // was empty, but one index gives the singular.
    EXPECT_EQ(board.undo->undoActionName(), localised("Change Border Style"));

    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(1)->borderType(), NoteBorderStyle::jagged);
    board.undo->undo();
    // These notes start out rounded, so undoing both steps brings all five back to that style.
    EXPECT_EQ(stylesOf(board.store()), Styles(5, NoteBorderStyle::rounded));
    // One redraw for the first call and one for each undo. The second call passed false and adds
    // none.
    EXPECT_EQ(board.canvas->redrawnRects.size(), 3u) << "undo redraws";
}

TEST(TDRCoordinatorBorders, ColoursPairWithTheIndexesOrClear)
{
    CoordinatedBoard board(textNotes(5));
    board.coordinator->setBorderColors(Colors{red, green, blue}, IndexSet::fromRange(0, 4), false);
    EXPECT_EQ(borderColorsOf(board.store()), (Colors{red, green, blue, red, red}));
    // A list of one recolours all five notes: note 0 takes blue by position and the other four
    // fall back to it as the first entry.
    board.coordinator->setBorderColors(Colors{blue}, IndexSet::fromRange(0, 4), false);
    EXPECT_EQ(borderColorsOf(board.store()), Colors(5, blue));
    EXPECT_TRUE(board.canvas->redrawnRects.empty());

    // No list and an empty list both clear, and leave the thicknesses as they are.
    const Thicknesses thick = thicknessesOf(board.store());
    board.coordinator->setBorderColors(std::nullopt, IndexSet{0, 1}, false);
    board.coordinator->setBorderColors(Colors{}, IndexSet{2}, false);
    EXPECT_EQ(borderColorsOf(board.store()), (Colors{std::nullopt, std::nullopt, std::nullopt, blue, blue}));
    EXPECT_EQ(thicknessesOf(board.store()), thick);
}

// The three notes cover the cases of the thickness rule: no border and a new colour, an existing
// border and a new colour, no border and no colour.
TEST(TDRCoordinatorBorders, AColourGivesANoteWithoutABorderOneAndUndoTakesItBack)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::shape, 1), makeNote(Kind::image, 2)});
    board.store().noteAt(0)->setBorderThickness(0);
    // A colour on a note without a border, so that undo has to bring back both the green and the
    // zero.
    board.store().noteAt(0)->setBorderColor(green);
    board.store().noteAt(1)->setBorderThickness(3);
    board.store().noteAt(2)->setBorderThickness(0);
    StyleNotifications notifications(*board.coordinator);

    board.coordinator->setBorderColors(Colors{red, red, std::nullopt}, IndexSet::fromRange(0, 2), true);
    // Note 0 goes from 0 to 1 because it received a colour, and note 1 keeps its 3. The empty
    // third entry is a value in its own right: it does not fall back to the first colour, so note
    // 2 stays at 0.
    EXPECT_EQ(thicknessesOf(board.store()), (Thicknesses{1, 3, 0})) << "no colour, no border";
    EXPECT_EQ(borderColorsOf(board.store()), (Colors{red, red, std::nullopt}));
    EXPECT_EQ(board.undo->undoActionName(), localised("Change Borders"));

    board.undo->undo();
    // Thickness has to be restored along with colour. Putting green back on note 0 under the rule
    // for new colours would have left its border at 1 instead of 0.
    EXPECT_EQ(thicknessesOf(board.store()), (Thicknesses{0, 3, 0}));
    EXPECT_EQ(borderColorsOf(board.store()), (Colors{green, std::nullopt, std::nullopt}));
    EXPECT_EQ(board.undo->redoActionName(), localised("Change Borders"));
    board.undo->redo();
    EXPECT_EQ(thicknessesOf(board.store()), (Thicknesses{1, 3, 0}));
    // One notification each for the change, the undo and the redo.
    EXPECT_EQ(notifications.received.size(), 3u);
}

// The limits apply to values passed to the coordinator's setters, not to values already in a note.
// Undo must therefore restore the stored number as it was, without limiting it again.
TEST(TDRCoordinatorBorders, NewThicknessesAreKeptWithinZeroToFiveAndUndoPutsBackWhatWasThere)
{
    CoordinatedBoard board(textNotes(3));
    // As read from a document: thicker than any the user can choose.
    board.store().noteAt(2)->setBorderThickness(9);
    // By position, 9 is limited to 5 and -2 is raised to 0. The third note has no entry, falls
    // back to the first, 9, and this too becomes 5.
    board.coordinator->setBorderThicknesses({9, -2}, Colors{red}, IndexSet::fromRange(0, 2), false);
    EXPECT_EQ(thicknessesOf(board.store()), (Thicknesses{5, 0, 5})) << "the third takes the first, 9, as 5";
    EXPECT_EQ(borderColorsOf(board.store()), Colors(3, red)) << "one colour for all";
    EXPECT_EQ(board.undo->undoActionName(), localised("Change Borders"));
    board.undo->undo();
    // The third note returns to 9, above the limit of 5, which shows that undo writes the old
    // thicknesses back directly.
    EXPECT_EQ(thicknessesOf(board.store()), (Thicknesses{0, 0, 9})) << "exactly what the notes held";
    board.undo->redo();
    EXPECT_EQ(thicknessesOf(board.store()), (Thicknesses{5, 0, 5}));

    // A colour change on the thick note, and the thickness-only setter: undone to 9 as well.
    board.store().noteAt(2)->setBorderThickness(9);
    board.coordinator->setBorderColors(Colors{blue}, IndexSet(2), false);
    board.coordinator->setBorderThicknesses(std::vector<qint64>{2}, IndexSet(2), false);
    EXPECT_EQ(board.store().noteAt(2)->borderThickness(), 2);
    board.undo->undo();
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(2)->borderThickness(), 9);
    // Red is the colour that the redone step left on this note, so undoing the blue step returns
    // to it.
    EXPECT_EQ(board.store().noteAt(2)->borderColor(), red);

    // An empty thickness list is 0; no colour list clears the colours.
    board.coordinator->setBorderThicknesses({}, std::nullopt, IndexSet(0), false);
    EXPECT_EQ(board.store().noteAt(0)->borderThickness(), 0);
    EXPECT_EQ(board.store().noteAt(0)->borderColor(), std::nullopt);
    EXPECT_EQ(board.undo->undoActionName(), localised("Change Border"));
    board.undo->undo();
    // Both values are those left by the redone step, 5 and red. One undo restores the two
    // together.
    EXPECT_EQ(board.store().noteAt(0)->borderThickness(), 5);
    EXPECT_EQ(board.store().noteAt(0)->borderColor(), red);
}

// Each setter runs inside an undo whose step is named "Something Else". A setter that leaves the
// name alone while undoing lets that name carry over to the redo step; the text colour setter
// replaces it.
TEST(TDRCoordinatorBorders, OnlyTextColoursAreNamedWhileUndoing)
{
    using Setter = std::function<void(TDRCoordinator&)>;
    // Held outside the loop because the setters below capture it by reference and run later, when
    // the undo is performed.
    const IndexSet one(0);
    struct Case {
        const char* what;
        Setter set;
        QString nameAfterUndo;
    };
    const QString other = QStringLiteral("Something Else");
    for (const Case& c : {
             Case{"text colours", [&](TDRCoordinator& co) { co.setTextColors(Colors{red}, one, false); },
                  localised("Change Text Color")},
             Case{"border styles", [&](TDRCoordinator& co) { co.setBorderTypes({NoteBorderStyle::cloud}, one, false); },
                  other},
             Case{"border colours", [&](TDRCoordinator& co) { co.setBorderColors(Colors{red}, one, false); }, other},
             Case{"thicknesses", [&](TDRCoordinator& co) { co.setBorderThicknesses({2}, Colors{red}, one, false); },
                  other},
             Case{"fills", [&](TDRCoordinator& co) { co.setFillColors(Colors{red}, one, false); }, other},
             Case{"alignments", [&](TDRCoordinator& co) { co.setAlignments({NSTextAlignment::center}, one, false); },
                  other},
         }) {
        SCOPED_TRACE(c.what);
        CoordinatedBoard board(textNotes(1));
        TDRCoordinator& coordinator = *board.coordinator;
        int target = 0;
        // The step captures the case and the coordinator by reference, so it has to run before
        // this pass of the loop ends, as the undo below does.
        board.undo->registerUndo(&target, [&coordinator, &c] { c.set(coordinator); });
        board.undo->setActionName(other);
        board.undo->undo();
        EXPECT_EQ(board.undo->redoActionName(), c.nameAfterUndo);
    }
}

// An empty index set still gives a named step and a notification. It must not be taken to mean the
// whole board, either when the change is made or when it is undone.
TEST(TDRCoordinatorBorders, AnEmptySetIsAStepThatChangesNothingAndUndoesNothing)
{
    using Setter = std::function<void(TDRCoordinator&)>;
    const IndexSet none;
    struct Case {
        const char* what;
        Setter set;
        // No indexes at all use the plural name; the singular is for exactly one index.
        QString name;
    };
    for (const Case& c : {
             Case{"border styles",
                  [&](TDRCoordinator& co) { co.setBorderTypes({NoteBorderStyle::cloud}, none, false); },
                  localised("Change Border Styles")},
             Case{"border colours", [&](TDRCoordinator& co) { co.setBorderColors(Colors{red}, none, false); },
                  localised("Change Borders")},
             Case{"thicknesses", [&](TDRCoordinator& co) { co.setBorderThicknesses({4}, Colors{red}, none, false); },
                  localised("Change Borders")},
         }) {
        SCOPED_TRACE(c.what);
        CoordinatedBoard board(textNotes(3));
        // Notes 1 and 2 get values other than the defaults, so an undo that wrongly reset the
        // board, or a setter that reached every note, would show up in the comparisons below.
        board.store().noteAt(1)->setBorderThickness(2);
        board.store().noteAt(1)->setBorderColor(green);
        board.store().noteAt(2)->setBorderType(NoteBorderStyle::jagged);
        StyleNotifications notifications(*board.coordinator);
        // Whole-board copies taken before the change, to compare with after the undo.
        const Thicknesses thick = thicknessesOf(board.store());
        const Colors colors = borderColorsOf(board.store());
        const Styles styles = stylesOf(board.store());

        c.set(*board.coordinator);
        EXPECT_EQ(board.undo->undoActionName(), c.name);
        EXPECT_EQ(notifications.received.size(), 1u);
        board.undo->undo();
        EXPECT_EQ(thicknessesOf(board.store()), thick);
        EXPECT_EQ(borderColorsOf(board.store()), colors);
        EXPECT_EQ(stylesOf(board.store()), styles);
    }
}

// A colour belongs to a position in the index set, and an index that names no note still uses up
// its position.
TEST(TDRCoordinatorBorders, IndexesPastTheBoardAreSkippedButKeepTheOthersInPlace)
{
    CoordinatedBoard board(textNotes(2));
    // Note 1 is first in the set and takes red. Index 7 uses up green and the last index uses up
    // blue, though neither is on this board of two. The last index is one below the largest 64-bit
    // value, so the bounds check also has to cope with very large numbers.
    board.coordinator->setBorderColors(Colors{red, green, blue}, IndexSet{1, 7, 9223372036854775806LL}, false);
    EXPECT_EQ(borderColorsOf(board.store()), (Colors{std::nullopt, red}));
    board.undo->undo();
    // Undo passes over the missing indexes in the same way and clears note 1 again.
    EXPECT_EQ(borderColorsOf(board.store()), Colors(2));
}
