/*
 * Gives tests control over what surrounds them in the process: output, environment, time zone,
 * limits and file permissions. Log messages are routed to standard output, captureStdout takes
 * them from there and adds them to one buffer behind a mutex, and a test listener empties that
 * buffer at each start and prints it after a failure. Locale and time zone have to be pinned
 * before the application object exists, the font checked after. The scoped classes put back what
 * they found, while changes made inside runInChildProcess end with the child.
 */
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QMutex>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tdrtest {

namespace {

// The console output captured since the current test started.
struct CapturedOutput {
    QMutex mutex;
    QString text;
};

// Built on first use and shared by captureStdout and the listener; hold its mutex around every
// access to the text.
CapturedOutput& capturedOutput()
{
    static CapturedOutput output;
    return output;
}

// GoogleTest calls the end handlers of its listeners in reverse order of adding, so this one,
// appended last, prints before the default printer's result line for the test.
class CapturedOutputReport : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        const QMutexLocker lock(&capturedOutput().mutex);
        capturedOutput().text.clear();
    }
    void OnTestEnd(const testing::TestInfo& test) override
    {
        QString text;
        {
            const QMutexLocker lock(&capturedOutput().mutex);
            // Taking the text out by a swap empties the buffer and lets the lock go before the
            // printing.
            text.swap(capturedOutput().text);
        }
        if (!test.result()->Failed() || text.isEmpty())
            return;
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        std::fprintf(stdout, "Console output captured by %s.%s:\n%s", test.test_suite_name(), test.name(),
                     text.toUtf8().constData());
        std::fflush(stdout);
    }
};

QtMessageHandler previousMessageHandler = nullptr;

void writeLogLineToStdout(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message may come without a category; it then counts as an empty name and goes to the
    // earlier handler. The dot in the prefix test keeps out names that merely begin with the same
    // letters.
    const QLatin1StringView category(context.category ? context.category : "");
    if (category != QLatin1String("tandrel") && !category.startsWith(QLatin1String("tandrel."))) {
        if (previousMessageHandler)
            previousMessageHandler(type, context, message);
        return;
    }
    // One write per line keeps lines whole when threads log at once.
    QByteArray bytes = message.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

void routeTheLogToStdout()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tandrel.info=true\ntandrel.*.info=true"));
    // Call this once: a second call would save this very handler as the previous one, and a
    // foreign message would then be forwarded to itself without end.
    previousMessageHandler = qInstallMessageHandler(writeLogLineToStdout);
}

// GoogleTest allows one capture of standard output at a time, so the work must not call this
// function or captureLogLines itself.
QString captureStdout(const std::function<void()>& work)
{
    // The capture swaps the file descriptor underneath stdio. Flushing before and after keeps
    // earlier output out of the result and brings all of the work's output in.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    work();
    std::fflush(stdout);
    const QString text = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QMutexLocker lock(&capturedOutput().mutex);
    capturedOutput().text += text;
    return text;
}

