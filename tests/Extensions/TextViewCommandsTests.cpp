/*
 * Covers the alignment commands, the query for the alignment at the selection and the undoable
 * replacement of text, all run against a fake view that records what it was asked and told. An
 * alignment command works on the whole text, whatever is selected: it asks the view once, then
 * gives all paragraphs one style. The replacement asks too, and reports through its result whether
 * it went ahead. Undo names and steps are checked on calls made through the view's command().
 */
#include "Extensions/TextViewCommands.h"

#include "Extensions/FakeTextEditingView.h"
#include "Extensions/IndentedParagraphStyle.h"
#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::BeepCounter;
using tdrtest::FakeTextEditingView;
using tdrtest::indented;

namespace {

// "One\nTwo\nThree", each paragraph with its own indents.
AttributedString threeParagraphs()
{
    // The newline belongs to the paragraph it ends, so the three runs are 4, 4 and 5 characters
    // long, 13 in all.
    AttributedString text(QStringLiteral("One\n"), TextAttributes{.paragraphStyle = indented(10, 20)});
    text.append(AttributedString(QStringLiteral("Two\n"), TextAttributes{.paragraphStyle = indented(30, 40)}));
    text.append(AttributedString(QStringLiteral("Three"), TextAttributes{.paragraphStyle = indented(0, 5)}));
    return text;
}

TEST(TextViewAlignment, TheWholeTextTakesTheFirstParagraphsStyleWithTheNewAlignment)
{
    FakeTextEditingView view(threeParagraphs());
    // A copy taken before the command, used to compare letters, range and undone state.
    const AttributedString before = view.text;
    view.command([&] { alignNotesTextRight(view); });

    // The indents of the first paragraph, 10 and 20, replace 30 and 40 in the second and 0 and 5
    // in the third: more than the alignment changes there.
    const ParagraphStyle expected = indented(10, 20, NSTextAlignment::right);
    for (qsizetype index = 0; index < view.text.length(); ++index)
        EXPECT_EQ(view.text.attributes(index).paragraphStyle, expected) << index;
    EXPECT_EQ(view.text.string(), before.string());
    ASSERT_EQ(view.askedRanges.size(), 1u);
    // No selection was set, yet the single question spans all 13 characters.
    EXPECT_EQ(view.askedRanges[0], (NSRange{0, before.length()}));
    EXPECT_EQ(view.didChangeCount, 1);

    ASSERT_EQ(view.undoStack.size(), 1u);
    view.undo();
    EXPECT_EQ(view.text, before);
}

TEST(TextViewAlignment, ATextWithoutStylesGetsADefaultStyle)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("plain\ntext")));
    alignNotesTextJustified(view);
    ParagraphStyle expected;
    expected.alignment = NSTextAlignment::justified;
    EXPECT_EQ(view.text.attributes(0).paragraphStyle, expected);
    // Index 8 lies in the second line, which starts at 6, so the new style reaches past the
    // newline.
    EXPECT_EQ(view.text.attributes(8).paragraphStyle, expected);
}

TEST(TextViewAlignment, EachCommandNamesItsStep)
{
    // The expected names do not follow one pattern, so they are spelled out per command and
    // compared exactly.
    const struct {
        void (*command)(TextEditingView&);
        NSTextAlignment alignment;
        const char* name;
    } cases[] = {
        {alignNotesTextLeft, NSTextAlignment::left, "Align Note Left"},
        {alignNotesTextCenter, NSTextAlignment::center, "Center Text"},
        {alignNotesTextJustified, NSTextAlignment::justified, "Justify Text"},
        {alignNotesTextRight, NSTextAlignment::right, "Align Text Right"},
    };
    for (const auto& item : cases) {
        FakeTextEditingView view(AttributedString(QStringLiteral("text")));
        view.command([&] { item.command(view); });
        EXPECT_EQ(view.undoActionName(), QString::fromLatin1(item.name));
        EXPECT_EQ(view.text.attributes(2).paragraphStyle->alignment, item.alignment) << item.name;
    }
}

