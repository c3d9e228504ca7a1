// A board's window while its document is being read: the reading's progress in place of the board,
// until the board arrives.
#include "MainWindow/ORLMainWindowController.h"

#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLReadingProgressView.h"
#include "MainWindow/TZContentView.h"

#include <QFileInfo>
#include <QTimer>

namespace tdr {

namespace {
// How often the bar follows the reading: smooth enough to see it move, cheap enough to forget.
constexpr std::chrono::milliseconds progressInterval{50};
} // namespace

void ORLMainWindowController::showReadingProgress(DocumentWindow& window)
{
    m_awaitingBoard = true;
    const ORLMainDocument* main = mainDocument();
    const QString name = main && !main->filePath().isEmpty() ? QFileInfo(main->filePath()).fileName() : main ? main->displayName() : QString();
    // The board's views stay made, the window's and out of sight, for the board to come.
    if (QWidget* board = window.takeCentralWidget()) {
        board->setParent(&window);
        board->hide();
    }
    m_readingProgressView = new ORLReadingProgressView(name);
    window.setCentralWidget(m_readingProgressView);
    m_readingProgressTimer = std::make_unique<QTimer>();
    m_readingProgressTimer->setInterval(progressInterval);
    QObject::connect(m_readingProgressTimer.get(), &QTimer::timeout, [this] { updateReadingProgress(); });
    m_readingProgressTimer->start();
    updateReadingProgress();
}

ORLReadingProgressView* ORLMainWindowController::readingProgressView() const { return m_readingProgressView.data(); }

void ORLMainWindowController::updateReadingProgress()
{
    const ORLMainDocument* main = mainDocument();
    if (!m_readingProgressView || !main)
        return;
    const auto [read, size] = main->readingProgress();
    m_readingProgressView->setProgress(read, size);
}

void ORLMainWindowController::boardDidArrive()
{
    if (!m_awaitingBoard)
        return;
    m_awaitingBoard = false;
    m_readingProgressTimer.reset();
    DocumentWindow* window = windowIfLoaded();
    if (window && m_contentView) {
        // The bar stays on screen, full, while the board is laid out; the board's views take its
        // place once the board can be drawn.
        if (m_readingProgressView) {
            m_readingProgressView->setProgress(1, 1);
            m_readingProgressView->repaint();
        }
        QWidget* progress = window->takeCentralWidget();
        window->setCentralWidget(m_contentView);
        m_contentView->show();
        if (progress)
            progress->deleteLater();
    }
    wireBoard();
}

} // namespace tdr
