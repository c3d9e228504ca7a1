// Attributed text into a note's text, paragraph settings and runs, and the first-run questions.
#include "Classes/Models/TDRNote.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tdr;
using AttributeRun = TDRNote::AttributeRun;
using Runs = std::vector<TDRNote::AttributeRun>;
using Style = TDRNote::Style;

namespace {

// The family comes from the test support and the size is fixed at 12 points. The bold and italic
// fonts below are derived from this one, so they differ from it in the added trait and not in
// family or size.
QFont plainFont()
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12);
}

QFont boldFont() { return NSFont::traitApply(plainFont(), NSFont::Trait::bold); }
QFont italicFont() { return NSFont::traitApply(plainFont(), NSFont::Trait::italic); }

// `text` in the plain font with `attributes` added over `range`.
AttributedString textWith(const QString& text, const TextAttributes& attributes, NSRange range)
{
    // The plain font covers the whole string first; `addAttributes` then adds to `range` only. A
    // font in `attributes` replaces the plain one there, while an underline or a link sits beside
    // it.
    AttributedString string(text, TextAttributes{.font = plainFont()});
    string.addAttributes(attributes, range);
    return string;
}

AttributedString withParagraph(const QString& text, ParagraphStyle style)
{
    // The style covers the whole text, so it is present at index 0, the one position from which
    // the note takes its paragraph settings.
    return AttributedString(text, TextAttributes{.paragraphStyle = style});
}

} // namespace

TEST(TDRNoteText, FormFeedsBecomeLineFeedsAndLeadingTabsGo)
{
    TDRNote note;
    // The two tabs at the start are dropped and both form feeds turn into line feeds. The tab
    // after the last form feed stays, because only tabs before the first other character count as
    // leading.
    note.setStringAndAttributesInfo(AttributedString(QStringLiteral("\t\tHello\fWorld\f\t ")));
    EXPECT_EQ(note.string(), QStringLiteral("Hello\nWorld\n\t "));
    // Text without fonts, lines or links leaves the run list absent, which is not the same as an
    // empty list.
    EXPECT_FALSE(note.attributesInfo());

    note.setStringAndAttributesInfo(AttributedString(QStringLiteral("\t\t\t")));
    // Nothing is left once the tabs are gone. The note then holds an empty text, not an absent
    // one; an absent string would fail this comparison.
    EXPECT_EQ(note.string(), QStringLiteral(""));
    EXPECT_FALSE(note.attributesInfo());
}

TEST(TDRNoteText, RunsDescribeTheTextBehindStrippedTabs)
{
    // "\t\tab cd": "cd" is bold at 5..7 of the given text, which is 3..5 of the stored one.
    TDRNote note;
    note.setStringAndAttributesInfo(textWith(QStringLiteral("\t\tab cd"), {.font = boldFont()}, {5, 2}));
    ASSERT_EQ(note.string(), QStringLiteral("ab cd"));
    EXPECT_EQ(note.attributesInfo(), (Runs{AttributeRun{{Style::bold}, std::nullopt, NSRange{3, 2}}}));

    // The run lands on "cd" on display too, and nothing else is bold.
    const AttributedString display = note.attributedString(plainFont(), std::nullopt, std::nullopt, false);
    for (qsizetype i = 0; i < display.length(); ++i)
        EXPECT_EQ(display.attributes(i).font->bold(), i >= 3) << i;

    // Styled tabs at the start go with their styles; the run starts with the text.
    note.setStringAndAttributesInfo(textWith(QStringLiteral("\tab"), {.underlineStyle = 1}, {0, 2}));
    // The underline covered the tab and "a", two characters from index 0. With the tab gone only
    // "a" remains, so the length shrinks from 2 to 1 while the location stays at 0.
    EXPECT_EQ(note.attributesInfo(), (Runs{AttributeRun{{Style::underline}, std::nullopt, NSRange{0, 1}}}));
}

TEST(TDRNoteText, TheFirstParagraphStyleSetsAlignmentAndIndentLevel)
{
    struct Case {
        double headIndent;
        qint64 level;
    };
    // The level is the head indent divided by 18 with the fraction cut off: 45 / 18 = 2.5 gives 2,
    // and 17.9 gives 0. A negative indent gives 0, and a huge one stops at `maximumIndentLevel`.
    const Case cases[] = {{36, 2}, {40, 2}, {45, 2}, {17.9, 0}, {18, 1}, {0, 0}, {-20, 0}, {1e300, TDRNote::maximumIndentLevel}};
    for (const Case& c : cases) {
        TDRNote note;
        // Starting from 5 shows that the cases expecting 0 really write the level, since 0 is also
        // what a new note has.
        note.setIndentLevel(5);
        note.setStringAndAttributesInfo(withParagraph(QStringLiteral("x"), {.alignment = NSTextAlignment::center, .headIndent = c.headIndent}));
        EXPECT_EQ(note.indentLevel(), c.level) << c.headIndent;
        EXPECT_EQ(note.alignment(), NSTextAlignment::center) << c.headIndent;
    }
}

