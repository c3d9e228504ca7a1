/*
 * Checks a memo of text heights and drawing widths against measuring afresh. A question is a Text:
 * an attributed or plain string with a width and a line-height policy. height() and drawingWidth()
 * measure what is not known yet, while find() and findDrawingWidth() only look it up;
 * measuredCount() shows which of the two happened. beginPass() and endPass() frame a layout, after
 * which entries it did not use are forgotten. Many texts can be collected in a Gathering, measured
 * together, have their heights taken and only then be filed in the memo.
 */
#include "Extensions/FontUtilities.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/TextManager.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace tdr;

namespace {

using Text = MeasuredHeightMemo::Text;

QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running");

// The larger font covers characters 4 to 8, "quick" in the default sentence, so that text has
// three runs starting at 0, 4 and 9. Several tests below depend on these starts.
AttributedString note(const QString& string = sentence)
{
    AttributedString text(string, TextAttributes{.font = pinned(13)});
    text.addAttributes(TextAttributes{.font = pinned(20)}, NSRange{4, 5});
    return text;
}

} // namespace

TEST(MeasuredHeightMemo, AnswersTheMeasuredHeightAndRemembersItByContent)
{
    MeasuredHeightMemo memo;
    const AttributedString text = note();
    // The last argument is the line-height policy and matches the last one of Text::attributed().
    // Heights are compared exactly, since the memo must return the very number that measuring
    // gives.
    const double measured = heightForDrawing(text, 120, false, false);
    EXPECT_EQ(memo.height(Text::attributed(text, 120, false)), measured);
    EXPECT_EQ(memo.measuredCount(), 1u);

    const AttributedString shared = text; // the same, unchanged data
    EXPECT_EQ(memo.height(Text::attributed(shared, 120, false)), measured);
    EXPECT_EQ(memo.find(Text::attributed(shared, 120, false)), measured);
    EXPECT_EQ(memo.measuredCount(), 1u) << "a shared copy is not measured again";

    // What measures differently, or may: another width, the other policy, another text.
    EXPECT_EQ(memo.height(Text::attributed(text, 60, false)), heightForDrawing(text, 60, false, false));
    EXPECT_EQ(memo.height(Text::attributed(text, 120, true)), heightForDrawing(text, 120, false, true));
    AttributedString edited = text;
    // The edit is made on a copy, and the original must keep its own entry, as the lookups below
    // confirm.
    edited.addAttributes(TextAttributes{.font = pinned(30)}, NSRange{0, 3});
    EXPECT_FALSE(memo.find(Text::attributed(edited, 120, false)));
    EXPECT_EQ(memo.height(Text::attributed(edited, 120, false)), heightForDrawing(edited, 120, false, false));
    EXPECT_EQ(memo.find(Text::attributed(text, 120, false)), measured) << "the same characters in other formatting";
    EXPECT_EQ(memo.find(Text::attributed(note(), 120, false)), measured) << "an equal text built anew (a pasted copy)";
    // The four are the text at 120, at 60, under the other policy, and the edited text at 120. The
    // lookups added none.
    EXPECT_EQ(memo.measuredCount(), 4u);
}

