// Hands any bytes to the readers of data that other programs put on the clipboard or into a
// drag, under a type chosen by the first byte: the notes transport item's JSON, XML property
// lists, and the URL and text forms of the pasteboard. Whatever the bytes, reading must neither
// crash, hang nor allocate without bound. Built and run by scripts/fuzz.sh.
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Extensions/PropertyList.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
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
        std::fprintf(stderr, "PasteboardReaderFuzzer: no temporary folder for the user's folders\n");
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
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        try {
            (void)tdr::TDRNotesTransportItem::fromJSONData(bytes);
        } catch (const tdr::CodingError&) {
        } catch (const tdr::ArchiveError&) {
        }
        break;
    case 1:
        (void)tdr::propertyListFromData(bytes, QStringLiteral("fuzz"));
        break;
    case 2: {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), bytes);
        mime.setData(QStringLiteral("text/x-moz-url"), bytes);
        const tdr::Pasteboard pasteboard = tdr::Pasteboard::reading(mime);
        (void)pasteboard.urls(tdr::StandardPasteboardType::fileURL);
        (void)pasteboard.urls(tdr::StandardPasteboardType::url);
        break;
    }
    default: {
        QMimeData mime;
        mime.setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
        mime.setData(QStringLiteral("image/png"), bytes);
        const tdr::Pasteboard pasteboard = tdr::Pasteboard::reading(mime);
        (void)pasteboard.string(tdr::StandardPasteboardType::string);
        (void)pasteboard.data(tdr::StandardPasteboardType::tiff);
        break;
    }
    }
    return 0;
}
