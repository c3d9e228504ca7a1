/*
 * Feeds RTF bytes, from literals and from two fixtures, to RTFReader::read and compares the string
 * and the per-character attributes of the AttributedString that comes back. The result is an
 * optional, empty for refused input, while damaged input is expected to give whatever text came
 * before the damage. Attributes are looked up by UTF-16 index, either counted by hand in short
 * documents or found by searching for a word. The closing test goes one level down and drives
 * RTFTextDecoder itself, counting the decoders it creates for many code page numbers.
 */
#include "Extensions/FontUtilities.h"
#include "Extensions/RTF/RTFCodePages.h"
#include "Extensions/RTF/RTFReader.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

QByteArray fixture(const QString& name) { return tdrtest::fixtureData(name); }

// A refused document records a failure and yields a null string, so the table loops go on to their
// next row instead of dereferencing an empty optional. The byte array is built from a C string and
// ends at the first zero byte, so no row can carry one.
QString textOf(const char* rtf)
{
    const std::optional<AttributedString> text = RTFReader::read(QByteArray(rtf));
    EXPECT_TRUE(text.has_value()) << rtf;
    return text ? text->string() : QString();
}

// The attributes of the first character of `part` in the text.
TextAttributes attributesOf(const AttributedString& text, const QString& part)
{
    // Only the first match counts, so a part has to be chosen with the whole text in mind: "red"
    // lands in "Big red", not in "centred" or "blue on red" further on.
    const qsizetype index = text.string().indexOf(part);
    EXPECT_GE(index, 0) << part.toStdString();
    return text.attributes(index);
}

} // namespace

