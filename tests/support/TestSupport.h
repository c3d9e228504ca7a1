#pragma once
// Helpers shared by every test executable.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QImage;

namespace tdrtest {

// Runs `work` and returns everything it wrote to standard output (the console log).
QString captureStdout(const std::function<void()>& work);

// The console lines `work` wrote, without their line feeds.
QStringList captureLogLines(const std::function<void()>& work);

// Absolute path of a file in tests/fixtures.
QString fixturePath(const QString& name);

// The bytes of a file in tests/fixtures; a missing file fails the test.
QByteArray fixtureData(const QString& name);

// A picture encoded in the given format (a Qt image-writer name such as "PNG" or "GIF").
QByteArray encodedImage(const QImage& image, const char* format = "PNG");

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
inline const char* const pinnedFontFamily = "DejaVu Sans";

} // namespace tdrtest
