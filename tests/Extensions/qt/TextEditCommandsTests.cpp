/*
 * Runs the text view commands against real QTextEdit widgets: alignment, strikethrough, links,
 * replacement, typing attributes and bulk attribute changes. A typical test loads attributed text
 * with an empty undo stack, selects a range, calls a command, then reads the document back as
 * attributed text and checks the name and number of undo steps. Effects outside the document are
 * watched too: beeps through a counter, copied links through the application's clipboard, and
 * opened links through hooks that a fixture installs and removes around each test.
 */
#include "Extensions/qt/TextEditCommands.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/IndentedParagraphStyle.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/LinkOpening.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedStringConversion.h"
#include "support/BeepCounter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::BeepCounter;
using tdrtest::indented;

namespace {

// The stack is emptied after loading so that a test can prove a command made exactly one step:
// after one undo, isUndoAvailable must be false.
void load(QTextEdit& edit, const AttributedString& text)
{
    setTextDocumentContent(*edit.document(), text);
    edit.document()->clearUndoRedoStacks();
}

// The first setPosition places the anchor and the second drags the caret away from it, so a length
// of 0 gives a bare caret. textCursor() returns a copy, which is why the result has to be handed
// back with setTextCursor.
void select(QTextEdit& edit, int location, int length)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

AttributedString contents(const QTextEdit& edit)
{
    return fromTextDocument(*edit.document());
}

// The address goes into the QUrl as given, with no scheme added, so tests can tell a stored
// address from the one that is opened.
TextAttributes linkedTo(const QString& address)
{
    return TextAttributes{.link = QUrl(address)};
}

TEST(TextEditAlignment, ThreeParagraphsTakeOneStyleInOneNamedStep)
{
    AttributedString text(QStringLiteral("One\n"), TextAttributes{.paragraphStyle = indented(10, 20)});
    text.append(AttributedString(QStringLiteral("Two\n"), TextAttributes{.paragraphStyle = indented(30, 40)}));
    text.append(AttributedString(QStringLiteral("Three"), TextAttributes{.paragraphStyle = indented(0, 5)}));
    QTextEdit edit;
    load(edit, text);
    const AttributedString before = contents(edit);

    alignNotesTextRight(edit);
    const AttributedString after = contents(edit);
    ASSERT_EQ(after.string(), text.string());
    // The first paragraph's style wins with its alignment changed: indents 10 and 20 replace 30
    // and 40 in the second paragraph and 0 and 5 in the third. The loop covers the line breaks
    // too, since they carry the paragraph style as well.
    for (qsizetype index = 0; index < after.length(); ++index)
        EXPECT_EQ(after.attributes(index).paragraphStyle, indented(10, 20, NSTextAlignment::right)) << index;
    EXPECT_EQ(undoActionName(edit), QStringLiteral("Align Text Right"));

    edit.document()->undo();
    EXPECT_EQ(contents(edit), before) << "one undo restores every paragraph";
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    EXPECT_EQ(redoActionName(edit), QStringLiteral("Align Text Right"));
    edit.document()->redo();
    EXPECT_EQ(contents(edit), after);
    EXPECT_EQ(undoActionName(edit), QStringLiteral("Align Text Right"));
}

TEST(TextEditAlignment, AnEmptyEditorBeepsAndACaretReadsItsParagraph)
{
    QTextEdit edit;
    BeepCounter beeps;
    // Nothing can be aligned in an empty document, so the command has to refuse audibly and leave
    // no step behind.
    alignNotesTextCenter(edit);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(edit.document()->isUndoAvailable());

    load(edit, AttributedString(QStringLiteral("ab"), TextAttributes{.paragraphStyle = indented(0, 0, NSTextAlignment::center)}));
    // A bare caret between "a" and "b" selects no characters, yet both the query and the command
    // must work on the paragraph around it.
    select(edit, 1, 0);
    EXPECT_EQ(alignmentForSelection(edit), NSTextAlignment::center);
    alignNotesTextJustified(edit);
    EXPECT_EQ(alignmentForSelection(edit), NSTextAlignment::justified);
}

TEST(TextEditUndoNames, NamesFollowTheStepsOfTheDocument)
{
    QTextEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "typed");
    EXPECT_EQ(undoActionName(edit), QString()) << "typing has no name";

