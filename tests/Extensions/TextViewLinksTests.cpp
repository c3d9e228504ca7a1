/*
 * Runs the link commands of a text view against a fake view: making, opening, copying, removing
 * and editing links. A test sets the fake's text, selection and permission flags, calls one
 * command, then reads the outcome from the text's attributes, the beep count, the recorded
 * addresses or the undo stack. Changes whose undo is checked run inside the view's command(),
 * after which the step's name can be read and undo() called. Two rules recur: a link counts when
 * it is held as a QUrl and not when it is held as text, and the selection's first character
 * decides which link is meant.
 */
#include "Extensions/TextViewCommands.h"

#include "Extensions/FakeTextEditingView.h"
#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::BeepCounter;
using tdrtest::FakeTextEditingView;

namespace {

// The link goes in as a QUrl, the one form that urlAt reports. Tests that need a link held as text
// build the attributes by hand with a QString.
TextAttributes linkedTo(const QString& address)
{
    return TextAttributes{.link = QUrl(address)};
}

// Gives none in two cases: no link at the index, or a link held as text. A test that must prove
// the attribute is gone therefore reads attributes(index).link itself.
std::optional<QUrl> urlAt(const FakeTextEditingView& view, qsizetype index)
{
    const std::optional<TextLink> link = view.text.attributes(index).link;
    if (!link || !std::holds_alternative<QUrl>(*link))
        return std::nullopt;
    return std::get<QUrl>(*link);
}

// Stands in for the system's way of opening an address: it records each one in order, so a test
// can check both what was opened and that nothing was.
struct Opened {
    std::vector<QUrl> urls;
    LinkOpener opener()
    {
        // The lambda keeps a pointer to this object, so the Opened must stay alive and in place
        // for as long as the opener may be called.
        return [this](const QUrl& url) { urls.push_back(url); };
    }
};

TEST(TextViewLinks, TextThatIsNotOneWholeAddressBeeps)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("see https://example.com")));
    view.selection = {NSRange{0, view.text.length()}};
    BeepCounter beeps;
    Opened opened;
    // Neither command picks the address out of the longer text. Each beeps once, which makes the
    // two counted below.
    openSelectedTextAsLinkFromContextualMenu(view, opened.opener());
    makeSelectedTextLinkFromContextualMenu(view);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(opened.urls.empty());
    // Index 5 lies inside the address part, which starts at 4 after "see ", so this also rules out
    // a link on just that part.
    EXPECT_FALSE(urlAt(view, 5));
}

TEST(TextViewLinks, AHostWithoutASchemeIsLinkedAsWritten)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("example.com")));
    // 11 is the full length of "example.com"; the selection has to be the whole address.
    view.selection = {NSRange{0, 11}};
    view.command([&] { makeSelectedTextLinkFromContextualMenu(view); });
    // Stops here if no link was made, since the next lines dereference the optional.
    ASSERT_TRUE(urlAt(view, 0));
    EXPECT_EQ(urlAt(view, 0)->toString(), QStringLiteral("example.com"));
    EXPECT_TRUE(urlAt(view, 0)->scheme().isEmpty());
    EXPECT_EQ(view.undoActionName(), QStringLiteral("Make Link"));

    // Opening follows the same rule as linking: the text is handed on as written, with no scheme
    // put in front.
    Opened opened;
    openSelectedTextAsLinkFromContextualMenu(view, opened.opener());
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0].toString(), QStringLiteral("example.com"));
}

TEST(TextViewLinks, MakeLinkReplacesAnAddressAndUndoRestoresIt)
{
    const AttributedString text(QStringLiteral("www.example.org"), linkedTo(QStringLiteral("https://old.example")));
    FakeTextEditingView view(text);
    // The selected text, not the link it already carries, supplies the new address.
    view.selection = {NSRange{0, text.length()}};
    view.command([&] { makeSelectedTextLinkFromContextualMenu(view); });
    EXPECT_EQ(urlAt(view, 3)->toString(), QStringLiteral("www.example.org"));
    view.undo();
    // Undo has to bring back the earlier address; merely taking the new link off would leave none
    // here.
    EXPECT_EQ(urlAt(view, 3)->toString(), QStringLiteral("https://old.example"));
}

// Three obstacles in turn on one view: an empty selection, no undo manager, and a view that
// refuses the change. None of them beeps, unlike text that is not an address, and unlike unlink,
// which beeps when it can't act.
TEST(TextViewLinks, MakeLinkStopsSilentlyWithoutSelectionOrUndoStack)
{
    BeepCounter beeps;
    FakeTextEditingView view(AttributedString(QStringLiteral("example.com")));
    view.selection = {NSRange{0, 0}};
    makeSelectedTextLinkFromContextualMenu(view);
    view.selection = {NSRange{0, 11}};
    view.undoManager = false;
    makeSelectedTextLinkFromContextualMenu(view);
    // Switched back on so that the refusal set next is the only obstacle left.
    view.undoManager = true;
    view.refuses = [](NSRange) { return true; };
    makeSelectedTextLinkFromContextualMenu(view);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(urlAt(view, 0));
}