// Texts that differ only where a character's attributes do, or where a run starts, are other
// texts: their characters are alike, so only an exact comparison tells them apart.
TEST(MeasuredHeightMemo, TextsWithTheSameCharactersInOtherFormattingAreOtherTexts)
{
    MeasuredHeightMemo memo;
    AttributedString runMoved(sentence, TextAttributes{.font = pinned(13)});
    // The larger run ends one character later than in note(), at 10 instead of 9; the fonts are
    // the same.
    runMoved.addAttributes(TextAttributes{.font = pinned(20)}, NSRange{4, 6});
    AttributedString otherColour = note();
    // Red on the first character alone splits the first run at 1. The new run start is what makes
    // this another text, not the colour.
    otherColour.addAttributes(TextAttributes{.foregroundColor = Color::rgb(1, 0, 0)}, NSRange{0, 1});
    const AttributedString plainFont(sentence, TextAttributes{.font = pinned(13)});
    const std::vector<AttributedString> texts{note(), runMoved, otherColour, plainFont, AttributedString(sentence)};
    for (const AttributedString& text : texts)
        memo.height(Text::attributed(text, 120, false));
    EXPECT_EQ(memo.measuredCount(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(memo.find(Text::attributed(texts[i], 120, false)), heightForDrawing(texts[i], 120, false, false)) << i;
    // A plain text is another kind of text than an attributed one with the same characters.
    EXPECT_FALSE(memo.find(Text::plain(sentence, TextAttributes{.font = pinned(13)}, 120, false)));
}

// Colours change how a text is drawn, not how it lays out: a text coloured otherwise, where its runs
// start as they did, is measured once, and its remembered height and width are those measuring it
// gives. A colour that starts a run of its own makes another text.
TEST(MeasuredHeightMemo, TextsThatDifferOnlyInTheirColoursShareOneMeasurement)
{
    // Each row starts from a fresh note(), so only the added colours can differ from the text
    // measured first.
    const auto coloured = [](TextAttributes colours, NSRange range) {
        AttributedString text = note();
        text.addAttributes(colours, range);
        return text;
    };
    const Color red = Color::rgb(1, 0, 0);
    // The runs of note() start at 0, 4 and 9. The first three rows colour whole runs and leave
    // those starts alone, while colouring characters 0 and 1 adds a start at 2, which rules out
    // sharing.
    const struct {
        const char* what;
        AttributedString text;
        bool sharesTheMeasurement;
    } rows[] = {
        {"text colour throughout", coloured(TextAttributes{.foregroundColor = red}, NSRange{0, sentence.size()}), true},
        {"a highlight over the larger run", coloured(TextAttributes{.backgroundColor = red}, NSRange{4, 5}), true},
        {"underline and strikethrough colours over the last run",
         coloured(TextAttributes{.underlineColor = red, .strikethroughColor = red}, NSRange{9, sentence.size() - 9}),
         true},
        {"a colour starting a run of its own", coloured(TextAttributes{.foregroundColor = red}, NSRange{0, 2}), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const double width : {120.0, 60.0}) {
            // A fresh memo for each width keeps the count below down to this row's own questions.
            MeasuredHeightMemo memo;
            memo.height(Text::attributed(note(), width, false));
            // The width given here is 0 because a drawing width is measured without a limit.
            memo.drawingWidth(Text::attributed(note(), 0, false));
            EXPECT_EQ(memo.height(Text::attributed(row.text, width, false)),
                      heightForDrawing(row.text, width, false, false));
            EXPECT_EQ(memo.drawingWidth(Text::attributed(row.text, 0, false)),
                      widthForDrawing(row.text, false, false));
            // The uncoloured note costs one height and one width, so 2. A row that shares adds
            // nothing; the other one measures both again, making 4.
            EXPECT_EQ(memo.measuredCount(), row.sharesTheMeasurement ? 2u : 4u);
        }
    }
    // A plain text too.
    MeasuredHeightMemo memo;
    const TextAttributes plain{.font = pinned(13)};
    memo.height(Text::plain(sentence, plain, 120, false));
    TextAttributes plainColoured = plain;
    plainColoured.foregroundColor = red;
    // find() does not measure, so an answer here can only come from the entry of the uncoloured
    // text.
    EXPECT_EQ(memo.find(Text::plain(sentence, plainColoured, 120, false)),
              heightForDrawing(sentence, 120, false, false, plain));
    EXPECT_EQ(memo.measuredCount(), 1u);
}

// An entry is filed by the text's content alone: a note's text, once replaced, is not kept alive
// by the memo, and an equal text made anew still finds it.
TEST(MeasuredHeightMemo, KeepsNoCopyOfTheTextsItRemembers)
{
    MeasuredHeightMemo memo;
    const auto attributes = std::make_shared<const TextAttributes>(TextAttributes{.font = pinned(13)});
    // Appending gives these characters a buffer of their own, apart from the sentence the other
    // tests share.
    const QString characters = QString(sentence).append(QStringLiteral(" (made once)"));
    {
        // The text has to be destroyed before the use count is read, hence the inner block. The
        // three calls file entries in three ways: through a batch, as a plain text and as a width.
        const AttributedString text(characters, attributes);
        memo.measure({Text::attributed(text, 120, false)});
        memo.height(Text::plain(characters, *attributes, 80, false));
        memo.drawingWidth(Text::attributed(text, 0, false));
    }
    // One owner left means only the local pointer still holds the set; a memo that kept the text
    // or its runs would make it more.
    EXPECT_EQ(attributes.use_count(), 1) << "the runs' attributes are not held";
    EXPECT_EQ(memo.count(), 3u);
    // The attributes are a new, equal set at another address, so these lookups have to succeed by
    // content.
    const AttributedString madeAnew(QString(characters), TextAttributes{.font = pinned(13)});
    EXPECT_EQ(memo.find(Text::attributed(madeAnew, 120, false)), heightForDrawing(madeAnew, 120, false, false));
    EXPECT_TRUE(memo.findDrawingWidth(Text::attributed(madeAnew, 0, false)));
    EXPECT_EQ(memo.measuredCount(), 3u);
}

// The memo knows a text's stored set again by its address while the set lives. A set made later
// at the same address, once the first is gone, is told apart by what it holds.
TEST(MeasuredHeightMemo, ASetMadeWhereAGoneOneWasIsToldApart)
{
    // A fixed piece of storage lets two sets live at the same address one after the other, which
    // the heap would not guarantee. The deleter only runs the destructor, since there is no
    // allocation to free. The first set must be gone before the second is constructed here.
    alignas(TextAttributes) static unsigned char place[sizeof(TextAttributes)];
    const auto setAtPlace = [](double size) {
        return SharedTextAttributes(new (place) TextAttributes{.font = pinned(size)},
                                    [](const TextAttributes* set) { set->~TextAttributes(); });
    };
    MeasuredHeightMemo memo;
    double large = 0;
    {
        // The set at size 30 dies with this text at the end of the block, leaving the memo with an
        // address whose content is about to change.
        const AttributedString text(sentence, setAtPlace(30));
        large = memo.height(Text::attributed(text, 120, false));
        EXPECT_EQ(memo.find(Text::attributed(text, 120, false)), large);
    }
    const AttributedString smaller(sentence, setAtPlace(10));
    // If the second set were stored elsewhere, the test would show nothing about reused addresses.
    ASSERT_EQ(smaller.storedAttributes(0), static_cast<const void*>(place));
    EXPECT_FALSE(memo.find(Text::attributed(smaller, 120, false)));
    EXPECT_EQ(memo.height(Text::attributed(smaller, 120, false)), heightForDrawing(smaller, 120, false, false));
    // A missing answer falls back to the large height, which is not less than itself, so the check
    // fails then too.
    EXPECT_LT(memo.find(Text::attributed(smaller, 120, false)).value_or(large), large);
    // The first entry survives its set: an equal set at a different address still leads to it.
    EXPECT_EQ(memo.find(Text::attributed(AttributedString(sentence, TextAttributes{.font = pinned(30)}), 120, false)), large)
        << "the first set's equal, stored elsewhere";
}

// What the attribute sets are filed under leaves some of what they hold out (the first line's
// indent, the writing direction, the line breaks): sets that differ only there are told apart by
// the exact comparison, as attributed and as plain texts.
TEST(MeasuredHeightMemo, SetsThatDifferOnlyWhereTheyAreNotHashedAreOtherSets)
{
    const ParagraphStyle base;
    const struct {
        const char* what;
        ParagraphStyle style;
    } rows[] = {
        {"first-line indent", ParagraphStyle{.firstLineHeadIndent = 60}},
        {"writing direction", ParagraphStyle{.baseWritingDirection = NSWritingDirection::rightToLeft}},
        {"line breaks", ParagraphStyle{.lineBreakMode = NSLineBreakMode::byCharWrapping}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Guards the row itself: a style equal to the base would rightly find the first entry.
        ASSERT_FALSE(row.style == base);
        const TextAttributes first{.font = pinned(13), .paragraphStyle = base};
        const TextAttributes other{.font = pinned(13), .paragraphStyle = row.style};
        MeasuredHeightMemo memo;
        const AttributedString firstText(sentence, first);
        const double firstHeight = memo.height(Text::attributed(firstText, 120, false));
        // The same set is used for an attributed and a plain text, so both kinds of lookup below
        // have an entry they could wrongly match.
        memo.height(Text::plain(sentence, first, 120, false));
        const AttributedString otherText(sentence, other);
        EXPECT_FALSE(memo.find(Text::attributed(otherText, 120, false)));
        EXPECT_FALSE(memo.find(Text::plain(sentence, other, 120, false)));
        EXPECT_EQ(memo.height(Text::attributed(otherText, 120, false)), heightForDrawing(otherText, 120, false, false));
        // Filing the second set must not replace the first, even where both are filed under the
        // same value.
        EXPECT_EQ(memo.find(Text::attributed(firstText, 120, false)), firstHeight);
        // Four lookups and three measurements use just two different sets, shared between the
        // attributed and plain texts.
        EXPECT_EQ(memo.attributeSetCount(), 2u);
    }
}

// A text's stored sets are known again by their addresses, which allocations align: texts of many
// sets (a board of many styles) find theirs again without comparing what they hold.
TEST(MeasuredHeightMemo, ManyStoredSetsAreKnownAgainByTheirAddresses)
{
    constexpr int setCount = 16;
    // Side by side, as sets made one after another mostly are.
    const auto block = std::make_shared<std::vector<TextAttributes>>();
    // The vector has to be filled completely before any address is taken from it, because growing
    // it moves its elements.
    for (int k = 0; k < setCount; ++k)
        block->push_back(TextAttributes{.font = pinned(10 + k)});
    std::vector<AttributedString> texts;
    // Each pointer shares ownership of the whole block but points at one element, so the block
    // lives as long as any of the texts does.
    for (int k = 0; k < setCount; ++k)
        texts.emplace_back(sentence, SharedTextAttributes(block, &(*block)[size_t(k)]));
    MeasuredHeightMemo memo;
    for (const AttributedString& text : texts)
        memo.height(Text::attributed(text, 120, false));
    // On first sight no address is known, so each of the 16 sets is looked up by its content once.
    ASSERT_EQ(memo.attributeSetsFoundByContent(), std::uint64_t(setCount));
    for (const AttributedString& text : texts)
        EXPECT_TRUE(memo.find(Text::attributed(text, 120, false)));
    // The counter keeps running, so the first 16 are taken off. Of the second 16 lookups at most 8
    // may still need the content.
    EXPECT_LE(memo.attributeSetsFoundByContent() - setCount, std::uint64_t(setCount / 2))
        << "most of the sets are known by their address";
}

// Sets only accumulate between passes too (a note restyled over and over while nothing lays the
// board out): past their bound the memo starts afresh, and answers as before.
TEST(MeasuredHeightMemo, KeepsTheAttributeSetsBoundedBetweenPasses)
{
    MeasuredHeightMemo memo;
    const QString string = QStringLiteral("restyled");
    const QFont font = pinned(12);
    // The 70000 different indents go past the bound of 1 << 16, which is 65536. Since only find()
    // is called, no height is measured and it is the attribute sets alone that are put under
    // pressure.
    for (int k = 0; k < 70000; ++k) {
        const TextAttributes attributes{.font = font, .paragraphStyle = ParagraphStyle{.headIndent = double(k)}};
        memo.find(Text::plain(string, attributes, 100, false));
    }
    EXPECT_LE(memo.attributeSetCount(), size_t(1) << 16);
    // An indent of 3 was already seen early in the loop, before the bound was reached. The answer
    // must be right whether or not its set is still held.
    const TextAttributes last{.font = font, .paragraphStyle = ParagraphStyle{.headIndent = 3}};
    EXPECT_EQ(memo.height(Text::plain(string, last, 100, false)), heightForDrawing(string, 100, false, false, last));
    EXPECT_EQ(memo.find(Text::plain(string, last, 100, false)), heightForDrawing(string, 100, false, false, last));
}

TEST(MeasuredHeightMemo, PlainTextsCountTheirAttributes)
{
    MeasuredHeightMemo memo;
    const QString string = sentence;
    const TextAttributes small{.font = pinned(11)};
    const TextAttributes large{.font = pinned(19)};
    EXPECT_EQ(memo.height(Text::plain(string, small, 100, false)), heightForDrawing(string, 100, false, false, small));
    EXPECT_EQ(memo.find(Text::plain(QString(string), small, 100, false)), memo.find(Text::plain(string, small, 100, false)));
    EXPECT_TRUE(memo.find(Text::plain(string, TextAttributes{.font = pinned(11)}, 100, false)))
        << "equal attributes made anew";
    // The same characters in a larger font must not find the height of the smaller one.
    EXPECT_FALSE(memo.find(Text::plain(string, large, 100, false)));
    EXPECT_EQ(memo.height(Text::plain(string, large, 100, false)), heightForDrawing(string, 100, false, false, large));
    const QString literal = QStringLiteral("H");
    EXPECT_EQ(memo.height(Text::plain(literal, small, 100, false)), heightForDrawing(literal, 100, false, false, small));
    EXPECT_TRUE(memo.find(Text::plain(literal, small, 100, false)));
    // The sentence in two sizes and the "H" in one make three; the lookups with equal attributes
    // made anew add none.
    EXPECT_EQ(memo.measuredCount(), 3u);
}

TEST(MeasuredHeightMemo, WidthsThatAreNotNumbersAreMeasuredEveryTime)
{
    MeasuredHeightMemo memo;
    const AttributedString text = note();
    // A NaN is unequal even to itself, so an entry filed under it could not be matched again. The
    // height is still answered, but nothing is stored.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(memo.height(Text::attributed(text, nan, false)), heightForDrawing(text, nan, false, false));
    EXPECT_FALSE(memo.find(Text::attributed(text, nan, false)));
    EXPECT_EQ(memo.count(), 0u);
}

TEST(MeasuredHeightMemo, ABatchMeasuresEachMissingTextOnce)
{
    // As one batch, and gathered one text at a time while free threads measure.
    for (const bool gathered : {false, true}) {
        SCOPED_TRACE(gathered ? "gathered" : "one batch");
        MeasuredHeightMemo memo;
        std::vector<AttributedString> texts;
        // The leading number keeps all 400 texts different, even where the cut-off sentence after
        // it is the same.
        for (int i = 0; i < 400; ++i)
            texts.push_back(note(QString::number(i) + u' ' + sentence.left(i % 60)));
        std::vector<Text> asked;
        for (const AttributedString& text : texts)
            asked.push_back(Text::attributed(text, 90, false));
        const QString empty = QStringLiteral("H");
        // Fifty equal questions check that duplicates within one batch are measured once.
        for (int i = 0; i < 50; ++i)
            asked.push_back(Text::plain(empty, TextAttributes{.font = pinned(12)}, 90, false));
        // One text is known before the batch starts, so the batch must also skip what the memo
        // already has.
        memo.height(asked.front());
        if (gathered) {
            // Texts the memo knows are gathered by gather(), the rest by gatherMissing(), which
            // tells where each height will be: every "H" at the place of the first.
            MeasuredHeightMemo::Gathering gathering;
            // The known first text goes through gather() and gets no place here, so places[i - 1]
            // belongs to asked[i].
            std::vector<size_t> places;
            for (const Text& text : asked) {
                if (memo.find(text))
                    memo.gather(gathering, text);
                else
                    places.push_back(memo.gatherMissing(gathering, text));
            }
            memo.measureGathered(gathering);
            ASSERT_EQ(places.size(), asked.size() - 1);
            // With 400 texts, index 399 is the place of the first "H"; the last "H" must have been
            // given the same one.
            EXPECT_EQ(places[texts.size() - 1], places.back());
            for (size_t i = 1; i < asked.size(); ++i)
                EXPECT_EQ(MeasuredHeightMemo::gatheredHeight(gathering, places[i - 1]), memo.find(asked[i])) << i;
        } else {
            memo.measure(asked);
        }
        // The count is the same for both ways: 1 measured before, 399 from the batch and 1 for all
        // fifty "H" texts.
        EXPECT_EQ(memo.measuredCount(), 401u) << "one before, 399 more texts and one \"H\"";
        EXPECT_EQ(memo.count(), 401u);
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(memo.find(asked[i]), heightForDrawing(texts[i], 90, false, false)) << i;
        EXPECT_EQ(memo.find(asked.back()), heightForDrawing(empty, 90, false, false, TextAttributes{.font = pinned(12)}));
    }
}

TEST(MeasuredHeightMemo, APassForgetsWhatItDidNotUse)
{
    MeasuredHeightMemo memo;
    const AttributedString kept = note("kept");
    const AttributedString dropped = note("dropped");
    memo.beginPass();
    memo.height(Text::attributed(kept, 100, false));
    memo.height(Text::attributed(dropped, 100, false));
    memo.endPass();
    // Both texts were asked within the pass, so its end drops neither.
    EXPECT_EQ(memo.count(), 2u);
    // Between passes (one note re-laid at another width) entries only come.
    memo.height(Text::attributed(kept, 140, false));
    EXPECT_EQ(memo.count(), 3u);

    memo.beginPass();
    memo.height(Text::attributed(kept, 100, false));
    memo.endPass();
    // Only the kept text at 100 was asked in this pass. Its entry at 140 goes as well, because use
    // is counted for a text at a width and not for the text alone.
    EXPECT_EQ(memo.count(), 1u);
    EXPECT_TRUE(memo.find(Text::attributed(kept, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(dropped, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(kept, 140, false)));
}

TEST(MeasuredHeightMemo, StaysBoundedBetweenPasses)
{
    MeasuredHeightMemo memo;
    const AttributedString text = note("resized over and over");
    // The widths run from 20 to 2519.75. Quarter points are exact in binary, so the last width can
    // be computed again below and match its entry.
    for (int width = 0; width < 10000; ++width)
        memo.height(Text::attributed(text, 20 + width * 0.25, false));
    EXPECT_LE(memo.count(), 4096u);
    // However the memo makes room, the entry asked last must still be there.
    EXPECT_EQ(memo.find(Text::attributed(text, 20 + 9999 * 0.25, false)),
              heightForDrawing(text, 20 + 9999 * 0.25, false, false));
}

TEST(MeasuredHeightMemo, ANewDefaultFontForgetsEverything)
{
    MeasuredHeightMemo memo;
    // Without a font attribute the text is measured in the user's default font, so its height
    // depends on a setting outside the text.
    const AttributedString withoutFont(sentence);
    memo.beginPass();
    const double before = memo.height(Text::attributed(withoutFont, 150, false));
    memo.endPass();

    // The setting is shared by the whole process and is put back before the final checks, so later
    // tests do not measure in the bold font.
    const std::optional<QFont> saved = NSFont::userFont();
    const QFont bold = NSFont::traitApply(pinned(24), NSFont::Trait::bold);
    NSFont::setUserFont(bold);
    memo.beginPass();
    // The text itself is unchanged; only the new default font makes the remembered height invalid.
    EXPECT_FALSE(memo.find(Text::attributed(withoutFont, 150, false)));
    const double after = memo.height(Text::attributed(withoutFont, 150, false));
    memo.endPass();
    NSFont::setUserFont(saved);
    EXPECT_EQ(after, heightForDrawing(AttributedString(sentence, TextAttributes{.font = fontWithSize(bold, 12)}), 150,
                                      false, false))
        << "characters without a font show in the default font at 12";
    // Were the two heights equal, a stale answer could pass for a fresh one.
    EXPECT_NE(after, before);
}

// ---- Widths without a width limit ------------------------------------------------------------

TEST(MeasuredHeightMemo, RemembersDrawingWidthsApartFromHeights)
{
    const QString twoParagraphs = QStringLiteral("First paragraph\nand a longer second one\n");
    const AttributedString formatted = note(twoParagraphs);
    const TextAttributes large{.font = pinned(19), .paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 18}};
    struct Case {
        const char* name;
        Text text;
        AttributedString measured; // built anew, as measuring afresh takes it
    };
    // The text is taken by value, so the flag is set on a copy and the Text passed in keeps its
    // final line feed.
    auto withoutNewline = [](Text text) {
        text.withoutFinalNewline = true;
        return text;
    };
    // Each row pairs a question with a separately built string that should measure the same. Where
    // the final line feed is left out, that string is shortened by one character; where there is
    // none, the flag must change nothing.
    const std::vector<Case> cases = {
        {"formatted", Text::attributed(formatted, 0, false), note(twoParagraphs)},
        {"whole-point lines", Text::attributed(formatted, 0, true), note(twoParagraphs)},
        {"without the final line feed", withoutNewline(Text::attributed(formatted, 0, false)),
         note(twoParagraphs.chopped(1))},
        {"plain", Text::plain(twoParagraphs, large, 0, false), AttributedString(twoParagraphs, large)},
        {"plain without the final line feed", withoutNewline(Text::plain(twoParagraphs, large, 0, false)),
         AttributedString(twoParagraphs.chopped(1), large)},
        {"no final line feed to leave out", withoutNewline(Text::attributed(note(), 0, false)), note()},
    };
    MeasuredHeightMemo memo;
    for (const Case& c : cases) {
        const double fresh = widthForDrawing(c.measured, false, c.text.compatibility);
        EXPECT_EQ(c.text.measuredString(), c.measured) << c.name;
        // Nothing is known before a row is asked, although earlier rows used the same characters:
        // the policy, the flag and the kind of text each make a separate entry.
        EXPECT_FALSE(memo.findDrawingWidth(c.text)) << c.name;
        const std::uint64_t before = memo.measuredCount();
        EXPECT_EQ(memo.drawingWidth(c.text), fresh) << c.name;
        EXPECT_EQ(memo.measuredCount(), before + 1) << c.name;
        // Remembered bit for bit, whatever width the question carries; a height is another measure.
        Text again = c.text;
        // A drawing width has no limit, so a width of 75 in the question must not matter to it.
        // For find() the width does matter, and no height was measured at all.
        again.width = 75;
        EXPECT_EQ(memo.drawingWidth(again), fresh) << c.name;
        EXPECT_EQ(memo.findDrawingWidth(again), fresh) << c.name;
        EXPECT_FALSE(memo.find(again)) << c.name;
        EXPECT_EQ(memo.measuredCount(), before + 1) << c.name;
    }

    // A changed text is another text.
    AttributedString edited = formatted;
    edited.addAttributes(TextAttributes{.font = pinned(30)}, NSRange{0, 5});
    // The larger font on the first five characters changes the text, so the widths remembered for
    // the unedited one must not answer.
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(edited, 0, false)));
    EXPECT_EQ(memo.drawingWidth(Text::attributed(edited, 0, false)), widthForDrawing(edited, false, false));
}

TEST(MeasuredHeightMemo, EveryEmptyTextIsOneText)
{
    MeasuredHeightMemo memo;
    const double fresh = widthForDrawing(AttributedString(), false, false);
    Text lineFeed = Text::plain(QStringLiteral("\n"), TextAttributes{.font = pinned(20)}, 0, false);
    // Leaving out the final line feed turns "\n" into an empty text, which must share the entry of
    // the others despite its font.
    lineFeed.withoutFinalNewline = true;
    for (const Text& text : {Text::attributed(AttributedString(), 0, false), Text::attributed(AttributedString(), 0, false),
                             Text::plain(QString(), TextAttributes{.font = pinned(30)}, 0, false), lineFeed})
        EXPECT_EQ(memo.drawingWidth(text), fresh);
    // Differences in kind and font do not count once there are no characters: four questions lead
    // to one measurement and one entry.
    EXPECT_EQ(memo.measuredCount(), 1u);
    EXPECT_EQ(memo.count(), 1u) << "empty notes asked on every save do not fill the memo";
}

TEST(MeasuredHeightMemo, APassKeepsTheWidthsOfTheTextsItLaysOut)
{
    MeasuredHeightMemo memo;
    const AttributedString shown = note("shown\n");
    const AttributedString removed = note("removed");
    const AttributedString askedInThePass = note("asked while laying out");
    // With the final line feed left out, the same string gives a second width entry, which has to
    // survive the pass along with the first.
    Text shownFitted = Text::attributed(shown, 0, false);
    shownFitted.withoutFinalNewline = true;
    memo.drawingWidth(Text::attributed(shown, 0, false));
    memo.drawingWidth(shownFitted);
    memo.drawingWidth(Text::attributed(removed, 0, false));
    memo.drawingWidth(Text::attributed(shown, 0, true)); // under the other line-height policy
    memo.drawingWidth(Text::attributed(AttributedString(), 0, false)); // every empty note's

    // The layout asks heights only: of the shown text at its width.
    memo.beginPass();
    // This one height marks the text as laid out under its policy. That is enough to keep both of
    // its widths, with and without the final line feed, though neither is asked for in the pass.
    memo.height(Text::attributed(shown, 184, false));
    memo.drawingWidth(Text::attributed(askedInThePass, 0, false));
    memo.endPass();

    EXPECT_TRUE(memo.findDrawingWidth(Text::attributed(shown, 0, false)));
    EXPECT_TRUE(memo.findDrawingWidth(shownFitted));
    EXPECT_TRUE(memo.findDrawingWidth(Text::attributed(askedInThePass, 0, false)));
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(removed, 0, false)));
    // The pass laid the text out under the other policy only, so this width is not covered by it.
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(shown, 0, true)));
    EXPECT_TRUE(memo.findDrawingWidth(Text::attributed(AttributedString(), 0, false)));
    // The five are one height at 184, the two widths of the shown text, the width asked in the
    // pass and the empty text's width.
    EXPECT_EQ(memo.count(), 5u);

    // A pass that lays the text out no more forgets its widths.
    memo.beginPass();
    // An empty pass uses nothing, yet the empty text's width stays, as it does not depend on any
    // text being laid out.
    memo.endPass();
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(shown, 0, false)));
    EXPECT_EQ(memo.count(), 1u) << "the empty text's width";
}

