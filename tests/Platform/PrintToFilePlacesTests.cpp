// Printing into a file that is no regular file: a FIFO, a device, or a link to either, named in the
// print dialog's Print to File or handed to the printer. Refused before anything opens it, with the
// reason; the node stays as it was and nothing is left holding it. A fault here would wait on the
// FIFO for ever, so each FIFO has a reader of last resort: the test fails instead.
#include "Platform/PrintDialogFileCheck.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "Platform/RegularFileWriting.h"
#include "support/StuckFIFOWriterRescue.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

using namespace tdr;
using namespace tdrtest;

namespace {

class OnePageView final : public PrintableView {
public:
    bool knowsPageRange(NSRange& range) override
    {
        range = NSRange{1, 1};
        return true;
    }
    QRectF rectForPage(qint64) override { return QRectF(0, 0, 100, 100); }
    QPointF locationOfPrintRect(const QRectF&) override { return QPointF(36, 36); }
    void drawPageBorder(const QSizeF&) override {}
    void drawPrintRect(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, Qt::red); }
};

// How many of this process's descriptors are open on the file at the end of the path's links (its
// standard streams may be on /dev/null: compared before and after, not with none).
int descriptorsOpenOn(const QString& path)
{
    const QString end = QFileInfo(path).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& descriptor : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        count += !end.isEmpty() && descriptor.symLinkTarget() == end;
    return count;
}

// The places no print may write: a FIFO and a link to it; a device (made by the superuser alone)
// and a link to it, or else a link to /dev/null.
struct Places {
    QTemporaryDir folder;
    QString fifo;
    std::optional<QString> noDevice;
    std::vector<QString> targets;

    Places()
    {
        fifo = folder.filePath(QStringLiteral("pipe"));
        if (!makeFIFO(fifo))
            return;
        const QString device = folder.filePath(QStringLiteral("device"));
        noDevice = makeNullDevice(device);
        const QString deviceEnd = noDevice ? QStringLiteral("/dev/null") : device;
        const QString fifoLink = folder.filePath(QStringLiteral("pipe-link"));
        const QString deviceLink = folder.filePath(QStringLiteral("device-link"));
        if (!QFile::link(fifo, fifoLink) || !QFile::link(deviceEnd, deviceLink))
            return;
        targets = {fifo, fifoLink, deviceLink};
        if (!noDevice)
            targets.push_back(device);
    }
};

// What came of pressing Print in the dialog with Print to File chosen and a name typed.
struct DialogOutcome {
    bool sawFileField = false;
    std::vector<QString> alerts;
    bool stayedOpen = false;
    bool printed = false;
};

// Runs a printer job's dialog: chooses Print to File, types the name, presses Print. Every alert is
// recorded and answered with Escape ("No" to a question); a dialog still open is cancelled.
DialogOutcome printToFileFromTheDialog(const QString& name)
{
    PrintOperation operation(std::make_shared<OnePageView>(), std::make_shared<PrintInfo>());
    DialogOutcome outcome;
    QTimer alertAnswerer;
    alertAnswerer.setInterval(10);
    QObject::connect(&alertAnswerer, &QTimer::timeout, [&outcome] {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            outcome.alerts.push_back(alert->text());
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(alert, &escape);
        }
    });
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (printers && printers->count() > 0 && field && print) {
            // The file printer is the last one Qt lists.
            printers->setCurrentIndex(printers->count() - 1);
            outcome.sawFileField = field->isEnabled();
            field->setText(name);
            alertAnswerer.start();
            print->click();
            alertAnswerer.stop();
        }
        outcome.stayedOpen = dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    captureLogLines([&] { outcome.printed = operation.runOperation(nullptr); });
    return outcome;
}

TEST(PrintToFilePlaces, TheDialogRefusesAFIFOOrADeviceBeforeOpeningItAndStaysOpen)
{
    Places places;
    ASSERT_FALSE(places.targets.empty()) << "no FIFO or link could be made";
    for (const QString& target : places.targets) {
        SCOPED_TRACE(QFileInfo(target).fileName().toStdString());
        const FileNode node = nodeAt(target);
        const QString end = QFileInfo(target).canonicalFilePath();
        const FileNode endNode = nodeAt(end);
        const int heldBefore = descriptorsOpenOn(target);
        StuckFIFOWriterRescue rescue(places.fifo);
        const DialogOutcome outcome = printToFileFromTheDialog(target);
        rescue.stop();
        ASSERT_TRUE(outcome.sawFileField) << "the dialog's Print to File was not found";
        EXPECT_FALSE(rescue.metWriter()) << "the FIFO was opened for writing";
        EXPECT_FALSE(outcome.printed);
        EXPECT_TRUE(outcome.stayedOpen);
        ASSERT_EQ(outcome.alerts.size(), 1u);
        EXPECT_TRUE(outcome.alerts[0].contains(QStringLiteral("not a regular file")))
            << outcome.alerts[0].toStdString();
        const bool isFIFO = nodeAt(end).kind == S_IFIFO;
        EXPECT_TRUE(
            outcome.alerts[0].contains(isFIFO ? QStringLiteral("a FIFO") : QStringLiteral("a character device")))
            << outcome.alerts[0].toStdString();
        EXPECT_EQ(nodeAt(target), node);
        EXPECT_EQ(nodeAt(end), endNode);
        EXPECT_EQ(descriptorsOpenOn(target), heldBefore) << "left open";
    }
    if (places.noDevice)
        GTEST_SKIP() << places.noDevice->toStdString() << "; a link to /dev/null stood for the device.";
}

