#pragma once
// For a test whose fault would be opening a FIFO for writing, which waits for a reader forever (a
// blocked open() does not even end on SIGTERM): once `patience` has passed, the FIFO is opened for
// reading and drained until the rescue ends, so a writer stuck in open() goes on and the test fails
// on what it checks instead of hanging. Whether a writer was met is kept. Linux only.
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tdrtest {

class StuckFIFOWriterRescue {
public:
    explicit StuckFIFOWriterRescue(const QString& fifo,
                                   std::chrono::milliseconds patience = std::chrono::milliseconds(2000))
        : m_fifo(QFile::encodeName(fifo))
    {
        m_thread = std::thread([this, patience] {
            if (waitForStop(patience))
                return;
            const int reader = ::open(m_fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (reader < 0)
                return;
            // A writer waiting in open() was counted before it waited: with one there, an empty
            // FIFO reads as "try again" rather than as its end.
            char buffer[65536];
            while (!m_stop) {
                const ssize_t read = ::read(reader, buffer, sizeof buffer);
                if (read > 0 || (read < 0 && errno == EAGAIN))
                    m_metWriter = true;
                if (read <= 0)
                    waitForStop(std::chrono::milliseconds(5));
            }
            ::close(reader);
        });
    }
    ~StuckFIFOWriterRescue() { stop(); }
    StuckFIFOWriterRescue(const StuckFIFOWriterRescue&) = delete;
    StuckFIFOWriterRescue& operator=(const StuckFIFOWriterRescue&) = delete;

    // Ends the rescue (its reader closed); afterwards metWriter() is final.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether something had the FIFO open for writing while the rescue read it.
    bool metWriter() const { return m_metWriter; }

private:
    bool waitForStop(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        return m_stopped.wait_for(lock, time, [this] { return bool(m_stop); });
    }

    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_metWriter{false};
    std::thread m_thread;
};

} // namespace tdrtest
