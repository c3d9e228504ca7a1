// The print dialog's "Tandrel" tab over a printer job of a board window: the switches on the
// print canvas and in the preferences, the fit to one page, the summary, and the dialog itself.
#include "Document/ORLPrintOptionsViewController.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/IndexSet.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;

class PrintOptionsTest : public ::testing::Test {
protected:
    PrintOptionsTest()
    {
        document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
        EXPECT_NE(document, nullptr);
        // One wide shape and a note on it.
        auto shape = placedNote(Kind::shape, 1, QRectF(0, 0, 1200, 300));
        document->dataManager()->dataStore()->setNotes({shape, textNote(QStringLiteral("on it"), QPointF(40, 40), 120, 2)});
        document->mainWindowController()->reloadAllAndResetUndoManager();
        for (Key key : {Key::printsHeaderAndFooter, Key::printsBackground, Key::printsGuides, Key::printAutoFitsToOnePage})
            preferences.set(key, false);
    }

    // A printer job and its tab.
    ORLPrintOptionsViewController& newJob()
    {
        operation = document->printOperationWithSettings();
        EXPECT_NE(operation, nullptr);
        EXPECT_EQ(operation->optionTabs().size(), 1u);
        auto* tab = dynamic_cast<ORLPrintOptionsViewController*>(operation->optionTabs().at(0));
        EXPECT_NE(tab, nullptr);
        return *tab;
    }
    // The print info whose paper less the margins is that area.
    static void setAvailableArea(PrintInfo& info, QSizeF area)
    {
        info.setPaperSize(QSizeF(area.width() + info.leftMargin() + info.rightMargin(),
                                 area.height() + info.topMargin() + info.bottomMargin()));
    }

    AppTestEnvironment app;
    PreferenceScope preferences;
    ORLMainDocument* document = nullptr;
    std::shared_ptr<PrintOperation> operation;
};

TEST_F(PrintOptionsTest, TheTabIsTitledAndShowsTheSwitchesAndTheirSummary)
{
    ORLPrintOptionsViewController& tab = newJob();
    EXPECT_EQ(tab.windowTitle(), QStringLiteral("Tandrel"));
    EXPECT_EQ(ORLPrintOptionsViewController::keyPathsForValuesAffectingPreview(),
              (QStringList{"printsHeaderAndFooter", "printsBackground", "printsGuides", "fitsToOnePage"}));
    tab.guidesButton()->click();
    const std::vector<std::pair<QString, QString>> expected{{"Header and Footer", "Off"},
                                                            {"Prints Background", "Off"},
                                                            {"Prints Guides", "On"},
                                                            {"Fits to One Page", "Off"}};
    EXPECT_EQ(tab.localizedSummaryItems(), expected);
    EXPECT_EQ(tab.summaryLabel()->text(), QStringLiteral("Header and Footer: Off\nPrints Background: Off\n"
                                                         "Prints Guides: On\nFits to One Page: Off"));
}

TEST_F(PrintOptionsTest, SwitchesSetThePrintCanvasAndAreTheNextJobsStart)
{
    ORLPrintOptionsViewController& first = newJob();
    TDRThoughtGroupView* canvas = first.thoughtGroupView();
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas, document->thoughtGroupView()) << "the job's own canvas";
    EXPECT_FALSE(canvas->printsBackground());
    first.backgroundButton()->click();
    first.guidesButton()->click();
    first.fitToOnePageButton()->click();
    EXPECT_TRUE(canvas->printsBackground());
    EXPECT_TRUE(canvas->drawsPrintingGuides());
    EXPECT_TRUE(canvas->printAutoFitsToOnePage());
    for (Key key : {Key::printsBackground, Key::printsGuides, Key::printAutoFitsToOnePage})
        EXPECT_TRUE(boolForTDRKey(TDRPref::defaults(), key));

    ORLPrintOptionsViewController& next = newJob();
    EXPECT_TRUE(next.printsBackground());
    EXPECT_TRUE(next.printsGuides());
    EXPECT_TRUE(next.fitsToOnePage());
    EXPECT_TRUE(next.backgroundButton()->isChecked());
    EXPECT_FALSE(next.printsHeaderAndFooter()) << "every job starts without the header and footer";
}

TEST_F(PrintOptionsTest, FitToOnePageScalesDownByOneFactorAndNeverUp)
{
    ORLPrintOptionsViewController& tab = newJob();
    TDRThoughtGroupView& canvas = *tab.thoughtGroupView();
    PrintInfo& info = *tab.printInfo();
    const QRectF rect = canvas.printingRect(IndexSet::fromRange(0, canvas.numberOfNotes() - 1));
    ASSERT_GT(rect.width(), 0);
    // Twice as wide as the page's area and exactly as high: half size.
    setAvailableArea(info, QSizeF(rect.width() / 2, rect.height()));
    tab.setFitsToOnePage(true);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 0.5);
    // Off: back to full size.
    tab.setFitsToOnePage(false);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.0);
    // A board that fits is not scaled, not even up.
    setAvailableArea(info, QSizeF(rect.width() * 3, rect.height() * 3));
    tab.setFitsToOnePage(true);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.0);
    // A new paper chosen in the dialog: the fit follows.
    setAvailableArea(info, QSizeF(rect.width() / 4, rect.height()));
    NotificationCenter::defaultCenter().post(PrintOperation::printInfoDidChangeNotification, &info);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 0.25);
    // No page left inside the margins: unscaled rather than scaled by nothing.
    info.setPaperSize(QSizeF(info.leftMargin() + info.rightMargin(), 500));
    tab.resizeThoughtGroupViewToFitCurrentSettings();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.0);
    tab.setPrintInfo(nullptr);
    tab.resizeThoughtGroupViewToFitCurrentSettings();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.0);
}

TEST_F(PrintOptionsTest, PrintingOpensTheDialogWithTheTabPaperSizeAndPreview)
{
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits("QPrintDialog"))
            return;
        sawDialog = true;
        constexpr int printShowPageSize = 0x0008; // QAbstractPrintDialog::PrintShowPageSize
        const QVariant options = dialog->property("options");
        EXPECT_TRUE(options.toInt() & printShowPageSize) << options.toInt();
        bool hasTab = false;
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                hasTab = hasTab || tabs->tabText(i) == QStringLiteral("Tandrel");
        EXPECT_TRUE(hasTab);
        EXPECT_NE(dialog->findChild<QPushButton*>(QStringLiteral("printPreviewButton")), nullptr);
        dialog->reject();
    });
    document->mainWindowController()->performAction(QStringLiteral("printContent:"), CommandSender{});
    EXPECT_TRUE(sawDialog);
}

TEST_F(PrintOptionsTest, APaperTooSmallToCutTheBoardIntoIsRefusedInAnAlert)
{
    // With the job's 36-point margins, 73 points of paper leave one point inside them.
    document->printInfo()->setPaperSize(QSizeF(73, 73));
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog && dialog->inherits("QPrintDialog");
        if (dialog)
            dialog->done(QDialog::Accepted);
    });
    EXPECT_FALSE(document->printContent());
    EXPECT_TRUE(sawDialog);
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The board cannot be printed."));
    EXPECT_TRUE(app.alerts[0].message.contains(QStringLiteral("72 × 72 points"))) << app.alerts[0].message.toStdString();
}

} // namespace
