#include "Application/TerminationSignal.h"

#include "Application/ORLApplication.h"
#include "Extensions/SimpleLogger.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tdr {

namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe calls here.
void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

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
        application.terminateUnattended();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The handler stays: a second signal must not end the program by default while the first
    // one's changes are being written.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0)
        logger.error(QStringLiteral("SIGTERM could not be handled: ") + QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace tdr