TEST(TDRNoteText, WithoutAParagraphStyleAtTheStartAlignmentAndLevelStay)
{
    TDRNote note;
    // Right alignment and level 3 both differ from a new note's values, so a reset to the defaults
    // would be noticed as well as a change.
    note.setAlignment(NSTextAlignment::right);
    note.setIndentLevel(3);

    note.setStringAndAttributesInfo(AttributedString(QStringLiteral("plain")));
    EXPECT_EQ(note.alignment(), NSTextAlignment::right);
    EXPECT_EQ(note.indentLevel(), 3);

    // Only index 0 counts.
    AttributedString later(QStringLiteral("ab"));
    // The style covers only "b". Had it been picked up, the note would be centred and at level 2.
    later.addAttributes({.paragraphStyle = ParagraphStyle{.alignment = NSTextAlignment::center, .headIndent = 36}}, {1, 1});
    note.setStringAndAttributesInfo(later);
    EXPECT_EQ(note.alignment(), NSTextAlignment::right);
    EXPECT_EQ(note.indentLevel(), 3);

    // An empty attributed string has no index 0 to ask for a paragraph style. The text still
    // becomes empty, and the alignment is kept.
    note.setStringAndAttributesInfo(AttributedString());
    EXPECT_EQ(note.string(), QStringLiteral(""));
    EXPECT_EQ(note.alignment(), NSTextAlignment::right);
}

TEST(TDRNoteText, FieldsAreSetInOrderEachAnnounced)
{
    TDRNote note;
    // Each subscriber appends one word, so the list records both which fields are announced and in
    // what order. The subscriber for the runs also tells an absent list from a present one.
    QStringList events;
    Subscription s = note.stringPublisher().subscribe([&](const auto&) { events << QStringLiteral("string"); });
    Subscription a = note.alignmentPublisher().subscribe([&](const auto&) { events << QStringLiteral("alignment"); });
    Subscription l = note.indentLevelPublisher().subscribe([&](const auto&) { events << QStringLiteral("indentLevel"); });
    Subscription r = note.attributesInfoPublisher().subscribe([&](const auto& runs) {
        events << (runs ? QStringLiteral("runs") : QStringLiteral("no runs"));
    });

    AttributedString text = withParagraph(QStringLiteral("ab"), {.headIndent = 18});
    // The paragraph style alone would produce no run; the bold "a" makes sure that there is one to
    // announce at the end.
    text.addAttributes({.font = boldFont()}, {0, 1});
    // The runs have to be set after the string, because setting the string clears them. In the
    // opposite order the new runs would be lost.
    note.setStringAndAttributesInfo(text);

    // The text's own rule empties the runs first.
    EXPECT_EQ(events, QStringList({"string", "no runs", "alignment", "indentLevel", "runs"}));
}

TEST(TDRNoteText, AnImageNoteIsLeftAlone)
{
    TDRNote note;
    QImage bitmap(2, 2, QImage::Format_ARGB32);
    bitmap.fill(Qt::red);
    note.setImage(Image(bitmap));
    const Runs runs{AttributeRun{{Style::bold}, std::nullopt, NSRange{0, 1}}};
    note.setAttributesInfo(runs);

    // On a text note this would set the text, centre it and give level 2. On an image note the
    // string stays absent, the image and the runs stay as they were, and alignment and level keep
    // their defaults.
    note.setStringAndAttributesInfo(withParagraph(QStringLiteral("text"), {.alignment = NSTextAlignment::center, .headIndent = 36}));
    EXPECT_FALSE(note.string());
    EXPECT_TRUE(note.image());
    EXPECT_EQ(note.attributesInfo(), runs);
    EXPECT_EQ(note.alignment(), NSTextAlignment::natural);
    EXPECT_EQ(note.indentLevel(), 0);

    // A background shape is processed like a text note; none does nothing.
    TDRNote shape(1, QPointF(0, 0), 100);
    shape.setStringAndAttributesInfo(AttributedString(QStringLiteral("\tlabel")));
    EXPECT_EQ(shape.string(), QStringLiteral("label"));
    // An absent argument is not an empty attributed string: the empty one replaces the text with
    // an empty one, while this leaves "label" in place.
    shape.setStringAndAttributesInfo(std::optional<AttributedString>());
    EXPECT_EQ(shape.string(), QStringLiteral("label"));
}