TEST(MeasuredHeightMemo, WidthsCountTowardsTheBoundBetweenPasses)
{
    MeasuredHeightMemo memo;
    std::vector<AttributedString> texts; // alive, so no two share a buffer
    // With 5000 different texts the widths alone exceed the bound of 4096 entries, without a
    // single height being filed.
    for (int i = 0; i < 5000; ++i)
        texts.push_back(note(QString::number(i)));
    for (const AttributedString& text : texts)
        memo.drawingWidth(Text::attributed(text, 0, false));
    EXPECT_LE(memo.count(), 4096u);
    EXPECT_EQ(memo.findDrawingWidth(Text::attributed(texts.back(), 0, false)), widthForDrawing(texts.back(), false, false));
}

TEST(MeasuredHeightMemo, ANewDefaultFontForgetsTheWidths)
{
    MeasuredHeightMemo memo;
    const AttributedString withoutFont(sentence);
    const double before = memo.drawingWidth(Text::attributed(withoutFont, 0, false));

    const std::optional<QFont> saved = NSFont::userFont();
    const QFont bold = NSFont::traitApply(pinned(24), NSFont::Trait::bold);
    NSFont::setUserFont(bold);
    // No pass is begun here, so the lookup itself has to notice the changed default font.
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(withoutFont, 0, false)));
    const double after = memo.drawingWidth(Text::attributed(withoutFont, 0, false));
    const double fresh = widthForDrawing(AttributedString(sentence, TextAttributes{.font = fontWithSize(bold, 12)}), false, false);
    NSFont::setUserFont(saved);
    EXPECT_EQ(after, fresh) << "characters without a font show in the default font at 12";
    EXPECT_NE(after, before);
    // One measurement before the font changed and one after; the failed lookup measured nothing.
    EXPECT_EQ(memo.measuredCount(), 2u);
}

