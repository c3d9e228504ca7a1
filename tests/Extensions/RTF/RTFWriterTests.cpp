/*
 * Builds AttributedStrings, has RTFWriter::write turn them into RTF and checks the bytes, or what
 * RTFReader makes of them through roundTrip. A round trip would pass a mistake that writer and
 * reader share, so several tests also look for exact control words, and one hands the output to
 * pandoc. Expected positions are UTF-16 indexes into the text that was written, which is why the
 * strings are compared before the attributes. Colours are compared as 8-bit RGB, the precision an
 * RTF colour table has.
 */
#include "Extensions/RTF/RTFWriter.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"

#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The family is named outright, so the results do not hang on the desktop's default font. The size
// goes through fontWithSize, the counterpart of the fontSize used in the checks, and may be
// fractional, as 13.5 is.
QFont dejaVu(double size, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    font.setItalic(italic);
    return fontWithSize(font, size);
}

// If the reader refuses the output, a failure is recorded and an empty text returned, so the
// caller's string comparison fails too instead of an empty optional being dereferenced. Document
// attributes and attachments are not passed on here; their tests call the writer directly.
AttributedString roundTrip(const AttributedString& text)
{
    const std::optional<AttributedString> read = RTFReader::read(RTFWriter::write(text));
    EXPECT_TRUE(read);
    return read.value_or(AttributedString());
}

TEST(RTFWriter, RunsComeBackThroughTheReader)
{
    const Color red = Color::rgb(1, 0, 0);
    const Color blue = Color::rgb(0, 0, 1);
    AttributedString text(QStringLiteral("Plain "), TextAttributes{.font = dejaVu(12)});
    text.append(AttributedString(QStringLiteral("bold"), TextAttributes{.font = dejaVu(13.5, true)}));
    text.append(AttributedString(QStringLiteral(" italic"), TextAttributes{.font = dejaVu(20, false, true)}));
    text.append(AttributedString(QStringLiteral(" under"), TextAttributes{.font = dejaVu(12),
                                                                          .underlineStyle = NSUnderlineStyle::single}));
    text.append(AttributedString(QStringLiteral(" struck"), TextAttributes{.font = dejaVu(12),
                                                                           .strikethroughStyle = NSUnderlineStyle::single}));
    text.append(AttributedString(QStringLiteral(" red"), TextAttributes{.font = dejaVu(12), .foregroundColor = red,
                                                                        .backgroundColor = blue}));

    const AttributedString back = roundTrip(text);
    ASSERT_EQ(back.string(), text.string());
    // The runs start at 0, 6, 10, 17, 23 and 30, and the indexes used here fall inside them: 7 is
    // the "o" of "bold", 12 the "t" of "italic", 19 the "n" of "under" and 26 the "r" of "struck".
    const TextAttributes bold = back.attributes(7);
    EXPECT_EQ(bold.font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fontSize(*bold.font), 13.5) << "a fractional size travels as half points";
    EXPECT_TRUE(bold.font->bold());
    EXPECT_FALSE(back.attributes(0).font->bold());
    EXPECT_EQ(fontSize(*back.attributes(0).font), 12.0);
    EXPECT_TRUE(back.attributes(12).font->italic());
    EXPECT_EQ(fontSize(*back.attributes(12).font), 20.0);
    EXPECT_EQ(back.attributes(19).underlineStyle, NSUnderlineStyle::single);
    // Underline and strikethrough are separate attributes; the underlined run must not come back
    // struck as well.
    EXPECT_FALSE(back.attributes(19).strikethroughStyle);
    EXPECT_EQ(back.attributes(26).strikethroughStyle, NSUnderlineStyle::single);
    const TextAttributes coloured = back.attributes(text.length() - 1);
    ASSERT_TRUE(coloured.foregroundColor);
    EXPECT_EQ(coloured.foregroundColor->toQColor().rgb(), red.toQColor().rgb());
    EXPECT_EQ(coloured.backgroundColor->toQColor().rgb(), blue.toQColor().rgb());
}

