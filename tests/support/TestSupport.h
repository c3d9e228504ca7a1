#pragma once
// Helpers shared by every test executable.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <iosfwd>
#include <optional>

class QImage;
class QRect;

namespace tdrtest {

// Runs `work` and returns everything it wrote to standard output (the console log). What is
// captured is also kept until the test ends and printed if the test fails, so a test that throws
// the log away (to keep the output quiet) still shows it when something goes wrong.
QString captureStdout(const std::function<void()>& work);

// The console lines `work` wrote, without their line feeds.
QStringList captureLogLines(const std::function<void()>& work);

// Whether anything opened or read the file (or, for a folder, a file in it) while `work` ran,
// seen through inotify; true when the watch cannot be set up.
bool fileTouched(const QString& path, const std::function<void()>& work);

// Absolute path of a file in tests/fixtures.
QString fixturePath(const QString& name);

// The bytes of a file in tests/fixtures; a missing file fails the test.
QByteArray fixtureData(const QString& name);

// A picture encoded in the given format (a Qt image-writer name such as "PNG" or "GIF").
QByteArray encodedImage(const QImage& image, const char* format = "PNG");

// How many pixels of the area differ between two pictures (both must cover it).
int differingPixels(const QImage& a, const QImage& b, const QRect& area);

// A folder under the build tree where tests may leave files (pictures to look at); created on demand.
QString testOutputDir();

// Points the user's data folder (XDG_DATA_HOME) elsewhere while it lives.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const QString& path) : m_saved(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", path.toLocal8Bit());
    }
    ~ScopedDataHome() { qputenv("XDG_DATA_HOME", m_saved); }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    QByteArray m_saved;
};

// Font every measuring or drawing test pins, so results do not depend on the machine's fonts.
// The test main refuses to start when Qt would give another font for it.
inline const char* const pinnedFontFamily = "DejaVu Sans";

// The locale every test runs under, unless TANDREL_TEST_LOCALE names another (for a child process
// that must write under a given locale). The time zone is pinned to UTC; a test that needs another
// sets it with ScopedTimeZone.
inline const char* const pinnedLocale = "C.UTF-8";
inline const char* const pinnedTimeZone = "UTC";

// Sets the process's time zone (a TZ value such as "Europe/Berlin") while it lives.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_saved;
};

// Runs `work` in a child process forked from this one and gives back the bytes it returned; none
// when the child did not end normally. Whatever the work changes in its process (resource limits,
// signal handling, mounts) dies with the child. The work reports through its bytes only: a failed
// assertion in the child would go nowhere.
std::optional<QByteArray> runInChildProcess(const std::function<QByteArray()>& work);

// For a child process: files may grow to `bytes` bytes and no further; a write past that fails
// with "File too large" instead of ending the process.
void limitFileSizeOfThisProcess(qint64 bytes);

// For a child process: the calling thread no longer passes over file permissions as the superuser
// does, so a read-only folder is read-only to it too. False when it cannot give that up.
bool dropFileAccessOverrideOfThisThread();

// While it lives, no file of this process (any thread) grows past `bytes`: writing past it fails
// with "File too large" instead of ending the process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(qint64 bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    quint64 m_savedSoftLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// The permission bits of what is at `path`, links followed (07777 at most); 0 when nothing is.
unsigned permissionsOf(const QString& path);

// What stands at a path itself (a link is not followed): its kind, as the S_IFMT bits of its mode,
// and for a device its number; zeros when nothing is.
struct FileNode {
    unsigned kind = 0;
    quint64 device = 0;
    friend bool operator==(const FileNode&, const FileNode&) = default;
};
FileNode nodeAt(const QString& path);
void PrintTo(const FileNode& node, std::ostream* out);

// A FIFO at the path, for the owner; false when it cannot be made.
bool makeFIFO(const QString& path);
// A character device at the path that is the same device as /dev/null. None when made; otherwise
// why not (only the superuser may make one), for the test to skip with.
std::optional<QString> makeNullDevice(const QString& path);

// Used by the test main: pins the locale and the time zone (before the application is made), and
// checks the pinned font (after). A message and false when the machine cannot run the tests.
void pinLocaleAndTimeZone();
bool checkPinnedFont();
// Prints, after a failed test, the console output it captured.
void reportCapturedOutputOfFailedTests();

} // namespace tdrtest
