/*
 * Runs a piece of work on the thread of the process's QApplication and blocks the caller until it
 * is done. runOnQuickLookServingThread uses the host's application if there is one, else the
 * single OwnApplication, whose first use starts a thread and waits until its QApplication exists.
 * At process exit that application's loop is told to quit, and the exit waits for its destruction.
 */
#include "QuickLookService.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tdr {

namespace {

// The plug-in's own application, when the host has none: made and run on its own thread, ended
// when the process exits.
class OwnApplication {
public:
    static OwnApplication& shared()
    {
        static OwnApplication* made = new OwnApplication; // outlives static destruction on purpose
        return *made;
    }

    QApplication* application() const { return m_application; }

private:
    OwnApplication()
    {
        std::thread([this] { run(); }).detach();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
        // Registered once the application is up: exit handlers run in reverse order, so this one
        // runs before those registered during the start.
        std::atexit([] { shared().stop(); });
    }

    void run()
    {
        // QApplication keeps references to argc and argv, so they must outlive it.
        static int argc = 3;
        static char name[] = "Tandrel";
        static char option[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, option, platform, nullptr};
        QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
        {
            auto* application = new QApplication(argc, argv);
            // Otherwise closing the last window could end the loop that later requests need.
            application->setQuitOnLastWindowClosed(false);
            std::lock_guard lock(m_mutex);
            m_application = application;
            m_started = true;
        }
        m_changed.notify_all();
        m_application->exec();
        delete m_application;
        std::lock_guard lock(m_mutex);
        m_application = nullptr;
        m_stopped = true;
        m_changed.notify_all();
    }

    void stop()
    {
        QApplication* application = m_application;
        if (!application)
            return;
        // Queued, so that a quit requested before exec() begins is still carried out once the loop
        // runs.
        QMetaObject::invokeMethod(application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_stopped = false;
    QApplication* m_application = nullptr;
};

std::atomic<bool> boardsLeftToProcessExit = false;

} // namespace

void setLeavesBoardsToProcessExit(bool leaves)
{
    boardsLeftToProcessExit = leaves;
}

bool leavesBoardsToProcessExit()
{
    return boardsLeftToProcessExit;
}

bool runOnQuickLookServingThread(const std::function<void()>& work)
{
    QCoreApplication* host = QCoreApplication::instance();
    QApplication* application = nullptr;
    if (host)
        application = qobject_cast<QApplication*>(host);
    else
        application = OwnApplication::shared().application();
    if (!application)
        return false;
    // A blocking queued call to the caller's own thread would deadlock.
    if (QThread::currentThread() == application->thread()) {
        work();
        return true;
    }
    // The caller waits here, so `work` may refer to its local variables; the serving thread must
    // be running its event loop.
    return QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

} // namespace tdr
