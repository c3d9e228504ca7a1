/*
 * Drives the link panel of a note editor through its real fields and buttons, then checks the
 * note's text, link attributes, selection and undo history. Most tests start from one loaded note
 * with the caret inside a link, open the panel from the editor, fill both fields and click OK. One
 * test skips the widgets and puts a table of address and text pairs to the static check that
 * reports a problem. The remaining cases cover Escape, an edit made under the open panel, and
 * editors that refuse to open one.
 */
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorLinkPanel.h"

#include "Classes/Views/TDRNoteEditor/NoteEditorTestSupport.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/qt/TextEditCommands.h"
#include "support/BeepCounter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

const QUrl pageAddress(QStringLiteral("https://example.com/p"));

// "read this page now", "this page" linked to pageAddress.
AttributedString linkedText()
{
    // Indexes 5 to 13 carry the link: the range is a start and a length, so 14, the space before
    // "now", is the first index outside it.
    AttributedString text(QStringLiteral("read this page now"));
    text.addAttributes(TextAttributes{.link = pageAddress}, {5, 9});
    return text;
}

// Gives nothing both for an unlinked character and for a link stored as some other alternative of
// the variant, so a test expecting a URL fails in either case instead of throwing from std::get.
std::optional<QUrl> urlAt(const AttributedString& text, qsizetype index)
{
    const std::optional<TextLink> link = text.attributes(index).link;
    if (!link || !std::holds_alternative<QUrl>(*link))
        return std::nullopt;
    return std::get<QUrl>(*link);
}

class NoteEditorLinkPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        board.load(linkedText());
        // A bare caret in the middle of "this", with nothing selected. Tests that don't select
        // again therefore depend on the panel widening the caret to the linked run around it.
        board.select(7, 0);
    }
    // Fills the panel's fields as the user types them and presses OK.
    void answer(NoteEditorLinkPanel& panel, const QString& address, const QString& text)
    {
        panel.addressField()->setText(address);
        panel.textField()->setText(text);
        // A click on a disabled button does nothing, so without this check a refused address would
        // show up later as a puzzling text mismatch. A fatal assertion leaves only this helper;
        // the calling test carries on after it.
        ASSERT_TRUE(panel.okButton()->isEnabled()) << panel.problem().toStdString();
        QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    }

    EditingCanvas board;
};

TEST_F(NoteEditorLinkPanelTest, OKAppliesAddressAndTextAsOneUndoStep)
{
    // The pointer is read again after OK. QPointer turns null if the panel deletes itself on
    // closing, so the later check accepts a panel that is either gone or merely hidden.
    QPointer<NoteEditorLinkPanel> panel = board.editor().orderFrontLinkPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->textField()->text(), QStringLiteral("this page")) << "the link's whole run";
    EXPECT_EQ(panel->addressField()->text(), pageAddress.toString());

    answer(*panel, QStringLiteral("https://example.org/new"), QStringLiteral("that site"));
    EXPECT_FALSE(panel && panel->isVisible());
    const AttributedString after = board.text();
    EXPECT_EQ(after.string(), QStringLiteral("read that site now"));
    EXPECT_EQ(urlAt(after, 5), QUrl(QStringLiteral("https://example.org/new")));
    // "that site" is nine characters long, like the text it replaces, so the new link must cover 5
    // to 13. Reading both ends and then 14 catches a link that is too short or that spills over.
    EXPECT_EQ(urlAt(after, 13), QUrl(QStringLiteral("https://example.org/new")));
    EXPECT_FALSE(urlAt(after, 14));
    EXPECT_EQ(noteEditorSelectedRange(board.editor()), (NSRange{5, 9}));
    EXPECT_EQ(undoActionName(board.editor()), QStringLiteral("Edit Link"));

    board.editor().undo();
    EXPECT_EQ(board.text(), linkedText());
    // Changing the text and changing the address are two edits to the document. If they were not
    // grouped, one undo would leave the other still waiting on the history.
    EXPECT_FALSE(board.editor().document()->isUndoAvailable()) << "one step held both changes";
}

TEST_F(NoteEditorLinkPanelTest, AnEmptyAddressRemovesTheLink)
{
    NoteEditorLinkPanel* panel = board.editor().orderFrontLinkPanel();
    ASSERT_TRUE(panel);
    answer(*panel, QString(), QStringLiteral("this page"));
    const AttributedString after = board.text();
    EXPECT_EQ(after.string(), QStringLiteral("read this page now"));
    // Reads each character because a removal that handled just the caret's position or part of the
    // run would leave a linked remainder.
    for (qsizetype index = 0; index < after.length(); ++index)
        EXPECT_FALSE(after.attributes(index).link) << index;
    board.editor().undo();
    EXPECT_EQ(board.text(), linkedText());
}

TEST_F(NoteEditorLinkPanelTest, SelectedTextThatIsNoLinkBecomesOne)
{
    // Selects "read", which lies wholly outside the existing link, so the address field has to
    // open empty and not pick up the neighbour's address.
    board.select(0, 4);
    NoteEditorLinkPanel* panel = board.editor().orderFrontLinkPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->textField()->text(), QStringLiteral("read"));
    EXPECT_TRUE(panel->addressField()->text().isEmpty());
    answer(*panel, QStringLiteral(" www.example.net "), QStringLiteral("read"));
    EXPECT_EQ(urlAt(board.text(), 0), QUrl(QStringLiteral("www.example.net"))) << "as typed, the blanks around it left out";
    EXPECT_EQ(urlAt(board.text(), 5), pageAddress) << "the other link stays";
}