TEST(RTFReader, ReadsTheFormattingRunsOfADocument)
{
    const std::optional<AttributedString> text = RTFReader::read(fixture(QStringLiteral("import/formatted.rtf")));
    ASSERT_TRUE(text.has_value());
    // A line break inside a paragraph is expected as U+2028 and a paragraph end as a newline,
    // which keeps the two apart for the paragraph checks below. No newline follows the last
    // paragraph.
    EXPECT_EQ(text->string(), QStringLiteral("Plain bold italic underlined struck\n"
                                             "Big red centred\n"
                                             "blue on red\u2028next\ttabbed\n"
                                             "Caf\u00e9 \u20acuro \u201cquoted\u201d link"));

    // Unformatted text still carries a font, but underline, colour and paragraph style stay unset
    // rather than holding default values, so a caller can tell "not given" from "given as the
    // default".
    const TextAttributes plain = attributesOf(*text, QStringLiteral("Plain"));
    ASSERT_TRUE(plain.font.has_value());
    EXPECT_EQ(plain.font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fontSize(*plain.font), 12);
    EXPECT_FALSE(plain.font->bold());
    EXPECT_FALSE(plain.underlineStyle.has_value());
    EXPECT_FALSE(plain.foregroundColor.has_value());
    EXPECT_FALSE(plain.paragraphStyle.has_value());

    EXPECT_TRUE(attributesOf(*text, QStringLiteral("bold")).font->bold());
    // The leading space is part of the search, so the index is the character right after the bold
    // word. That pins where bold ends, not just that it ends somewhere before "italic".
    EXPECT_FALSE(attributesOf(*text, QStringLiteral(" italic")).font->bold());
    EXPECT_TRUE(attributesOf(*text, QStringLiteral("italic")).font->italic());
    EXPECT_EQ(attributesOf(*text, QStringLiteral("underlined")).underlineStyle, NSUnderlineStyle::single);
    EXPECT_EQ(attributesOf(*text, QStringLiteral("struck")).strikethroughStyle, NSUnderlineStyle::single);

    const TextAttributes big = attributesOf(*text, QStringLiteral("Big"));
    EXPECT_EQ(big.font->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fontSize(*big.font), 18);
    ASSERT_TRUE(big.paragraphStyle.has_value());
    EXPECT_EQ(big.paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_EQ(attributesOf(*text, QStringLiteral("red")).foregroundColor, Color::rgb(1, 0, 0));
    // The paragraph style covers the paragraph's terminator too.
    EXPECT_EQ(attributesOf(*text, QStringLiteral("\nblue")).paragraphStyle->alignment, NSTextAlignment::center);

    const TextAttributes blue = attributesOf(*text, QStringLiteral("blue"));
    EXPECT_EQ(blue.foregroundColor, Color::rgb(0, 0, 1));
    EXPECT_EQ(blue.backgroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(blue.paragraphStyle->alignment, NSTextAlignment::right);
    // "next" stands after the U+2028 in the same paragraph as "blue", so a colour has to end in
    // the middle of a paragraph.
    EXPECT_FALSE(attributesOf(*text, QStringLiteral("next")).foregroundColor.has_value());

    // "\pard" ends the alignment; the picture and its binary data left no trace.
    EXPECT_FALSE(attributesOf(*text, QStringLiteral("Caf")).paragraphStyle.has_value());
    const TextAttributes link = attributesOf(*text, QStringLiteral("link"));
    ASSERT_TRUE(link.link.has_value());
    // The link is a variant, and std::get throws if it holds anything but a QUrl, so this checks
    // the kind of link along with its value.
    EXPECT_EQ(std::get<QUrl>(*link.link), QUrl(QStringLiteral("https://example.com/")));
    EXPECT_EQ(link.underlineStyle, NSUnderlineStyle::single);
    EXPECT_FALSE(attributesOf(*text, QStringLiteral("quoted")).link.has_value());
}

TEST(RTFReader, DecodesEscapesAndSkipsWhatHoldsNoText)
{
    // Spaces in the rows matter. One space after a control word only ends the word and is not
    // text, so "\rquote  \ldblquote" needs two to give one, while "\bullet \emdash" gives none.
    // Most rows are raw strings that pass backslashes on as they stand; the two with line ends are
    // ordinary literals, since they need real CR and LF bytes.
    struct Case {
        const char* rtf;
        QString text;
    };
    const Case cases[] = {
        {R"({\rtf1 a\{b\}c\\d})", QStringLiteral("a{b}c\\d")},
        {"{\\rtf1 one\r\ntwo}", QStringLiteral("onetwo")}, // line ends in RTF are not text
        {"{\\rtf1 one\\\ntwo}", QStringLiteral("one\ntwo")}, // a backslash before a line end is \par
        {R"({\rtf1 a\~b\_c\-d})", QStringLiteral("a\u00a0b\u2011cd")},
        {R"({\rtf1 \lquote x\rquote  \ldblquote y\rdblquote  \bullet \emdash \endash})",
         QStringLiteral("\u2018x\u2019 \u201cy\u201d \u2022\u2014\u2013")},
        // \u with its fallback: one character by default, \ucN many, and escapes count as one.
        {R"({\rtf1 \u233e\u-4064?})", QStringLiteral("\u00e9\uf020")},
        {R"({\rtf1\uc2 \u8364\'80\'80x})", QStringLiteral("\u20acx")},
        {R"({\rtf1\uc0 \u8364 x})", QStringLiteral("\u20acx")},
        {R"({\rtf1 {\uc3 \u8364 ab}cd})", QStringLiteral("\u20accd")}, // the group's end ends the fallback
        {R"({\rtf1 \u-10179?\u-8704?})", QStringLiteral("\U0001f600")},
        {R"({\rtf1 \u-10179? alone})", QStringLiteral("\ufffd alone")},
        {R"({\rtf1 \u128512?\u99999999?})", QStringLiteral("\U0001f600\ufffd")},
        // Code pages: the default, the document's, a font's charset, and Mac Roman.
        {R"({\rtf1\ansi \'80\'e9})", QStringLiteral("\u20ac\u00e9")},
        {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", QStringLiteral("\u0410\u0431")},
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset161 Greek;}}\f1 \'e1\f0 \'e1})", QStringLiteral("\u03b1\u00e1")},
        {R"({\rtf1\mac \'8e})", QStringLiteral("\u00e9")},
        {R"({\rtf1\ansi\ansicpg932 \'82\'a0})", QStringLiteral("\u3042")},
        // Destinations without document text, marked ignorable or not.
        {R"({\rtf1 a{\*\unknown secret}{\stylesheet{\s0 Normal;}}{\header head}b})", QStringLiteral("ab")},
        {R"({\rtf1 a{\pict\bin6 }}}{{{}b})", QStringLiteral("ab")},
        {R"({\rtf1 a{\notadestination kept}b})", QStringLiteral("akeptb")},
        {R"({\rtf1 {\upr{ansi}{\*\ud{uni\u233?}}}})", QStringLiteral("uni\u00e9")},
        {R"({\rtf1 {\listtext 1.\tab}Item})", QStringLiteral("1.\tItem")},
        // Text after the outermost group is not part of the document.
        {R"({\rtf1 in}out)", QStringLiteral("in")},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's RTF is
    // printed because the index alone would not identify it.
    for (const Case& testCase : cases)
        EXPECT_EQ(textOf(testCase.rtf), testCase.text) << testCase.rtf;
}

TEST(RTFReader, CharacterFormattingFollowsGroupsAndResets)
{
    // Each letter is typed under a different formatting state, so the index of a letter names the
    // state: "b" to "d" lie inside the inner group, "e" follows it. The colour table opens with an
    // empty entry, the lone semicolon, which is number 0; \cf1 is therefore the green one.
    const std::optional<AttributedString> text = RTFReader::read(QByteArray(
        R"({\rtf1{\colortbl;\red0\green128\blue0;}\fs30\b a{\i\b0\cf1\ul b\ulnone c\plain d}e\b0 f\uldb g\ul0 h\striked1 i})"));
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->string(), QStringLiteral("abcdefghi"));
    const auto at = [&](int index) { return text->attributes(index); };
    // \fs counts half points, so \fs30 is a size of 15.
    EXPECT_EQ(fontSize(*at(0).font), 15);
    EXPECT_TRUE(at(0).font->bold());
    EXPECT_FALSE(at(1).font->bold());
    EXPECT_TRUE(at(1).font->italic());
    EXPECT_EQ(at(1).foregroundColor, Color::rgb(0, 128 / 255.0, 0));
    EXPECT_EQ(at(1).underlineStyle, NSUnderlineStyle::single);
    EXPECT_FALSE(at(2).underlineStyle.has_value());
    // \plain: the default size, no colour, no traits.
    EXPECT_EQ(fontSize(*at(3).font), 12);
    EXPECT_FALSE(at(3).font->italic());
    EXPECT_FALSE(at(3).foregroundColor.has_value());
    // After the group: its parent's formatting again.
    EXPECT_TRUE(at(4).font->bold());
    EXPECT_EQ(fontSize(*at(4).font), 15);
    EXPECT_FALSE(at(5).font->bold());
    EXPECT_EQ(at(6).underlineStyle, NSUnderlineStyle::doubleLine);
    EXPECT_FALSE(at(7).underlineStyle.has_value());
    EXPECT_EQ(at(8).strikethroughStyle, NSUnderlineStyle::doubleLine);
    // Without a font table, the default font.
    EXPECT_EQ(at(0).font->family(), NSFont::defaultFont(15).family());
}

TEST(RTFReader, HalfPointSizesStayExact)
{
    // 27 and 25 half points are 13.5 and 12.5, which rounding to whole points would lose. The even
    // 24 at the end gives a whole 12 again.
    const std::optional<AttributedString> text = RTFReader::read(QByteArray(R"({\rtf1\fs27 a\fs25 b\fs1 c\fs24 d})"));
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->string(), QStringLiteral("abcd"));
    const double sizes[] = {13.5, 12.5, 1 /* half a point draws at the smallest size */, 12};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(fontSize(*text->attributes(index).font), sizes[index]) << index;
}