TEST(TextViewLinks, UnlinkRemovesEveryLinkRunInOneStep)
{
    // The text is "a and b and c": three separate link runs with plain text between them, one of
    // them a mailto address.
    AttributedString text(QStringLiteral("a"), linkedTo(QStringLiteral("https://a.example")));
    text.append(AttributedString(QStringLiteral(" and ")));
    text.append(AttributedString(QStringLiteral("b"), linkedTo(QStringLiteral("https://b.example"))));
    text.append(AttributedString(QStringLiteral(" and ")));
    text.append(AttributedString(QStringLiteral("c"), linkedTo(QStringLiteral("mailto:c@example.com"))));
    FakeTextEditingView view(text);
    view.selection = {NSRange{0, text.length()}};
    view.command([&] { unlink(view); });
    // Reads the attribute directly rather than through urlAt, which would also give none for a
    // link held as text.
    for (qsizetype index = 0; index < text.length(); ++index)
        EXPECT_FALSE(view.text.attributes(index).link.has_value()) << index;
    // Three runs were changed, yet one step is on the stack, so a single undo must bring back all
    // three.
    ASSERT_EQ(view.undoStack.size(), 1u);
    EXPECT_EQ(view.undoActionName(), QStringLiteral("Unlink"));
    view.undo();
    // Compares characters and attributes together, so each run must get its own address back.
    EXPECT_EQ(view.text, text);
}

TEST(TextViewLinks, UnlinkSkipsEmptyRangesAndRefuses)
{
    const AttributedString text(QStringLiteral("linked"), linkedTo(QStringLiteral("https://example.com")));
    {
        FakeTextEditingView view(text);
        // The second range is empty. It is passed over without the view being asked about it, and
        // the character at 4 keeps its link, while the range 0..1 is handled as usual.
        view.selection = {NSRange{0, 2}, NSRange{4, 0}};
        unlink(view);
        EXPECT_EQ(view.askedRanges, (std::vector<NSRange>{NSRange{0, 2}}));
        EXPECT_TRUE(urlAt(view, 4));
    }
    // Each case spoils one condition of a view that could otherwise be unlinked, so the beep can
    // be put down to that condition.
    const struct {
        const char* why;
        std::function<void(FakeTextEditingView&)> set;
    } cases[] = {
        {"plain text", [](FakeTextEditingView& v) { v.richText = false; }},
        {"empty selection", [](FakeTextEditingView& v) { v.selection = {NSRange{2, 0}}; }},
        {"no attribute change", [](FakeTextEditingView& v) { v.acceptsAttributeChanges = false; }},
        {"no undo stack", [](FakeTextEditingView& v) { v.undoManager = false; }},
        {"no storage", [](FakeTextEditingView& v) { v.storage = false; }},
    };
    for (const auto& item : cases) {
        FakeTextEditingView view(text);
        view.selection = {NSRange{0, 6}};
        // Runs after the full selection is set, because the "empty selection" case overwrites it.
        item.set(view);
        // A new counter for each case keeps the expected count at 1 instead of adding up over the
        // loop.
        BeepCounter beeps;
        unlink(view);
        EXPECT_EQ(beeps.count(), 1) << item.why;
        EXPECT_TRUE(urlAt(view, 0)) << item.why;
    }
}

TEST(TextViewLinks, OpeningTheLinkAtTheSelectionsStart)
{
    AttributedString text(QStringLiteral("go"), linkedTo(QStringLiteral("https://example.com")));
    // This link is a QString, so it looks like a link in the attributes but must not be opened.
    text.append(AttributedString(QStringLiteral(" text"), TextAttributes{.link = QStringLiteral("https://as.text")}));
    FakeTextEditingView view(text);
    Opened opened;
    BeepCounter beeps;

    view.selection = {NSRange{1, 0}};
    openSelectedLinkFromContextualMenu(view, opened.opener());
    EXPECT_TRUE(opened.urls.empty()) << "a caret on a link does nothing";
    EXPECT_EQ(beeps.count(), 0);

    // Covers 1..3: it starts on the "o" of the link and runs on into the other text. The link
    // under the first character is opened all the same.
    view.selection = {NSRange{1, 3}};
    openSelectedLinkFromContextualMenu(view, opened.opener());
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("https://example.com")));

    // Starts at 3, inside the run whose link is held as text. That beeps, and the list keeps the
    // one address opened before.
    view.selection = {NSRange{3, 2}};
    openSelectedLinkFromContextualMenu(view, opened.opener());
    EXPECT_EQ(beeps.count(), 1) << "a link held as text is no link";
    EXPECT_EQ(opened.urls.size(), 1u);
}