TEST_F(NoteEditorLinkPanelTest, AnAddressThatIsNoLinkDisablesOKAndSaysWhy)
{
    NoteEditorLinkPanel* panel = board.editor().orderFrontLinkPanel();
    ASSERT_TRUE(panel);
    // The panel opens in a state that can be accepted as it stands, so the later disabling comes
    // from the edits and not from the starting values.
    EXPECT_TRUE(panel->okButton()->isEnabled());
    EXPECT_TRUE(panel->problemLabel()->text().isEmpty());
    panel->addressField()->setText(QStringLiteral("not a link"));
    EXPECT_FALSE(panel->okButton()->isEnabled());
    EXPECT_FALSE(panel->problemLabel()->text().isEmpty());
    panel->addressField()->setText(QStringLiteral("https://example.org"));
    EXPECT_TRUE(panel->okButton()->isEnabled());
    // The address is valid at this point, so the empty text alone has to disable OK and produce
    // the message.
    panel->textField()->clear();
    EXPECT_FALSE(panel->okButton()->isEnabled());
    EXPECT_FALSE(panel->problemLabel()->text().isEmpty());

    // Cancel changes nothing.
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_EQ(board.text(), linkedText());
    EXPECT_FALSE(board.editor().document()->isUndoAvailable());
}

// Uses plain TEST because the check is static and needs no canvas. The suite name differs from the
// fixture's, since GoogleTest does not allow TEST and TEST_F to share one suite.
TEST(NoteEditorLinkPanel, TheAddressRule)
{
    const std::optional<QUrl> none;
    const std::optional<QUrl> stored = QUrl(QStringLiteral("x-note:42"));
    struct Case {
        const char* address;
        const char* text;
        std::optional<QUrl> original;
        bool acceptable;
    };
    const Case cases[] = {
        {"", "text", none, true},
        {"   ", "text", none, true},
        {"https://example.org/a?b=c", "text", none, true},
        {"mailto:someone@example.org", "text", none, true},
        {"example.org", "text", none, true},
        {"not a link", "text", none, false},
        {"see https://example.org", "text", none, false},
        {"x-note:42", "text", none, false},
        // The link the panel opened with is kept as it is, even where it could not be made.
        {"x-note:42", "text", stored, true},
        {"https://example.org", "", none, false},
        {"", "", none, false},
    };
    for (const Case& each : cases) {
        const QString problem = NoteEditorLinkPanel::problemWith(QString::fromUtf8(each.address),
                                                                 QString::fromUtf8(each.text), each.original);
        EXPECT_EQ(problem.isEmpty(), each.acceptable) << each.address << " / " << each.text;
    }
}

TEST_F(NoteEditorLinkPanelTest, AStoredAddressIsAppliedUnchanged)
{
    AttributedString text(QStringLiteral("note"));
    text.addAttributes(TextAttributes{.link = QUrl(QStringLiteral("x-note:42"))}, {0, 4});
    board.load(text);
    board.select(0, 4);
    NoteEditorLinkPanel* panel = board.editor().orderFrontLinkPanel();
    ASSERT_TRUE(panel);
    answer(*panel, QStringLiteral("x-note:42"), QStringLiteral("the note"));
    EXPECT_EQ(board.text().string(), QStringLiteral("the note"));
    // Index 7 is the last character of "the note" and lies beyond the four characters first
    // linked, so the link must stretch over the longer replacement.
    EXPECT_EQ(urlAt(board.text(), 7), QUrl(QStringLiteral("x-note:42")));
}

TEST_F(NoteEditorLinkPanelTest, ChangesUnderThePanelOrAPlainEditorRefuse)
{
    BeepCounter beeps;
    NoteEditorLinkPanel* panel = board.editor().orderFrontLinkPanel();
    ASSERT_TRUE(panel);
    // Another window changes the note while the panel is open: the panel's text is gone.
    QTextCursor cursor(board.editor().document());
    // Position 6 falls inside "this", so the range the panel opened on now reads differently. OK
    // must then beep and leave both the text and the old link alone, not write over the changed
    // words.
    cursor.setPosition(6);
    cursor.insertText(QStringLiteral("X"));
    answer(*panel, QStringLiteral("https://example.org"), QStringLiteral("that"));
    EXPECT_EQ(board.text().string(), QStringLiteral("read tXhis page now"));
    EXPECT_EQ(urlAt(board.text(), 5), pageAddress);
    EXPECT_EQ(beeps.count(), 1);

    board.editor().setRichText(false);
    EXPECT_FALSE(board.editor().orderFrontLinkPanel());
    // Rich text is turned back on so that the next refusal can come only from the editor being
    // read-only.
    board.editor().setRichText(true);
    board.editor().setEditable(false);
    EXPECT_FALSE(board.editor().orderFrontLinkPanel());
    // The counter runs through the whole test: one beep for the stale OK, one for the plain editor
    // and one for the read-only editor.
    EXPECT_EQ(beeps.count(), 3);
}

} // namespace