TEST(RTFWriter, SizesAreWrittenInHalfPoints)
{
    // 13.5 points are 27 half points. The space that ends the control word is part of the search,
    // so a longer number such as \fs270 would not match.
    EXPECT_TRUE(RTFWriter::write(AttributedString(QStringLiteral("x"), TextAttributes{.font = dejaVu(13.5)}))
                    .contains("\\fs27 "));
    EXPECT_TRUE(RTFWriter::write(AttributedString(QStringLiteral("x"))).contains("\\fs24 "))
        << "text without a font is written in the default font at 12";
}

// A font asked for by an alias ("Sans Serif", the desktop's default) is named in the font table by
// the family it is drawn in, as the same text read back from a saved board names it.
TEST(RTFWriter, TheFontTableNamesTheFamilyTheTextIsDrawnIn)
{
    // QFont::family returns the name asked for, QFontInfo::family the one the system matched to
    // it. When both are the same, no alias is resolved on this machine and there is nothing to
    // compare, so the test is skipped, not passed.
    const QFont alias = fontWithSize(QFont(QStringLiteral("Sans Serif")), 12);
    const QString drawn = QFontInfo(alias).family();
    if (drawn == alias.family())
        GTEST_SKIP() << "this desktop has a font named \"Sans Serif\"";
    AttributedString text(QStringLiteral("made now "), TextAttributes{.font = alias});
    // The second run asks for the matched family by its own name. Since both runs are drawn in the
    // same font, they have to share the single entry \f0.
    text.append(AttributedString(QStringLiteral("reopened"), TextAttributes{.font = fontWithSize(QFont(drawn), 12)}));
    const QByteArray rtf = RTFWriter::write(text);
    const qsizetype tableStart = rtf.indexOf("{\\fonttbl");
    ASSERT_GE(tableStart, 0);
    // The piece runs from the font table to the colour table, so the equality below also fails if
    // anything is written between the two.
    const QByteArray table = rtf.mid(tableStart, rtf.indexOf("{\\colortbl") - tableStart);
    EXPECT_EQ(table, "{\\fonttbl{\\f0\\fnil\\fcharset0 " + drawn.toLatin1() + ";}}")
        << "one entry for the alias and the family it stands for";
    EXPECT_FALSE(table.contains("Sans Serif"));
    const AttributedString back = roundTrip(text);
    EXPECT_EQ(back.attributes(0).font->family(), drawn);
}

TEST(RTFWriter, LinksBecomeFields)
{
    AttributedString text(QStringLiteral("see "), TextAttributes{.font = dejaVu(12)});
    text.append(AttributedString(QStringLiteral("here"), TextAttributes{.font = dejaVu(12),
                                                                        .link = QUrl(QStringLiteral("https://example.com/a?b=c"))}));
    // The linked word covers indexes 4 to 7. The checks at 2, 5 and 9 look before, inside and
    // after it, so a link that starts early or runs on into " now" is caught.
    text.append(AttributedString(QStringLiteral(" now"), TextAttributes{.font = dejaVu(12)}));
    const AttributedString back = roundTrip(text);
    // Equal strings also show that the field's instruction, which holds the address, did not leak
    // into the text.
    ASSERT_EQ(back.string(), text.string());
    EXPECT_FALSE(back.attributes(2).link);
    ASSERT_TRUE(back.attributes(5).link);
    EXPECT_EQ(std::get<QUrl>(*back.attributes(5).link), QUrl(QStringLiteral("https://example.com/a?b=c")));
    EXPECT_FALSE(back.attributes(9).link);
}

