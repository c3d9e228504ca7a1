// Sheets: window-modal dialogs during which no save of their document starts.
#include "Support/SynchronousSheets.h"

#include "app/AppTestSupport.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

class SynchronousSheetsTest : public ::testing::Test {
protected:
    SynchronousSheetsTest()
    {
        path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        document = tdrtest::openBoardFile(app.controller, path);
    }
    bool fileHas(const QString& text) const
    {
        const std::optional<QStringList> texts = tdrtest::noteTextsInFile(path);
        return texts && texts->contains(text);
    }
    DocumentWindow& window() const { return *document->mainWindowController()->windowIfLoaded(); }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    QString path;
    ORLMainDocument* document = nullptr;
};

} // namespace

TEST_F(SynchronousSheetsTest, ASheetHeldOpenDelaysAnAutosaveUntilItCloses)
{
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("after the sheet"));
    QDialog sheet;
    std::vector<int> ends;
    beginSheetWithSynchronousWaiting(sheet, window(), document, [&](int code) { ends.push_back(code); });
    EXPECT_EQ(sheet.parentWidget(), &window());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(document->isInSynchronousWaitingActivity());

    // The timer runs out: the autosave waits.
    document->autosaveDocument();
    EXPECT_TRUE(document->hasUnfinishedSave());
    bool saved = true;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fileHas(QStringLiteral("after the sheet")));
    EXPECT_TRUE(document->isDocumentEdited());

    sheet.done(7);
    EXPECT_EQ(ends, std::vector<int>{7});
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());
    tdrtest::captureStdout([&] { document->finishRunningSave(); });
    EXPECT_FALSE(document->hasUnfinishedSave());
    EXPECT_TRUE(fileHas(QStringLiteral("after the sheet")));
    EXPECT_FALSE(document->isDocumentEdited());

    // Shown again later, the dialog belongs to no sheet any more.
    sheet.open();
    sheet.done(1);
    EXPECT_EQ(ends, std::vector<int>{7});
}

// A sheet that goes without finishing ends the activity all the same; activities nest.
TEST_F(SynchronousSheetsTest, ASheetEndsItsActivityHoweverItGoes)
{
    auto* first = new QDialog;
    int ends = 0;
    beginSheetWithSynchronousWaiting(*first, window(), document, [&](int) { ++ends; });
    EXPECT_TRUE(document->isInSynchronousWaitingActivity());
    QDialog other;
    beginSheetWithSynchronousWaiting(other, window(), document, nullptr);
    delete first;
    EXPECT_TRUE(document->isInSynchronousWaitingActivity());
    other.reject();
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());
    EXPECT_EQ(ends, 0);
}

// A save or open panel holds the document's work back only while it begins: an autosave due
// while it is open goes ahead, and the handler still hears how the panel ended.
TEST_F(SynchronousSheetsTest, APanelSheetHoldsTheActivityOnlyWhileItBegins)
{
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("while the panel is open"));
    QDialog panel;
    std::vector<int> ends;
    beginSheet(panel, window(), document, [&](int code) { ends.push_back(code); });
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowModality(), Qt::WindowModal);
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());

    bool saved = false;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fileHas(QStringLiteral("while the panel is open")));

    panel.done(QDialog::Accepted);
    EXPECT_EQ(ends, std::vector<int>{QDialog::Accepted});
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());
}