// A relative name is what Qt's own check opens from the working folder: asked there too.
TEST(PrintToFilePlaces, ARelativeNameIsAskedFromTheWorkingFolder)
{
    Places places;
    ASSERT_TRUE(QFileInfo(places.fifo).exists());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(places.folder.path()));
    StuckFIFOWriterRescue rescue(places.fifo);
    const DialogOutcome outcome = printToFileFromTheDialog(QStringLiteral("pipe"));
    rescue.stop();
    QDir::setCurrent(previous);
    EXPECT_FALSE(rescue.metWriter()) << "the FIFO was opened for writing";
    EXPECT_TRUE(outcome.stayedOpen);
    ASSERT_EQ(outcome.alerts.size(), 1u);
    EXPECT_TRUE(outcome.alerts[0].contains(QStringLiteral("a FIFO, not a regular file")))
        << outcome.alerts[0].toStdString();
    EXPECT_EQ(nodeAt(places.fifo).kind, unsigned(S_IFIFO));
}

// Past the check the dialog is Qt's as before: a new file prints, an existing one is asked about
// ("No" keeps it and the dialog).
TEST(PrintToFilePlaces, ARegularFileGoesOnToTheDialogsOwnCheck)
{
    QTemporaryDir folder;
    const QString fresh = folder.filePath(QStringLiteral("fresh.pdf"));
    const DialogOutcome printed = printToFileFromTheDialog(fresh);
    ASSERT_TRUE(printed.sawFileField);
    EXPECT_TRUE(printed.alerts.empty());
    EXPECT_TRUE(printed.printed);
    EXPECT_FALSE(printed.stayedOpen);
    QFile written(fresh);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));

    const QString kept = folder.filePath(QStringLiteral("kept.pdf"));
    QFile earlier(kept);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const DialogOutcome asked = printToFileFromTheDialog(kept);
    ASSERT_EQ(asked.alerts.size(), 1u);
    EXPECT_TRUE(asked.alerts[0].contains(QStringLiteral("already exists"))) << asked.alerts[0].toStdString();
    EXPECT_TRUE(asked.stayedOpen);
    EXPECT_FALSE(asked.printed);
    QFile unchanged(kept);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(unchanged.readAll(), QByteArray("earlier"));
}

// The printer's own output file (print to file without the dialog, or whatever the dialog handed
// on): refused with the writer's reason, nothing printed.
TEST(PrintToFilePlaces, ThePrintersOutputFileIsRefusedBeforeThePrinterOpensIt)
{
    Places places;
    ASSERT_FALSE(places.targets.empty()) << "no FIFO or link could be made";
    for (const QString& target : places.targets) {
        SCOPED_TRACE(QFileInfo(target).fileName().toStdString());
        const FileNode node = nodeAt(target);
        const QString end = QFileInfo(target).canonicalFilePath();
        const FileNode endNode = nodeAt(end);
        PrintOperation operation(std::make_shared<OnePageView>(), std::make_shared<PrintInfo>());
        operation.setPrinterOutputFile(target);
        const int heldBefore = descriptorsOpenOn(target);
        StuckFIFOWriterRescue rescue(places.fifo);
        bool printed = true;
        captureLogLines([&] { printed = operation.runOperation(nullptr); });
        rescue.stop();
        EXPECT_FALSE(rescue.metWriter()) << "the FIFO was opened for writing";
        EXPECT_FALSE(printed);
        EXPECT_TRUE(operation.writeFailure().contains(QStringLiteral("not a regular file")))
            << operation.writeFailure().toStdString();
        EXPECT_EQ(nodeAt(target), node);
        EXPECT_EQ(nodeAt(end), endNode);
        EXPECT_EQ(descriptorsOpenOn(target), heldBefore) << "left open";
    }
    if (places.noDevice)
        GTEST_SKIP() << places.noDevice->toStdString() << "; a link to /dev/null stood for the device.";
}