TEST(RTFWriter, SpecialCharactersAndParagraphs)
{
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    // The first line is set further in than the rest, the opposite of a hanging indent. RTF states
    // it relative to the left indent, so 36 has to travel as a difference of 18 points and be
    // added up again by the reader.
    centred.headIndent = 18;
    centred.firstLineHeadIndent = 36;
    // The string gathers what needs special writing: braces and a backslash, which are RTF syntax,
    // a tab, both kinds of line end, and characters of one and of two UTF-16 units.
    const QString string = QStringLiteral("Braces {} and \\ back\tslash\nCaf\u00e9 \U0001F600 \u20ac\r\nend");
    const AttributedString text(string, TextAttributes{.font = dejaVu(12), .paragraphStyle = centred});
    const QByteArray rtf = RTFWriter::write(text);
    // Text outside ASCII has to be written as escapes, so no byte may have its top bit set. The
    // cast matters where char is signed: such a byte would be negative there and pass the
    // comparison.
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    const AttributedString back = roundTrip(text);
    // CR LF is one paragraph end, not two, and comes back as a single newline. The replacement
    // works on a copy because QString::replace changes the string it is called on.
    EXPECT_EQ(back.string(), QString(string).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ASSERT_TRUE(back.attributes(0).paragraphStyle);
    // The whole style is compared, so the fields this test never set have to come back at their
    // defaults too.
    EXPECT_EQ(*back.attributes(0).paragraphStyle, centred);
}

// "\uN" takes a signed 16-bit number: a UTF-16 unit past U+7FFF is written below zero.
TEST(RTFWriter, UnicodeUnitsAreWrittenAsSigned16BitNumbers)
{
    // A unit past 7FFF has 65536 subtracted: FF01 is 65281 and becomes -255, and 8000 becomes
    // -32768, the lowest value possible. 7FFF is the highest that stays positive. The emoji is two
    // units, D83D and DE00, each with an escape of its own. The space ends the number, and the
    // question mark is the one fallback character a reader skips.
    const struct {
        QString text;
        QByteArray written;
    } cases[] = {
        {QStringLiteral("\U0001F600"), "\\u-10179 ?\\u-8704 ?"},
        {QStringLiteral("\uFF01"), "\\u-255 ?"},
        {QStringLiteral("\u8000"), "\\u-32768 ?"},
        {QStringLiteral("\u7FFF"), "\\u32767 ?"},
        {QStringLiteral("\u00E9"), "\\u233 ?"},
    };
    for (const auto& c : cases) {
        // The letters on both sides pin the exact extent of the escape. On the way back they show
        // that the reader skipped the question mark and nothing more, as otherwise the "b" would
        // be missing or a "?" left over.
        const AttributedString text(QStringLiteral("a") + c.text + QStringLiteral("b"),
                                    TextAttributes{.font = dejaVu(12)});
        const QByteArray rtf = RTFWriter::write(text);
        EXPECT_TRUE(rtf.contains("a" + c.written + "b")) << rtf.constData();
        EXPECT_EQ(roundTrip(text).string(), text.string());
    }
}

TEST(RTFWriter, UnderlineKindsAndLineColours)
{
    // A kind is a line style, optionally joined with a pattern by a bitwise or. The comparison
    // below takes the whole number, so losing either the thickness or the pattern of a combined
    // kind fails.
    const int kinds[] = {NSUnderlineStyle::single, NSUnderlineStyle::doubleLine, NSUnderlineStyle::thick,
                         NSUnderlineStyle::single | NSUnderlineStyle::patternDash,
                         NSUnderlineStyle::thick | NSUnderlineStyle::patternDot};
    for (const int kind : kinds) {
        const AttributedString text(QStringLiteral("u"), TextAttributes{.font = dejaVu(12), .underlineStyle = kind,
                                                                        .underlineColor = Color::rgb(0, 1, 0)});
        const TextAttributes back = roundTrip(text).attributes(0);
        EXPECT_EQ(back.underlineStyle, kind);
        ASSERT_TRUE(back.underlineColor);
        EXPECT_EQ(back.underlineColor->toQColor().rgb(), QColor(0, 255, 0).rgb());
    }
}

TEST(RTFWriter, ATableOfRunsComesBackThroughTheReader)
{
    ParagraphStyle right;
    right.alignment = NSTextAlignment::right;
    ParagraphStyle justified;
    justified.alignment = NSTextAlignment::justified;
    justified.headIndent = 9;
    // Half intensity falls between two 8-bit steps, 127.5 of 255, so these colours cannot come
    // back as exactly the same fractions. The lambda in the loop therefore reduces both sides to
    // QRgb first.
    const Color green = Color::rgb(0, 0.5, 0);
    const Color grey = Color::rgb(0.5, 0.5, 0.5);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif = fontWithSize(serif, 17);
    struct Run {
        QString text;
        TextAttributes attributes;
    };
    // The first three runs make up a right-aligned paragraph. The fourth opens with the newline
    // that ends it, so its own justified style only holds from the next character on. Between them
    // the runs change family, size, traits and colours and use several scripts, among them
    // right-to-left text and characters of two UTF-16 units.
    const std::vector<Run> runs = {
        {QStringLiteral("\u00c5ngstr\u00f6m "), TextAttributes{.font = dejaVu(12), .paragraphStyle = right}},
        {QStringLiteral("\u65e5\u672c\u8a9e"), TextAttributes{.font = serif, .foregroundColor = green, .paragraphStyle = right}},
        {QStringLiteral(" \U0001D11E\U0001F680 "), TextAttributes{.font = dejaVu(9, true, true), .paragraphStyle = right,
                                                             .strikethroughStyle = NSUnderlineStyle::single,
                                                             .strikethroughColor = grey}},
        {QStringLiteral("\n\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439"),
         TextAttributes{.font = dejaVu(14), .backgroundColor = grey, .paragraphStyle = justified,
                        .underlineStyle = NSUnderlineStyle::doubleLine}},
        {QStringLiteral(" \u05e9\u05dc\u05d5\u05dd"), TextAttributes{.font = dejaVu(14), .paragraphStyle = justified,
                                                           .link = QUrl(QStringLiteral("https://example.org/\u00e9t\u00e9"))}},
    };
    AttributedString text;
    for (const Run& run : runs)
        text.append(AttributedString(run.text, run.attributes));
    const AttributedString back = roundTrip(text);
    ASSERT_EQ(back.string(), text.string());
    // The offset of the current run in the whole text. It grows by the run's size in UTF-16 units,
    // so both halves of a surrogate pair are checked and the offsets stay in step with the string.
    qsizetype start = 0;
    for (const Run& run : runs) {
        for (qsizetype index = start; index < start + run.text.size(); ++index) {
            if (text.string()[index] == u'\n')
                continue; // the paragraph mark takes the paragraph's attributes, not the run's
            const TextAttributes expected = run.attributes;
            const TextAttributes got = back.attributes(index);
            const QString where = QStringLiteral("run \"%1\" at %2").arg(run.text).arg(index);
            ASSERT_TRUE(got.font) << qPrintable(where);
            EXPECT_EQ(got.font->family(), expected.font->family()) << qPrintable(where);
            EXPECT_EQ(fontSize(*got.font), fontSize(*expected.font)) << qPrintable(where);
            EXPECT_EQ(got.font->bold(), expected.font->bold()) << qPrintable(where);
            EXPECT_EQ(got.font->italic(), expected.font->italic()) << qPrintable(where);
            EXPECT_EQ(got.underlineStyle, expected.underlineStyle) << qPrintable(where);
            EXPECT_EQ(got.strikethroughStyle, expected.strikethroughStyle) << qPrintable(where);
            const auto rgb = [](const std::optional<Color>& colour) {
                return colour ? std::optional<QRgb>(colour->toQColor().rgb()) : std::nullopt;
            };
            // Unset colours are compared as well: a run written without a colour must come back
            // without one, not as black.
            EXPECT_EQ(rgb(got.foregroundColor), rgb(expected.foregroundColor)) << qPrintable(where);
            EXPECT_EQ(rgb(got.backgroundColor), rgb(expected.backgroundColor)) << qPrintable(where);
            EXPECT_EQ(rgb(got.strikethroughColor), rgb(expected.strikethroughColor)) << qPrintable(where);
            // This also holds for the four runs without a link, and the last run's address has to
            // survive with its accented letters.
            EXPECT_EQ(got.link, expected.link) << qPrintable(where);
            ASSERT_TRUE(got.paragraphStyle) << qPrintable(where);
            EXPECT_EQ(got.paragraphStyle->alignment, expected.paragraphStyle->alignment) << qPrintable(where);
            EXPECT_EQ(got.paragraphStyle->headIndent, expected.paragraphStyle->headIndent) << qPrintable(where);
        }
        start += run.text.size();
    }
}

TEST(RTFWriter, PlainRTFLeavesAttachmentsOut)
{
    const AttributedString text(QStringLiteral("a") + QChar(attachmentCharacter) + QStringLiteral("b"));
    // The key 1 is the index of the attachment character between "a" and "b".
    const TextAttachments attachments{{1, std::make_shared<const FileWrapper>(FileWrapper::regularFile("bytes", "x.png"))}};
    // The attachment is handed over, yet plain RTF has no place for it: the character is dropped,
    // and the two letters close up. The empty braces are the document attributes.
    const QByteArray rtf = RTFWriter::write(text, {}, attachments);
    // NeXTGraphic is the control word with which RTFD text refers to an attached file.
    EXPECT_FALSE(rtf.contains("NeXTGraphic"));
    EXPECT_EQ(RTFReader::read(rtf)->string(), QStringLiteral("ab"));
}

TEST(RTFWriter, DocumentAttributesGoToThePageAndTheInformation)
{
    const RTFDocumentAttributes attributes{{"PaperSize", QSizeF(612, 792)}, {"LeftMargin", 36.0},  {"TopMargin", 18.5},
                                           {"Title", "Pl\u00e4ne {1}"},     {"Author", "Me"},      {"Unknown", "x"}};
    const QByteArray rtf = RTFWriter::write(AttributedString(QStringLiteral("text")), attributes);
    // Lengths are given in points and written in twips, twenty to the point: 612 and 792 become
    // 12240 and 15840, the margins 36 and 18.5 become 720 and 370. Searching for one joined string
    // also fixes the order of the four.
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840\\margl720\\margt370")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\info{\\title Pl\\u228 ?ne \\{1\\}}{\\author Me}}")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("Unknown"));
    EXPECT_EQ(RTFReader::read(rtf)->string(), QStringLiteral("text")) << "the information is no text of the document";
}

