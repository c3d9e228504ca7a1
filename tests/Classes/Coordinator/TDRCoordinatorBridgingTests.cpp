// The application's forms of the size, flag, thickness, indent and appearance setters and of the
// style-list questions: plain values converted and handed on.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/HeardNotifications.h"

#include "Platform/Color.h"
#include "Platform/TDRLocalize.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

// Each list is filtered before it is matched to the notes. Values then go out by position in the
// index set, and a note past the end of the list takes the first value. Elements that were left
// out keep no place, so every later value moves up by one.
TEST(TDRCoordinatorBridging, NumbersAreTakenAndAnythingElseIsLeftOut)
{
    CoordinatedBoard board(textNotes(3));
    TDRCoordinator& coordinator = *board.coordinator;
    // Covers notes 0 to 2, both ends included, so a list that filters down to two values leaves
    // note 2 to show the fallback.
    const IndexSet all = IndexSet::fromRange(0, 2);

    // Booleans and numbers are flags; the text is left out, so the list is two long.
    coordinator.bridgedSetFadeValues(QVariantList{QStringLiteral("1"), 0, true}, all, false);
    // The list filters down to false, true. Had the text kept its place or been read as a number,
    // note 0 would be faded here.
    EXPECT_FALSE(board.store().noteAt(0)->isFaded());
    EXPECT_TRUE(board.store().noteAt(1)->isFaded());
    EXPECT_FALSE(board.store().noteAt(2)->isFaded()) << "beyond the list: its first value";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Fade Settings"));

    // A flag is true for a number other than zero, so 2.5 counts as true although it is neither a
    // Boolean nor 1.
    coordinator.bridgedSetShadowValues(QVariantList{2.5}, IndexSet(1), false);
    EXPECT_TRUE(board.store().noteAt(1)->hasShadow());
    coordinator.bridgedSetStickyValues(QVariantList{qint64(1)}, IndexSet(2), false);
    EXPECT_TRUE(board.store().noteAt(2)->isStickyShape());

    // Fractions are dropped before the thickness is kept within 0 to 5.
    coordinator.bridgedSetBorderThicknesses(QVariantList{3.9, -0.5, 1e300}, all, false);
    // 3.9 loses its fraction and becomes 3, which is already in range.
    EXPECT_EQ(board.store().noteAt(0)->borderThickness(), 3);
    // -0.5 becomes 0 when the fraction goes.
    EXPECT_EQ(board.store().noteAt(1)->borderThickness(), 0);
    // 1e300 is far beyond any integer type, so it has to be bounded before it is converted. It
    // ends at the upper limit, 5.
    EXPECT_EQ(board.store().noteAt(2)->borderThickness(), 5);

    // NaN is a double but counts as no number here. The list becomes 2 and 1e300, so the huge
    // value lands on note 1 and note 2 goes back to the first value, 2.
    coordinator.bridgedSetIndentLevels(QVariantList{2, std::numeric_limits<double>::quiet_NaN(), 1e300}, all, false);
    EXPECT_EQ(board.store().noteAt(0)->indentLevel(), 2);
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 9007199254740992LL) << "a huge number is held within 2^53";
    EXPECT_EQ(board.store().noteAt(2)->indentLevel(), 2);

    // The invalid QVariant is dropped, which leaves 10 and 14 for the two indexes 0 and 2. Had it
    // kept its place, 14 would have been a third value and never reached note 2.
    coordinator.bridgedSetFontSizes(QVariantList{10, QVariant(), 14}, IndexSet{0, 2}, false);
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 10.0);
    EXPECT_EQ(board.store().noteAt(2)->fontSize(), 14.0);
}

// For flags an empty list means false for the notes of the set, while for sizes and levels it
// means that nothing is done. The two groups have to be kept apart when the conversion is changed.
TEST(TDRCoordinatorBridging, AMissingListOrIndexSetCountsAsEmpty)
{
    CoordinatedBoard board(textNotes(2));
    TDRCoordinator& coordinator = *board.coordinator;
    // The flag starts as true so that the false given by a missing list shows as a change.
    board.store().noteAt(0)->setIsFaded(true);

    // No list: every note of the set takes false.
    coordinator.bridgedSetFadeValues(std::nullopt, IndexSet(0), false);
    EXPECT_FALSE(board.store().noteAt(0)->isFaded());

    // No index set: an empty one, still a step.
    coordinator.bridgedSetShadowValues(QVariantList{true}, std::nullopt, false);
    // The list holds a usable true, but with no indexes there is no note to take it.
    EXPECT_FALSE(board.store().noteAt(1)->hasShadow());
    // The action name shows that the setter ran to its end and registered a step, even though no
    // note was touched.
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Shadow Settings"));

    // Sizes and levels do nothing at all without either.
    board.undo->removeAllActions();
    // The undo stack was emptied just before, so one step from any of these three calls would make
    // canUndo true.
    coordinator.bridgedSetFontSizes(std::nullopt, IndexSet(0), true);
    coordinator.bridgedSetIndentLevels(QVariantList{1}, std::nullopt, true);
    // A list holding only text filters down to an empty one and so is treated like a missing list,
    // although the index set is good.
    coordinator.bridgedSetIndentLevels(QVariantList{QStringLiteral("1")}, IndexSet(0), true);
    EXPECT_FALSE(board.undo->canUndo());
}

