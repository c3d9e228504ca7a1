/*
 * Checks attributed text against hand-worked ranges and against a slow model that keeps one
 * attribute set per UTF-16 code unit. Small builders make one-attribute sets, and runsOf flattens
 * a text into its runs so that a whole layout can be compared at once. Other tests look at
 * storage: copies, palette runs and texts made from one stored set share their data, so an edit
 * must not reach the other holders. The random editor starts once from an empty text and once from
 * a palette-built one.
 */
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringPrinting.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tdr;

namespace {

TextAttributes colored(double red)
{
    return TextAttributes{.foregroundColor = Color::rgb(red, 0, 0)};
}

TextAttributes underlined(int style = NSUnderlineStyle::single)
{
    return TextAttributes{.underlineStyle = style};
}

// Every stretch of the whole text with its attributes, in order.
std::vector<std::pair<NSRange, TextAttributes>> runsOf(const AttributedString& s)
{
    // Nothing is merged here, so equal neighbours show up as separate entries if the enumeration
    // reports them apart. The tests that count runs depend on this.
    std::vector<std::pair<NSRange, TextAttributes>> runs;
    s.enumerateAttributes(s.wholeRange(), [&runs](const TextAttributes& a, NSRange r, bool&) { runs.emplace_back(r, a); });
    return runs;
}

const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 code units

} // namespace

TEST(AttributedString, CountsUtf16CodeUnits)
{
    // The letter a takes index 0, the emoji indices 1 and 2, and b index 3.
    const AttributedString s(QStringLiteral("a") + emoji + QStringLiteral("b"), colored(1));
    EXPECT_EQ(s.length(), 4);
    EXPECT_EQ(s.wholeRange(), NSMakeRange(0, 4));
    EXPECT_TRUE(AttributedString().isEmpty());
    // The colour given to an empty text has no character to hold it, so index 0 is already outside
    // and yields an empty set.
    EXPECT_TRUE(AttributedString(QString(), colored(1)).attributes(0).isEmpty());

    AttributedString t = s;
    t.addAttributes(underlined(), NSMakeRange(1, 2)); // exactly the emoji
    EXPECT_EQ(t.attributedSubstring(NSMakeRange(1, 2)).string(), emoji);
    NSRange effective;
    // Index 2 is the second half of the surrogate pair. Lookup goes by code unit and still reports
    // the whole run from 1.
    EXPECT_EQ(t.attributes(2, &effective).underlineStyle, 1);
    EXPECT_EQ(effective, NSMakeRange(1, 2));
    EXPECT_FALSE(t.attributes(3).underlineStyle.has_value());
}