TEST(RTFReader, ParagraphStylesBelongToWholeParagraphs)
{
    // Indents are in twips, twenty to a point: \li720 is 36 points. \fi is relative to that left
    // indent, so \fi-360 puts the first line at 36 - 18 = 18. \pard clears the paragraph
    // formatting before each new paragraph, so "three" inherits nothing from "two".
    const std::optional<AttributedString> text =
        RTFReader::read(QByteArray(R"({\rtf1\pard\qj\li720\fi-360 one\line more\par\pard\ql two\par\pard three})"));
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->string(), QStringLiteral("one\u2028more\ntwo\nthree"));
    NSRange range;
    const TextAttributes first = text->attributes(0, &range);
    ASSERT_TRUE(first.paragraphStyle.has_value());
    EXPECT_EQ(first.paragraphStyle->alignment, NSTextAlignment::justified);
    EXPECT_EQ(first.paragraphStyle->headIndent, 36);
    EXPECT_EQ(first.paragraphStyle->firstLineHeadIndent, 18);
    EXPECT_EQ(range, (NSRange{0, 9})); // terminator included
    // An explicit \ql gives a style whose alignment is left, while the bare \pard before "three"
    // gives no style at all. The first paragraph has 9 units with its newline and "two" has 4,
    // hence the indexes 9 and 13.
    EXPECT_EQ(text->attributes(9).paragraphStyle->alignment, NSTextAlignment::left);
    EXPECT_FALSE(text->attributes(13).paragraphStyle.has_value());
}