// Measuring a height lays the text out at its width: where no line wrapped, that layout's widest
// line is the drawing width, exactly; where one did, the drawing width is more than the width.
TEST(MeasuredHeightMemo, AHeightTellsTheDrawingWidthOrThatTheTextWraps)
{
    const TextAttributes indented{.font = pinned(15), .paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 12, .headIndent = 4}};
    struct Case {
        const char* name;
        AttributedString string;
        double width;
        bool widthKnown; // else: known to wrap, or nothing known
        bool wraps;
    };
    // The last two flags are never both true. Both are false where the layout tells nothing for
    // certain: a forced line break, a final line feed, and blanks hanging past the width. In those
    // rows the caller has to measure the drawing width itself.
    const std::vector<Case> cases = {
        {"one line", note(QStringLiteral("Short")), 400, true, false},
        {"two paragraphs, one line each", note(QStringLiteral("First\nand the second")), 400, true, false},
        {"indented", AttributedString(QStringLiteral("Indented text"), indented), 400, true, false},
        {"wrapped", note(), 120, false, true},
        {"wrapped in the second paragraph", note(QStringLiteral("Short\n") + sentence), 150, false, true},
        {"wrapped inside a word", note(QStringLiteral("Unbreakablewordthatdoesnotfit")), 40, false, true},
        {"a forced line break only", note(QStringLiteral("One") + QChar(QChar::LineSeparator) + QStringLiteral("two")), 400,
         false, false},
        {"ending with a line feed", note(QStringLiteral("Short\n")), 400, false, false},
        {"blanks hanging past the width", note(QStringLiteral("ab      ")), 30, false, false},
        {"empty", AttributedString(), 400, true, false},
    };
    // Heights measured through measure() and through height() must leave the same knowledge
    // behind.
    for (const bool batch : {false, true}) {
        MeasuredHeightMemo memo;
        for (const Case& c : cases) {
            const Text text = Text::attributed(c.string, c.width, false);
            if (batch)
                memo.measure({text});
            else
                memo.height(text);
            const std::uint64_t measured = memo.measuredCount();
            Text fitted = text; // as the fit asks: without a final line feed
            // For "Short\n" this asks about "Short" while the height was measured with the line
            // feed, and such a question gets no answer from the layout.
            fitted.withoutFinalNewline = true;
            const double fresh = widthForDrawing(fitted.measuredString(), false, false);
            const MeasuredHeightMemo::WidthFromLayout known = memo.widthFromLayout(fitted, c.width);
            if (c.widthKnown)
                EXPECT_EQ(known.drawingWidth, fresh) << c.name << (batch ? " (batch)" : "");
            else
                EXPECT_FALSE(known.drawingWidth) << c.name << (batch ? " (batch)" : "");
            // The width learnt from the layout is answered by widthFromLayout() only and does not
            // appear as a measured drawing width.
            EXPECT_FALSE(memo.findDrawingWidth(fitted)) << c.name << ": no drawing width measured";
            EXPECT_EQ(known.wraps, c.wraps) << c.name << (batch ? " (batch)" : "");
            // Checks the claim of wrapping on its own: the unlimited width really has to exceed
            // the width the text was laid out in.
            if (c.wraps)
                EXPECT_GT(fresh, c.width) << c.name;
            const MeasuredHeightMemo::WidthFromLayout otherWidth = memo.widthFromLayout(fitted, c.width + 1);
            EXPECT_FALSE(otherWidth.wraps) << c.name << ": known at the width measured only";
            EXPECT_FALSE(otherWidth.drawingWidth) << c.name << ": known at the width measured only";
            EXPECT_EQ(memo.measuredCount(), measured) << c.name << ": nothing measured for the answers";
        }
    }
}

