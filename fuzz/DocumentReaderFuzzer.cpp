// Opens any bytes as a board document, the way the application opens a file: a new data manager
// reads them into its data store and its settings. Whatever the bytes, reading must neither crash,
// hang nor allocate without bound. Built and run by scripts/fuzz.sh.
#include "Classes/DataManager/TDRDataManager.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Preferences and per-user folders go to a folder of the fuzzer's own, never the user's; without
// one the fuzzer does not run.
void useTemporaryUserFolders()
{
    static QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "DocumentReaderFuzzer: no temporary folder for the user's folders\n");
        std::abort();
    }
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(variable)));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
}

// The console log goes to standard output and Qt's messages (image decoders complaining about
// broken pictures) to standard error, where libFuzzer reports; neither says anything here.
void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

void silenceTheLog()
{
    qInstallMessageHandler(dropQtMessage);
    std::fflush(stdout);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useTemporaryUserFolders();
    static int argc = 1;
    static char name[] = "Tandrel";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
    silenceTheLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    manager->update(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