// Takes off just one final line feed: "a\n\n" gives "a" and an empty line. Without the test for
// empty text, split would return one empty string for work that wrote nothing.
QStringList captureLogLines(const std::function<void()>& work)
{
    QString text = captureStdout(work);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

QString fixturePath(const QString& name)
{
    return QDir(QStringLiteral(TANDREL_FIXTURES_DIR)).filePath(name);
}

QByteArray fixtureData(const QString& name)
{
    QFile file(fixturePath(name));
    // ADD_FAILURE does not leave the function, so the caller goes on with empty data and the test
    // is marked as failed.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image))
        ADD_FAILURE() << "could not encode a picture as " << format;
    return bytes;
}

// QRect's bottom and right are the last row and column inside it, hence the <=: an area of 2 by 2
// at the origin has both at 1 and compares four pixels. An empty area gives 0.
int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

QString testOutputDir()
{
    const QString dir = QStringLiteral(TANDREL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) : m_saved(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // A null array means TZ was not set, an empty one that it was set to nothing. The C library
    // reads these differently (system zone against UTC), so they are restored differently.
    if (m_saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_saved);
    tzset();
}

bool fileTouched(const QString& path, const std::function<void()>& work)
{
    // Non-blocking, so the read after the work returns at once when no event is waiting instead of
    // hanging the test.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0)
        return true;
    if (inotify_add_watch(watcher, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS) < 0) {
        close(watcher);
        return true;
    }
    work();
    char buffer[4096];
    const bool touched = read(watcher, buffer, sizeof buffer) > 0;
    close(watcher);
    return touched;
}

std::optional<QByteArray> runInChildProcess(const std::function<QByteArray()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    // Nothing buffered before the fork may come out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    // Only the calling thread exists in the child, so the work must not wait for other threads or
    // for locks they held.
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        const QByteArray result = work();
        qsizetype sent = 0;
        while (sent < result.size()) {
            // A pipe may accept less than offered, so the loop goes on from what was sent.
            const ssize_t n = write(channel[1], result.constData() + sent, size_t(result.size() - sent));
            if (n < 0 && errno == EINTR)
                continue;
            // The non-zero status makes the parent discard the partial result.
            if (n <= 0)
                _exit(3);
            sent += n;
        }
        // _exit does not flush stdio, so the child's own output is written out here.
        std::fflush(stdout);
        // No exit handlers: they belong to the test process.
        _exit(0);
    }
    // While the parent held this end open, its read would never see the end of the data.
    close(channel[1]);
    QByteArray result;
    char buffer[4096];
    for (;;) {
        // Reads to the end before waiting for the child: a result larger than the pipe's buffer
        // would otherwise block the child in write and the parent in waitpid.
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // Death by a signal and a non-zero status both count as no result, even if bytes arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

void limitFileSizeOfThisProcess(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

void pinLocaleAndTimeZone()
{
    const QByteArray asked = qgetenv("TANDREL_TEST_LOCALE");
    const QByteArray locale = asked.isEmpty() ? QByteArray(pinnedLocale) : asked;
    qputenv("LC_ALL", locale);
    qputenv("LANG", locale);
    // LANGUAGE can override the message language chosen by LC_ALL, so it has to go.
    qunsetenv("LANGUAGE");
    qputenv("TZ", pinnedTimeZone);
    tzset();
}

bool checkPinnedFont()
{
    const QString wanted = QString::fromLatin1(pinnedFontFamily);
    const QString resolved = QFontInfo(QFont(wanted)).family();
    if (resolved == wanted)
        return true;
    std::fprintf(stderr,
                 "The tests measure and draw text in the font \"%s\", but Qt gives \"%s\" for it on this "
                 "machine.\nInstall the font (Debian package fonts-dejavu-core, in scripts/debian-packages.txt) "
                 "and run the tests again.\n",
                 pinnedFontFamily, resolved.toLocal8Bit().constData());
    return false;
}

// GoogleTest takes ownership of an appended listener and deletes it.
void reportCapturedOutputOfFailedTests()
{
    testing::UnitTest::GetInstance()->listeners().Append(new CapturedOutputReport);
}

// The signal is ignored before the limit drops, so no write can meet the new limit with the old
// handler in place. Objects of this class must end in reverse order of creation, since each
// restores what it found.
ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes) : m_savedHandler(std::signal(SIGXFSZ, SIG_IGN))
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_savedSoftLimit = limit.rlim_cur;
    // Only the soft limit moves; the hard one stays, which lets the destructor raise the soft
    // limit again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_savedSoftLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

bool dropFileAccessOverrideOfThisThread()
{
    // The zero is the thread id, which stands for the calling thread; other threads keep their
    // capabilities.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Each set is spread over 32-bit words: CAP_DAC_OVERRIDE is 1, so it is bit 1 of word 0. Only
    // the effective set is cleared, the permitted one stays.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[capability / 32].effective &= ~(1u << (capability % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

// A file with mode 0000 also gives 0, so this cannot tell it from a missing one.
unsigned permissionsOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

FileNode nodeAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // st_rdev means something for device nodes alone, so other kinds report 0 and compare equal by
    // kind.
    const bool device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
    return {unsigned(status.st_mode & S_IFMT), device ? quint64(status.st_rdev) : 0};
}

void PrintTo(const FileNode& node, std::ostream* out)
{
    // A block device has no name of its own here and falls to the last case. The result of
    // makeNullDevice prints as "a character device 1,3".
    const char* kind = node.kind == 0 ? "nothing"
                       : node.kind == S_IFREG ? "a regular file"
                       : node.kind == S_IFDIR ? "a folder"
                       : node.kind == S_IFLNK ? "a link"
                       : node.kind == S_IFIFO ? "a FIFO"
                       : node.kind == S_IFCHR ? "a character device"
                       : node.kind == S_IFSOCK ? "a socket"
                                               : "a special file";
    *out << kind;
    if (node.device != 0)
        *out << " " << major(dev_t(node.device)) << "," << minor(dev_t(node.device));
}

bool makeFIFO(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The umask still takes bits from the mode given here. Major 1, minor 3 is the null device on
// Linux.
std::optional<QString> makeNullDevice(const QString& path)
{
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return std::nullopt;
    return QStringLiteral("This process may not make a device node (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace tdrtest