    select(edit, 0, 5);
    strikethrough(edit);
    EXPECT_EQ(undoActionName(edit), QStringLiteral("Strikethrough"));
    // Undoing through the document, not through a command, shows that the names follow the stack
    // itself: the name moves from the undo side to the redo side, and the unnamed typing is on top
    // again.
    edit.document()->undo();
    EXPECT_EQ(undoActionName(edit), QString());
    EXPECT_EQ(redoActionName(edit), QStringLiteral("Strikethrough"));

    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(redoActionName(edit), QString()) << "a new edit drops the undone step and its name";
    EXPECT_EQ(undoActionName(edit), QString());

    // A read-only edit refuses the command. The unnamed typing stays the last step, so the undo
    // name must stay empty instead of becoming "Strikethrough".
    edit.setReadOnly(true);
    select(edit, 0, 2);
    strikethrough(edit);
    EXPECT_EQ(undoActionName(edit), QString()) << "a refused change makes no step and renames none";
}

TEST(TextEditStrikethrough, TogglesByTheFirstCharacterAndCountsZero)
{
    // A style of 0 is still a value that is present, and the toggle goes by presence. "zero"
    // therefore counts as struck, so the first call clears the attribute from the 9 selected
    // characters and the second sets single on them, which index 6, inside " more", confirms.
    AttributedString text(QStringLiteral("zero"), TextAttributes{.strikethroughStyle = 0});
    text.append(AttributedString(QStringLiteral(" more")));
    QTextEdit edit;
    load(edit, text);
    select(edit, 0, 9);
    EXPECT_TRUE(selectionIsStruckthrough(edit));
    strikethrough(edit);
    for (qsizetype index = 0; index < 9; ++index)
        EXPECT_FALSE(contents(edit).attributes(index).strikethroughStyle.has_value()) << index;
    strikethrough(edit);
    EXPECT_EQ(contents(edit).attributes(6).strikethroughStyle, NSUnderlineStyle::single);
    // The caret stands after the last character, where no character follows, and must still report
    // the strikethrough just applied.
    select(edit, 9, 0);
    EXPECT_TRUE(selectionIsStruckthrough(edit));
    EXPECT_FALSE(selectionIsUnderlined(edit));
}

TEST(TextEditLinks, UnlinkingThreeRunsIsOneStep)
{
    // The three links are separated by plain text and a paragraph break, so removing them takes
    // several changes to the document; these have to be joined for one undo to restore them.
    AttributedString text(QStringLiteral("a"), linkedTo(QStringLiteral("https://a.example")));
    text.append(AttributedString(QStringLiteral(" and\n")));
    text.append(AttributedString(QStringLiteral("b"), linkedTo(QStringLiteral("https://b.example"))));
    text.append(AttributedString(QStringLiteral(" and ")));
    text.append(AttributedString(QStringLiteral("c"), linkedTo(QStringLiteral("mailto:c@example.com"))));
    QTextEdit edit;
    load(edit, text);
    const AttributedString before = contents(edit);
    select(edit, 0, int(text.length()));
    unlink(edit);
    for (qsizetype index = 0; index < text.length(); ++index)
        EXPECT_FALSE(contents(edit).attributes(index).link.has_value()) << index;
    EXPECT_EQ(undoActionName(edit), QStringLiteral("Unlink"));
    edit.document()->undo();
    EXPECT_EQ(contents(edit), before);
    EXPECT_FALSE(edit.document()->isUndoAvailable());
}