// A long document whose few formats alternate run after run: every run keeps its own formatting,
// and its paragraph its alignment.
TEST(RTFReader, ManyRunsOfFewFormatsKeepTheirFormatting)
{
    QByteArray rtf = R"({\rtf1{\colortbl;\red255\green0\blue0;})";
    QString expectedText;
    constexpr int runCount = 3000;
    for (int run = 0; run < runCount; ++run) {
        if (run % 10 == 0 && run > 0) {
            // Breaks come before runs 10, 20, 30 and so on; those before 20, 40, 60 also centre
            // the new paragraph. \pard must precede \qc, since it would otherwise clear the
            // alignment just set.
            rtf += run % 20 == 0 ? "\\par\\pard\\qc " : "\\par\\pard ";
            expectedText += QLatin1Char('\n');
        }
        // No groups are used, so formatting carries over from run to run and each of the three
        // formats has to switch off what the one before it left on. \cf0 takes the text back to
        // having no colour.
        rtf += run % 3 == 0 ? "\\b\\i0\\cf0 " : run % 3 == 1 ? "\\b0\\i\\cf1 " : "\\b0\\i0\\cf0 ";
        rtf += "r" + QByteArray::number(run);
        expectedText += QStringLiteral("r%1").arg(run);
    }
    rtf += "}";
    const std::optional<AttributedString> text = RTFReader::read(rtf);
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->string(), expectedText);
    qsizetype position = 0;
    for (int run = 0; run < runCount; ++run) {
        // The same condition as in the building loop: here a newline stands between two runs and
        // belongs to neither run's text, so it is stepped over before the lookup.
        if (run % 10 == 0 && run > 0)
            ++position;
        NSRange range;
        const TextAttributes attributes = text->attributes(position, &range);
        const qsizetype length = QStringLiteral("r%1").arg(run).size();
        ASSERT_TRUE(attributes.font.has_value()) << run;
        EXPECT_EQ(attributes.font->bold(), run % 3 == 0) << run;
        EXPECT_EQ(attributes.font->italic(), run % 3 == 1) << run;
        EXPECT_EQ(attributes.foregroundColor, run % 3 == 1 ? std::optional(Color::rgb(1, 0, 0)) : std::nullopt) << run;
        // run / 10 is the paragraph's number, and even ones are centred. Paragraph 0 is even too
        // but was written without \qc, which is why the first ten runs are excluded.
        const bool centred = (run / 10) % 2 == 0 && run >= 10;
        EXPECT_EQ(attributes.paragraphStyle.has_value() && attributes.paragraphStyle->alignment == NSTextAlignment::center,
                  centred)
            << run;
        // Neighbouring runs differ in format, so a range that starts before its run would mean
        // that two formats were merged or one leaked into the other.
        EXPECT_EQ(range.location, position) << run;
        position += length;
    }
}

TEST(RTFReader, RefusesWhatIsNotRTFAndNestingPastTheCap)
{
    EXPECT_FALSE(RTFReader::read(QByteArray()).has_value());
    EXPECT_FALSE(RTFReader::read(QByteArray("plain text")).has_value());
    // The header has to be complete: input that breaks off inside "\rtf" is refused, not read as
    // an empty document.
    EXPECT_FALSE(RTFReader::read(QByteArray("{\\rt")).has_value());

    // The header opens one group and the middle part depth - 1 more, so a depth of 3 gives "{\rtf1
    // {{deep}}}" with every group closed. Balanced input makes depth the only possible reason for
    // a refusal.
    const auto nested = [](int depth) {
        return QByteArray("{\\rtf1 ") + QByteArray(depth - 1, '{') + "deep" + QByteArray(depth, '}');
    };
    // The cap is inclusive: a document exactly that deep is read in full, and one more level
    // refuses the whole document rather than cutting it short.
    EXPECT_EQ(RTFReader::read(nested(RTFReader::maximumGroupDepth))->string(), QStringLiteral("deep"));
    EXPECT_FALSE(RTFReader::read(nested(RTFReader::maximumGroupDepth + 1)).has_value());
    // A hostile document: millions of groups are refused at the cap, not stacked up.
    EXPECT_FALSE(RTFReader::read(QByteArray("{\\rtf1 ") + QByteArray(8'000'000, '{')).has_value());
}

