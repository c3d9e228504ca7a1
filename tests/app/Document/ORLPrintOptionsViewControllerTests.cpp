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
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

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
    EXPECT_FALSE(canvas->printsHeaderAndFooter());
    first.headerAndFooterButton()->click();
    first.backgroundButton()->click();
    first.guidesButton()->click();
    first.fitToOnePageButton()->click();
    EXPECT_TRUE(canvas->printsHeaderAndFooter());
    EXPECT_TRUE(canvas->printsBackground());
    EXPECT_TRUE(canvas->drawsPrintingGuides());
    EXPECT_TRUE(canvas->printAutoFitsToOnePage());
    for (Key key : {Key::printsHeaderAndFooter, Key::printsBackground, Key::printsGuides, Key::printAutoFitsToOnePage})
        EXPECT_TRUE(boolForTDRKey(TDRPref::defaults(), key));

    // Each of the four is the next job's start, header and footer as much as the others.
    ORLPrintOptionsViewController& next = newJob();
    EXPECT_TRUE(next.printsHeaderAndFooter());
    EXPECT_TRUE(next.printsBackground());
    EXPECT_TRUE(next.printsGuides());
    EXPECT_TRUE(next.fitsToOnePage());
    EXPECT_TRUE(next.headerAndFooterButton()->isChecked());
    EXPECT_TRUE(next.backgroundButton()->isChecked());

    // And a switch turned off again stays off, a PDF export in between changing none of them.
    next.headerAndFooterButton()->click();
    next.guidesButton()->click();
    QTemporaryDir folder;
    ASSERT_NE(document->printOperationForExportingToPDF(folder.filePath(QStringLiteral("between.pdf")), false),
              nullptr);
    ORLPrintOptionsViewController& third = newJob();
    EXPECT_FALSE(third.printsHeaderAndFooter());
    EXPECT_TRUE(third.printsBackground());
    EXPECT_FALSE(third.printsGuides());
    EXPECT_TRUE(third.fitsToOnePage());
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
    // With 36-point margins, 73 points of paper leave one point inside them.
    PrintInfo& info = *document->printInfo();
    info.setPaperSize(QSizeF(73, 73));
    for (void (PrintInfo::*set)(double) :
         {&PrintInfo::setLeftMargin, &PrintInfo::setRightMargin, &PrintInfo::setTopMargin, &PrintInfo::setBottomMargin})
        (info.*set)(36);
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

// The print dialog open now, or none.
QPrintDialog* openPrintDialog()
{
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        ADD_FAILURE() << "no print dialog";
    return dialog;
}

// Switches the page setup of the print dialog's properties sheet to points.
bool showInPoints(QWidget& sheet)
{
    auto* unit = sheet.findChild<QComboBox*>(QStringLiteral("unitCombo"));
    if (!unit)
        return false;
    // Chosen as a user chooses it: the page setup follows the combo box's activation.
    for (int i = 0; i < unit->count(); ++i)
        if (unit->itemText(i).contains(QStringLiteral("(pt)"))) {
            unit->setCurrentIndex(i);
            emit unit->activated(i);
        }
    return true;
}

// Types the margins, in points, into the page setup of the print dialog's properties sheet.
bool typeMarginsInPoints(QWidget& sheet, const QMarginsF& margins)
{
    if (!showInPoints(sheet))
        return false;
    const std::pair<const char*, double> fields[] = {{"leftMargin", margins.left()},
                                                     {"topMargin", margins.top()},
                                                     {"rightMargin", margins.right()},
                                                     {"bottomMargin", margins.bottom()}};
    for (const auto& [name, value] : fields) {
        auto* box = sheet.findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
        if (!box || !box->suffix().contains(QStringLiteral("pt")))
            return false;
        box->setValue(value);
    }
    return true;
}

QMarginsF marginsOf(const PrintInfo& info)
{
    return QMarginsF(info.leftMargin(), info.topMargin(), info.rightMargin(), info.bottomMargin());
}