TEST(MeasuredHeightMemo, APassThatGathersKeepsWhatItUsedAndWhatItGathered)
{
    MeasuredHeightMemo memo;
    const AttributedString kept = note(QStringLiteral("kept as it was"));
    const AttributedString dropped = note(QStringLiteral("dropped from the board"));
    const AttributedString widened = note(QStringLiteral("laid out at another width now"));
    memo.beginPass();
    memo.height(Text::attributed(kept, 100, false));
    memo.height(Text::attributed(dropped, 100, false));
    memo.height(Text::attributed(widened, 100, false));
    memo.endPass();
    // These two widths are filed outside any pass. The next pass decides about them by whether it
    // lays out their texts.
    memo.drawingWidth(Text::attributed(widened, 0, false));
    memo.drawingWidth(Text::attributed(dropped, 0, false));

    // More texts than one thread measures alone, as a board's layout gathers them.
    std::vector<Text> gathered{Text::attributed(widened, 140, false)};
    for (int i = 0; i < 600; ++i)
        gathered.push_back(Text::attributed(note(QString::number(i) + u' ' + sentence.left(i % 60)), 90, false));
    // The text with a NaN width is put last so that the loops below can leave it out with i + 1 <
    // gathered.size().
    gathered.push_back(Text::attributed(note(QStringLiteral("no width")), std::numeric_limits<double>::quiet_NaN(), false));

    memo.beginPass();
    MeasuredHeightMemo::Gathering gathering;
    // This lookup is also what marks the kept text as used in the pass; nothing else asks for it
    // before endPass().
    ASSERT_TRUE(memo.find(Text::attributed(kept, 100, false)));
    std::vector<size_t> places;
    for (const Text& text : gathered) {
        ASSERT_FALSE(memo.find(text));
        // Even the text whose width is not a number is given a place, though its height is not
        // remembered afterwards.
        places.push_back(memo.gatherMissing(gathering, text));
    }
    // Measures the texts and files them in one call, so find() knows them right after it.
    memo.measureGathered(gathering);
    for (size_t i = 0; i + 1 < gathered.size(); ++i) {
        const double height = heightForDrawing(gathered[i].measuredString(), gathered[i].width, false, false);
        EXPECT_EQ(MeasuredHeightMemo::gatheredHeight(gathering, places[i]), height) << i;
        EXPECT_EQ(memo.find(gathered[i]), height) << i;
    }
    EXPECT_FALSE(memo.find(gathered.back())) << "a width that is not a number";
    memo.endPass();

    EXPECT_TRUE(memo.find(Text::attributed(kept, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(dropped, 100, false)));
    // The text is now laid out at 140, so its height at 100 was not used and goes, while its
    // drawing width stays.
    EXPECT_FALSE(memo.find(Text::attributed(widened, 100, false)));
    EXPECT_TRUE(memo.find(gathered.front()));
    EXPECT_TRUE(memo.findDrawingWidth(Text::attributed(widened, 0, false))) << "its text was laid out";
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(dropped, 0, false)));
    // Starts at 1 because the first text has a width of 140 and the others 90. Checking every 37th
    // is enough to see that wrapping is remembered for gathered texts as well.
    for (size_t i = 1; i + 1 < gathered.size(); i += 37) {
        const TextManager::Measurement fresh =
            TextManager::shared().measureForDrawing(gathered[i].measuredString(), 90, false, false);
        EXPECT_EQ(memo.widthFromLayout(gathered[i], 90).wraps, fresh.someLineWrapped) << i;
    }
    // Of the 602 gathered texts 601 have a usable width; with the kept height and the widened
    // text's drawing width that makes 603.
    EXPECT_EQ(memo.count(), 1 + (gathered.size() - 1) + 1) << "kept, the gathered heights, one width";
}