// The coordinator takes an optional text for both style questions. A missing one must give a plain
// answer and not be dereferenced.
TEST(TDRCoordinatorBridging, StyleListQuestionsWithAMissingText)
{
    CoordinatedBoard board;
    DataStore::NoteStyle style;
    // The id is set explicitly so that the style matches the empty text a missing id is turned
    // into below.
    style.setUniqueID(QString());
    board.store().setNoteStyles({style});

    // One style is in the store at this point, so the answer is not false merely because there is
    // nothing to search.
    EXPECT_FALSE(board.coordinator->shortcutInUseByNoteStyles(std::nullopt));
    // A missing id is the empty text: the style without an id goes.
    board.coordinator->deleteNoteStyleWithUniqueID(std::nullopt);
    EXPECT_TRUE(board.store().noteStyles().empty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));
}

// ---- Appearance ------------------------------------------------------------------------------------------

TEST(TDRCoordinatorBridging, ColourListsHoldColoursOnlyOrAreNoList)
{
    // Colours follow a stricter rule than flags and numbers: one unreadable element discards the
    // whole list, where the other setters skip just that element.
    CoordinatedBoard board(textNotes(3));
    TDRCoordinator& coordinator = *board.coordinator;
    const IndexSet all = IndexSet::fromRange(0, 2);
    const Color red = Color::rgb(1, 0, 0);
    const QColor blue(0, 0, 255);

    // The list mixes the application's own Color with a QColor. Both are accepted, and the QColor
    // is converted, so the store holds Color values only.
    coordinator.bridgedSetFillColors(QVariantList{QVariant::fromValue(red), QVariant::fromValue(blue)}, all, false);
    EXPECT_EQ(board.store().noteAt(0)->fillColor(), red);
    EXPECT_EQ(board.store().noteAt(1)->fillColor(), Color::fromQColor(blue));
    // Two colours for three notes: the third takes the first colour again, as with the flags.
    EXPECT_EQ(board.store().noteAt(2)->fillColor(), red);
    coordinator.bridgedSetTextColors(QVariantList{QVariant::fromValue(blue)}, IndexSet(0), false);
    EXPECT_EQ(board.store().noteAt(0)->textColor(), Color::fromQColor(blue));
    coordinator.bridgedSetBorderColors(QVariantList{QVariant::fromValue(red)}, IndexSet(1), false);
    EXPECT_EQ(board.store().noteAt(1)->borderColor(), red);
    // The expected name goes through the same lookup as the application's text, so the check holds
    // in whichever language is loaded.
    EXPECT_EQ(board.undo->undoActionName(), TDRLocalize::string(QStringLiteral("Change Border")));

    // One element that is no colour (an invalid QColor included) makes no list, which clears.
    for (const QVariantList& unreadable : {QVariantList{QVariant::fromValue(red), QStringLiteral("red")},
                                           QVariantList{QVariant::fromValue(QColor())}, QVariantList{QVariant()}}) {
        // The three notes are filled anew on each round. Without this, notes 0 and 2 would still
        // be clear from the round before and the next list would prove nothing.
        coordinator.bridgedSetFillColors(QVariantList{QVariant::fromValue(red)}, all, false);
        coordinator.bridgedSetFillColors(unreadable, IndexSet{0, 2}, false);
        // In the first round the list begins with a valid red, yet note 0 is cleared and not given
        // that red.
        EXPECT_EQ(board.store().noteAt(0)->fillColor(), std::nullopt);
        // Note 1 is outside the index set, so it keeps its red. Clearing reaches only the notes
        // that were named.
        EXPECT_EQ(board.store().noteAt(1)->fillColor(), red);
        EXPECT_EQ(board.store().noteAt(2)->fillColor(), std::nullopt);
    }
    coordinator.bridgedSetTextColors(std::nullopt, all, false);
    coordinator.bridgedSetBorderColors(std::nullopt, std::nullopt, false); // no indexes: a step, no change
    // Note 0 had blue text from the earlier call, so the missing list really cleared something.
    EXPECT_EQ(board.store().noteAt(0)->textColor(), std::nullopt);
    EXPECT_EQ(board.store().noteAt(1)->borderColor(), red);
}

