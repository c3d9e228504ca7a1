#include "Application/TerminationSignal.h"

#include "Application/HeldEndingWatch.h"
#include "Application/ORLApplication.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/ReadingStop.h"

#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tdr {

namespace {

int signalPipe[2] = {-1, -1};
// The signal last taken, for the watch below; 0 before any.
volatile sig_atomic_t pendingSignal = 0;

// The signals that end the program as SIGTERM does, and their names for the log.
struct EndingSignal {
    int number;
    const char* name;
};
constexpr EndingSignal endingSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

QString signalName(int number)
{
    for (const EndingSignal& ending : endingSignals)
        if (ending.number == number)
            return QString::fromLatin1(ending.name);
    return QStringLiteral("signal %1").arg(number);
}

// Only async-signal-safe calls here.
void onTerminationSignal(int number)
{
    const int saved = errno;
    pendingSignal = number;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    // A board being read (or laid out the first time) stops: it holds no change, and its reading
    // would hold the ending up for as long as it takes.
    requestReadingStop();
    // The pipe is heard only by a main thread free to hear it.
    wakeHeldEndingWatch(number);
    errno = saved;
}

// Sees every event before it is delivered. The pipe is heard only when the event loop comes back
// to it, and a loop may first have a long batch of window events to deliver (the exposure of
// every window of a launch of hundreds of boards): the ending begins at the next event instead,
// and from then on nothing is painted, since nobody will look.
class EndingWatch final : public QObject {
public:
    explicit EndingWatch(ORLApplication& application) : QObject(&application), m_application(application) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The main thread is not held while it delivers events.
        if (pendingSignal)
            noteMainThreadProgress();
        if (!m_application.isTerminatingUnattended()) {
            if (!pendingSignal)
                return false;
            m_application.terminateUnattended(signalName(pendingSignal));
        }
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
            return true;
        default:
            return false;
        }
    }

private:
    ORLApplication& m_application;
};

} // namespace

bool takePendingTerminationSignal(ORLApplication& application)
{
    if (pendingSignal)
        noteMainThreadProgress();
    if (!application.isTerminatingUnattended() && pendingSignal)
        application.terminateUnattended(signalName(pendingSignal));
    return application.isTerminatingUnattended();
}

void quitOnTerminationSignal(ORLApplication& application)
{
    if (signalPipe[0] != -1)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        logger.error(QStringLiteral("No pipe for the termination signal: ")
                     + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [notifier, &application] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Later signals find the ending under way; their bytes stay in the pipe unread.
        notifier->setEnabled(false);
        application.terminateUnattended(signalName(pendingSignal));
    });
    application.installEventFilter(new EndingWatch(application));
    startHeldEndingWatch();
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // One signal at a time, whichever of them comes.
    for (const EndingSignal& ending : endingSignals)
        sigaddset(&action.sa_mask, ending.number);
    // The handler stays: a second signal must not end the program by default while the first
    // one's changes are being written.
    action.sa_flags = SA_RESTART;
    for (const EndingSignal& ending : endingSignals) {
        // Ignored when the program started (nohup, a job a shell put in the background): whoever
        // started it asked that this signal not end it, and it does not.
        struct sigaction current {};
        if (::sigaction(ending.number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(ending.number, &action, nullptr) != 0)
            logger.error(QStringLiteral("%1 could not be handled: ").arg(QLatin1String(ending.name))
                         + QString::fromLocal8Bit(std::strerror(errno)));
    }
}

} // namespace tdr
