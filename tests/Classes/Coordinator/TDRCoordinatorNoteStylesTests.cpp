// Note styles on the board: which notes a style fits, the board's style list as undoable steps,
// and styles applied to notes with their widths, stacks, undo and notification.
#include "Classes/Coordinator/HeardNotifications.h"
#include "Classes/Coordinator/StoreLaidOutCanvas.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Platform/AttributedString.h"
#include "Platform/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Parts = NoteStyle::IncludedAttributes;
using Values = NoteStyle::Attributes;

// Leaves the unique id as the constructor made it. The redefinition test relies on those ids
// differing, since it finds B among A, B and C by its id.
NoteStyle style(const QString& name, Parts parts = {}, Values values = {}, const QString& shortcut = {})
{
    NoteStyle made;
    made.setName(name);
    made.setIncludedAttributes(parts);
    made.setAttributes(values);
    made.setKeyboardShortcut(shortcut);
    return made;
}

// A style of the font part alone: it fits text notes and leaves the alignment as it is.
NoteStyle fontSizeStyle(double size) { return style(QStringLiteral("size"), Parts{true, false, false, false}, Values{.fontSize = size}); }

using Heard = HeardNotifications;

// Names in list order with repeats kept, so one comparison shows additions, removals and places at
// once.
QStringList names(const DataStore& store)
{
    QStringList list;
    for (const NoteStyle& each : store.noteStyles())
        list << each.name();
    return list;
}

// Has an empty entry for a style without a shortcut, so position n here is the same style as
// position n in names().
QStringList shortcuts(const DataStore& store)
{
    QStringList list;
    for (const NoteStyle& each : store.noteStyles())
        list << each.keyboardShortcut();
    return list;
}

// The width is given a definite value, 200 unless stated, so a test can tell a fitted or styled
// width from the one it began with.
std::shared_ptr<TDRNote> textNote(qint64 id, const QString& text, QPointF position = {}, double width = 200)
{
    auto note = makeNote(Kind::text, id);
    note->setString(text);
    note->setPosition(position);
    note->setWidth(width);
    return note;
}

} // namespace

// ---- Which notes a style fits ----------------------------------------------------------------------------