// Alignments skip elements as flags do, but a Boolean does not count as a number here.
TEST(TDRCoordinatorBridging, OnlyNumbersBecomeAlignments)
{
    CoordinatedBoard board(textNotes(3));
    TDRCoordinator& coordinator = *board.coordinator;
    // The text, the Boolean and NaN are left out, and 1.9 loses its fraction, so five elements
    // become the two alignments 2 and 1.
    coordinator.bridgedSetAlignments(QVariantList{2, QStringLiteral("3"), true, std::numeric_limits<double>::quiet_NaN(), 1.9},
                                     IndexSet::fromRange(0, 2), false);
    EXPECT_EQ(board.store().noteAt(0)->alignment(), NSTextAlignment::center);
    EXPECT_EQ(board.store().noteAt(1)->alignment(), NSTextAlignment::right) << "1.9 is 1";
    EXPECT_EQ(board.store().noteAt(2)->alignment(), NSTextAlignment::center) << "two values: the first again";

    // Nothing that is a number: no alignments, so nothing at all.
    board.undo->removeAllActions();
    // Neither element survives the filter. Unlike the colour lists, an empty result does not reset
    // the note's alignment but skips the call.
    coordinator.bridgedSetAlignments(QVariantList{QStringLiteral("1"), false}, IndexSet(0), true);
    coordinator.bridgedSetAlignments(std::nullopt, IndexSet(0), true);
    // Here the value is good and the index set is missing, which also registers no step.
    coordinator.bridgedSetAlignments(QVariantList{0}, std::nullopt, true);
    EXPECT_FALSE(board.undo->canUndo());
}

// Border types need a whole list of integers. An integer that names no style is still accepted and
// becomes rounded, while one element of another kind refuses the list.
TEST(TDRCoordinatorBridging, BorderTypesAreIntegersOrNothingAndALine)
{
    CoordinatedBoard board(textNotes(3));
    TDRCoordinator& coordinator = *board.coordinator;
    // The listener is set up before the first call so that its count covers every change in the
    // test.
    StyleNotifications notifications(coordinator);
    const IndexSet all = IndexSet::fromRange(0, 2);

    // 3.0 is a double without a fraction and passes as the integer 3. The log is captured to show
    // that neither it nor the unknown 7 is reported.
    const QStringList quiet = captureLogLines([&] { coordinator.bridgedSetBorderTypes(QVariantList{7, 3.0}, all, false); });
    EXPECT_TRUE(quiet.isEmpty());
    EXPECT_EQ(board.store().noteAt(0)->borderType(), NoteBorderStyle::rounded) << "7 names no style";
    EXPECT_EQ(board.store().noteAt(1)->borderType(), NoteBorderStyle::cloud);
    // The list has two values, so note 2 falls back on the first, 7, and becomes rounded in the
    // same way as note 0.
    EXPECT_EQ(board.store().noteAt(2)->borderType(), NoteBorderStyle::rounded);
    coordinator.bridgedSetBorderTypes(QVariantList{qint64(4), -1}, IndexSet{0, 1}, false);
    EXPECT_EQ(board.store().noteAt(0)->borderType(), NoteBorderStyle::unnamedRounded);
    EXPECT_EQ(board.store().noteAt(1)->borderType(), NoteBorderStyle::rounded);
    // Two calls were made and two notifications came, one for each call and not one for each note.
    ASSERT_EQ(notifications.received.size(), 2u);

    // A list that is not all integers: one information line, nothing changes, nothing is posted.
    board.undo->removeAllActions();
    // The cases are a text beside a good 2, a fraction, a Boolean and a missing list. In the
    // first, the 2 must not be applied by itself.
    for (const std::optional<QVariantList>& unreadable :
         {std::optional<QVariantList>(QVariantList{2, QStringLiteral("cloud")}),
          std::optional<QVariantList>(QVariantList{2.5}), std::optional<QVariantList>(QVariantList{true}),
          std::optional<QVariantList>()}) {
        const QStringList lines = captureLogLines([&] { coordinator.bridgedSetBorderTypes(unreadable, all, false); });
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Info: "))) << lines[0].toStdString();
    }
    // Note 0 still has the style from the call with 4, so none of the refused lists reset it.
    EXPECT_EQ(board.store().noteAt(0)->borderType(), NoteBorderStyle::unnamedRounded);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(notifications.received.size(), 2u);
}

// The answer is the integer that the border type setter takes: Cloud gives 3, and 3 sets a cloud
// border in the test above. Whatever cannot be read as a known name gives 0.
TEST(TDRCoordinatorBridging, BorderStyleNamesInAnyLetterCase)
{
    // Wraps one value in a map under the key that is read, so each line below varies the value
    // alone.
    const auto named = [](const QVariant& value) {
        return TDRCoordinator::borderStyleIntegerFrom(QVariantMap{{QStringLiteral("BorderStyle"), value}});
    };
    EXPECT_EQ(named(QStringLiteral("Cloud")), 3);
    EXPECT_EQ(named(QStringLiteral("cLOUD")), 3);
    EXPECT_EQ(named(QStringLiteral("square")), 1);
    EXPECT_EQ(named(QStringLiteral("JAGGED")), 2);
    // Oval is text but no known name, so it gets the same 0 as a missing entry. A caller cannot
    // tell the two apart from the result.
    EXPECT_EQ(named(QStringLiteral("Oval")), 0);
    EXPECT_EQ(named(3), 0) << "a number is no name";
    EXPECT_EQ(TDRCoordinator::borderStyleIntegerFrom(QVariantMap()), 0);
    EXPECT_EQ(TDRCoordinator::borderStyleIntegerFrom(std::nullopt), 0);
}