TEST(RTFReader, DamagedDataGivesWhatCouldBeRead)
{
    struct Case {
        const char* rtf;
        QString text;
    };
    // The end of the data closes open groups, and a lone backslash there adds nothing. A \bin
    // length beyond the data swallows all that is left, so "bc" is lost, while a negative length
    // skips nothing and "bc" stays. A size too large for any integer and a colour index past the
    // table must not cost the text around them.
    const Case cases[] = {
        {R"({\rtf1 unterminated {\b group)", QStringLiteral("unterminated group")},
        {R"({\rtf1 a\)", QStringLiteral("a")},
        {R"({\rtf1 a\bin99999999 bc})", QStringLiteral("a")},
        {R"({\rtf1 a\bin-5 bc})", QStringLiteral("abc")},
        {R"({\rtf1 a\fs99999999999999999999 b})", QStringLiteral("ab")},
        {R"({\rtf1 {\colortbl;\red999;}\cf1 a\cf99 b})", QStringLiteral("ab")},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(textOf(testCase.rtf), testCase.text) << testCase.rtf;

    // The colour component 999 is held to 255, which is the 1 expected for red below.
    const std::optional<AttributedString> clamped = RTFReader::read(QByteArray(R"({\rtf1 {\colortbl;\red999;}\cf1 a})"));
    EXPECT_EQ(clamped->attributes(0).foregroundColor, Color::rgb(1, 0, 0));
    // A link to a place in the document is no link here.
    const std::optional<AttributedString> anchor =
        RTFReader::read(QByteArray(R"({\rtf1 {\field{\*\fldinst HYPERLINK \\l "anchor"}{\fldrslt here}}})"));
    // Dropping the link must not drop the field's visible result. In the raw string the doubled
    // backslash is an RTF escape, so the field instruction reads HYPERLINK \l "anchor".
    EXPECT_EQ(anchor->string(), QStringLiteral("here"));
    EXPECT_FALSE(anchor->attributes(0).link.has_value());
}

TEST(RTFReader, LeavesOutRTFDAttachments)
{
    // Only the bytes of the text inside the package are handed over, so the reader has no attached
    // files to go by.
    const std::optional<AttributedString> text = RTFReader::read(fixture(QStringLiteral("import/package.rtfd/TXT.rtf")));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("Before after"));
    // QFont::family gives the name that was asked for, not the font matched to it, so this does
    // not need Helvetica to be installed.
    EXPECT_EQ(text->attributes(0).font->family(), QStringLiteral("Helvetica"));
}

TEST(RTFTextDecoder, UnknownCodePagesShareTheWindows1252Decoder)
{
    // Documents name code pages freely ("\cpgN", "\ansicpgN"); each one Qt has no decoder for must
    // not cost a decoder of its own, or a document could make millions of them.
    RTFTextDecoder decoder;
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so the expected
    // text tells the two apart.
    for (int codePage = 20000; codePage < 22000; ++codePage)
        ASSERT_EQ(decoder.decode("\x80\xe9", codePage), QStringLiteral("\u20ac\u00e9")) << codePage;
    EXPECT_EQ(decoder.decode("\x80\xe9", rtfDefaultCodePage), QStringLiteral("\u20ac\u00e9"));
    // Two thousand unknown numbers and the default page share one decoder. Only 1251, a page with
    // a decoder of its own, raises the count to 2.
    EXPECT_EQ(decoder.decoderCount(), 1);
    EXPECT_EQ(decoder.decode("\xc0", 1251), QStringLiteral("\u0410"));
    EXPECT_EQ(decoder.decoderCount(), 2);
}