// Gathered texts measured while the caller's event loop turns, their heights taken before the memo
// files them: taken, they are the heights of measuring one by one and not remembered yet; filed
// later in the same pass they are, and kept when it ends; filed after their pass ended they are
// not (that pass forgot what it did not use).
TEST(MeasuredHeightMemo, GatheredHeightsAreTakenBeforeTheTextsAreRememberedInTheirPass)
{
    std::vector<Text> gathered;
    // The widths cycle from 60 to 66, so each height has to come back to the right text at the
    // right width.
    for (int i = 0; i < 700; ++i)
        gathered.push_back(Text::attributed(note(QStringLiteral("note %1 ").arg(i) + sentence), 60 + i % 7, false));
    for (const bool passEndsFirst : {false, true}) {
        SCOPED_TRACE(passEndsFirst ? "filed after the pass ended" : "filed in the pass");
        MeasuredHeightMemo memo;
        memo.beginPass();
        MeasuredHeightMemo::Gathering gathering;
        std::vector<size_t> places;
        for (const Text& text : gathered)
            places.push_back(memo.gatherMissing(gathering, text));
        // Closing ends the gathering of texts; the loop after it measures in turns of a
        // millisecond, as a caller with an event loop would.
        gathering.close();
        while (!gathering.isMeasured())
            gathering.measureFor(std::chrono::milliseconds(1));
        // Taking the heights makes them readable by place but files nothing, which is why find()
        // still fails below.
        memo.takeGatheredHeights(gathering);
        for (size_t i = 0; i < gathered.size(); i += 41) {
            EXPECT_EQ(MeasuredHeightMemo::gatheredHeight(gathering, places[i]),
                      heightForDrawing(gathered[i].measuredString(), gathered[i].width, false, false))
                << i;
            EXPECT_FALSE(memo.find(gathered[i])) << "not remembered yet: " << i;
        }
        if (passEndsFirst)
            memo.endPass();
        // With the pass still open this files the heights. Once it has ended, filing them would
        // bring back entries that nothing in a current pass uses.
        memo.rememberGathered(gathering);
        // When the pass was already ended above, this second call has no pass left to end and must
        // do no harm.
        memo.endPass();
        for (size_t i = 0; i < gathered.size(); i += 41)
            EXPECT_EQ(memo.find(gathered[i]).has_value(), !passEndsFirst) << i;
    }
}

