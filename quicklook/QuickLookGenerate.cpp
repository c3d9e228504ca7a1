// Serving a request: read the board into a fresh controller, make the context through the
// request at the picture's size, draw unless cancelled, flush. Both generators always answer 0.
#include "QLThoughtGroupViewController.h"
#include "QuickLookGeneratorPlugin.h"
#include "QuickLookService.h"

#include <QPainter>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

QString pathOf(const char* url)
{
    const QString text = QString::fromUtf8(url ? url : "");
    return text.startsWith(QLatin1String("file:")) ? QUrl(text).toLocalFile() : text;
}

// The smaller positive side of the two bounds, each side alone.
CGSize tighterBound(CGSize a, CGSize b)
{
    const auto side = [](double x, double y) { return x > 0 && y > 0 ? std::min(x, y) : std::max(x, y); };
    return CGSize{side(a.width, b.width), side(a.height, b.height)};
}

struct RequestCalls {
    bool (*isCancelled)(QLRequest*);
    CGContextRef (*createContext)(QLRequest*, CGSize, bool, const void*);
    void (*flushContext)(QLRequest*, CGContextRef);
};

void serve(QLRequest* request, const char* url, const RequestCalls& calls, bool thumbnail, CGSize bound)
{
    runOnQuickLookServingThread([&] {
        const QSizeF thumbnailBound(bound.width, bound.height);
        std::unique_ptr<QLThoughtGroupViewController> controller = QLThoughtGroupViewController::initWithURL(
            pathOf(url), thumbnail ? std::optional<QSizeF>(thumbnailBound) : std::nullopt);
        // However the request ends, its board is not taken apart before it answers.
        const auto drop = qScopeGuard([&controller] {
            if (leavesBoardsToProcessExit())
                static_cast<void>(controller.release()); // taken back with the process (QuickLookService.h)
            else
                QLThoughtGroupViewController::dropInBackground(std::move(controller));
        });
        requestDidReadDocument(request, controller->didReadDocument(), controller->readFailure().toUtf8().constData());
        if (controller->refusedBoard())
            return;
        const QSizeF size = thumbnail ? controller->thumbnailSize() : controller->previewSize();
        const double scale = thumbnail ? QLThoughtGroupViewController::scaleToFit(size, thumbnailBound) : 1.0;
        if (calls.isCancelled(request))
            return;
        const CGContextRef context =
            calls.createContext(request, CGSize{std::max(1.0, size.width() * scale), std::max(1.0, size.height() * scale)},
                                false, nullptr);
        if (!context)
            return;
        QPainter* painter = painterOfContext(context);
        if (painter && !calls.isCancelled(request)) {
            painter->save();
            painter->scale(scale, scale);
            if (thumbnail)
                controller->drawDocumentThumbnailInContext(*painter);
            else
                controller->drawDocumentPreviewInContext(*painter);
            painter->restore();
            requestDidDraw(request);
        }
        calls.flushContext(request, context);
    });
}

} // namespace

} // namespace tdr

OSStatus GenerateThumbnailForURL(void*, QLThumbnailRequestRef thumbnail, const char* url, const char*, const void*,
                                 CGSize maxSize)
{
    // The picture keeps within the size asked for, so no board makes a giant thumbnail.
    const CGSize bound = tdr::tighterBound(maxSize, QLThumbnailRequestGetMaximumSize(thumbnail));
    tdr::serve(thumbnail, url,
               {QLThumbnailRequestIsCancelled, QLThumbnailRequestCreateContext, QLThumbnailRequestFlushContext}, true,
               bound);
    return 0;
}

OSStatus GeneratePreviewForURL(void*, QLPreviewRequestRef preview, const char* url, const char*, const void*)
{
    tdr::serve(preview, url, {QLPreviewRequestIsCancelled, QLPreviewRequestCreateContext, QLPreviewRequestFlushContext},
               false, CGSize{0, 0});
    return 0;
}
