#include "CommandSupport.h"

#include "ProcessFolders.h"
#include "QuickLookGeneratorPlugin.h"

#include "Platform/RegularFileWriting.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TANDREL_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TANDREL_UNDER_SANITIZER 1
#endif

namespace tdr::commands {

namespace {

enum class Outcome { running, writing, timedOut };

// Ends the process without output when the request outlives the deadline. Whoever moves the
// outcome from running first wins: the writer, or the watchdog.
class Watchdog {
public:
    explicit Watchdog(QLRequest* request) : m_request(request)
    {
        std::thread([this] { watch(); }).detach();
    }

    // True when the output may be written; false once the deadline has passed.
    bool claimOutput()
    {
        Outcome expected = Outcome::running;
        return m_outcome.compare_exchange_strong(expected, Outcome::writing);
    }

private:
    void watch()
    {
        std::this_thread::sleep_for(deadline);
        Outcome expected = Outcome::running;
        if (!m_outcome.compare_exchange_strong(expected, Outcome::timedOut))
            return;
        QLRequestCancel(m_request);
        std::fputs("The picture took too long; nothing was written.\n", stderr);
        removeProcessFolders();
        _exit(timedOut);
    }

    QLRequest* m_request;
    std::atomic<Outcome> m_outcome{Outcome::running};
};

int fail(int code, const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    return code;
}

} // namespace

std::unique_ptr<QApplication> startOffscreenApplication(char** argv, const QString& outputPath)
{
    provideProcessFolders(outputPath);
#ifndef TANDREL_UNDER_SANITIZER
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > addressSpaceLimitBytes)) {
        limit.rlim_cur = addressSpaceLimitBytes;
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The commands say why they wrote no picture themselves; what the readers log about a board
    // they draw is not for their caller's log (QT_LOGGING_RULES still brings it back).
    QLoggingCategory::setFilterRules(QStringLiteral("tandrel.*=false"));
    static int argc = 1;
    auto application = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
    return application;
}

int usage(const char* line)
{
    std::fprintf(stderr, "usage: %s\n", line);
    return usageError;
}

int producePicture(QLRequestKind kind, QLRequestOutput output, CGSize maximumSize, const QString& input,
                   const QString& outputPath)
{
    const QFileInfo file(input);
    if (!file.isFile() || !file.isReadable())
        return fail(inputUnreadable, "The board file cannot be read (missing, not a file, or not readable).");
    if (file.size() > maximumInputBytes) {
        std::fprintf(stderr, "The board file is larger than the limit of %lld bytes (64 MB).\n",
                     static_cast<long long>(maximumInputBytes));
        return inputUnreadable;
    }

    CFUUIDBytes typeID{};
    CFUUIDBytes interfaceID{};
    CFUUIDFromString(kQLGeneratorTypeID, &typeID);
    CFUUIDFromString(kQLGeneratorCallbacksInterfaceID, &interfaceID);
    void* instance = QuickLookGeneratorPluginFactory(nullptr, typeID);
    QLGeneratorInterfaceStruct** generator = nullptr;
    if (!instance || QuickLookGeneratorQueryInterface(instance, interfaceID, reinterpret_cast<LPVOID*>(&generator)) != S_OK)
        return fail(noPicture, "The preview generator is not available.");

    QLRequest* request = QLRequestCreate(kind, output, maximumSize);
    auto* watchdog = new Watchdog(request); // lives until the process ends: its thread may still look
    const QByteArray path = file.absoluteFilePath().toUtf8();
    if (kind == QLRequestKindThumbnail)
        (*generator)->GenerateThumbnailForURL(generator, request, path.constData(), nullptr, nullptr, maximumSize);
    else
        (*generator)->GeneratePreviewForURL(generator, request, path.constData(), nullptr, nullptr);
    (*generator)->Release(generator);
    QuickLookGeneratorPluginRelease(instance);

    if (!QLRequestDidReadDocument(request)) {
        // The parser's reason, when there is one, says which limit a refused file passed.
        const char* reason = QLRequestReadFailure(request);
        if (*reason == '\0')
            return fail(notABoard, "The file is not a board.");
        std::fprintf(stderr, "The file is not a board: %s.\n", reason);
        return notABoard;
    }
    size_t length = 0;
    const uint8_t* bytes = QLRequestData(request, &length);
    if (!bytes || length == 0 || !QLRequestDidDraw(request)) {
        // A board past the bounds a picture is made of names the one it passed.
        const char* reason = QLRequestReadFailure(request);
        if (*reason == '\0')
            return fail(noPicture, "No picture could be made of the board.");
        std::fprintf(stderr, "No picture is made of the board: %s.\n", reason);
        return noPicture;
    }
    if (!watchdog->claimOutput()) {
        removeProcessFolders();
        _exit(timedOut);
    }
    // Through the program's checked writer: a FIFO or a device named as the output (or at the end of
    // its links) is left as it is.
    QString reason;
    if (!writeDocumentFile(outputPath, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)), &reason)) {
        std::fprintf(stderr, "The picture could not be written: %s.\n", reason.toUtf8().constData());
        return outputUnwritable;
    }
    return success;
}

} // namespace tdr::commands