TEST(AttributedString, AttributesAtAnIndexAndTheirRanges)
{
    // The two edits below leave five runs: [0,2) plain, [2,4) red, [4,6) red and underlined, [6,8)
    // red, [8,10) plain. The expected ranges follow from these.
    AttributedString s(QStringLiteral("0123456789"));
    s.addAttributes(colored(1), NSMakeRange(2, 6));
    s.addAttributes(underlined(), NSMakeRange(4, 2));

    NSRange r;
    EXPECT_TRUE(s.attributes(0, &r).isEmpty());
    EXPECT_EQ(r, NSMakeRange(0, 2));
    EXPECT_EQ(s.attributes(3, &r), colored(1));
    EXPECT_EQ(r, NSMakeRange(2, 2));
    // The limit clips the reported range: the run [4,6) within [5,8) leaves index 5 alone.
    s.attributes(5, &r, NSMakeRange(5, 3));
    EXPECT_EQ(r, NSMakeRange(5, 1));

    // One attribute reaches over runs that differ in others.
    EXPECT_EQ(s.attribute(AttributeName::foregroundColor, 5, &r).foregroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(r, NSMakeRange(2, 6));
    EXPECT_FALSE(s.attribute(AttributeName::foregroundColor, 5).underlineStyle.has_value()); // only the asked one
    // The red stretch [2,8) sticks out of the limit [3,7) on both sides, so the limit itself comes
    // back.
    s.attribute(AttributeName::foregroundColor, 5, &r, NSMakeRange(3, 4));
    EXPECT_EQ(r, NSMakeRange(3, 4));
    // Lacking the attribute counts as a value too: [0,2) and [2,4) differ in colour but both have
    // no underline, so they form one stretch.
    s.attribute(AttributeName::underlineStyle, 0, &r); // absent over several runs
    EXPECT_EQ(r, NSMakeRange(0, 4));

    // Outside the text: nothing.
    EXPECT_TRUE(s.attributes(10, &r).isEmpty());
    EXPECT_TRUE(r.isNotFound());
    EXPECT_TRUE(s.attribute(AttributeName::font, -1, &r).isEmpty());
}

TEST(AttributedString, EnumeratesLongestStretchesOfOneAttribute)
{
    AttributedString s(QStringLiteral("0123456789"));
    s.addAttributes(colored(1), NSMakeRange(2, 6));
    s.addAttributes(underlined(), NSMakeRange(4, 2));

    std::vector<NSRange> ranges;
    std::vector<bool> present;
    // The range [1,9) cuts into the plain ends, leaving one index on each side of the red stretch.
    // The underline on [4,6) must not split that stretch, since only the colour is compared.
    s.enumerateAttribute(AttributeName::foregroundColor, NSMakeRange(1, 8), [&](const TextAttributes& v, NSRange r, bool&) {
        ranges.push_back(r);
        present.push_back(v.foregroundColor.has_value());
    });
    EXPECT_EQ(ranges, (std::vector<NSRange>{{1, 1}, {2, 6}, {8, 1}}));
    EXPECT_EQ(present, (std::vector<bool>{false, true, false}));

    int calls = 0;
    // Without the stop there would be three stretches: [0,4), [4,6) and [6,10).
    s.enumerateAttribute(AttributeName::underlineStyle, s.wholeRange(), [&calls](const TextAttributes&, NSRange, bool& stop) {
        ++calls;
        stop = true;
    });
    EXPECT_EQ(calls, 1);
    // Neither an empty range nor one past the end reaches the callback, so the counter keeps its
    // value from above.
    s.enumerateAttribute(AttributeName::font, NSMakeRange(3, 0), [&calls](const TextAttributes&, NSRange, bool&) { ++calls; });
    s.enumerateAttribute(AttributeName::font, NSMakeRange(20, 5), [&calls](const TextAttributes&, NSRange, bool&) { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(AttributedString, EqualNeighboursCoalesce)
{
    AttributedString s(QStringLiteral("abcdef"));
    s.addAttributes(colored(1), NSMakeRange(0, 2));
    s.addAttributes(colored(1), NSMakeRange(2, 2));
    // The two red edits were made separately, yet they join into [0,4), with the plain [4,6)
    // behind them.
    EXPECT_EQ(runsOf(s).size(), 2u);
    s.removeAttribute(AttributeName::foregroundColor, NSMakeRange(0, 4));
    EXPECT_EQ(runsOf(s).size(), 1u);
    EXPECT_EQ(s, AttributedString(QStringLiteral("abcdef")));

    s.setAttributes(underlined(), NSMakeRange(1, 1));
    s.setAttributes(underlined(), NSMakeRange(3, 1));
    // The gap is filled last, so the new run has to join with its left and right neighbours in one
    // edit. That leaves [0,1), [1,4) and [4,6).
    s.setAttributes(underlined(), NSMakeRange(2, 1));
    EXPECT_EQ(runsOf(s).size(), 3u);
    NSRange r;
    s.attributes(2, &r);
    EXPECT_EQ(r, NSMakeRange(1, 3));
}

TEST(AttributedString, AddMergesSetReplacesRemoveTakesOne)
{
    AttributedString s(QStringLiteral("abcd"), colored(1));
    s.addAttributes(underlined(2), NSMakeRange(1, 2));
    TextAttributes both = colored(1);
    both.underlineStyle = 2;
    EXPECT_EQ(s.attributes(1), both);

    // Before this, b and c hold both attributes and d only the colour. Setting replaces everything
    // on c and d, so the later removal of the underline leaves them with nothing, while a and b
    // keep their red.
    s.setAttributes(underlined(0), NSMakeRange(2, 2));
    EXPECT_EQ(s.attributes(3), underlined(0)); // the colour is gone, a 0 style is present

    s.removeAttribute(AttributeName::underlineStyle, s.wholeRange());
    EXPECT_EQ(s.attributes(1), colored(1));
    EXPECT_TRUE(s.attributes(3).isEmpty());

    // Ranges reaching past the end are clipped; ranges outside change nothing.
    s.addAttributes(underlined(), NSMakeRange(3, 100));
    EXPECT_EQ(s.attributes(3).underlineStyle, 1);
    const AttributedString before = s;
    // Four ranges that must be refused: a start past the end, a negative start, the not-found
    // range and a negative length. The range at -1 with length 3 would cover indices 0 and 1 if it
    // were clipped, but it is dropped as a whole.
    s.addAttributes(underlined(9), NSMakeRange(5, 1));
    s.addAttributes(underlined(9), NSMakeRange(-1, 3));
    s.addAttributes(underlined(9), notFoundRange());
    s.addAttributes(underlined(9), NSMakeRange(1, -1));
    EXPECT_EQ(s, before);
}

TEST(AttributedString, ReplacedCharactersInheritAttributes)
{
    struct Case {
        NSRange range;
        const char* expected;
        // Dereferenced for every case in the loop, so a new case needs a value here.
        std::optional<double> red; // colour of the new characters
    };
    // "ab" red 0.25, "cd" red 0.5.
    const Case cases[] = {
        {{1, 2}, "aXYd", 0.25}, // first replaced character
        {{2, 0}, "abXYcd", 0.25}, // inserting: the character before
        {{0, 0}, "XYabcd", 0.25}, // at the start: the character after
        {{4, 0}, "abcdXY", 0.5}, // at the end: the last character
        {{2, 2}, "abXY", 0.5},
    };
    for (const Case& c : cases) {
        AttributedString s(QStringLiteral("ab"), colored(0.25));
        s.append(AttributedString(QStringLiteral("cd"), colored(0.5)));
        s.replaceCharacters(c.range, QStringLiteral("XY"));
        EXPECT_EQ(s.string(), QString::fromLatin1(c.expected));
        // X occurs only in the new text, so its index is where the replacement begins. The
        // character after it is checked as well, because both must inherit the same set.
        const qsizetype at = s.string().indexOf(QLatin1Char('X'));
        EXPECT_EQ(s.attributes(at).foregroundColor, Color::rgb(*c.red, 0, 0)) << c.expected;
        EXPECT_EQ(s.attributes(at + 1), s.attributes(at));
    }
    // With no character to inherit from, the new text gets no attributes.
    AttributedString empty;
    empty.replaceCharacters(NSMakeRange(0, 0), QStringLiteral("new"));
    EXPECT_EQ(empty, AttributedString(QStringLiteral("new")));
    empty.replaceCharacters(NSMakeRange(7, 0), QStringLiteral("lost")); // beyond the end: nothing
    EXPECT_EQ(empty.string(), QStringLiteral("new"));
}

TEST(AttributedString, ReplaceInsertAppendAndDeleteWithAttributedText)
{
    AttributedString s(QStringLiteral("hello world"));
    s.replaceCharacters(NSMakeRange(6, 5), AttributedString(QStringLiteral("there"), underlined()));
    EXPECT_EQ(s.string(), QStringLiteral("hello there"));
    NSRange r;
    EXPECT_EQ(s.attributes(8, &r), underlined());
    EXPECT_EQ(r, NSMakeRange(6, 5));

    s.insert(0, AttributedString(emoji, colored(1)));
    EXPECT_EQ(s.attributes(9, &r), underlined());
    EXPECT_EQ(r, NSMakeRange(8, 5)); // shifted by two code units
    s.deleteCharacters(NSMakeRange(0, 2));
    EXPECT_EQ(s.string(), QStringLiteral("hello there"));
    EXPECT_TRUE(s.attributes(0).isEmpty());

    // The argument is the object being changed, so its text and runs must survive their own
    // growth. Eleven code units become 22, and the second underlined word starts at 11 + 6 = 17.
    s.append(s); // appending itself
    EXPECT_EQ(s.string(), QStringLiteral("hello therehello there"));
    EXPECT_EQ(s.attributes(17, &r), underlined());
    EXPECT_EQ(r, NSMakeRange(17, 5));
    s.deleteCharacters(NSMakeRange(11, 100));
    EXPECT_EQ(s.attributedSubstring(NSMakeRange(6, 5)), AttributedString(QStringLiteral("there"), underlined()));

    // A substring keeps the runs it cuts through, with positions of its own.
    const AttributedString cut = s.attributedSubstring(NSMakeRange(4, 4));
    // The cut takes indices 4 to 7, two plain and two underlined. The underlined run began at 6 in
    // the source and begins at 6 - 4 = 2 here.
    EXPECT_EQ(cut.string(), QStringLiteral("o th"));
    EXPECT_TRUE(cut.attributes(1).isEmpty());
    EXPECT_EQ(cut.attributes(2, &r), underlined());
    EXPECT_EQ(r, NSMakeRange(2, 2));
    EXPECT_TRUE(s.attributedSubstring(NSMakeRange(30, 2)).isEmpty());
}

TEST(AttributedString, CopiesShareUntilChanged)
{
    AttributedString a(QStringLiteral("text"), colored(1));
    AttributedString b = a;
    EXPECT_TRUE(b.isSharedWith(a));
    // The first write separates b from a. If it changed the shared data in place, a would show the
    // underline too.
    b.addAttributes(underlined(), NSMakeRange(0, 1));
    EXPECT_FALSE(b.isSharedWith(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.attributes(0), colored(1));
    b.removeAttribute(AttributeName::underlineStyle, b.wholeRange());
    EXPECT_EQ(a, b); // equal by content, not by sharing
    EXPECT_NE(a, AttributedString(QStringLiteral("text")));
    EXPECT_NE(a, AttributedString(QStringLiteral("texts"), colored(1)));
}

namespace {

// Random edits of `s` against a model that keeps one attribute set per code unit, starting from
// the text `modelText` with the attributes `model`.
void editAgainstAPerCharacterModel(AttributedString s, QString modelText, std::vector<TextAttributes> model)
{
    // The fixed seed makes each run repeat the same edits, so a reported step can be reached
    // again. Adding, removing or reordering a draw changes every edit after it.
    unsigned seed = 7;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after short periods, so the upper ones are
        // used. The bound must not be 0, as it is the divisor.
        return qsizetype((seed >> 16) % bound);
    };
    // The empty set and the 0 style are here on purpose: merging the first must change nothing,
    // and the second must count as present.
    const TextAttributes palette[] = {{}, colored(1), colored(0.5), underlined(), underlined(0)};
    for (int step = 0; step < 2000; ++step) {
        const qsizetype length = modelText.size();
        // Gives -1 up to and including length. Only -1 is outside, since length itself is a valid
        // place to insert.
        const qsizetype location = next(unsigned(length + 2)) - 1; // sometimes outside
        const qsizetype rangeLength = next(6);
        const NSRange range{location, rangeLength};
        const bool inText = location >= 0 && location <= length;
        // Clips the range as the string is expected to. For a length of 10, location 8 and
        // rangeLength 5 give end 10, so two units are edited.
        const qsizetype end = inText ? std::min(length, location + rangeLength) : 0;
        const TextAttributes& value = palette[next(5)];
        switch (next(5)) {
        case 0:
            s.addAttributes(value, range);
            for (qsizetype i = location; inText && i < end; ++i)
                model[size_t(i)].merge(value);
            break;
        case 1:
            s.setAttributes(value, range);
            for (qsizetype i = location; inText && i < end; ++i)
                model[size_t(i)] = value;
            break;
        case 2:
            s.removeAttribute(AttributeName::underlineStyle, range);
            for (qsizetype i = location; inText && i < end; ++i)
                model[size_t(i)].remove(AttributeName::underlineStyle);
            break;
        case 3: {
            const QString text = QString(QLatin1Char(char('a' + next(26)))).repeated(int(next(3)));
            // The text may be empty, which turns this into a plain deletion.
            s.replaceCharacters(range, AttributedString(text, value));
            if (inText) {
                modelText.replace(location, end - location, text);
                // Erasing and inserting at the same place as in modelText keeps one attribute set
                // per code unit. Every later index into the model relies on the two sizes being
                // equal.
                model.erase(model.begin() + location, model.begin() + end);
                model.insert(model.begin() + location, size_t(text.size()), value);
            }
            break;
        }
        default: {
            const QString text = QStringLiteral("xy").left(int(next(3)));
            if (inText && !text.isEmpty()) {
                // Picks the character whose attributes new text inherits: the first replaced one,
                // else the one before, else the one at the start. Inserting at 3 reads index 2,
                // and inserting at 0 reads index 0. In an empty text the index is not below
                // length, so the result is an empty set.
                const qsizetype source = end > location ? location : (location > 0 ? location - 1 : 0);
                // Copied before the erase, which may remove the very element it comes from.
                const TextAttributes inherited = source < length ? model[size_t(source)] : TextAttributes{};
                modelText.replace(location, end - location, text);
                model.erase(model.begin() + location, model.begin() + end);
                model.insert(model.begin() + location, size_t(text.size()), inherited);
            } else if (inText) {
                modelText.remove(location, end - location);
                model.erase(model.begin() + location, model.begin() + end);
            }
            // Called for outside ranges too. The model is then untouched, so the comparison below
            // shows that the string ignored the edit.
            s.replaceCharacters(range, text);
        }
        }
        ASSERT_EQ(s.string(), modelText) << "step " << step;
        for (qsizetype i = 0; i < modelText.size(); ++i)
            ASSERT_EQ(s.attributes(i), model[size_t(i)]) << "step " << step << " index " << i;
        const auto runs = runsOf(s);
        // Comparing characters alone would not notice a run split into equal halves, so
        // neighbouring runs are compared as well.
        for (size_t i = 1; i < runs.size(); ++i)
            ASSERT_NE(runs[i - 1].second, runs[i].second) << "uncoalesced runs at step " << step;
        // An empty text has no index to ask for, and next would divide by 0.
        if (modelText.isEmpty())
            continue;
        // The longest stretch of one attribute around an index, within a limit.
        const qsizetype index = next(unsigned(modelText.size()));
        // The limit reaches up to three units to either side of index and always contains it. With
        // index 5 and draws of 2 and 1 it starts at 3 and ends before 7, a length of 4, if the
        // text is that long.
        const qsizetype from = std::max<qsizetype>(0, index - next(4));
        const NSRange limit{from, std::min<qsizetype>(modelText.size(), index + 1 + next(4)) - from};
        const AttributeName name = next(2) ? AttributeName::foregroundColor : AttributeName::underlineStyle;
        // Finds the expected stretch the slow way, walking outwards from index while the neighbour
        // has the same value for this one attribute.
        qsizetype first = index, last = index;
        while (first > limit.location && model[size_t(first - 1)].sameValue(name, model[size_t(index)]))
            --first;
        while (last + 1 < limit.max() && model[size_t(last + 1)].sameValue(name, model[size_t(index)]))
            ++last;
        NSRange stretch;
        ASSERT_EQ(s.attribute(name, index, &stretch, limit), model[size_t(index)].only(name));
        ASSERT_EQ(stretch, NSMakeRange(first, last - first + 1)) << "step " << step;
    }
}

} // namespace

TEST(AttributedString, AgreesWithAPerCharacterModel)
{
    editAgainstAPerCharacterModel(AttributedString(), QString(), {});
}

// Runs built from a palette share their attribute sets: an edit of some of them must leave the
// others, and copies taken before, as they were.
TEST(AttributedString, RunsSharingAttributesAgreeWithAPerCharacterModel)
{
    const std::vector<TextAttributes> palette = {colored(1), underlined(), TextAttributes{}};
    std::vector<AttributedString::PaletteRun> runs;
    QString text;
    std::vector<TextAttributes> model;
    // Neighbouring runs use different palette entries, so none coalesce and all 40 remain. Pieces
    // are 1 to 4 units long, and each entry serves 13 or 14 runs.
    for (int run = 0; run < 40; ++run) {
        runs.push_back({text.size(), size_t(run % 3)});
        const QString piece = QString(QLatin1Char(char('a' + run % 26))).repeated(1 + run % 4);
        text += piece;
        model.insert(model.end(), size_t(piece.size()), palette[size_t(run % 3)]);
    }
    const AttributedString built(text, palette, runs);
    const AttributedString copy = built;
    // The string is passed by value, so the edits work on a copy that starts out sharing with
    // built. An edit written into a shared set would show up in copy, which is compared with the
    // untouched model below.
    editAgainstAPerCharacterModel(built, text, model);
    EXPECT_TRUE(copy.isSharedWith(built));
    for (qsizetype index = 0; index < text.size(); ++index)
        ASSERT_EQ(copy.attributes(index), model[size_t(index)]) << index;
}

// An edit that meets more attribute sets than it keeps at hand edits each of them all the same.
TEST(AttributedString, AnEditMeetingManyAttributeSetsEditsEveryRun)
{
    // The counts lie just around 16 and well above it, and the result must not depend on them.
    for (const int sets : {1, 15, 16, 17, 40}) {
        std::vector<TextAttributes> palette;
        // Yields distinct colours strictly between 0 and 1, so two sets can't be mistaken for each
        // other: 15 sets give 1/16 to 15/16.
        for (int k = 0; k < sets; ++k)
            palette.push_back(colored(double(k + 1) / double(sets + 1)));
        std::vector<AttributedString::PaletteRun> runs;
        QString text;
        for (int run = 0; run < 2 * sets; ++run) { // every set in two runs
            runs.push_back({text.size(), size_t(run % sets)});
            text += QStringLiteral("ab");
        }
        AttributedString s(text, palette, runs);
        // Leaves out the first and last code unit, so the outer runs have to be split while those
        // between are edited whole.
        s.addAttributes(underlined(), NSMakeRange(1, text.size() - 2));
        for (qsizetype index = 0; index < text.size(); ++index) {
            // Two units per run, then around the palette: with 16 sets, index 37 lies in run 18
            // and uses entry 2.
            TextAttributes expected = palette[size_t(index / 2 % sets)];
            if (index > 0 && index < text.size() - 1)
                expected.merge(underlined());
            ASSERT_EQ(s.attributes(index), expected) << sets << " sets, index " << index;
        }
    }
}

TEST(AttributedString, BuiltFromAPaletteRunByRun)
{
    const QString text = QStringLiteral("aabbccdd");
    // The first and last entries are equal in content but separate, to show that runs are joined
    // by value and not by palette index.
    const std::vector<TextAttributes> palette = {colored(1), underlined(), colored(1)};
    using Runs = std::vector<AttributedString::PaletteRun>;
    using Expected = std::vector<std::pair<NSRange, TextAttributes>>;
    // A run gives its start and a palette index, and reaches to the next accepted start or the end
    // of the text. In the out-of-order case the second 4 only repeats a start, and 8 is already
    // the end of the text, so both are dropped like the step back to 2.
    const struct {
        const char* what;
        Runs runs;
        Expected expected;
    } cases[] = {
        {"equal neighbours coalesce, also from different entries", {{0, 0}, {2, 1}, {4, 0}, {6, 2}},
         {{NSMakeRange(0, 2), colored(1)}, {NSMakeRange(2, 2), underlined()}, {NSMakeRange(4, 4), colored(1)}}},
        {"the first run starts at 0", {{3, 1}, {6, 0}},
         {{NSMakeRange(0, 6), underlined()}, {NSMakeRange(6, 2), colored(1)}}},
        {"runs out of order or past the end are left out", {{0, 1}, {4, 0}, {2, 0}, {4, 1}, {8, 0}, {30, 0}},
         {{NSMakeRange(0, 4), underlined()}, {NSMakeRange(4, 4), colored(1)}}},
        {"an index outside the palette is no attributes", {{0, 0}, {2, 7}},
         {{NSMakeRange(0, 2), colored(1)}, {NSMakeRange(2, 6), TextAttributes{}}}},
        {"no runs is no attributes", {}, {{NSMakeRange(0, 8), TextAttributes{}}}},
    };
    for (const auto& testCase : cases) {
        const AttributedString s(text, palette, testCase.runs);
        EXPECT_EQ(s.string(), text) << testCase.what;
        EXPECT_EQ(runsOf(s), testCase.expected) << testCase.what;
    }
    EXPECT_TRUE(AttributedString(QString(), palette, {{0, 0}}).isEmpty());
    EXPECT_EQ(AttributedString(text, palette, {{0, 0}}), AttributedString(text, colored(1)));
}

TEST(AttributedString, TextsMadeFromOneStoredSetShareIt)
{
    const SharedTextAttributes set = std::make_shared<const TextAttributes>(colored(1));
    AttributedString first(QStringLiteral("one"), set);
    const AttributedString second(QStringLiteral("two"), set);
    // Compares addresses, not contents: both texts must hold the very object passed in, not an
    // equal copy.
    EXPECT_EQ(first.storedAttributes(0), set.get());
    EXPECT_EQ(second.storedAttributes(2), set.get());
    EXPECT_EQ(first.attributes(1), colored(1));

    // Changing one text's attributes gives it a set of its own; the shared one stays as it was.
    first.addAttributes(underlined(), NSMakeRange(0, 1));
    // The edit splits the run. Index 0 gets a new set, while the rest still points to the shared
    // one.
    EXPECT_NE(first.storedAttributes(0), set.get());
    EXPECT_EQ(first.storedAttributes(1), set.get());
    EXPECT_EQ(*set, colored(1));
    EXPECT_EQ(second.attributes(0), colored(1));

    EXPECT_EQ(first.storedAttributes(3), nullptr);
    EXPECT_EQ(first.storedAttributes(-1), nullptr);
    // A null set is accepted and means no attributes.
    EXPECT_TRUE(AttributedString(QStringLiteral("x"), SharedTextAttributes()).attributes(0).isEmpty());
    EXPECT_TRUE(AttributedString(QString(), set).isEmpty());
}