TEST(TextViewLinks, CopyLinkWithTheWholeLinkSelected)
{
    const AttributedString text(QStringLiteral("Example"), linkedTo(QStringLiteral("https://example.com/a")));
    FakeTextEditingView view(text);
    view.selection = {NSRange{0, text.length()}};
    const std::optional<LinkCopy> copy = linkCopy(view);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->link, QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(copy->richText, text);
    // With a link found, the plain text form is the address and not the visible word "Example".
    EXPECT_EQ(copy->plainTextFlavour(), QStringLiteral("https://example.com/a"));
}

TEST(TextViewLinks, CopyLinkStartingOnPlainTextHasNoLink)
{
    AttributedString text(QStringLiteral("read "));
    text.append(AttributedString(QStringLiteral("this"), linkedTo(QStringLiteral("https://example.com"))));
    FakeTextEditingView view(text);
    // Takes indices 2..6, "ad th". The link begins at 5, so the selection touches it but does not
    // start on it.
    view.selection = {NSRange{2, 5}};
    const std::optional<LinkCopy> copy = linkCopy(view);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->link);
    // Without a link the plain text form falls back to the selected characters.
    EXPECT_EQ(copy->plainTextFlavour(), QStringLiteral("ad th"));
    EXPECT_EQ(copy->richText.string(), QStringLiteral("ad th"));
}

TEST(TextViewLinks, CopyLinkRefusesAtTheEndOfTheText)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("abc")));
    BeepCounter beeps;
    // Index 3 is the end of "abc", so there is no character to take a link from.
    view.selection = {NSRange{3, 0}};
    EXPECT_FALSE(linkCopy(view));
    // The caret moves back to 0, where a character follows, so that the missing storage is what is
    // tested. Each refusal beeps once, giving two.
    view.selection = {NSRange{0, 0}};
    view.storage = false;
    EXPECT_FALSE(linkCopy(view));
    EXPECT_EQ(beeps.count(), 2);
}

// "read " + a link over "this page" (5..14) + " now"; "here" at the end links as text only.
AttributedString textWithOneLink()
{
    // Indices the tests rely on: "read " is 0..4, "this page" 5..13, " now " 14..18 and "here"
    // 19..22. Index 14 is thus the first character after the link.
    AttributedString text(QStringLiteral("read "));
    text.append(AttributedString(QStringLiteral("this page"), linkedTo(QStringLiteral("https://example.com/p"))));
    text.append(AttributedString(QStringLiteral(" now ")));
    text.append(AttributedString(QStringLiteral("here"), TextAttributes{.link = QStringLiteral("https://text.example")}));
    return text;
}

// A caret or selection within the link widens to the link's whole run, so the panel edits all of
// it. A selection reaching beyond the link stays as it is but still reports the link it starts in.
TEST(TextViewLinks, TheLinkPanelEditsTheLinksRunOrElseTheSelection)
{
    const std::optional<QUrl> page = QUrl(QStringLiteral("https://example.com/p"));
    struct Case {
        const char* what;
        NSRange selection;
        NSRange range;
        std::optional<QUrl> link;
    };
    // The caret at 14 stands after the link's last character, 13, and still counts as on it. The
    // selection {10, 8} covers 10..17, past the link's end, so its range is kept and not widened
    // to {5, 9}.
    const Case cases[] = {
        {"a caret inside the link", {7, 0}, {5, 9}, page},
        {"a caret at the link's start", {5, 0}, {5, 9}, page},
        {"a caret right after the link", {14, 0}, {5, 9}, page},
        {"a selection inside the link", {6, 3}, {5, 9}, page},
        {"the link exactly", {5, 9}, {5, 9}, page},
        {"more than the link, from inside it", {10, 8}, {10, 8}, page},
        {"plain text", {0, 4}, {0, 4}, std::nullopt},
        {"a caret in plain text", {16, 0}, {16, 0}, std::nullopt},
        {"a link held as text is none", {20, 2}, {20, 2}, std::nullopt},
    };
    FakeTextEditingView view(textWithOneLink());
    for (const Case& each : cases) {
        view.selection = {each.selection};
        const LinkAtSelection found = linkAtSelection(view);
        EXPECT_EQ(found.range, each.range) << each.what;
        // The text must match the range that was found, not the selection: a caret at 7 yields
        // "this page".
        EXPECT_EQ(found.text, view.text.string().mid(each.range.location, each.range.length)) << each.what;
        EXPECT_EQ(found.link, each.link) << each.what;
    }
}

