/*
 * Checks the helpers that restyle attributed text and the queries that read it back. Tests join
 * short runs made by the small builder functions into mixed text, call one helper, then compare
 * attributes at UTF-16 indices, in places together with the range over which a value holds. The
 * setters change the text they are given, whereas font consolidation and link formatting return a
 * result that is compared with its input. Emoji at the edges of runs make an index that counts
 * visible characters land in the wrong place.
 */
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringPrinting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Used at the ends of runs and texts, where a range counted in characters would stop one unit
// short.
const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 code units
const Color blue = Color::rgb(0, 0, 1);

// Sets the size first and adds each trait to the result of the step before, so asking for both
// gives one font that is bold and italic.
QFont font(const char* family, double size, bool bold = false, bool italic = false)
{
    QFont f = fontWithSize(QFont(QString::fromLatin1(family)), size);
    if (bold)
        f = NSFont::traitApply(f, NSFont::Trait::bold);
    if (italic)
        f = NSFont::traitApply(f, NSFont::Trait::italic);
    return f;
}

// Expected and actual fonts both come from here, so the tests can compare whole QFont values with
// == instead of checking family, size and traits one by one.
QFont pinned(double size, bool bold = false, bool italic = false)
{
    return font(tdrtest::pinnedFontFamily, size, bold, italic);
}

// Sets the font alone and leaves the other fields at their defaults, so a run built from it
// differs from a bare run in one attribute.
TextAttributes withFont(const QFont& f)
{
    return TextAttributes{.font = f};
}

TextAttributes withStyle(const ParagraphStyle& style)
{
    return TextAttributes{.paragraphStyle = style};
}

TextAttributes withLink(const TextLink& link)
{
    return TextAttributes{.link = link};
}

AttributedString text(const QString& string, const TextAttributes& attributes = {})
{
    return AttributedString(string, attributes);
}

// Compared with the complete captured output, so the logged wording has to match character for
// character.
const char zeroLengthLine[] = "Error: This will not work with zero length ranges. Check typing attributes instead";

} // namespace

// ---- Whole-text setters ----

TEST(AttributeSetters, ForegroundColourCoversEverythingAndEmptyTextIsFine)
{
    AttributedString s = text(QStringLiteral("ab"), withFont(pinned(12)));
    TextAttributes red;
    red.foregroundColor = Color::rgb(1, 0, 0);
    // Only "a" starts out red, so the setter has to replace a colour on one run and add one to the
    // others.
    s.addAttributes(red, NSMakeRange(0, 1));
    s.append(text(emoji));
    setForegroundColor(s, blue);
    // Visits four code units, two letters and both halves of the emoji, so a colour that stops
    // inside the pair is caught.
    for (qsizetype i = 0; i < s.length(); ++i)
        EXPECT_EQ(s.attributes(i).foregroundColor, blue) << i;
    // The colour is merged into the run's attributes; a setter that replaced the whole set would
    // lose this font.
    EXPECT_EQ(s.attributes(0).font, pinned(12));

    AttributedString empty;
    setForegroundColor(empty, blue);
    EXPECT_EQ(empty, AttributedString());
}

