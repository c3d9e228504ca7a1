// What another thread of the process waits in, as the kernel tells it: the call and the file it is
// about, for a thread held opening a FIFO and one held reading an empty pipe; such a thread sleeps
// and uses no processor time while held.
#include "Platform/ThreadWait.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The thread's description once it has been waiting for a while (empty when it never did).
QString descriptionOnceWaiting(pid_t thread)
{
    const Clock::time_point giveUpAt = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < giveUpAt) {
        const std::optional<tdr::ThreadActivity> activity = tdr::threadActivity(thread);
        if (activity && activity->state == 'S') {
            const QString description = tdr::describeThreadWait(thread);
            if (!description.isEmpty())
                return description;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return QString();
}

} // namespace

TEST(ThreadWait, TellsTheCallAndTheFileAThreadIsHeldIn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(QStringLiteral("a fifo"));
    ASSERT_TRUE(tdrtest::makeFIFO(fifo));
    const QByteArray fifoPath = QFile::encodeName(fifo);
    int fifoWriter = -1;
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);

    struct Case {
        const char* what;
        std::function<void()> hold;    // on the held thread
        std::function<void()> release; // from here
        QString described;             // what the description starts with
        QString subject;               // and holds
    };
    const Case cases[] = {
        {"opening a FIFO",
         [&] {
             if (const int reader = ::open(fifoPath.constData(), O_RDONLY | O_CLOEXEC); reader >= 0)
                 ::close(reader);
         },
         [&] { fifoWriter = ::open(fifoPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); },
         // Or openat, as the C library chooses.
         QStringLiteral("open"), QStringLiteral(" of “%1”").arg(fifo)},
        {"reading an empty pipe",
         [&] {
             char byte;
             [[maybe_unused]] const ssize_t count = ::read(pipeEnds[0], &byte, 1);
         },
         [&] { [[maybe_unused]] const ssize_t count = ::write(pipeEnds[1], "x", 1); }, QStringLiteral("read"),
         QStringLiteral(" of “pipe:[")},
    };
    for (const Case& aCase : cases) {
        SCOPED_TRACE(aCase.what);
        std::atomic<pid_t> heldThread{0};
        std::thread held([&] {
            heldThread = tdr::currentThreadId();
            aCase.hold();
        });
        while (heldThread == 0)
            std::this_thread::yield();
        const QString description = descriptionOnceWaiting(heldThread);
        const std::optional<tdr::ThreadActivity> before = tdr::threadActivity(heldThread);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::optional<tdr::ThreadActivity> after = tdr::threadActivity(heldThread);
        aCase.release();
        held.join();

        EXPECT_TRUE(description.startsWith(aCase.described)) << description.toStdString();
        EXPECT_TRUE(description.contains(aCase.subject)) << description.toStdString();
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->state, 'S');
        EXPECT_EQ(after->processorTicks, before->processorTicks);
    }
    ::close(fifoWriter);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(ThreadWait, TellsNothingAboutAThreadThatIsGone)
{
    std::atomic<pid_t> ended{0};
    std::thread([&] { ended = tdr::currentThreadId(); }).join();
    EXPECT_FALSE(tdr::threadActivity(ended));
    EXPECT_TRUE(tdr::describeThreadWait(ended).isEmpty());
}