TEST(TextEditLinks, MakeLinkStoresTheAddressAsWritten)
{
    QTextEdit edit;
    load(edit, AttributedString(QStringLiteral("visit www.example.org")));
    // "visit " takes 6 characters and the address 15, so the selection is the address alone; index
    // 10 lies inside it and index 2 before it.
    select(edit, 6, 15);
    makeSelectedTextLinkFromContextualMenu(edit);
    const std::optional<TextLink> link = contents(edit).attributes(10).link;
    ASSERT_TRUE(link);
    EXPECT_EQ(std::get<QUrl>(*link).toString(), QStringLiteral("www.example.org"));
    EXPECT_EQ(undoActionName(edit), QStringLiteral("Make Link"));
    EXPECT_FALSE(contents(edit).attributes(2).link);
}

// Reads the application's clipboard, which is shared by the whole process; a test therefore has to
// copy before it reads, or it sees what an earlier one left there.
class ClipboardLinkCopy : public ::testing::Test {
protected:
    QStringList formats() const { return QGuiApplication::clipboard()->mimeData()->formats(); }
    QByteArray data(const QString& type) const { return QGuiApplication::clipboard()->mimeData()->data(type); }
};

TEST_F(ClipboardLinkCopy, TheWholeLinkSelectedGivesEveryFlavour)
{
    const AttributedString text(QStringLiteral("Example"), linkedTo(QStringLiteral("https://example.com/page")));
    QTextEdit edit;
    load(edit, text);
    select(edit, 0, 7);
    copyLinkFromContextualMenu(edit);
    // The comparison fixes the order of the formats as well as their presence, from the bare
    // address through the rich forms to plain text.
    EXPECT_EQ(formats(), (QStringList{QStringLiteral("text/uri-list"), QStringLiteral("text/rtf"),
                                      QStringLiteral("application/x-tandrel-rtfd"), QStringLiteral("text/plain")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/page"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/page"))});
    const std::optional<AttributedString> rich = RTFReader::read(data(QStringLiteral("text/rtf")));
    ASSERT_TRUE(rich);
    EXPECT_EQ(rich->string(), QStringLiteral("Example"));
    EXPECT_EQ(std::get<QUrl>(*rich->attributes(3).link), QUrl(QStringLiteral("https://example.com/page")));
    // The RTFD type carries the package in our flat form: "TXT.rtf" alone.
    const std::optional<FileWrapper> package =
        FileWrapper::fromSerializedRepresentation(data(QStringLiteral("application/x-tandrel-rtfd")));
    // The package is an optional and is dereferenced below, so the test has to stop here when the
    // bytes cannot be read back or do not hold a directory.
    ASSERT_TRUE(package && package->isDirectory());
    ASSERT_EQ(package->fileWrappers().size(), 1u);
    EXPECT_EQ(package->fileWrapper(QStringLiteral("TXT.rtf"))->regularFileContents(), data(QStringLiteral("text/rtf")));
}