TEST(TextViewAlignment, RefusalsAndSilentStops)
{
    {
        BeepCounter beeps;
        // A view built without a text is empty and editable, which is the one combination here
        // that beeps.
        FakeTextEditingView view;
        alignNotesTextCenter(view);
        EXPECT_EQ(beeps.count(), 1) << "an editable empty text beeps";
        EXPECT_TRUE(view.askedRanges.empty());
    }
    {
        BeepCounter beeps;
        FakeTextEditingView view;
        // The text is just as empty as above; switching off editing alone turns the beep into a
        // silent stop after the question.
        view.editable = false;
        alignNotesTextCenter(view);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(view.askedRanges.size(), 1u) << "a view that is not editable is still asked";
        EXPECT_EQ(view.didChangeCount, 0);
    }
    {
        BeepCounter beeps;
        FakeTextEditingView view(threeParagraphs());
        // Refusing the change must leave no trace: text, indents and undo stack stay as they were,
        // and no beep sounds.
        view.refuses = [](NSRange) { return true; };
        view.command([&] { alignNotesTextLeft(view); });
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(view.text, threeParagraphs());
        EXPECT_TRUE(view.undoStack.empty());
    }
    {
        FakeTextEditingView view(AttributedString(QStringLiteral("text")));
        view.undoing = true;
        view.command([&] { alignNotesTextLeft(view); });
        EXPECT_EQ(view.undoActionName(), QString()) << "no name while undoing";
        // Undoing has to be switched off again, or it could account for the missing name below.
        // There the alignment is still applied, with no undo manager to take a name.
        view.undoing = false;
        view.undoManager = false;
        view.command([&] { alignNotesTextRight(view); });
        EXPECT_EQ(view.text.attributes(0).paragraphStyle->alignment, NSTextAlignment::right);
        EXPECT_EQ(view.undoActionName(), QString());
    }
}

TEST(TextViewAlignment, TheAlignmentAtTheSelection)
{
    // Only "a" has a paragraph style, centred; "b" and "c" have none and so give no answer of
    // their own.
    AttributedString text(QStringLiteral("a"), TextAttributes{.paragraphStyle = indented(0, 0, NSTextAlignment::center)});
    text.append(AttributedString(QStringLiteral("bc")));
    FakeTextEditingView view(text);

    view.selection = {NSRange{1, 0}};
    EXPECT_EQ(alignmentForSelection(view), NSTextAlignment::center) << "a caret reads the character before it";
    view.selection = {NSRange{0, 0}};
    EXPECT_EQ(alignmentForSelection(view), NSTextAlignment::natural) << "nothing before the start";
    view.selection = {NSRange{2, 1}};
    EXPECT_EQ(alignmentForSelection(view), NSTextAlignment::natural) << "a range reads its first character";
    // The first range starts at "c" and finds no style, so the second, starting at the centred
    // "a", decides.
    view.selection = {NSRange{2, 1}, NSRange{0, 2}};
    EXPECT_EQ(alignmentForSelection(view), NSTextAlignment::center) << "later ranges answer when earlier ones do not";

    // The selection is still the pair of ranges that gave center, so a result of right shows that
    // the typing attributes win.
    view.typing.paragraphStyle = indented(0, 0, NSTextAlignment::right);
    EXPECT_EQ(alignmentForSelection(view), NSTextAlignment::right) << "the typing attributes come first";
    view.typing = {};
    // With the typing attributes cleared, these ranges would give center again; a view that takes
    // no attribute changes gets natural instead.
    view.acceptsAttributeChanges = false;
    EXPECT_EQ(alignmentForSelection(view), NSTextAlignment::natural);
}

TEST(TextViewReplacement, ReplacesDeletesAndRespectsRefusal)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("Hello world")));
    // Characters 5 to 10 are " world" with its leading space. Passing no replacement deletes the
    // range.
    EXPECT_TRUE(undoableReplaceText(view, NSRange{5, 6}, std::nullopt));
    EXPECT_EQ(view.text.string(), QStringLiteral("Hello"));

    const TextAttributes red{.foregroundColor = Color::rgb(1, 0, 0)};
    // The inserted letter brings its own attributes rather than taking those of the "H" it
    // replaces.
    EXPECT_TRUE(undoableReplaceText(view, NSRange{0, 1}, AttributedString(QStringLiteral("J"), red)));
    EXPECT_EQ(view.text.string(), QStringLiteral("Jello"));
    EXPECT_EQ(view.text.attributes(0), red);

    view.refuses = [](NSRange) { return true; };
    EXPECT_FALSE(undoableReplaceText(view, NSRange{0, 5}, std::nullopt));
    EXPECT_EQ(view.text.string(), QStringLiteral("Jello"));

    // Changes are allowed again first, so that the false result can come only from the missing
    // storage.
    view.refuses = [](NSRange) { return false; };
    view.storage = false;
    EXPECT_FALSE(undoableReplaceText(view, NSRange{0, 5}, std::nullopt));
}

} // namespace