// Another program's reader: pandoc sees the same text with the same bold and italic runs. (Its
// RTF reader gives no character beyond the Basic Multilingual Plane, however written: the
// standard surrogate pairs come out as two replacement characters, so none is used here.)
TEST(RTFWriter, PandocReadsTheTextAndItsEmphasis)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    // A missing pandoc fails the test instead of skipping it, so the check cannot silently drop
    // out on a machine without it.
    ASSERT_FALSE(pandoc.isEmpty()) << "pandoc is installed by scripts/install-deps.sh";
    AttributedString text(QStringLiteral("Plain "), TextAttributes{.font = dejaVu(12)});
    text.append(AttributedString(QStringLiteral("strong"), TextAttributes{.font = dejaVu(12, true)}));
    text.append(AttributedString(QStringLiteral(" and "), TextAttributes{.font = dejaVu(12)}));
    text.append(AttributedString(QStringLiteral("sl\u00e4nted"), TextAttributes{.font = dejaVu(12, false, true)}));
    text.append(AttributedString(QStringLiteral(" \u2192 \u65e5\nSecond line"), TextAttributes{.font = dejaVu(12)}));
    QProcess process;
    // Without --wrap=none pandoc may break long lines in its output, and the exact comparison
    // would then depend on its line width.
    process.start(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("markdown"),
                           QStringLiteral("--wrap=none")});
    ASSERT_TRUE(process.waitForStarted());
    process.write(RTFWriter::write(text));
    // Closing the channel gives pandoc its end of input. Without it the program would go on
    // waiting for more and waitForFinished would run into its limit of 30 seconds.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString markdown = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // Markdown separates paragraphs with a blank line, so the single newline of the source shows
    // up as two here. The newline at the end of the output was removed by trimmed.
    EXPECT_EQ(markdown, QStringLiteral("Plain **strong** and *sl\u00e4nted* \u2192 \u65e5\n\nSecond line"))
        << qPrintable(QString::fromUtf8(process.readAllStandardError()));
}

} // namespace
