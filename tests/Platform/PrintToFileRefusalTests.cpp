// Printing into a file where no file can be written is refused, saying why.
#include "Platform/PrintDialogFileCheck.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tdr;

namespace printToFile {

class OnePageView final : public PrintableView {
public:
    bool knowsPageRange(NSRange& range) override
    {
        range = NSRange{1, 1};
        return true;
    }
    QRectF rectForPage(qint64) override { return QRectF(0, 0, 100, 100); }
    QPointF locationOfPrintRect(const QRectF&) override { return QPointF(36, 36); }
    void drawPageBorder(const QSizeF&) override { }
    void drawPrintRect(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, Qt::blue); }
};

// A file name that is a loop of links: the job prints nothing and its reason names the place in the
// system's words, as for a FIFO there.
TEST(PrintOperation, PrintingIntoALoopOfLinksIsRefusedWithTheReason)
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

} // namespace printToFile