// Measured texts filed a share at a time, each share ending once its time is up (here: at once): a
// share files some and leaves the rest unknown, the shares together file every one with the height
// filing them at once gives, and a filing of the rest at once after a share finishes it.
TEST(MeasuredHeightMemo, GatheredTextsFiledAShareAtATimeAreAllRememberedWithTheirHeights)
{
    std::vector<Text> gathered;
    for (int i = 0; i < 1500; ++i)
        gathered.push_back(
            Text::attributed(note(QStringLiteral("share %1 ").arg(i) + sentence.left(i % 40)), 80, false));
    for (const bool restAtOnce : {false, true}) {
        SCOPED_TRACE(restAtOnce ? "the rest filed at once" : "every share in turn");
        MeasuredHeightMemo memo;
        memo.beginPass();
        MeasuredHeightMemo::Gathering gathering;
        for (const Text& text : gathered)
            memo.gatherMissing(gathering, text);
        gathering.close();
        while (!gathering.isMeasured())
            gathering.measureFor(std::chrono::milliseconds(1));
        memo.takeGatheredHeights(gathering);
        // This time has passed by the time of each call, so a call ends as soon as it first checks
        // the clock.
        const auto past = std::chrono::steady_clock::now();
        // The result tells whether everything is filed. It must be false here, or the 1500 texts
        // went in at once and the shares were not tested.
        ASSERT_FALSE(memo.rememberGathered(gathering, past));
        EXPECT_TRUE(memo.find(gathered.front())) << "the first share is filed";
        EXPECT_FALSE(memo.find(gathered.back())) << "the last is not yet";
        int shares = 1;
        if (restAtOnce) {
            // Without a time limit the call files whatever the earlier share left over.
            memo.rememberGathered(gathering);
        } else {
            // The loop ends only because each call files something even though its time is already
            // up. The last call, which returns true, is not counted, so more than 2 shares mean at
            // least four calls in all.
            while (!memo.rememberGathered(gathering, past))
                ++shares;
            EXPECT_GT(shares, 2);
        }
        memo.endPass();
        // All 1500 entries were filed before the pass ended, so its end removes none, whichever
        // share they came in.
        EXPECT_EQ(memo.count(), gathered.size());
        for (size_t i = 0; i < gathered.size(); i += 23)
            EXPECT_EQ(memo.find(gathered[i]), heightForDrawing(gathered[i].measuredString(), 80, false, false)) << i;
        EXPECT_TRUE(memo.rememberGathered(gathering, past)) << "nothing is left to file";
    }
}