TEST(AttributeSetters, FontSizeKeepsEachRunsFaceUnlessAFontIsGiven)
{
    AttributedString s = text(QStringLiteral("a"), withFont(pinned(12, true)));
    s.append(text(QStringLiteral("b"))); // no font
    setFontSize(s, 14);
    EXPECT_EQ(s.attributes(0).font, pinned(14, true));
    // A run without a font has no face to keep, so it gets the system font at the requested size.
    EXPECT_EQ(s.attributes(1).font, NSFont::systemFont(14));

    AttributedString styled = text(QStringLiteral("bold"), withFont(pinned(12, true)));
    styled.append(text(QStringLiteral("italic"), withFont(font("DejaVu Serif", 20, false, true))));
    styled.append(text(QStringLiteral("none")));
    // The size 9 must not survive: only the face of the given font is used, and the size argument
    // of 14 wins.
    const QFont plain = font("DejaVu Sans Mono", 9);
    setFontSize(styled, 14, plain);
    NSRange r;
    EXPECT_EQ(styled.attributes(0, &r).font, fontWithSize(plain, 14));
    EXPECT_EQ(r, styled.wholeRange()); // one run now
    EXPECT_EQ(styled.attributes(0).font->pixelSize(), 14);

    // A size with a fraction is set exactly.
    setFontSize(styled, 13.5);
    // Read through fontSize because QFont::pixelSize returns an int and could not show the half.
    EXPECT_EQ(fontSize(*styled.attributes(0).font), 13.5);
    EXPECT_EQ(fontSizeOfFirstCharacter(styled), 13.5);

    AttributedString empty;
    setFontSize(empty, 14);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(AttributeSetters, AlignmentSpreadsTheFirstParagraphStyle)
{
    ParagraphStyle first;
    first.headIndent = 18;
    first.firstLineHeadIndent = 36;
    ParagraphStyle second;
    // Differs from the first style's 18, so a setter that merely changed the alignment of each run
    // would leave 54 here and split the text into two ranges.
    second.headIndent = 54;
    AttributedString s = text(QStringLiteral("one\n"), withStyle(first));
    s.append(text(QStringLiteral("two") + emoji, withStyle(second)));
    setAlignment(s, NSTextAlignment::center);
    // The first style's indents of 18 and 36 are expected over all nine code units, which means
    // the second paragraph loses its own indent.
    ParagraphStyle expected = first;
    expected.alignment = NSTextAlignment::center;
    NSRange r;
    EXPECT_EQ(s.attribute(AttributeName::paragraphStyle, 0, &r).paragraphStyle, expected);
    EXPECT_EQ(r, s.wholeRange()); // the last paragraph and its emoji included

    AttributedString plain = text(QStringLiteral("x"));
    setAlignment(plain, NSTextAlignment::right);
    // With no style to start from, the result is a default paragraph style with just the alignment
    // changed.
    ParagraphStyle right;
    right.alignment = NSTextAlignment::right;
    EXPECT_EQ(plain.attributes(0).paragraphStyle, right);

    AttributedString empty;
    setAlignment(empty, NSTextAlignment::right);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(AttributeSetters, RemoveAllAttributesKeepsColoursAndLinks)
{
    TextAttributes all;
    all.font = pinned(12);
    all.foregroundColor = blue;
    // A default paragraph style is still a stored value, so it too must be gone afterwards, not
    // merely equal to the default.
    all.paragraphStyle = ParagraphStyle{};
    all.underlineStyle = NSUnderlineStyle::single;
    all.underlineColor = blue;
    all.strikethroughStyle = NSUnderlineStyle::single;
    all.link = QUrl(QStringLiteral("https://example.org"));
    AttributedString s = text(QStringLiteral("ab"), all);
    TextAttributes other = all;
    other.foregroundColor = Color::gray(0.5);
    s.append(text(QStringLiteral("cd"), other));
    removeAllAttributes(s);

    TextAttributes kept;
    kept.foregroundColor = blue;
    // The underline colour stays although the underline style it belongs to is removed.
    kept.underlineColor = blue;
    kept.link = all.link;
    EXPECT_EQ(s.attributes(0), kept);
    kept.foregroundColor = Color::gray(0.5);
    // Index 3 lies in the second run, whose grey must not be replaced by the first run's blue.
    EXPECT_EQ(s.attributes(3), kept);
}

// ---- Font consolidation ----

TEST(FontConsolidation, OtherFamiliesTakeTheBaseFont)
{
    const QFont base = pinned(12);
    // Same family as the base but another size and weight: a family match leaves the run's font as
    // it is, so 18 bold is expected back.
    TextAttributes first = withFont(pinned(18, true));
    first.originalFont = font("DejaVu Serif", 18);
    AttributedString s = text(QStringLiteral("same family "), first);
    s.append(text(QStringLiteral("other family "), withFont(font("DejaVu Serif", 14))));
    TextAttributes noFont;
    noFont.originalFont = pinned(3);
    s.append(text(QStringLiteral("no font"), noFont));

    const AttributedString result = consolidatingFontsToFamily(s, base);
    EXPECT_EQ(result.string(), s.string());
    EXPECT_EQ(result.attributes(0).font, pinned(18, true));
    // "same family " is 12 units long, so index 12 is the first character of the serif run. That
    // run takes the base font whole, size included: 14 becomes 12.
    EXPECT_EQ(result.attributes(12).font, base);
    EXPECT_EQ(result.attributes(12).font->pixelSize(), 12);
    // A run without a font is left without one and does not receive the base font.
    EXPECT_FALSE(result.attributes(result.length() - 1).font.has_value());
    // The original font is dropped from the whole result, also where the family matched or there
    // was no font.
    result.enumerateAttribute(AttributeName::originalFont, result.wholeRange(), [](const TextAttributes& v, NSRange, bool&) {
        EXPECT_FALSE(v.originalFont.has_value());
    });
    EXPECT_TRUE(s.attributes(0).originalFont.has_value()); // the receiver is untouched
}

// ---- Link formatting ----

TEST(LinkFormatting, WithoutURLLinksTheTextComesBackItself)
{
    const AttributedString plain = text(QStringLiteral("no links here"), withFont(pinned(12)));
    const AttributedString result = withFormattedLinks(plain);
    // Checks for shared storage, not just equal content: with nothing to format, no copy is built.
    EXPECT_TRUE(result.isSharedWith(plain));
    EXPECT_EQ(result, plain);

    AttributedString textLink = text(QStringLiteral("see "));
    // This link is held as a string, not as a QUrl, and therefore does not count as a URL link.
    textLink.append(text(QStringLiteral("there"), withLink(QStringLiteral("https://example.org"))));
    const AttributedString unchanged = withFormattedLinks(textLink);
    EXPECT_TRUE(unchanged.isSharedWith(textLink));

    EXPECT_TRUE(withFormattedLinks(AttributedString()).isEmpty());
}

TEST(LinkFormatting, OnlyTheLinksCharactersTurnBlue)
{
    TextAttributes around;
    // Red and a double underline surround the link, so formatting that spills over an edge changes
    // a value that is already set.
    around.foregroundColor = Color::rgb(1, 0, 0);
    around.underlineStyle = NSUnderlineStyle::doubleLine;
    AttributedString s = text(QStringLiteral("before ") + emoji, around);
    TextAttributes link = withLink(QUrl(QStringLiteral("https://example.org/")));
    link.font = pinned(12);
    s.append(text(emoji + QStringLiteral("link"), link));
    s.append(text(QStringLiteral(" middle "), around));
    // A string link in the same text as a URL link must stay unformatted even though a new text is
    // built.
    s.append(text(QStringLiteral("words"), withLink(QStringLiteral("https://example.net"))));
    s.append(text(QStringLiteral(" after"), around));

    const AttributedString result = withFormattedLinks(s);
    EXPECT_FALSE(result.isSharedWith(s));
    EXPECT_EQ(result.string(), s.string());
    const NSRange linkRange{9, 6}; // after "before " and an emoji; starts with an emoji
    for (qsizetype i = 0; i < s.length(); ++i) {
        // Starts from the input's own attributes, so the link's font and its URL are checked for
        // survival too.
        TextAttributes expected = s.attributes(i);
        if (linkRange.contains(i)) {
            expected.foregroundColor = blue;
            expected.underlineStyle = NSUnderlineStyle::single;
            expected.underlineColor = blue;
        }
        EXPECT_EQ(result.attributes(i), expected) << i;
    }
    NSRange r;
    EXPECT_EQ(result.attribute(AttributeName::underlineColor, 9, &r).underlineColor, blue);
    // The neighbours have no underline colour, so the range found must end exactly at the link's
    // edges.
    EXPECT_EQ(r, linkRange);
}

// ---- Queries ----

TEST(AttributeQueries, FontSizeOfFirstCharacter)
{
    EXPECT_FALSE(fontSizeOfFirstCharacter(AttributedString()).has_value());
    AttributedString s = text(QStringLiteral("a"));
    s.append(text(QStringLiteral("b"), withFont(pinned(20))));
    // The search does not go on to "b": a first character without a font gives no size, although a
    // later one has 20.
    EXPECT_FALSE(fontSizeOfFirstCharacter(s).has_value());
    EXPECT_EQ(fontSizeOfFirstCharacter(s.attributedSubstring(NSMakeRange(1, 1))), 20.0);
}

TEST(AttributeQueries, AlignmentOfFirstParagraph)
{
    EXPECT_EQ(alignmentOfFirstParagraph(AttributedString()), NSTextAlignment::natural);
    EXPECT_EQ(alignmentOfFirstParagraph(text(QStringLiteral("plain"))), NSTextAlignment::natural);
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    AttributedString s = text(QStringLiteral("first run "));
    // No line break separates the two runs, so they form one paragraph, and the style on the
    // second run answers although the first character has none.
    s.append(text(QStringLiteral("second"), withStyle(centred)));
    EXPECT_EQ(alignmentOfFirstParagraph(s), NSTextAlignment::center);
}

TEST(AttributeQueries, BoldAndItalicLookAtTheFirstCharacterOnly)
{
    AttributedString s = text(QStringLiteral("B"), withFont(pinned(12, true)));
    s.append(text(QStringLiteral("rr"), withFont(pinned(12))));
    s.append(text(QStringLiteral("ii"), withFont(pinned(12, true, true))));
    s.append(text(QStringLiteral("n")));
    EXPECT_TRUE(isBold(s, NSMakeRange(0, 3)));
    // Starts at a plain "r" and reaches the bold italic "ii" at 3 and 4, which must not affect the
    // answer.
    EXPECT_FALSE(isBold(s, NSMakeRange(1, 4)));
    EXPECT_FALSE(isItalic(s, NSMakeRange(0, 5)));
    EXPECT_TRUE(isItalic(s, NSMakeRange(3, 2)));
    EXPECT_TRUE(isAttributeApplied(s, TraitQueryKey::tdrBold, NSMakeRange(3, 1)));
    EXPECT_FALSE(isBold(s, NSMakeRange(5, 1))); // no font
    EXPECT_FALSE(isBold(s, NSMakeRange(50, 1))); // outside the text
    EXPECT_EQ(rawValue(TraitQueryKey::tdrBold), QStringLiteral("tdrBold"));
    EXPECT_EQ(rawValue(TraitQueryKey::tdrItalic), QStringLiteral("tdrItalic"));
}

TEST(AttributeQueries, OtherAttributesCountAnywhereInTheRange)
{
    AttributedString s = text(QStringLiteral("abc") + emoji);
    // Covers units 3 and 4, the emoji; a range of length 3 from the start ends just before it.
    s.addAttributes(TextAttributes{.underlineStyle = NSUnderlineStyle::single}, NSMakeRange(3, 2));
    EXPECT_TRUE(isUnderlined(s, NSMakeRange(0, 4))); // only the last code unit of the range
    EXPECT_FALSE(isUnderlined(s, NSMakeRange(0, 3)));
    EXPECT_FALSE(isStruckthrough(s, s.wholeRange()));

    AttributedString zero = text(QStringLiteral("abc"));
    zero.addAttributes(TextAttributes{.underlineStyle = 0, .strikethroughStyle = 0}, NSMakeRange(1, 1));
    EXPECT_TRUE(isUnderlined(zero, zero.wholeRange())); // a stored 0 counts
    // The range runs past the end of a three-unit text; the part that lies inside still counts.
    EXPECT_TRUE(isStruckthrough(zero, NSMakeRange(1, 5)));
    EXPECT_TRUE(isAttributeApplied(zero, AttributeName::underlineStyle, NSMakeRange(1, 1)));
    EXPECT_FALSE(isAttributeApplied(zero, AttributeName::link, zero.wholeRange()));
}

TEST(AttributeQueries, ZeroLengthRangesAnswerFalseWithALine)
{
    const AttributedString s = text(QStringLiteral("abc"), withFont(pinned(12, true)));
    // The whole text is bold and has a font, so for the bold and font queries the false answer can
    // come only from the length. The length of -1 must be handled like 0.
    std::vector<std::function<bool()>> queries = {
        [&] { return isBold(s, NSMakeRange(0, 0)); },
        [&] { return isItalic(s, NSMakeRange(1, 0)); },
        [&] { return isUnderlined(s, NSMakeRange(0, 0)); },
        [&] { return isStruckthrough(s, NSMakeRange(0, -1)); },
        [&] { return isAttributeApplied(s, AttributeName::font, NSMakeRange(2, 0)); },
    };
    for (const auto& query : queries) {
        // Starts as true so that a query that never assigned its answer would fail the test.
        bool answer = true;
        const QStringList lines = tdrtest::captureLogLines([&] { answer = query(); });
        EXPECT_FALSE(answer);
        EXPECT_EQ(lines, QStringList{QString::fromLatin1(zeroLengthLine)});
    }
}

TEST(AttributeQueries, Indentation)
{
    EXPECT_FALSE(isIndented(AttributedString()));
    ParagraphStyle flat;
    ParagraphStyle negative;
    // Negative indents do not count as indentation, nor does the unstyled "c" added below.
    negative.headIndent = -5;
    negative.firstLineHeadIndent = -1;
    AttributedString s = text(QStringLiteral("a\n"), withStyle(flat));
    s.append(text(QStringLiteral("b\n"), withStyle(negative)));
    s.append(text(QStringLiteral("c")));
    EXPECT_FALSE(isIndented(s));
    ParagraphStyle firstLine;
    // One point on the first line alone is enough, even in the last run of the text.
    firstLine.firstLineHeadIndent = 1;
    s.append(text(QStringLiteral("d"), withStyle(firstLine)));
    EXPECT_TRUE(isIndented(s));
}