TEST(TDRNoteText, WhichAttributesMakeARun)
{
    struct Case {
        const char* name;
        TextAttributes attributes;
        std::optional<AttributeRun> run; // over (1, 2) of "abcd"
    };
    const QUrl example(QStringLiteral("https://example.com/a"));
    // Any underline or strikethrough value other than 0 counts, whatever its pattern or thickness.
    // Colour alone makes no run, and link text counts only if it can be read as a URL. Styles are
    // compared as an ordered list, so the last case also fixes the order: underline,
    // strikethrough, bold, italic.
    const Case cases[] = {
        {"underline 0", {.underlineStyle = NSUnderlineStyle::none}, std::nullopt},
        {"single underline", {.underlineStyle = NSUnderlineStyle::single}, AttributeRun{{Style::underline}}},
        {"double underline", {.underlineStyle = NSUnderlineStyle::doubleLine}, AttributeRun{{Style::underline}}},
        {"thick dashed by word", {.underlineStyle = NSUnderlineStyle::thick | NSUnderlineStyle::patternDash | NSUnderlineStyle::byWord},
         AttributeRun{{Style::underline}}},
        {"strikethrough 0", {.strikethroughStyle = 0}, std::nullopt},
        {"double strikethrough", {.strikethroughStyle = NSUnderlineStyle::doubleLine}, AttributeRun{{Style::strikethrough}}},
        {"bold", {.font = boldFont()}, AttributeRun{{Style::bold}}},
        {"italic", {.font = italicFont()}, AttributeRun{{Style::italic}}},
        {"colour only", {.foregroundColor = Color::rgb(1, 0, 0)}, std::nullopt},
        {"URL link", {.link = TextLink(example)}, AttributeRun{{}, example}},
        {"link text", {.link = TextLink(QStringLiteral("https://example.com/a"))}, AttributeRun{{}, example}},
        {"link text that is no URL", {.link = TextLink(QStringLiteral("not a url"))}, std::nullopt},
        {"everything, in the fixed order",
         {.font = NSFont::traitApply(boldFont(), NSFont::Trait::italic), .underlineStyle = 1, .strikethroughStyle = 1,
          .link = TextLink(example)},
         AttributeRun{{Style::underline, Style::strikethrough, Style::bold, Style::italic}, example}},
    };
    for (const Case& c : cases) {
        TDRNote note;
        note.setStringAndAttributesInfo(textWith(QStringLiteral("abcd"), c.attributes, {1, 2}));
        // A case without a run expects the whole list to be absent, not a list with nothing in it.
        std::optional<Runs> expected;
        if (c.run) {
            // The table leaves the range out because it is the same for every case; it is filled
            // in on a copy, as the table is const.
            AttributeRun run = *c.run;
            run.range = NSRange{1, 2};
            expected = Runs{run};
        }
        EXPECT_EQ(note.attributesInfo(), expected) << c.name;
    }
}

TEST(TDRNoteText, RunsFollowTheLongestStretchesInTextOrder)
{
    AttributedString text(QStringLiteral("0123456789ab"), TextAttributes{.font = plainFont()});
    text.addAttributes({.font = boldFont()}, {2, 3});
    text.addAttributes({.font = italicFont()}, {5, 4});
    // The same style twice in a row, split by a colour change, gives two runs.
    text.addAttributes({.underlineStyle = 1}, {9, 3});
    // Colour makes no run of its own but still ends a stretch of equal attributes. The underline
    // over 9, 10 and 11 is therefore reported as {9, 2} and {11, 1} instead of {9, 3}. The plain
    // "01" at the start gives no run.
    text.addAttributes({.foregroundColor = Color::rgb(0, 0, 1)}, {11, 1});

    TDRNote note;
    note.setStringAndAttributesInfo(text);
    EXPECT_EQ(note.attributesInfo(), (Runs{
                                          AttributeRun{{Style::bold}, std::nullopt, NSRange{2, 3}},
                                          AttributeRun{{Style::italic}, std::nullopt, NSRange{5, 4}},
                                          AttributeRun{{Style::underline}, std::nullopt, NSRange{9, 2}},
                                          AttributeRun{{Style::underline}, std::nullopt, NSRange{11, 1}},
                                      }));
}