// Forgetting what a pass left once it has asked all it lays out, while the threads measure what it
// gathered: what it used stays, the widths of texts it lays out stay, what it left is gone at once,
// what it asks afterwards stays too, and filing the measured texts keeps them past the pass's end.
TEST(MeasuredHeightMemo, ForgettingBeforeFilingKeepsWhatThePassUsesGathersAndAsksAfterwards)
{
    MeasuredHeightMemo memo;
    const AttributedString kept = note(QStringLiteral("kept as it was"));
    const AttributedString dropped = note(QStringLiteral("dropped from the board"));
    const AttributedString widened = note(QStringLiteral("laid out at another width now"));
    const Text late = Text::attributed(note(QStringLiteral("asked once the threads have the rest")), 100, false);
    memo.beginPass();
    // The first pass leaves three heights at 100. The next pass will use one of them, abandon one,
    // and lay the third text out at another width.
    for (const AttributedString& text : {kept, dropped, widened})
        memo.height(Text::attributed(text, 100, false));
    memo.endPass();
    memo.drawingWidth(Text::attributed(widened, 0, false));
    memo.drawingWidth(Text::attributed(dropped, 0, false));

    std::vector<Text> gathered{Text::attributed(widened, 140, false)};
    for (int i = 0; i < 600; ++i)
        gathered.push_back(Text::attributed(note(QStringLiteral("gathered %1 ").arg(i) + sentence.left(i % 50)), 90, false));
    memo.beginPass();
    MeasuredHeightMemo::Gathering gathering;
    // The lookup marks the kept text as used; without it the forgetting below would drop it.
    ASSERT_TRUE(memo.find(Text::attributed(kept, 100, false)));
    std::vector<size_t> places;
    for (const Text& text : gathered)
        places.push_back(memo.gatherMissing(gathering, text));
    gathering.close();
    // This has to come after the last text is gathered: a text gathered later could not save its
    // drawing width from being forgotten.
    memo.forgetWhatThePassLeftBeforeFiling(gathering);
    // The gathered heights are not filed yet and do not count. The widened text's drawing width
    // stays all the same, because the gathering already holds that text.
    EXPECT_EQ(memo.count(), 2u) << "the text used and the width of a text laid out, at once";
    EXPECT_FALSE(memo.findDrawingWidth(Text::attributed(dropped, 0, false)));
    EXPECT_TRUE(memo.findDrawingWidth(Text::attributed(widened, 0, false)));
    // Asked while the gathered texts are still unfiled, this height is measured on its own and
    // must outlast both the filing and the end of the pass.
    const double lateHeight = memo.height(late);

    while (!gathering.isMeasured())
        gathering.measureFor(std::chrono::milliseconds(1));
    memo.takeGatheredHeights(gathering);
    // Filing comes before endPass(); heights filed after it would not be remembered.
    memo.rememberGathered(gathering);
    memo.endPass();
    EXPECT_TRUE(memo.find(Text::attributed(kept, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(dropped, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(widened, 100, false)));
    EXPECT_EQ(memo.find(late), lateHeight) << "asked after the forgetting, in the pass";
    for (size_t i = 0; i < gathered.size(); i += 29) {
        const double height = heightForDrawing(gathered[i].measuredString(), gathered[i].width, false, false);
        EXPECT_EQ(MeasuredHeightMemo::gatheredHeight(gathering, places[i]), height) << i;
        EXPECT_EQ(memo.find(gathered[i]), height) << i;
    }
    // The gathering holds 601 texts, so the count is 604: the kept height, one drawing width, the
    // late text and the 601 gathered heights.
    EXPECT_EQ(memo.count(), 2 + 1 + gathered.size()) << "kept, one width, the late text, the gathered heights";
}