TEST(TextViewLinks, EditLinkChangesTextAndAddressAsOneStep)
{
    AttributedString text = textWithOneLink();
    text.addAttributes(TextAttributes{.strikethroughStyle = 1}, {5, 9});
    FakeTextEditingView view(text);
    bool applied = false;
    view.command([&] {
        // "that site" is nine characters long, like "this page", so the link still covers 5..13
        // and the indices checked below stay valid.
        applied = editLink(view, {5, 9}, QStringLiteral("that site"), QUrl(QStringLiteral("https://example.org")));
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(view.text.string(), QStringLiteral("read that site now here"));
    EXPECT_EQ(urlAt(view, 5), QUrl(QStringLiteral("https://example.org")));
    EXPECT_EQ(urlAt(view, 13), QUrl(QStringLiteral("https://example.org")));
    EXPECT_FALSE(urlAt(view, 14));
    EXPECT_TRUE(view.text.attributes(13).strikethroughStyle) << "the new text keeps the run's formatting";
    // Replacing the characters and changing the address are two edits, but they must be undone
    // together.
    EXPECT_EQ(view.undoStack.size(), 1u);
    EXPECT_EQ(view.undoActionName(), QStringLiteral("Edit Link"));
    view.undo();
    EXPECT_EQ(view.text, text);
}

TEST(TextViewLinks, EditLinkWithTheSameTextKeepsItsCharactersAndNoAddressUnlinks)
{
    AttributedString text = textWithOneLink();
    // Strikes 5..8 and leaves 9..13 alone, so the run has mixed formatting that shows whether its
    // characters were left in place.
    text.addAttributes(TextAttributes{.strikethroughStyle = 1}, {5, 4}); // "this" only
    FakeTextEditingView view(text);
    // The text equals what is already there, so only the link is touched, and an absent address
    // takes it off.
    view.command([&] { editLink(view, {5, 9}, QStringLiteral("this page"), std::nullopt); });
    EXPECT_EQ(view.text.string(), text.string());
    EXPECT_FALSE(view.text.attributes(5).link);
    EXPECT_FALSE(view.text.attributes(13).link);
    EXPECT_TRUE(view.text.attributes(8).strikethroughStyle);
    EXPECT_FALSE(view.text.attributes(10).strikethroughStyle) << "the characters were not rewritten";
    EXPECT_EQ(view.askedRanges, (std::vector<NSRange>{{5, 9}})) << "only the attribute change was asked";
}

TEST(TextViewLinks, EditLinkAtACaretInsertsLinkedTextInTheTypingAttributes)
{
    FakeTextEditingView view(AttributedString(QStringLiteral("see ")));
    // An insertion at a caret replaces no characters whose formatting it could keep, so the typing
    // attributes supply it.
    view.typing = TextAttributes{.strikethroughStyle = 1};
    view.command([&] { editLink(view, {4, 0}, QStringLiteral("docs"), QUrl(QStringLiteral("https://docs.example"))); });
    EXPECT_EQ(view.text.string(), QStringLiteral("see docs"));
    EXPECT_EQ(urlAt(view, 4), QUrl(QStringLiteral("https://docs.example")));
    EXPECT_TRUE(view.text.attributes(7).strikethroughStyle);
    // The space before the caret stays unlinked: the link covers just the inserted 4..7.
    EXPECT_FALSE(urlAt(view, 3));
}

// Each view has one obstacle. The false result tells the caller that nothing was applied.
TEST(TextViewLinks, EditLinkChangesNothingWhereTheViewDoesNotAllowIt)
{
    const AttributedString text = textWithOneLink();
    const QUrl address(QStringLiteral("https://example.org"));
    FakeTextEditingView refusing(text);
    refusing.refuses = [](NSRange) { return true; };
    EXPECT_FALSE(editLink(refusing, {5, 9}, QStringLiteral("new"), address));
    FakeTextEditingView plain(text);
    plain.richText = false;
    EXPECT_FALSE(editLink(plain, {5, 9}, QStringLiteral("new"), address));
    FakeTextEditingView noUndo(text);
    noUndo.undoManager = false;
    EXPECT_FALSE(editLink(noUndo, {5, 9}, QStringLiteral("new"), address));
    // Comparing the whole text also catches a half-done edit, such as new characters without the
    // new address.
    for (const FakeTextEditingView* view : {&refusing, &plain, &noUndo})
        EXPECT_EQ(view->text, text);
}

} // namespace