TEST(TDRNoteText, StyleQueriesLookOnlyAtTheFirstRun)
{
    struct Case {
        const char* name;
        std::optional<QString> text;
        std::optional<Runs> runs;
        bool bold;
        bool italic;
    };
    // A style is reported only if the text is not empty and the first run carries the style over
    // index 0. A run starting at 1, or one without a range, therefore answers false, and a second
    // run is ignored even when it covers the whole text.
    const Case cases[] = {
        {"first run bold over the first character", QStringLiteral("Hello"), Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 1}}}, true, false},
        {"first run bold from the second character", QStringLiteral("Hello"), Runs{AttributeRun{{Style::bold}, {}, NSRange{1, 4}}}, false, false},
        {"only the first run counts", QStringLiteral("Hello"),
         Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 1}}, AttributeRun{{Style::italic}, {}, NSRange{0, 5}}}, true, false},
        {"first run without a range", QStringLiteral("Hello"), Runs{AttributeRun{{Style::bold}}}, false, false},
        {"both", QStringLiteral("Hello"), Runs{AttributeRun{{Style::italic, Style::bold}, {}, NSRange{0, 2}}}, true, true},
        {"empty text", QStringLiteral(""), Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 1}}}, false, false},
        {"no text", std::nullopt, Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 1}}}, false, false},
        {"empty run list", QStringLiteral("Hello"), Runs{}, false, false},
    };
    for (const Case& c : cases) {
        TDRNote note(c.text);
        note.setAttributesInfo(c.runs);
        EXPECT_EQ(note.isBold(), c.bold) << c.name;
        EXPECT_EQ(note.isItalic(), c.italic) << c.name;
        // No case holds an underline, so this catches a query that answers for a style other than
        // its own.
        EXPECT_FALSE(note.isUnderlined()) << c.name;
    }

    TDRNote lined(QStringLiteral("Hello"));
    // Strikethrough stands before underline here, so the queries must look through the whole style
    // list of the run and not just at its first entry.
    lined.setAttributesInfo(Runs{AttributeRun{{Style::strikethrough, Style::underline}, {}, NSRange{0, 5}}});
    EXPECT_TRUE(lined.isUnderlined());
    EXPECT_TRUE(lined.isStruckthrough());
    EXPECT_FALSE(lined.isBold());
}

TEST(TDRNoteText, FirstFontTakesTheFirstRunsTraitsButNotTheNoteSize)
{
    const QFont given = plainFont();
    TDRNote note(QStringLiteral("Hello"));
    // The note's size differs from the given font's 12 points, so the size check in the loop shows
    // which of the two is used.
    note.setFontSize(30);

    // Without runs the given font comes back unchanged; if none is given either, the default font
    // takes its place.
    EXPECT_EQ(note.firstFont(given), given);
    EXPECT_EQ(note.firstFont(std::nullopt), NSFont::defaultFont(0));

    struct Case {
        const char* name;
        Runs runs;
        bool bold;
        bool italic;
    };
    // Only bold and italic change the font. An underline is no font trait, and a run that starts
    // later or has no range does not reach the first character.
    const Case cases[] = {
        {"bold", {AttributeRun{{Style::bold}, {}, NSRange{0, 2}}}, true, false},
        {"italic", {AttributeRun{{Style::italic}, {}, NSRange{0, 2}}}, false, true},
        {"both", {AttributeRun{{Style::bold, Style::italic}, {}, NSRange{0, 2}}}, true, true},
        {"underline only", {AttributeRun{{Style::underline}, {}, NSRange{0, 2}}}, false, false},
        {"starts later", {AttributeRun{{Style::bold}, {}, NSRange{1, 2}}}, false, false},
        {"no range", {AttributeRun{{Style::bold}}}, false, false},
    };
    // One note serves all cases: setting the runs replaces the previous list and leaves the text
    // "Hello" alone.
    for (const Case& c : cases) {
        note.setAttributesInfo(c.runs);
        const QFont font = note.firstFont(given);
        EXPECT_EQ(font.bold(), c.bold) << c.name;
        EXPECT_EQ(font.italic(), c.italic) << c.name;
        EXPECT_EQ(font.family(), given.family()) << c.name;
        EXPECT_EQ(fontSize(font), 12.0) << c.name;
    }

    // With no text the runs do not count.
    note.setString(QStringLiteral(""));
    // The runs are set again after the text, because changing the text clears them. Otherwise the
    // check below would pass merely for lack of runs.
    note.setAttributesInfo(Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 1}}});
    EXPECT_EQ(note.firstFont(given), given);
}