// The margins the page setup of the print dialog's properties sheet shows, read in points.
std::optional<QMarginsF> shownMarginsInPoints(QWidget& sheet)
{
    if (!showInPoints(sheet))
        return std::nullopt;
    double values[4] = {};
    const char* names[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
    for (int k = 0; k < 4; ++k) {
        auto* box = sheet.findChild<QDoubleSpinBox*>(QString::fromLatin1(names[k]));
        if (!box || !box->suffix().contains(QStringLiteral("pt")))
            return std::nullopt;
        values[k] = box->value();
    }
    return QMarginsF(values[0], values[1], values[2], values[3]);
}

// The board's margins, whatever they are (72 and 90 as a file may give them, wide ones on A3), are
// the ones the print dialog's printer carries and its properties show.
TEST_F(PrintOptionsTest, TheDialogsPropertiesShowTheBoardsMargins)
{
    const struct {
        const char* what;
        QSizeF paper;
        QMarginsF margins; // left, top, right, bottom
    } cases[] = {
        {"Letter, 72 and 90", QSizeF(612, 792), QMarginsF(72, 90, 72, 90)},
        {"A3, 300 and 90", QSizeF(841.889764, 1190.551181), QMarginsF(300, 90, 300, 90)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        PrintInfo& info = *document->printInfo();
        info.setPaperSize(each.paper);
        info.setLeftMargin(each.margins.left());
        info.setTopMargin(each.margins.top());
        info.setRightMargin(each.margins.right());
        info.setBottomMargin(each.margins.bottom());
        std::optional<QMarginsF> printerMargins;
        std::optional<QMarginsF> shown;
        QTimer::singleShot(0, [&] {
            QPrintDialog* dialog = openPrintDialog();
            auto* properties = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("properties")) : nullptr;
            if (!properties) {
                ADD_FAILURE() << "no properties button";
                if (dialog)
                    dialog->reject();
                return;
            }
            printerMargins = dialog->printer()->pageLayout().margins(QPageLayout::Point);
            QTimer::singleShot(0, [&, dialog] {
                auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (sheet && sheet != dialog) {
                    shown = shownMarginsInPoints(*sheet);
                    sheet->reject();
                }
                dialog->reject();
            });
            properties->click();
        });
        EXPECT_FALSE(document->printContent());
        ASSERT_TRUE(printerMargins);
        EXPECT_EQ(*printerMargins, each.margins);
        ASSERT_TRUE(shown) << "no page setup in the properties";
        EXPECT_NEAR(shown->left(), each.margins.left(), 0.01);
        EXPECT_NEAR(shown->top(), each.margins.top(), 0.01);
        EXPECT_NEAR(shown->right(), each.margins.right(), 0.01);
        EXPECT_NEAR(shown->bottom(), each.margins.bottom(), 0.01);
        EXPECT_EQ(marginsOf(*document->printInfo()), each.margins) << "the board keeps them";
    }
}

// The fault as reported: A4 keeping 400-point side margins, fitted to one page as the factory
// setting has it. The dialog shows the margins and the job is refused in an alert.
TEST_F(PrintOptionsTest, StoredSideMarginsThatLeaveNoPaperAreShownAndRefused)
{
    preferences.set(Key::printAutoFitsToOnePage, true);
    PrintInfo& info = *document->printInfo();
    info.setPaperSize(QSizeF(595.275591, 841.889764));
    info.setPaperName(QStringLiteral("A4"));
    info.setLeftMargin(400);
    info.setRightMargin(400);
    QMarginsF shown;
    QTimer::singleShot(0, [&] {
        if (QPrintDialog* dialog = openPrintDialog()) {
            shown = dialog->printer()->pageLayout().margins(QPageLayout::Point);
            dialog->done(QDialog::Accepted);
        }
    });
    EXPECT_FALSE(document->printContent());
    EXPECT_EQ(shown, QMarginsF(400, 36, 400, 36)) << "the board's margins";
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The board cannot be printed."));
    EXPECT_TRUE(app.alerts[0].message.contains(QStringLiteral("72 × 72 points")))
        << app.alerts[0].message.toStdString();
}

// A new board's page is the paper less the page margin, 36 points on every side: its page guides,
// the margins the print dialog is handed and prints with, and the print settings it is saved with,
// before a printer job and after it; the paper keeps the short name a new board writes.
TEST_F(PrintOptionsTest, ANewBoardPrintsAndIsSavedWithThePageMargin)
{
    const QByteArray pageMargins(R"(LeftMargin="36.0" RightMargin="36.0" TopMargin="36.0" BottomMargin="36.0" )"
                                 R"(PaperType="Letter" )");
    const auto saved = [&] {
        std::optional<QByteArray> bytes;
        captureStdout([&] { bytes = document->dataOfType(Document::boardDocumentType, nullptr); });
        return bytes.value_or(QByteArray());
    };
    EXPECT_EQ(document->paperSize(), QSizeF(540, 720));
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(540, 720)) << "the page guides";
    QByteArray bytes = saved();
    EXPECT_TRUE(bytes.contains(pageMargins)) << bytes.toStdString();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new-board.pdf"));
    std::optional<QMarginsF> handed;
    QTimer::singleShot(0, [&] {
        QPrintDialog* dialog = openPrintDialog();
        if (!dialog)
            return;
        handed = dialog->printer()->pageLayout().margins(QPageLayout::Point);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!file) {
            ADD_FAILURE() << "no file name";
            dialog->reject();
            return;
        }
        file->setText(path);
        dialog->accept();
    });
    EXPECT_TRUE(document->printContent());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(handed, QMarginsF(36, 36, 36, 36));
    EXPECT_EQ(marginsOf(*document->printInfo()), QMarginsF(36, 36, 36, 36));
    EXPECT_EQ(document->paperSize(), QSizeF(540, 720));
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(540, 720));
    bytes = saved();
    EXPECT_TRUE(bytes.contains(pageMargins)) << bytes.toStdString();
}

