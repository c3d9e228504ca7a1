/*
 * Runs the strikethrough and underline toggles through the same checks by way of a table. Each row
 * pairs a toggle function with the attribute it changes and a sample value for it. The texts come
 * from withLine, which puts a link on all four characters, so a toggle that disturbs other
 * attributes is noticed.
 */
#include "Extensions/AttributedStringUtilities.h"
#include "Platform/AttributedString.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

const TextAttributes struck{.strikethroughStyle = NSUnderlineStyle::single};
const TextAttributes underlined{.underlineStyle = NSUnderlineStyle::single};

// "abcd" with the attributes over [from, to).
AttributedString withLine(const TextAttributes& line, qsizetype from, qsizetype to)
{
    AttributedString text(QStringLiteral("abcd"), TextAttributes{.link = TextLink(QStringLiteral("x"))});
    // NSRange takes a length and not an end, so from 2 to 4 becomes {2, 2}.
    text.addAttributes(line, NSRange{from, to - from});
    return text;
}

struct Toggle {
    const char* name;
    void (*toggle)(AttributedString&, NSRange);
    AttributeName attribute;
    // Must set the attribute named in the field above and no other, since the tests use it both to
    // prepare a text and as the expected result.
    TextAttributes line;
};

const Toggle toggles[] = {
    {"strikethrough", toggleStrikethrough, AttributeName::strikethroughStyle, struck},
    {"underline", toggleUnderline, AttributeName::underlineStyle, underlined},
};

} // namespace

TEST(AttributedStringToggles, TheFirstCharacterDecidesForTheWholeRange)
{
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        // Starts with the line, ends plain: the line goes everywhere.
        AttributedString text = withLine(t.line, 0, 2);
        // Only "ab" has the line here. The first character has it, so the toggle removes it
        // everywhere and does not add it to "cd".
        t.toggle(text, text.wholeRange());
        for (qsizetype i = 0; i < 4; ++i)
            EXPECT_FALSE(text.attributes(i).has(t.attribute)) << i;
        // Starts plain, ends with the line: the whole range gets a single line.
        text = withLine(t.line, 2, 4);
        t.toggle(text, text.wholeRange());
        // Compares just the toggled attribute, because the characters also carry the link, which
        // the sample value lacks.
        for (qsizetype i = 0; i < 4; ++i)
            EXPECT_EQ(text.attributes(i).only(t.attribute), t.line.only(t.attribute)) << i;
        // Other attributes stay.
        EXPECT_TRUE(text.attributes(3).link.has_value());
    }
}

TEST(AttributedStringToggles, AnyValueCountsAsPresentAndOnlyTheRangeChanges)
{
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        TextAttributes zero = t.line;
        // Turns whichever style the row uses to none while leaving it set. An explicit none still
        // counts as present, so the toggle takes it away from positions 1 and 2 instead of adding
        // a line.
        if (zero.strikethroughStyle)
            zero.strikethroughStyle = NSUnderlineStyle::none;
        else
            zero.underlineStyle = NSUnderlineStyle::none;
        AttributedString text = withLine(zero, 0, 4);
        t.toggle(text, NSRange{1, 2});
        EXPECT_TRUE(text.attributes(0).has(t.attribute));
        EXPECT_FALSE(text.attributes(1).has(t.attribute));
        EXPECT_FALSE(text.attributes(2).has(t.attribute));
        EXPECT_TRUE(text.attributes(3).has(t.attribute));
    }
}

TEST(AttributedStringToggles, EmptyOrOutsideRangesChangeNothing)
{
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        const AttributedString original = withLine(t.line, 2, 4);
        // The text has positions 0 to 3. The ranges are an empty one, one starting at the end, one
        // starting before the text, and the not-found range.
        for (NSRange range : {NSRange{0, 0}, NSRange{4, 2}, NSRange{-1, 2}, notFoundRange()}) {
            // A fresh copy for each range, so one changed text cannot affect the next check.
            AttributedString text = original;
            t.toggle(text, range);
            EXPECT_EQ(text, original);
        }
        AttributedString empty;
        t.toggle(empty, empty.wholeRange());
        EXPECT_TRUE(empty.isEmpty());
    }
}