TEST(TDRCoordinatorNoteStyles, AStyleFitsTheKindsOfNoteItsPartsReach)
{
    // Index 0 is the text, 1 the image and 2 the shape; the index sets in the table below are to
    // be read that way.
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2)});
    const NoteStyle all = style(QStringLiteral("all"), Parts{false, false, true, false}); // rounded body
    const NoteStyle text = style(QStringLiteral("text"), Parts{true, false, false, false});
    const NoteStyle jagged = style(QStringLiteral("jagged"), Parts{false, false, true, false},
                                   Values{.borderType = NoteBorderStyle::jagged});
    // Only the seventh flag is on.
    const NoteStyle magnetic = style(QStringLiteral("magnetic"), Parts{false, false, false, false, false, false, true});
    // Holds the style by reference, so the styles above have to outlive the table.
    struct Case {
        const NoteStyle& style;
        IndexSet indexes;
        bool fits;
    };
    // A style fits a set only if no note in it refuses. The font style fits {0} but not {0, 1},
    // because the image refuses it; the jagged border passes text and shape but not the image; the
    // magnetic part passes the shape alone. The last two rows differ on purpose: indexes without
    // notes count as fitting, an empty set does not.
    const Case cases[] = {
        {all, IndexSet{0, 1, 2}, true},     {text, IndexSet{0}, true},         {text, IndexSet{0, 1}, false},
        {text, IndexSet{2}, false},         {jagged, IndexSet{0, 2}, true},    {jagged, IndexSet{0, 1}, false},
        {magnetic, IndexSet{2}, true},      {magnetic, IndexSet{0}, false},    {magnetic, IndexSet{1}, false},
        {text, IndexSet{7, 8}, true}, // no note there: nothing says no
        {all, IndexSet(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board.coordinator->canApply(c.style, c.indexes), c.fits) << c.style.name().toStdString() << " " << testing::PrintToString(c.indexes);

    // The same style fitted note 0 in the table above, so the lock is the one reason for the
    // refusal here.
    board.canvas->editable = false;
    EXPECT_FALSE(board.coordinator->canApply(all, IndexSet{0}));
}

// ---- The style list ----------------------------------------------------------------------------------------

TEST(TDRCoordinatorNoteStyles, AddingAppendsAndTakesTheShortcutFromOtherStyles)
{
    CoordinatedBoard board;
    board.store().setNoteStyles({style(QStringLiteral("A"), {}, {}, QStringLiteral("3")),
                                 style(QStringLiteral("B"), {}, {}, QStringLiteral("4"))});
    Heard changes(*board.coordinator, TDRCoordinator::noteStylesDidChangeNotification);

    // C arrives with \"3\", which A holds: A loses it, B keeps \"4\", and the new style goes to
    // the end.
    board.coordinator->addNoteStyle(style(QStringLiteral("C"), {}, {}, QStringLiteral("3")));
    EXPECT_EQ(names(board.store()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(shortcuts(board.store()), (QStringList{"", "4", "3"}));
    EXPECT_EQ(changes.received.size(), 1u);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));

    // No shortcut: every other shortcut stays; a name already there is added all the same.
    board.coordinator->addNoteStyle(style(QStringLiteral("A")));
    EXPECT_EQ(names(board.store()), (QStringList{"A", "B", "C", "A"}));
    EXPECT_EQ(shortcuts(board.store()), (QStringList{"", "4", "3", ""}));

    // Two additions, two undos. The undo of the first also gives A its \"3\" back, so taking the
    // shortcut and appending the style belong to one step.
    board.undo->undo();
    board.undo->undo();
    EXPECT_EQ(names(board.store()), (QStringList{"A", "B"}));
    EXPECT_EQ(shortcuts(board.store()), (QStringList{"3", "4"}));
}

TEST(TDRCoordinatorNoteStyles, RedefiningKeepsThePlaceOfTheStyle)
{
    CoordinatedBoard board;
    NoteStyle a = style(QStringLiteral("A"), {}, {}, QStringLiteral("1"));
    NoteStyle b = style(QStringLiteral("B"), {}, {}, QStringLiteral("2"));
    NoteStyle c = style(QStringLiteral("C"));
    board.store().setNoteStyles({a, b, c});
    Heard changes(*board.coordinator, TDRCoordinator::noteStylesDidChangeNotification);

    // An id that no style has leaves no trace at all: no step and no notification. Deleting an
    // unknown id behaves differently and does make a step.
    board.coordinator->redefineNoteStyle(QStringLiteral("no such id"), style(QStringLiteral("X")));
    EXPECT_EQ(names(board.store()), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_TRUE(changes.received.empty());

    // Brings the shortcut that A holds. Afterwards A has none, B2 has \"1\" at index 1, and the
    // \"2\" of the old B is gone with it.
    NoteStyle redefined = style(QStringLiteral("B2"), {}, {}, QStringLiteral("1"));
    board.coordinator->redefineNoteStyle(b.uniqueID(), redefined);
    EXPECT_EQ(names(board.store()), (QStringList{"A", "B2", "C"}));
    EXPECT_EQ(shortcuts(board.store()), (QStringList{"", "1", ""}));
    EXPECT_EQ(board.store().noteStyles()[1].uniqueID(), redefined.uniqueID()); // taken as given
    EXPECT_EQ(changes.received.size(), 1u);
    // One undo restores all three names, so removing the old style and inserting the new one are a
    // single step.
    board.undo->undo();
    EXPECT_EQ(names(board.store()), (QStringList{"A", "B", "C"}));
}

TEST(TDRCoordinatorNoteStyles, ARedefinitionOfAnIdSeveralStylesShareTakesTheLastPlaceOrTheEnd)
{
    struct Case {
        std::vector<bool> shared; // which of A, B, C carry the id
        QStringList after;
    };
    // All styles with the id are taken out, then the new one goes to the last place they held,
    // counted before the removal and limited to the length of what is left. With A and C shared
    // that place is 2, but only B remains, so N lands at 1. With B alone it is 1, and N falls
    // between A and C.
    const Case cases[] = {
        {{true, false, true}, {"B", "N"}},      // the last place (2) lies past the one style left
        {{true, true, false}, {"C", "N"}},      // place 1 is the end of what is left
        {{false, true, false}, {"A", "N", "C"}}, // one style: its own place
    };
    for (const Case& c : cases) {
        CoordinatedBoard board;
        std::vector<NoteStyle> styles;
        for (const char* name : {"A", "B", "C"}) {
            NoteStyle each = style(QString::fromLatin1(name));
            // Before the push the number of styles so far is the index of the current one, 0 for A
            // and 2 for C, so the lookup has to come before the style is added.
            if (c.shared[styles.size()])
                each.setUniqueID(QStringLiteral("shared"));
            styles.push_back(each);
        }
        board.store().setNoteStyles(styles);
        board.coordinator->redefineNoteStyle(QStringLiteral("shared"), style(QStringLiteral("N")));
        EXPECT_EQ(names(board.store()), c.after);
    }
}

TEST(TDRCoordinatorNoteStyles, ImportingGivesEveryStyleAFreshIdAndIsOneNamedStep)
{
    CoordinatedBoard board;
    board.store().setNoteStyles({style(QStringLiteral("Mine"))});
    const std::vector<NoteStyle> file = {style(QStringLiteral("One"), {}, {}, QStringLiteral("5")), style(QStringLiteral("Two"))};
    Heard changes(*board.coordinator, TDRCoordinator::noteStylesDidChangeNotification);

    // An import of nothing does nothing in either mode. Even with replacing asked for, it must not
    // empty the list.
    board.coordinator->importNoteStyles({}, true);
    board.coordinator->importNoteStyles({}, false);
    EXPECT_EQ(names(board.store()), (QStringList{"Mine"}));
    EXPECT_FALSE(board.undo->canUndo());

    // The same styles are imported twice on purpose: if they kept their ids, the second import
    // would repeat those of the first.
    board.coordinator->importNoteStyles(file, false);
    board.coordinator->importNoteStyles(file, false);
    EXPECT_EQ(names(board.store()), (QStringList{"Mine", "One", "Two", "One", "Two"}));
    EXPECT_EQ(shortcuts(board.store()), (QStringList{"", "5", "", "5", ""})); // clashes are kept
    QSet<QString> ids;
    for (const NoteStyle& each : board.store().noteStyles())
        ids.insert(each.uniqueID());
    // One style from before and two from each import, all five with different ids.
    EXPECT_EQ(ids.size(), 5);
    EXPECT_FALSE(ids.contains(file[0].uniqueID()));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Note Styles"));

    // Passing true replaces the list, so \"Mine\" and the four imported styles all make way for
    // the two new ones.
    board.coordinator->importNoteStyles(file, true);
    EXPECT_EQ(names(board.store()), (QStringList{"One", "Two"}));
    // Two appending imports and one replacing; the two empty ones posted nothing.
    EXPECT_EQ(changes.received.size(), 3u);
    // The whole former list of five returns in one step, in its old order.
    board.undo->undo();
    EXPECT_EQ(names(board.store()), (QStringList{"Mine", "One", "Two", "One", "Two"}));
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Import Note Styles"));
}

TEST(TDRCoordinatorNoteStyles, ReplacingTheListIsAStepEvenWithoutAList)
{
    CoordinatedBoard board;
    board.store().setNoteStyles({style(QStringLiteral("A"))});
    Heard changes(*board.coordinator, TDRCoordinator::noteStylesDidChangeNotification);

    // Without a list the store stays as it is and nothing is posted, yet there is a step to undo.
    board.coordinator->setNoteStylesWithUndo(std::nullopt);
    EXPECT_EQ(names(board.store()), (QStringList{"A"}));
    EXPECT_TRUE(changes.received.empty());
    EXPECT_TRUE(board.undo->canUndo());

    board.coordinator->setNoteStylesWithUndo(std::vector<NoteStyle>{style(QStringLiteral("B"))});
    // An assertion, because the next line reads the first element. The count is 1 although two
    // calls were made: only the one with a list posted.
    ASSERT_EQ(changes.received.size(), 1u);
    EXPECT_TRUE(changes.received[0].isEmpty());
    // Undoes only the replacement by B; the step without a list remains beneath it.
    board.undo->undo();
    EXPECT_EQ(names(board.store()), (QStringList{"A"}));
    board.undo->redo();
    EXPECT_EQ(names(board.store()), (QStringList{"B"}));
}

// ---- Styles applied to notes ------------------------------------------------------------------------------

TEST(TDRCoordinatorNoteStyles, StylesPairWithIndexesOnlyWhenTheCountsAgree)
{
    // Three notes against two and then three styles, so the counts disagree in the first pass and
    // agree in the second.
    for (size_t count : {size_t(2), size_t(3)}) {
        CoordinatedBoard board({textNote(0, "a"), textNote(1, "b"), textNote(2, "c")});
        std::vector<NoteStyle> styles;
        // The sizes are 20, 21 and 22, so each note shows which style it was given.
        for (size_t k = 0; k < count; ++k)
            styles.push_back(fontSizeStyle(20.0 + double(k)));
        // With three styles, notes 0, 1 and 2 get 20, 21 and 22. With two there is no pairing, and
        // the first style goes to all three, 20 each, instead of leaving the last note out.
        board.coordinator->setStyleAttributes(styles, std::nullopt, IndexSet{0, 1, 2});
        for (qint64 index = 0; index < 3; ++index)
            EXPECT_EQ(board.store().noteAt(index)->fontSize(), count == 3 ? 20.0 + double(index) : 20.0) << count;
    }
}

TEST(TDRCoordinatorNoteStyles, NoStylesOrNoIndexesChangeNothing)
{
    CoordinatedBoard board({textNote(0, "a")});
    Heard styled(*board.coordinator, TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification);
    // Compared as a difference, since reloads made while the board was set up do not matter here.
    const int reloads = board.canvas->reloadCount;
    // First no style for an existing note, then a style for no note: each has to return before it
    // touches a note, the undo manager or the canvas.
    board.coordinator->setStyleAttributes({}, std::nullopt, IndexSet{0});
    board.coordinator->setStyleAttributes({fontSizeStyle(30)}, std::nullopt, IndexSet());
    EXPECT_TRUE(styled.received.empty());
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    EXPECT_NE(board.store().noteAt(0)->fontSize(), 30.0);
}

TEST(TDRCoordinatorNoteStyles, UndoGivesEachNoteBackItsWholeLookIncludingSizes)
{
    // The shape goes between the two texts, at index 1, and all three differ in width and look. If
    // old looks were given back to the wrong notes, the values checked after the undo would not
    // match.
    auto shape = makeNote(Kind::shape, 1);
    shape->setWidth(300);
    shape->setShapeHeight(120);
    shape->setFillColor(Color::gray(0.5, 1.0));
    auto first = textNote(0, "first", {10, 10}, 150);
    first->setFontSize(14);
    auto second = textNote(2, "second", {10, 100}, 180);
    second->setFontSize(22);
    second->setAlignment(NSTextAlignment::center);
    CoordinatedBoard board({first, shape, second});
    Heard styled(*board.coordinator, TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification);

    // All seven parts are switched on, but only a font size, a fill and a size are given. The size
    // serves both kinds: its 250 becomes the width of the text, its 90 the height of the shape.
    const NoteStyle everything = style(QStringLiteral("big"), Parts{true, true, true, true, true, true, true},
                                       Values{.fontSize = 40, .fillColor = Color::gray(1.0, 1.0), .size = QSizeF(250, 90)});
    // Index 9 names no note: it must not shift the old looks onto other notes.
    board.coordinator->setStyleAttributes({everything}, std::nullopt, IndexSet{0, 1, 2, 9});
    EXPECT_EQ(first->width(), 250.0);
    EXPECT_EQ(shape->shapeHeight(), 90.0);
    EXPECT_EQ(second->fontSize(), 40.0);
    ASSERT_EQ(styled.received.size(), 1u);
    // The notification carries the indexes as they were passed in, including the 9 that has no
    // note.
    EXPECT_EQ(styled.received[0].value(QStringLiteral("NoteIndexes")).value<IndexSet>(), (IndexSet{0, 1, 2, 9}));
    EXPECT_EQ(board.undo->undoActionName(), QString()); // the commands name it

    // Each note must get its own values back: widths 150, 300 and 180, font sizes 14 and 22, and
    // the height, fill and alignment that only one of them was given.
    board.undo->undo();
    EXPECT_EQ(first->width(), 150.0);
    EXPECT_EQ(first->fontSize(), 14.0);
    EXPECT_EQ(shape->width(), 300.0);
    EXPECT_EQ(shape->shapeHeight(), 120.0);
    EXPECT_EQ(shape->fillColor(), Color::gray(0.5, 1.0));
    EXPECT_EQ(second->width(), 180.0);
    EXPECT_EQ(second->fontSize(), 22.0);
    EXPECT_EQ(second->alignment(), NSTextAlignment::center);

    // The undo has to leave a redo that applies the style again to both kinds of note.
    board.undo->redo();
    EXPECT_EQ(second->fontSize(), 40.0);
    EXPECT_EQ(shape->shapeHeight(), 90.0);
}

TEST(TDRCoordinatorNoteStyles, GivenTextsReplaceTheTextsAndComeBackExactlyOnUndo)
{
    auto formatted = textNote(0, "old words");
    formatted->setFontSize(18);
    CoordinatedBoard board({formatted, textNote(1, "other"), makeNote(Kind::image, 2)});
    const QFont font = board.coordinator->defaultFont();
    // The formatted text before the change, taken with the same arguments as the reading after the
    // undo, so that the two can be compared for equality.
    const AttributedString before = formatted->attributedString(font, std::nullopt, board.coordinator->backgroundColor(), false);

    // One style serves all three notes, while the texts pair one to one with the indexes. The
    // third text belongs to the image, which must not take it.
    board.coordinator->setStyleAttributes({fontSizeStyle(30)},
                                          std::vector<AttributedString>{AttributedString(QStringLiteral("new words")),
                                                                        AttributedString(QStringLiteral("more")),
                                                                        AttributedString(QStringLiteral("not for a picture"))},
                                          IndexSet{0, 1, 2});
    EXPECT_EQ(formatted->string(), QStringLiteral("new words"));
    EXPECT_EQ(board.store().noteAt(1)->string(), QStringLiteral("more"));
    EXPECT_FALSE(board.store().noteAt(2)->string().value_or(QString()).contains(QStringLiteral("picture")));

    board.undo->undo();
    EXPECT_EQ(formatted->string(), QStringLiteral("old words"));
    // Stricter than the plain string above: the formatting has to return together with the words.
    EXPECT_EQ(formatted->attributedString(font, std::nullopt, board.coordinator->backgroundColor(), false), before);
    EXPECT_EQ(board.store().noteAt(1)->string(), QStringLiteral("other"));

    // Texts that cannot pair with the indexes are left out; the style still applies.
    board.coordinator->setStyleAttributes({fontSizeStyle(26)}, std::vector<AttributedString>{AttributedString(QStringLiteral("lone"))},
                                          IndexSet{0, 1});
    // One text for two indexes is not spread over the notes, unlike a single style, which goes to
    // all of them. The words stay and only the font size changes.
    EXPECT_EQ(formatted->string(), QStringLiteral("old words"));
    EXPECT_EQ(formatted->fontSize(), 26.0);
}

TEST(TDRCoordinatorNoteStyles, OnlyOneLineAutoFittedTextNotesKeepFittedWithoutASizePart)
{
    // The fake canvas fits 10 points a character plus 16: "abcd" takes 56.
    struct Case {
        bool sizePart;
        Kind kind;
        bool autoSizes;
        bool singleLine;
        bool fitted;
    };
    // The first row meets every condition and is the only one that fits. Each other row changes a
    // single thing: a size part, the shape kind, the image kind, automatic sizing off, or text
    // that does not fit one line.
    const Case cases[] = {
        {false, Kind::text, true, true, true},    {true, Kind::text, true, true, false},
        {false, Kind::shape, true, true, false},  {false, Kind::image, true, true, false},
        {false, Kind::text, false, true, false},  {false, Kind::text, true, false, false},
    };
    for (const Case& c : cases) {
        auto note = makeNote(c.kind, 0);
        if (c.kind != Kind::image) // a text would take the place of the picture
            note->setString(QStringLiteral("abcd"));
        // Far from the fitted 56, so the final width tells clearly whether the note was fitted.
        note->setWidth(200);
        note->setPosition(QPointF(10, 10));
        CoordinatedBoard board({note});
        // The frame agrees with the note's own position and width, so the canvas and the note
        // start from the same geometry.
        board.canvas->frames.insert(0, QRectF(10, 10, 200, 27));
        board.canvas->autoSizes = c.autoSizes;
        // An index missing from this set is a note whose text does not count as one fitted line.
        if (c.singleLine)
            board.canvas->singleLineFitted.insert(0);
        NoteStyle restyle = fontSizeStyle(24);
        restyle.includedAttributes().sizeSetting = c.sizePart; // no size given: the width stays
        board.coordinator->setStyleAttributes({restyle}, std::nullopt, IndexSet{0});
        EXPECT_EQ(note->width(), c.fitted ? 56.0 : 200.0)
            << c.sizePart << int(c.kind) << c.autoSizes << c.singleLine;
    }
}

TEST(TDRCoordinatorNoteStyles, ARefittedNoteKeepsTheEdgeItsAlignmentAnchors)
{
    struct Case {
        NSTextAlignment alignment;
        bool rightToLeft;
        double x;
    };
    // Laid out at x 100, 200 wide; "abcd" fits in 56.
    const Case cases[] = {
        {NSTextAlignment::right, false, 244},   {NSTextAlignment::center, false, 172},
        {NSTextAlignment::left, false, 100},    {NSTextAlignment::natural, false, 100},
        {NSTextAlignment::natural, true, 244},  {NSTextAlignment::justified, true, 100},
    };
    for (const Case& c : cases) {
        auto note = textNote(0, "abcd", {100, 40});
        note->setAlignment(c.alignment);
        CoordinatedBoard board({note});
        // Set before the style is applied, because natural alignment is resolved from it while the
        // note is being refitted.
        board.manager->documentUISettings()->setRightToLeft(c.rightToLeft);
        board.canvas->frames.insert(0, QRectF(100, 40, 200, 27));
        board.canvas->singleLineFitted.insert(0);
        board.coordinator->setStyleAttributes({fontSizeStyle(30)}, std::nullopt, IndexSet{0});
        // Only x moves with the anchor; y stays at 40 for every alignment.
        EXPECT_EQ(note->position(), QPointF(c.x, 40)) << int(c.alignment) << c.rightToLeft;
        EXPECT_EQ(note->width(), 56.0);
    }
}

TEST(TDRCoordinatorNoteStyles, TheEditedNoteIsReformattedOrItsEditEndedByASize)
{
    for (bool sizePart : {false, true}) {
        CoordinatedBoard board({textNote(0, "edited"), textNote(1, "other")});
        // Both notes are restyled but only note 0 is being edited, so a request for each note
        // would show up as 2.
        board.canvas->editedIndex = 0;
        NoteStyle restyle = fontSizeStyle(20);
        restyle.includedAttributes().sizeSetting = sizePart;
        board.coordinator->setStyleAttributes({restyle}, std::nullopt, IndexSet{0, 1});
        // Without a size part the edit goes on and its text is reformatted once. With one, no
        // reformat is asked for, and the single first responder request is what ends the edit.
        EXPECT_EQ(board.canvas->reformatRequests, sizePart ? 0 : 1);
        EXPECT_EQ(board.canvas->firstResponderRequests.size(), sizePart ? 1u : 0u);
    }
}

TEST(TDRCoordinatorNoteStyles, StacksFollowTheNewHeightsAfterTheReload)
{
    LaidOutBoard board(stackedColumn(3));
    // The layout of the new board may already have reloaded, so only an increase over this number
    // counts.
    const int reloads = board.canvas->reloadCount;
    board.coordinator->setStyleAttributes({fontSizeStyle(20)},
                                          std::vector<AttributedString>{AttributedString(QStringLiteral("two\nlines"))},
                                          IndexSet{0});
    EXPECT_GT(board.canvas->reloadCount, reloads);
    // The second line makes note 0 one line height taller. The notes under it move down by that
    // same amount, from 43 and from 76, so the gaps in the stack are kept.
    EXPECT_EQ(board.y(1), 43.0 + StoreLaidOutCanvas::lineHeight);
    EXPECT_EQ(board.y(2), 76.0 + StoreLaidOutCanvas::lineHeight);
}

TEST(TDRCoordinatorNoteStyles, ApplyingToOneNoteFitsItsWidthWithoutUndoOrNotification)
{
    CoordinatedBoard board;
    Heard styled(*board.coordinator, TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification);
    // Belongs to no board: the store here is empty, and the style is applied to the note object
    // itself.
    auto sample = textNote(-1, "abcd", {30, 40}, 200);
    sample->setAlignment(NSTextAlignment::right);
    board.coordinator->applyStyle(fontSizeStyle(30), *sample); // no one-line test here
    EXPECT_EQ(sample->fontSize(), 30.0);
    EXPECT_EQ(sample->width(), 56.0);
    // Right alignment does not move this note. Keeping its right edge at 230 would have put x at
    // 174, as happens to notes restyled on a board; here only the width is fitted.
    EXPECT_EQ(sample->position(), QPointF(30, 40));
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_TRUE(styled.received.empty());

    // With a size part and a size the width is taken from the style, 90, and the text is not
    // fitted to 56.
    NoteStyle sized = fontSizeStyle(12);
    sized.includedAttributes().sizeSetting = true;
    sized.attributes().size = QSizeF(90, 50);
    board.coordinator->applyStyle(sized, *sample);
    EXPECT_EQ(sample->width(), 90.0);

    // With automatic sizing off and no size part, nothing sets a width, so the 90 of the step
    // before remains.
    board.canvas->autoSizes = false;
    board.coordinator->applyStyle(fontSizeStyle(30), *sample);
    EXPECT_EQ(sample->width(), 90.0);
}
