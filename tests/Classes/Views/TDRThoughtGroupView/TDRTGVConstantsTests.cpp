/*
 * Pins the numbers, names and choice rules behind the canvas's constants, from border and
 * connection styles to text directions and resize handles. Expected values are written out here,
 * so renumbering, renaming or reordering in the header fails a test. Two kinds of conversion have
 * to be kept apart: those from a raw value give an empty optional for anything unknown, while the
 * choices by border name, modifier keys or menu tag always settle on some style.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

// Each number from 0 to 4 has to survive the way to a style and back; the neighbours -1 and 5 and
// the smallest 64-bit number give no style.
TEST(NoteBorderStyle, RawValuesZeroToFourAndNothingElse)
{
    for (std::int64_t raw = 0; raw < 5; ++raw) {
        const std::optional<NoteBorderStyle> style = noteBorderStyleFromRawValue(raw);
        ASSERT_TRUE(style) << raw;
        EXPECT_EQ(rawValue(*style), raw);
        // The list can be indexed by raw value, so its order is tied to the numbers.
        EXPECT_EQ(allNoteBorderStyles[std::size_t(raw)], *style);
    }
    EXPECT_EQ(noteBorderStyleFromRawValue(4), NoteBorderStyle::unnamedRounded);
    for (std::int64_t raw : {std::int64_t(-1), std::int64_t(5), std::numeric_limits<std::int64_t>::min()})
        EXPECT_FALSE(noteBorderStyleFromRawValue(raw)) << raw;
}

// This lookup is strict, unlike noteBorderStyle in the next test: "square" in lower case, a
// trailing space and a null string all give no name.
TEST(NoteBorderStyle, NamesMatchExactly)
{
    const std::pair<NoteBorderStyleName, const char*> names[] = {
        {NoteBorderStyleName::rounded, "Rounded"},
        {NoteBorderStyleName::square, "Square"},
        {NoteBorderStyleName::jagged, "Jagged"},
        {NoteBorderStyleName::cloud, "Cloud"},
    };
    // The index also checks the order of allNoteBorderStyleNames, which has to match the table
    // above.
    for (std::size_t index = 0; index < std::size(names); ++index) {
        const auto& [name, text] = names[index];
        EXPECT_EQ(allNoteBorderStyleNames[index], name);
        EXPECT_EQ(rawValue(name), QLatin1String(text));
        EXPECT_EQ(noteBorderStyleNameFromRawValue(QLatin1String(text)), name);
    }
    EXPECT_FALSE(noteBorderStyleNameFromRawValue(QStringLiteral("square")));
    EXPECT_FALSE(noteBorderStyleNameFromRawValue(QStringLiteral("Square ")));
    EXPECT_FALSE(noteBorderStyleNameFromRawValue(QString()));
}

// Case is ignored but spaces are not trimmed: "cLoUd" is a cloud, while " Cloud" is as unknown as
// "Oval" and ends as rounded. An empty name does too, so a caller cannot tell a missing name from
// a rounded one.
TEST(NoteBorderStyle, StyleFromANameIgnoresCaseAndFallsBackToRounded)
{
    const std::pair<const char*, NoteBorderStyle> cases[] = {
        {"Cloud", NoteBorderStyle::cloud},   {"cLoUd", NoteBorderStyle::cloud},
        {"CLOUD", NoteBorderStyle::cloud},   {"square", NoteBorderStyle::square},
        {"Jagged", NoteBorderStyle::jagged}, {"Rounded", NoteBorderStyle::rounded},
        {"", NoteBorderStyle::rounded},      {"Oval", NoteBorderStyle::rounded},
        {" Cloud", NoteBorderStyle::rounded},
    };
    for (const auto& [name, style] : cases)
        EXPECT_EQ(noteBorderStyle(QString::fromLatin1(name)), style) << name;
}

// Both rounded styles, like no style at all, give no text, although "Rounded" exists as a
// NoteBorderStyleName. The difference between raw values 3 and 4 shows in the name, but that
// between rounded and unnamedRounded does not.
TEST(NoteBorderStyle, NameOfAStyleOnlyForTheThreeThatAreNotRounded)
{
    EXPECT_EQ(toString(NoteBorderStyle::square), QStringLiteral("Square"));
    EXPECT_EQ(toString(NoteBorderStyle::jagged), QStringLiteral("Jagged"));
    EXPECT_EQ(toString(NoteBorderStyle::cloud), QStringLiteral("Cloud"));
    EXPECT_FALSE(toString(NoteBorderStyle::rounded));
    EXPECT_FALSE(toString(NoteBorderStyle::unnamedRounded));
    EXPECT_FALSE(toString(std::nullopt));
}

using Constants = TDRThoughtGroupViewConstants;

// The text of each name is its constant's identifier with a capital first letter behind the prefix
// TDRThoughtGroupView. Code that matches on the text depends on this exact spelling.
TEST(TDRThoughtGroupViewConstants, NotificationNames)
{
    const std::pair<QString, const char*> names[] = {
        {Constants::selectionDidChangeNotification, "TDRThoughtGroupViewSelectionDidChangeNotification"},
        {Constants::didReloadNotification, "TDRThoughtGroupViewDidReloadNotification"},
        {Constants::scaleDidChangeNotification, "TDRThoughtGroupViewScaleDidChangeNotification"},
        {Constants::didUpdateSelectedFontNotification, "TDRThoughtGroupViewDidUpdateSelectedFontNotification"},
        {Constants::didChangeArrowKeysBehaviorNotification,
         "TDRThoughtGroupViewDidChangeArrowKeysBehaviorNotification"},
        {Constants::editedNoteDidChangeNotification, "TDRThoughtGroupViewEditedNoteDidChangeNotification"},
    };
    for (const auto& [name, text] : names)
        EXPECT_EQ(name, QString::fromLatin1(text));
}

// Both numbers are exact in floating point, so plain equality is enough.
TEST(TDRThoughtGroupViewConstants, LayoutNumbersForImportedText)
{
    EXPECT_EQ(Constants::stackTolerance, 6.0);
    EXPECT_EQ(Constants::textImportWidth, 400.0);
}

// Each kind has a bit of its own, 1, 2 and 4, which add up to 7 for all; a new kind would need the
// next free bit and a larger total.
TEST(TDRThoughtGroupViewConstants, NoteTypeIsAnOptionSetWhoseAllHoldsEachKind)
{
    using NoteType = Constants::NoteType;
    EXPECT_EQ(rawValue(NoteType::image), 1);
    EXPECT_EQ(rawValue(NoteType::backgroundShape), 2);
    EXPECT_EQ(rawValue(NoteType::text), 4);
    EXPECT_EQ(rawValue(NoteType::all), 7);
    EXPECT_EQ(NoteType::image | NoteType::backgroundShape | NoteType::text, NoteType::all);
    for (NoteType kind : {NoteType::image, NoteType::backgroundShape, NoteType::text}) {
        EXPECT_TRUE(contains(NoteType::all, kind));
        EXPECT_EQ(NoteType::all & kind, kind);
    }
    // 6 is 2 + 4, shapes and text. Containing means holding every bit asked for, so this set does
    // not contain all, even though the two overlap in two kinds.
    const NoteType textAndShapes = NoteType{6};
    EXPECT_TRUE(contains(textAndShapes, NoteType::text | NoteType::backgroundShape));
    EXPECT_FALSE(contains(textAndShapes, NoteType::image));
    EXPECT_FALSE(contains(textAndShapes, NoteType::all));
}

// The array's order is the numbering: none is 0 and arrowsBothWays is 4. Numbers outside that
// range give no style instead of falling back to none.
TEST(TDRThoughtGroupViewConstants, ConnectionStyleRawValuesZeroToFour)
{
    using Style = Constants::NoteConnectionStyle;
    const Style styles[] = {Style::none, Style::line, Style::arrowToNewNote, Style::arrowFromNewNote,
                            Style::arrowsBothWays};
    for (std::int64_t raw = 0; raw < 5; ++raw) {
        EXPECT_EQ(noteConnectionStyleFromRawValue(raw), styles[raw]);
        EXPECT_EQ(rawValue(styles[raw]), raw);
    }
    for (std::int64_t raw : {std::int64_t(-1), std::int64_t(5), std::numeric_limits<std::int64_t>::max()})
        EXPECT_FALSE(noteConnectionStyleFromRawValue(raw)) << raw;
}

// Two different codings lead to the same styles: the modifier keys of a double click and the tags
// of menu items.
TEST(TDRThoughtGroupViewConstants, ConnectionStyleChosenByModifiersAndMenuTags)
{
    using Style = Constants::NoteConnectionStyle;
    struct Case {
        bool command, shift, option;
        Style style;
    };
    // All eight combinations. Command with shift gives arrows both ways whatever option says; in
    // the other cases shift changes nothing, so shift with option equals option alone and shift by
    // itself gives none.
    const Case clicks[] = {
        {false, false, false, Style::none},         {true, false, false, Style::line},
        {false, false, true, Style::arrowToNewNote}, {true, false, true, Style::arrowFromNewNote},
        {true, true, false, Style::arrowsBothWays},  {true, true, true, Style::arrowsBothWays},
        {false, true, false, Style::none},           {false, true, true, Style::arrowToNewNote},
    };
    for (const Case& c : clicks)
        EXPECT_EQ(noteConnectionStyleForDoubleClick(c.command, c.shift, c.option), c.style)
            << c.command << c.shift << c.option;

    // Tags lie one below the raw values: tag 0 is line, whose raw value is 1, and tag 3 is
    // arrowsBothWays, raw value 4. Reading a tag as a raw value would turn line into none. Tags
    // outside 0 to 3 give none.
    const std::pair<std::int64_t, Style> tags[] = {
        {0, Style::line}, {1, Style::arrowToNewNote}, {2, Style::arrowFromNewNote}, {3, Style::arrowsBothWays},
        {4, Style::none}, {7, Style::none},           {-1, Style::none},
    };
    for (const auto& [tag, style] : tags)
        EXPECT_EQ(noteConnectionStyleForMenuItemTag(tag), style) << tag;
}

// Opposites are neighbours in the numbering, 0 with 1 and 2 with 3, while none is its own
// opposite.
TEST(TDRThoughtGroupViewConstants, TextDirectionNumbersAndOpposites)
{
    using Direction = Constants::TextDirection;
    const std::tuple<Direction, int, Direction> table[] = {
        {Direction::none, -1, Direction::none},  {Direction::left, 0, Direction::right},
        {Direction::right, 1, Direction::left},  {Direction::top, 2, Direction::bottom},
        {Direction::bottom, 3, Direction::top},
    };
    for (const auto& [direction, number, other] : table) {
        EXPECT_EQ(toInt(direction), number);
        EXPECT_EQ(opposite(direction), other);
        // The way back is not open to none: it is written as -1, but -1 read as a number gives no
        // direction, as checked below.
        if (direction != Direction::none) {
            EXPECT_EQ(textDirectionFromInt(number), direction);
        }
    }
    for (std::int64_t number : {std::int64_t(-1), std::int64_t(4), std::int64_t(-2)})
        EXPECT_FALSE(textDirectionFromInt(number)) << number;
}

// Shift adds and option subtracts; held together they cancel out and select the current note only,
// as with no key.
TEST(TDRThoughtGroupViewConstants, SelectionTypeFromShiftAndOption)
{
    using Type = Constants::SelectionType;
    EXPECT_EQ(selectionTypeForModifiers(false, false), Type::selectCurrentOnly);
    EXPECT_EQ(selectionTypeForModifiers(true, true), Type::selectCurrentOnly);
    EXPECT_EQ(selectionTypeForModifiers(true, false), Type::addToSelection);
    EXPECT_EQ(selectionTypeForModifiers(false, true), Type::subtractFromSelection);
}

TEST(TDRThoughtGroupViewConstants, ResizeTypesInOrder)
{
    using Resize = Constants::ResizeType;
    const Resize expected[] = {Resize::none,    Resize::left,     Resize::right,      Resize::top,        Resize::bottom,
                               Resize::topLeft, Resize::topRight, Resize::bottomLeft, Resize::bottomRight};
    // Compared first and fatal on a mismatch, because the loop indexes both lists by the same
    // length.
    ASSERT_EQ(allResizeTypes.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(allResizeTypes[i], expected[i]) << i;
}
