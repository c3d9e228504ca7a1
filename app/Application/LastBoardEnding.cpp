#include "Application/LastBoardEnding.h"

#include "Application/ORLApplication.h"
#include "DocumentArchitecture/DocumentController.h"
#include "Extensions/SimpleLogger.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace tdr {

LastBoardEnding::LastBoardEnding(ORLApplication& application, DocumentController& controller)
    : m_application(application), m_controller(controller)
{
    // Board windows are hidden when their documents close, never closed in Qt's sense, so Qt's
    // rule never fired; and it would wait for every panel to close too.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Not at once: the document is still closing, and another may open in its place.
    m_controller.setLastDocumentClosedHandler([this] { lookAgain(0); });
}

LastBoardEnding::~LastBoardEnding() { m_controller.setLastDocumentClosedHandler(nullptr); }

void LastBoardEnding::lookAgain(int milliseconds)
{
    if (m_lookPending)
        return;
    m_lookPending = true;
    QTimer::singleShot(milliseconds, this, [this] {
        m_lookPending = false;
        endIfNoBoardIsLeft();
    });
}

void LastBoardEnding::endIfNoBoardIsLeft()
{
    if (!m_controller.documents().empty() || m_application.isTerminatingUnattended())
        return;
    // An alert or a file panel (its own loop, a native one too) still waits for its answer, and
    // what it does next may open a board.
    if (QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1) {
        lookAgain(answerPollMilliseconds);
        return;
    }
    logger.info(QStringLiteral("The last board has closed: the program ends"));
    // The list of the session stays as the last board's closing left it, whatever comes after.
    m_controller.setSessionStateFrozen(true);
    // Not quit(): Qt's quit asks every window, a panel too, to close first, and any may refuse.
    QCoreApplication::exit(0);
}

} // namespace tdr
