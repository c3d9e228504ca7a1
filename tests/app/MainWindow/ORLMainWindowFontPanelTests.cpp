// The font panel over a board whose note is being edited, as the user works it: it shows the font of
// the text selected in the editor, a family clicked in it changes the family alone, and bold text
// given another family is still bold in the note once the edit ends.
#include "app/MainWindow/BoardWindowTestSupport.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/FontPanel.h"
#include "Platform/FontUtilities.h"

#include "support/FontPanelClicks.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

class ORLMainWindowFontPanelTest : public tdrtest::BoardWindowTest {
public:
    ORLMainWindowFontPanelTest()
    {
        FontPanel::setResponderChainProvider([this](QWidget*) { return controller->responderChain(); });
    }
    ~ORLMainWindowFontPanelTest() override
    {
        FontPanel::shared().close();
        FontPanel::setResponderChainProvider(nullptr);
    }

    QFont editorFont(qsizetype index)
    {
        return QTextEditTextView(editor()).attributes(index).font.value_or(editor().document()->defaultFont());
    }
};

TEST_F(ORLMainWindowFontPanelTest, BoldTextGivenAnotherFamilyStaysBoldInTheNote)
{
    editTextNote();
    ASSERT_EQ(editor().toPlainText(), QStringLiteral("Second & below"));
    const ResponderChain chain = controller->responderChain();
    selectInEditor(0, 6);
    ASSERT_TRUE(chain.sendAction(QStringLiteral("changeFontTrait:"),
                                 {.kind = CommandSender::Kind::menuItem, .tag = TDRNoteEditor::boldFontMask}));
    ASSERT_TRUE(editorFont(0).bold());
    ASSERT_FALSE(editorFont(9).bold());

    // Format > Font > Show Fonts: the panel shows the selected text's font, and follows the
    // selection in the editor.
    FontPanel& panel = FontPanel::shared();
    panel.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.dialog()));
    const QFont noteFont = editorFont(9);
    const QString drawnFamily = QFontInfo(noteFont).family();
    const struct Selection {
        int from;
        int to;
        bool bold;
    } selections[] = {{0, 6, true}, {9, 14, false}, {2, 2, true}, {0, 6, true}};
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.from);
        selectInEditor(selection.from, selection.to);
        const QFont shown = panel.panelFont();
        EXPECT_EQ(shown.family(), drawnFamily);
        EXPECT_EQ(shown.bold(), selection.bold);
        EXPECT_FALSE(shown.italic());
        EXPECT_EQ(shown.pointSize(), qRound(fontSize(noteFont))) << "the text's size in our points";
    }

    const QString family =
        drawnFamily == QStringLiteral("DejaVu Serif") ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Serif");
    ASSERT_TRUE(tdrtest::clickFontPanelItem(*panel.dialog(), family));
    EXPECT_EQ(editorFont(0).family(), family);
    EXPECT_TRUE(editorFont(0).bold()) << "shown bold while edited";
    EXPECT_EQ(editorFont(0).pixelSize(), noteFont.pixelSize());
    EXPECT_FALSE(editorFont(9).bold());
    EXPECT_NE(editorFont(9).family(), family) << "only the selection";

    canvas->endEditingByTakingFocus();
    ASSERT_EQ(canvas->editedNoteIndex(), -1);
    const std::shared_ptr<TDRNote> note = document->notes()[size_t(textNote)];
    ASSERT_TRUE(note->attributesInfo());
    ASSERT_EQ(note->attributesInfo()->size(), 1u);
    const TDRNote::AttributeRun& run = note->attributesInfo()->front();
    ASSERT_TRUE(run.range);
    EXPECT_EQ(run.range->location, 0);
    EXPECT_EQ(run.range->length, 6);
    EXPECT_TRUE(run.contains(TDRNote::Style::bold)) << "kept bold once the edit ends";
    EXPECT_FALSE(run.contains(TDRNote::Style::italic));
    EXPECT_TRUE(note->isBold());
}

} // namespace