// The printer's file is made in memory and written as every other file: a FIFO put at the name
// while the pages are printed is not opened, let alone replaced, and the job says why it failed.
// A good name still gets the PDF.
TEST(PrintToFilePlaces, ThePrintersFileIsWrittenByTheCheckedWriter)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.pdf"));
    const QString raced = folder.filePath(QStringLiteral("raced.pdf"));
    {
        PrintOperation operation(std::make_shared<OnePageView>(), std::make_shared<PrintInfo>());
        operation.setPrinterOutputFile(good);
        ASSERT_TRUE(operation.runOperation(nullptr)) << operation.writeFailure().toStdString();
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5) == "%PDF-");
    }
    std::optional<FileNode> fifoNode;
    setBeforeReplacingForTesting([&](const QString& path) {
        if (path == raced && makeFIFO(raced))
            fifoNode = nodeAt(raced);
    });
    PrintOperation operation(std::make_shared<OnePageView>(), std::make_shared<PrintInfo>());
    operation.setPrinterOutputFile(raced);
    bool printed = true;
    {
        StuckFIFOWriterRescue rescue(raced);
        captureLogLines([&] { printed = operation.runOperation(nullptr); });
        rescue.stop();
        EXPECT_FALSE(rescue.metWriter()) << "the FIFO was opened for writing";
    }
    setBeforeReplacingForTesting({});
    ASSERT_TRUE(fifoNode) << "the printer's file was not written by the checked writer";
    EXPECT_FALSE(printed);
    EXPECT_TRUE(operation.writeFailure().contains(QStringLiteral("a FIFO"))) << operation.writeFailure().toStdString();
    EXPECT_EQ(nodeAt(raced), *fifoNode);
}

// A file name that is a loop of links: the job prints nothing and its reason names the place in the
// system's words, as for a FIFO there.
TEST(PrintToFilePlaces, PrintingIntoALoopOfLinksIsRefusedWithTheReason)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Board.pdf"));
    const QString other = folder.filePath(QStringLiteral("Other.pdf"));
    ASSERT_TRUE(QFile::link(other, path));
    ASSERT_TRUE(QFile::link(path, other));
    PrintOperation operation(std::make_shared<OnePageView>(), std::make_shared<PrintInfo>());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    bool printed = true;
    tdrtest::captureLogLines([&] { printed = operation.runOperation(printer); });
    EXPECT_FALSE(printed);
    EXPECT_EQ(operation.writeFailure(), QStringLiteral("“%1” cannot be followed to its end: %2")
                                            .arg(path, QString::fromLocal8Bit(std::strerror(ELOOP))));
    EXPECT_EQ(QFile::symLinkTarget(path), other);
    EXPECT_EQ(QFile::symLinkTarget(other), path);

    // The print dialog's own look at the name gives the same reason.
    QString reason;
    tdrtest::captureLogLines([&] { EXPECT_FALSE(mayPrintToFileNamed(path, &reason)); });
    EXPECT_EQ(reason, operation.writeFailure());
}

// A relative name is opened by Qt's check from the working folder and written by the printer from
// the home folder: a FIFO in either refuses it.
TEST(PrintToFilePlaces, ARelativeNameIsAskedInTheWorkingAndTheHomeFolder)
{
    Places withFIFO;
    QTemporaryDir empty;
    ASSERT_TRUE(QFileInfo(withFIFO.fifo).exists());
    // The working folder and HOME are the process's: put back however the test ends.
    struct Restore {
        QString folder = QDir::currentPath();
        QByteArray home = qgetenv("HOME");
        ~Restore()
        {
            QDir::setCurrent(folder);
            qputenv("HOME", home);
        }
    } restore;
    const struct {
        const char* name;
        QString working;
        QString home;
    } rows[] = {{"FIFO in the working folder", withFIFO.folder.path(), empty.path()},
                {"FIFO in the home folder", empty.path(), withFIFO.folder.path()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir::setCurrent(row.working));
        qputenv("HOME", QFile::encodeName(row.home));
        QString reason;
        bool may = true;
        captureLogLines([&] { may = mayPrintToFileNamed(QStringLiteral("pipe"), &reason); });
        EXPECT_FALSE(may);
        EXPECT_TRUE(reason.contains(QStringLiteral("a FIFO"))) << reason.toStdString();
        EXPECT_TRUE(mayPrintToFileNamed(QStringLiteral("other.pdf"), &reason));
    }
}

} // namespace