// Margins typed in the dialog's properties are the ones printed (to a file, through the dialog),
// the ones the refusal is asked of, and the board's from then on: saved with it.
TEST_F(PrintOptionsTest, MarginsTypedInTheDialogsPropertiesPrintAndAreKept)
{
    QTemporaryDir folder;
    const struct {
        const char* what;
        QMarginsF typed;
        bool refused;
    } cases[] = {
        {"inside the paper", QMarginsF(50, 60, 40, 30), false},
        {"past the paper", QMarginsF(300, 60, 300, 30), true},
    };
    for (const auto& each : cases) {
        app.alerts.clear();
        const QString path = folder.filePath(QString::fromLatin1(each.what) + QStringLiteral(".pdf"));
        QTimer::singleShot(0, [&] {
            QPrintDialog* dialog = openPrintDialog();
            if (!dialog)
                return;
            auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!properties || !file) {
                ADD_FAILURE() << "no properties button or file name";
                dialog->reject();
                return;
            }
            QTimer::singleShot(0, [&, dialog, file] {
                auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!sheet || sheet == dialog || !typeMarginsInPoints(*sheet, each.typed)) {
                    ADD_FAILURE() << "no page setup in the properties";
                    if (sheet && sheet != dialog)
                        sheet->reject();
                    dialog->reject();
                    return;
                }
                sheet->accept();
                file->setText(path);
                dialog->accept();
            });
            properties->click();
        });
        EXPECT_EQ(document->printContent(), !each.refused) << each.what;
        EXPECT_EQ(QFile::exists(path), !each.refused) << each.what;
        EXPECT_EQ(app.alerts.size(), each.refused ? 1u : 0u) << each.what;
        EXPECT_EQ(marginsOf(*document->printInfo()), each.typed) << each.what;
    }
    // The board's print info, written with the board.
    EXPECT_EQ(document->printInfo(), document->dataManager()->dataStore()->printInfo().value());
    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = document->dataOfType(Document::boardDocumentType, nullptr); });
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains(R"(LeftMargin="300.0" RightMargin="300.0" TopMargin="60.0" BottomMargin="30.0")"))
        << bytes->toStdString();
}

// Margins changed in the preview's page setup are checked there: the preview closes and the alert
// shows with no preview window behind it; a job then cancelled says nothing more.
TEST_F(PrintOptionsTest, MarginsSetInThePreviewAreCheckedThere)
{
    bool sawPreview = false;
    bool previewLeftOpen = false;
    std::size_t alertsBefore = 99;
    QTimer::singleShot(0, [&] {
        QPrintDialog* dialog = openPrintDialog();
        auto* button = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("printPreviewButton")) : nullptr;
        if (!button) {
            ADD_FAILURE() << "no preview button";
            if (dialog)
                dialog->reject();
            return;
        }
        QTimer::singleShot(0, dialog, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* pages = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
            sawPreview = pages != nullptr;
            if (pages) {
                QCoreApplication::processEvents();
                alertsBefore = app.alerts.size();
                // As the preview's page setup hands them back.
                QPageLayout layout = preview->printer()->pageLayout();
                layout.setUnits(QPageLayout::Point);
                layout.setMargins(QMarginsF(300, 36, 300, 36));
                preview->printer()->setPageLayout(layout);
                pages->updatePreview();
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            }
            previewLeftOpen = preview && preview->isVisible();
            if (previewLeftOpen)
                preview->reject();
        });
        button->click();
        EXPECT_FALSE(previewLeftOpen) << "the refused preview closes";
        EXPECT_EQ(app.alerts.size(), 1u) << "told once the preview has closed";
        dialog->reject();
    });
    EXPECT_FALSE(document->printContent());
    EXPECT_TRUE(sawPreview);
    EXPECT_EQ(alertsBefore, 0u) << "the board's own margins fit";
    ASSERT_EQ(app.alerts.size(), 1u) << "a cancelled job says nothing more";
    EXPECT_TRUE(app.alerts[0].message.contains(QStringLiteral("72 × 72 points")))
        << app.alerts[0].message.toStdString();
    EXPECT_EQ(document->printInfo()->leftMargin(), 300) << "kept, as the paper chosen there is";
}

} // namespace
