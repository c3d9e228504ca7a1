#pragma once
// Files that hostile input may name, watched while a test reads that input: an ordinary picture
// (16 x 16, pure red) and a FIFO, in a fresh folder. A reader that opens the FIFO would wait for
// a writer forever; a watchdog thread plays that writer, so the reader is let go at once (it
// reads an empty file) and the test records the opening instead of hanging. Openings and reads of
// the picture are seen through inotify. Linux only.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdrtest {

class OutsideFileWatch {
public:
    OutsideFileWatch()
    {
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        red.save(picturePath(), "PNG");
        ::mkfifo(QFile::encodeName(fifoPath()).constData(), 0600);
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(m_inotify, QFile::encodeName(m_folder.path()).constData(), IN_OPEN | IN_ACCESS);
        m_watchdog = std::thread([this] {
            const QByteArray fifo = QFile::encodeName(fifoPath());
            while (!m_stop) {
                // Succeeds only while someone has the FIFO open for reading.
                const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    m_fifoOpened = true;
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~OutsideFileWatch()
    {
        m_stop = true;
        m_watchdog.join();
        ::close(m_inotify);
    }
    OutsideFileWatch(const OutsideFileWatch&) = delete;
    OutsideFileWatch& operator=(const OutsideFileWatch&) = delete;

    bool isValid() const { return m_folder.isValid() && m_inotify >= 0 && QFileInfo(fifoPath()).exists(); }
    QString picturePath() const { return m_folder.filePath(QStringLiteral("secret.png")); }
    QString fifoPath() const { return m_folder.filePath(QStringLiteral("pipe")); }

    // Whether anything opened or read the picture or the FIFO since the watch began.
    bool anythingOpened()
    {
        alignas(inotify_event) char events[4096];
        while (::read(m_inotify, events, sizeof events) > 0)
            m_sawEvent = true;
        return m_sawEvent || m_fifoOpened;
    }

private:
    QTemporaryDir m_folder;
    int m_inotify = -1;
    bool m_sawEvent = false;
    std::atomic<bool> m_fifoOpened{false};
    std::atomic<bool> m_stop{false};
    std::thread m_watchdog;
};

// SVG naming the watched files every way the renderer could follow: an image by path, by URL and
// by a relative name, an image and a style sheet on the FIFO, and an embedded SVG picture that
// itself names the picture. Drawn with those followed, the red picture would cover it.
inline QByteArray svgNamingOutsideFiles(const OutsideFileWatch& watch, int side = 16)
{
    const QByteArray picture = QFile::encodeName(watch.picturePath());
    const QByteArray fifo = QFile::encodeName(watch.fifoPath());
    const QByteArray size = QByteArray::number(side);
    const QByteArray nested = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                              "width='4' height='4'><image width='4' height='4' xlink:href='" + picture + "'/></svg>";
    return "<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/css\" href=\"" + fifo + "\"?>\n"
           "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" + size
        + "' height='" + size + "'>"
          "<image width='" + size + "' height='" + size + "' xlink:href='" + picture + "'/>"
          "<image width='" + size + "' height='" + size + "' href='file://" + picture + "'/>"
          "<image width='" + size + "' height='" + size + "' xlink:href='" + fifo + "'/>"
          "<image width='" + size + "' height='" + size + "' xlink:href='data:image/svg+xml;base64," + nested.toBase64() + "'/>"
          "</svg>";
}

} // namespace tdrtest
