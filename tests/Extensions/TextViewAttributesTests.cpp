/*
 * Exercises the strikethrough command and the two queries that report underline and strikethrough
 * at the selection, using a fake view whose text, selection and permissions are set directly. The
 * command decides per selected range, from the range's first character, whether to add or remove
 * the attribute. Calls wrapped in the view's command() are the ones whose undo name or undo step
 * is checked. The queries look at the typing attributes as well as at the text, and both they and
 * the command depend on the view accepting attribute changes.
 */
#include "Extensions/TextViewCommands.h"

#include "Extensions/FakeTextEditingView.h"
#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::BeepCounter;
using tdrtest::FakeTextEditingView;

namespace {

const TextAttributes struck{.strikethroughStyle = NSUnderlineStyle::single};

// Presence is what counts, not the value: a stored style of zero is also reported as struck.
bool isStruck(const FakeTextEditingView& view, qsizetype index)
{
    return view.text.attributes(index).strikethroughStyle.has_value();
}

TEST(TextViewStrikethrough, EachRangeTogglesByItsFirstCharacter)
{
    AttributedString text(QStringLiteral("ab"), struck);
    text.append(AttributedString(QStringLiteral("cdefgh")));
    FakeTextEditingView view(text);

    // The range is mixed, with indexes 0 and 1 struck and 2 and 3 not. The struck first character
    // decides for all four.
    view.selection = {NSRange{0, 4}};
    view.command([&] { strikethrough(view); });
    for (qsizetype index = 0; index < 4; ++index)
        EXPECT_FALSE(isStruck(view, index)) << "struck at its start: the whole range is cleared";
    EXPECT_EQ(view.undoActionName(), QStringLiteral("Strikethrough"));

    // The step above cleared index 0, so the same command now adds the line to 0 to 2 and leaves
    // index 3, just outside the range, alone.
    view.selection = {NSRange{0, 3}};
    view.command([&] { strikethrough(view); });
    EXPECT_EQ(view.text.attributes(1).strikethroughStyle, NSUnderlineStyle::single);
    EXPECT_FALSE(isStruck(view, 3));
}

TEST(TextViewStrikethrough, AStyleOfZeroCountsAsStruck)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("zero"), TextAttributes{.strikethroughStyle = 0}));
    view.selection = {NSRange{0, 4}};
    strikethrough(view);
    EXPECT_FALSE(isStruck(view, 0)) << "the attribute is removed, not set to a line";
    EXPECT_FALSE(isStruck(view, 3));
}

TEST(TextViewStrikethrough, SeveralRangesInvertOneByOneAndUndoTogether)
{
    AttributedString text(QStringLiteral("one "), struck);
    text.append(AttributedString(QStringLiteral("two")));
    FakeTextEditingView view(text);
    // The ranges cover "one" and "two". The space at index 3 is struck too but belongs to neither.
    view.selection = {NSRange{0, 3}, NSRange{4, 3}};
    view.command([&] { strikethrough(view); });
    EXPECT_FALSE(isStruck(view, 0));
    EXPECT_TRUE(isStruck(view, 4));
    // One change notice per range, yet a single undo step takes both back.
    EXPECT_EQ(view.didChangeCount, 2);
    ASSERT_EQ(view.undoStack.size(), 1u);
    view.undo();
    // The view was built from this text, which was not altered since, so equality covers the
    // attributes as well as the letters.
    EXPECT_EQ(view.text, text);
}

TEST(TextViewStrikethrough, ARefusedRangeStaysAndTheOthersToggle)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("one two")));
    view.selection = {NSRange{0, 3}, NSRange{4, 3}};
    // Turns down only the range that starts at 0, so the second one shows that the loop over
    // ranges goes on after a refusal.
    view.refuses = [](NSRange range) { return range.location == 0; };
    BeepCounter beeps;
    strikethrough(view);
    EXPECT_FALSE(isStruck(view, 0));
    EXPECT_TRUE(isStruck(view, 4));
    EXPECT_EQ(beeps.count(), 0);
}

TEST(TextViewStrikethrough, WorksWithoutAnUndoStack)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("text")));
    view.undoManager = false;
    view.selection = {NSRange{0, 4}};
    view.command([&] { strikethrough(view); });
    EXPECT_TRUE(isStruck(view, 0));
    EXPECT_EQ(view.undoActionName(), QString());
}

TEST(TextViewStrikethrough, Refusals)
{
    const struct {
        const char* why;
        std::function<void(FakeTextEditingView&)> set;
    } cases[] = {
        {"plain text", [](FakeTextEditingView& v) { v.richText = false; }},
        {"empty selection", [](FakeTextEditingView& v) { v.selection = {NSRange{1, 0}}; }},
        {"no attribute change", [](FakeTextEditingView& v) { v.acceptsAttributeChanges = false; }},
        {"no storage", [](FakeTextEditingView& v) { v.storage = false; }},
    };
    // A fresh view with a valid selection is broken in one way per case. The setter runs after the
    // selection is made, so that the empty selection case can replace it.
    for (const auto& item : cases) {
        FakeTextEditingView view(AttributedString(QStringLiteral("text")));
        view.selection = {NSRange{0, 4}};
        item.set(view);
        BeepCounter beeps;
        strikethrough(view);
        EXPECT_EQ(beeps.count(), 1) << item.why;
        EXPECT_FALSE(isStruck(view, 0)) << item.why;
    }
}

TEST(TextViewSelectionQueries, TypingAttributesThenTheFirstCharacterOfEachRange)
{
    AttributedString text(QStringLiteral("u"), TextAttributes{.underlineStyle = NSUnderlineStyle::single});
    text.append(AttributedString(QStringLiteral("nder"), struck));
    FakeTextEditingView view(text);

    view.selection = {NSRange{1, 0}};
    EXPECT_TRUE(selectionIsUnderlined(view)) << "a caret after an underlined first character";
    EXPECT_FALSE(selectionIsStruckthrough(view));
    view.selection = {NSRange{0, 0}};
    EXPECT_FALSE(selectionIsUnderlined(view));
    // Index 1 is the "n", struck but not underlined; the underlined "u" before it no longer
    // matters once the selection has a length.
    view.selection = {NSRange{1, 2}};
    EXPECT_FALSE(selectionIsUnderlined(view));
    EXPECT_TRUE(selectionIsStruckthrough(view));
    // The first range starts on a character without underline and the second on the underlined
    // "u": one matching range is enough.
    view.selection = {NSRange{1, 2}, NSRange{0, 1}};
    EXPECT_TRUE(selectionIsUnderlined(view));

    // A caret at 0 has no character before it, so the answer can come only from the typing
    // attributes.
    view.selection = {NSRange{0, 0}};
    view.typing.strikethroughStyle = 0;
    EXPECT_TRUE(selectionIsStruckthrough(view)) << "any value in the typing attributes counts";
    // Clearing the typing attributes leaves the caret case that was true at the top, so the false
    // result comes from the view not accepting attribute changes.
    view.typing = {};
    view.acceptsAttributeChanges = false;
    view.selection = {NSRange{1, 0}};
    EXPECT_FALSE(selectionIsUnderlined(view));
}

} // namespace