TEST_F(ClipboardLinkCopy, NoLinkAtTheStartGivesTheTextAlone)
{
    AttributedString text(QStringLiteral("read "));
    text.append(AttributedString(QStringLiteral("this"), linkedTo(QStringLiteral("https://example.com"))));
    QTextEdit edit;
    load(edit, text);
    // Six characters from index 1 of "read this" are "ead th". The selection reaches into the link
    // but its first character has none, and that character decides, so no address is offered.
    select(edit, 1, 6);
    copyLinkFromContextualMenu(edit);
    EXPECT_EQ(formats(), (QStringList{QStringLiteral("text/rtf"), QStringLiteral("application/x-tandrel-rtfd"),
                                      QStringLiteral("text/plain")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ead th"));

    BeepCounter beeps;
    // Index 9 is the end of the text, with no character to take a link or text from, so the
    // command beeps.
    select(edit, 9, 0);
    copyLinkFromContextualMenu(edit);
    EXPECT_EQ(beeps.count(), 1) << "a selection at the end of the text has nothing to copy";
}

// Replaces the opening of addresses and the question put to the user with recorders, so that no
// browser starts and no dialog waits. The hooks are set through static calls and capture this, so
// TearDown must remove them before the fixture is destroyed.
class LinkOpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkOpening::setOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        LinkOpening::setConfirmation([this](const QUrl& url) {
            asked.push_back(url);
            return agree;
        });
    }
    void TearDown() override
    {
        LinkOpening::setOpener(nullptr);
        LinkOpening::setConfirmation(nullptr);
    }
    std::vector<QUrl> opened;
    std::vector<QUrl> asked;
    // Starts as a refusal, so an address that needs confirmation is recorded in asked but never
    // reaches opened until a test sets this to true.
    bool agree = false;
};

TEST_F(LinkOpeningTest, WebAndMailOpenAtOnceOtherSchemesAsk)
{
    EXPECT_TRUE(LinkOpening::open(QUrl(QStringLiteral("https://example.com"))));
    // QUrl lowers the case of a scheme when it parses the address, so "HTTP" has to count as a web
    // address and open without asking.
    EXPECT_TRUE(LinkOpening::open(QUrl(QStringLiteral("HTTP://example.com"))));
    EXPECT_TRUE(LinkOpening::open(QUrl(QStringLiteral("mailto:a@example.com"))));
    EXPECT_TRUE(asked.empty());

    // Both addresses are asked about and refused: asked grows to 2 while opened stays at the 3
    // from above. With agree set, the same ftp address is opened.
    EXPECT_FALSE(LinkOpening::open(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(LinkOpening::open(QUrl(QStringLiteral("ftp://example.com/f"))));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(opened.size(), 3u);
    agree = true;
    EXPECT_TRUE(LinkOpening::open(QUrl(QStringLiteral("ftp://example.com/f"))));
    EXPECT_EQ(opened.back(), QUrl(QStringLiteral("ftp://example.com/f")));
}

TEST_F(LinkOpeningTest, AnAddressWithoutASchemeOpensAsHttpsAndStaysAsWritten)
{
    QTextEdit edit;
    load(edit, AttributedString(QStringLiteral("example.com"), linkedTo(QStringLiteral("example.com/notes"))));
    select(edit, 0, 3);
    openSelectedLinkFromContextualMenu(edit);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/notes")));
    EXPECT_TRUE(asked.empty());
    // The scheme is added for opening alone; the document's link must still read as the user wrote
    // it.
    EXPECT_EQ(std::get<QUrl>(*contents(edit).attributes(0).link).toString(), QStringLiteral("example.com/notes"));

    EXPECT_EQ(LinkOpening::addressToOpen(QUrl(QStringLiteral("someone@example.com"))),
              QUrl(QStringLiteral("mailto:someone@example.com")));

    // The 11 selected characters are the visible text "example.com", and this command takes its
    // address from them and not from the link beneath, so "/notes" is absent.
    select(edit, 0, 11);
    openSelectedTextAsLinkFromContextualMenu(edit);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://example.com")));
}

TEST(TextEditReplacement, ReplacementKeepsItsAttributesAndParagraphs)
{
    QTextEdit edit;
    load(edit, AttributedString(QStringLiteral("Hello world")));
    const TextAttributes red{.foregroundColor = Color::rgb(1, 0, 0)};
    AttributedString replacement(QStringLiteral("big\n"), red);
    replacement.append(AttributedString(QStringLiteral("new"), TextAttributes{.paragraphStyle = indented(0, 0, NSTextAlignment::right)}));
    // The range 6 to 10 is "world". In the result "big" sits at 6 to 8, the break at 9 and "new"
    // at 10 to 12, so index 7 tests the character colour and index 11 the second paragraph's
    // alignment.
    EXPECT_TRUE(undoableReplaceText(edit, NSRange{6, 5}, replacement));
    const AttributedString after = contents(edit);
    EXPECT_EQ(after.string(), QStringLiteral("Hello big\nnew"));
    EXPECT_EQ(after.attributes(7).foregroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(after.attributes(11).paragraphStyle->alignment, NSTextAlignment::right);
    EXPECT_EQ(undoActionName(edit), QString()) << "the replacement names no step";

    // Without a replacement the range is deleted. This is a second step of its own, which is why
    // two undos are needed to return to "Hello world".
    EXPECT_TRUE(undoableReplaceText(edit, NSRange{0, 6}, std::nullopt));
    EXPECT_EQ(contents(edit).string(), QStringLiteral("big\nnew"));
    edit.document()->undo();
    edit.document()->undo();
    EXPECT_EQ(contents(edit).string(), QStringLiteral("Hello world"));

    edit.setReadOnly(true);
    EXPECT_FALSE(undoableReplaceText(edit, NSRange{0, 5}, std::nullopt));
    EXPECT_EQ(contents(edit).string(), QStringLiteral("Hello world"));
}

TEST(TextEditTypingAttributes, AnEmptyEditorKeepsAParagraphStyleOffTheUndoStack)
{
    QTextEdit edit;
    QTextEditTextView view(edit);
    TextAttributes typing = view.typingAttributes();
    ASSERT_TRUE(typing.paragraphStyle) << "typing attributes always hold a paragraph style";
    ASSERT_TRUE(typing.font);
    typing.paragraphStyle = indented(18, 18);
    // An empty document has no character to hold the style, yet it must be remembered for typing,
    // and without a step that the user could undo before having written anything.
    view.setTypingAttributes(typing);
    EXPECT_EQ(view.typingAttributes().paragraphStyle, indented(18, 18));
    EXPECT_FALSE(edit.document()->isUndoAvailable());

    edit.show();
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(contents(edit).attributes(0).paragraphStyle, indented(18, 18)) << "typed text takes the style";
}

} // namespace

namespace {

// A change of every character's attributes asks about each format once, however many lines and
// pieces carry it, and leaves each piece as changing it alone would.
TEST(TextEditCharacterAttributes, EachFormatIsChangedOnceAndEveryPieceTakesItsChange)
{
    QTextEdit edit;
    const TextAttributes red{.foregroundColor = Color::rgb(1, 0, 0)};
    // The lines are 11 and 9 characters long, so the plain part fills 0 to 5499 and the red part
    // 5500 to 9999. The text has over a thousand lines but just two formats, as the last piece
    // repeats the first one's.
    AttributedString text(QStringLiteral("plain line\n").repeated(500));
    text.append(AttributedString(QStringLiteral("red line\n").repeated(500), red));
    text.append(AttributedString(QStringLiteral("plain again")));
    load(edit, text);

    int asked = 0;
    {
        QTextEditTextView view(edit);
        view.changeCharacterAttributes(NSRange{0, view.length()}, [&asked](TextAttributes& each) {
            ++asked;
            // The outcome depends on the old colour: red turns green and text without a colour
            // turns blue. A piece given the other format's result would show at once.
            each.foregroundColor = each.foregroundColor ? Color::rgb(0, 1, 0) : Color::rgb(0, 0, 1);
        });
    }
    EXPECT_EQ(asked, 2) << "two formats";
    const AttributedString after = contents(edit);
    EXPECT_EQ(after.string(), text.string());
    // The samples sit on the edges where a mistake would show: the first character, the first line
    // break, both sides of the change at 5500, the last red line break and the end of the text.
    for (const qsizetype index : {qsizetype(0), qsizetype(10), qsizetype(5499), qsizetype(5500), qsizetype(9999),
                                  after.length() - 1}) {
        const bool wasRed = text.attributes(index).foregroundColor.has_value();
        EXPECT_EQ(after.attributes(index).foregroundColor, wasRed ? Color::rgb(0, 1, 0) : Color::rgb(0, 0, 1)) << index;
    }
}

} // namespace
