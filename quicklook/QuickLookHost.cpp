/*
 * Keeps the state a picture request passes between host and generator in one object, and counts
 * plug-in instances per factory in a process-wide table. The generator has createContext put a
 * painter over a bitmap or a PDF page, draws through painterOfContext, then has flushContext
 * encode the result into the request, where QLRequestData hands it out. A request holds at most
 * one context at a time, and the flush destroys it. Thumbnail and preview calls share these two
 * helpers. Only the cancel flag is atomic, so the host should read the other results after the
 * generator's call has returned.
 */
#include "QuickLookHost.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

// Members are destroyed in reverse order: the painter first, then the PDF writer, then the buffer
// and image they write to. Keep that order when adding members.
struct QLGraphicsContext {
    QImage image;
    QBuffer pdfBytes;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPainter> painter;
};

struct QLRequest {
    QLRequestKind kind;
    QLRequestOutput output;
    // createContext does not compare sizes with this; the generator asks for it and chooses its
    // size accordingly.
    CGSize maximumSize;
    std::atomic<bool> cancelled{false};
    bool cancelsWhenContextIsCreated = false;
    bool contextWasCreated = false;
    bool flushed = false;
    bool drew = false;
    bool didReadDocument = false;
    QByteArray readFailure;
    CGSize pictureSize{0, 0};
    QByteArray data;
    std::unique_ptr<QLGraphicsContext> context;
};

namespace {

// Reads the bytes in the order CFUUIDFromString writes them, so a parsed UUID and its key agree
// whatever the machine's byte order.
QUuid uuidOf(CFUUIDBytes bytes)
{
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes.byte), 16));
}

struct Registry {
    QMutex mutex;
    QHash<QUuid, int32_t> instances;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

// The request's fields are set only once the context is complete, so a null result leaves the
// request as it was. While one context is unflushed, a second call gets null.
CGContextRef createContext(QLRequest* request, CGSize size)
{
    if (!request || request->context)
        return nullptr;
    // The finite test is needed for NaN, which would slip through the comparisons with zero
    // because they are false for it.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0)
        return nullptr;
    const double width = std::ceil(size.width);
    const double height = std::ceil(size.height);
    auto context = std::make_unique<QLGraphicsContext>();
    // A thumbnail request made for PDF still takes the bitmap branch.
    if (request->output == QLRequestOutputPDF && request->kind == QLRequestKindPreview) {
        // A PDF page is vector data: only the page size is bounded.
        if (width > 14400 || height > 14400)
            return nullptr;
        context->pdfBytes.open(QIODevice::WriteOnly);
        context->pdf = std::make_unique<QPdfWriter>(&context->pdfBytes);
        // At 72 dots per inch one painter unit is one point.
        context->pdf->setResolution(72);
        context->pdf->setPageSize(QPageSize(QSizeF(size.width, size.height), QPageSize::Point));
        context->pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        context->painter = std::make_unique<QPainter>();
        if (!context->painter->begin(context->pdf.get()))
            return nullptr;
    } else {
        // Checked as doubles before the conversion to int, so a huge size cannot overflow. 8192 x
        // 8192 is exactly 67,108,864 pixels and passes; 32767 x 2049 is 67,139,583 and fails,
        // though both sides are allowed.
        if (width > tdr::maximumPictureSide || height > tdr::maximumPictureSide
            || width * height > tdr::maximumPictureArea)
            return nullptr;
        context->image = QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        if (context->image.isNull())
            return nullptr;
        // A new QImage holds uninitialised memory, which would show wherever nothing is drawn.
        context->image.fill(Qt::transparent);
        context->painter = std::make_unique<QPainter>(&context->image);
    }
    request->pictureSize = CGSize{width, height};
    request->contextWasCreated = true;
    request->context = std::move(context);
    // The caller still gets its context and meets the cancellation at its next check.
    if (request->cancelsWhenContextIsCreated)
        request->cancelled = true;
    return request->context.get();
}

// Qt's PNG writer maps a quality of 80 to zlib's compression level 1.
constexpr int pngQuality = 80;

// Flushing the same pointer again does nothing, as the request no longer holds it. After a flush
// the caller must drop the context and the painter it got from it.
void flushContext(QLRequest* request, CGContextRef context)
{
    if (!request || !context || request->context.get() != context)
        return;
    // The painter has to finish before the picture is read: ending it completes the PDF document,
    // and it must let go of the writer before that is destroyed.
    context->painter->end();
    if (context->pdf) {
        context->pdf.reset();
        request->data = context->pdfBytes.data();
    } else {
        QBuffer png(&request->data);
        png.open(QIODevice::WriteOnly);
        // zlib's quickest level: a little larger than its default, in a fraction of the time.
        context->image.save(&png, "PNG", pngQuality);
    }
    request->flushed = true;
    request->context.reset();
}

} // namespace

bool CFUUIDFromString(const char* text, CFUUIDBytes* uuid)
{
    const QUuid parsed = QUuid::fromString(QLatin1StringView(text ? text : ""));
    if (parsed.isNull() || !uuid)
        return false;
    const QByteArray bytes = parsed.toRfc4122();
    std::memcpy(uuid->byte, bytes.constData(), 16);
    return true;
}

bool CFUUIDEqual(CFUUIDBytes a, CFUUIDBytes b) { return std::memcmp(a.byte, b.byte, 16) == 0; }

void CFPlugInAddInstanceForFactory(CFUUIDBytes factoryID)
{
    QMutexLocker lock(&registry().mutex);
    ++registry().instances[uuidOf(factoryID)];
}

void CFPlugInRemoveInstanceForFactory(CFUUIDBytes factoryID)
{
    QMutexLocker lock(&registry().mutex);
    const QUuid key = uuidOf(factoryID);
    // With two instances the first removal leaves 1 and the second reaches 0 and drops the entry.
    // An unmatched removal goes to -1 and is dropped too, so no negative count stays behind.
    if (--registry().instances[key] <= 0)
        registry().instances.remove(key);
}

int32_t CFPlugInInstanceCountForFactory(CFUUIDBytes factoryID)
{
    QMutexLocker lock(&registry().mutex);
    return registry().instances.value(uuidOf(factoryID));
}

QLRequest* QLRequestCreate(QLRequestKind kind, QLRequestOutput output, CGSize maximumSize)
{
    auto* request = new QLRequest;
    request->kind = kind;
    request->output = output;
    request->maximumSize = maximumSize;
    return request;
}

void QLRequestRelease(QLRequest* request) { delete request; }

void QLRequestCancel(QLRequest* request)
{
    if (request)
        request->cancelled = true;
}

void QLRequestSetCancelsWhenContextIsCreated(QLRequest* request, bool cancels)
{
    if (request)
        request->cancelsWhenContextIsCreated = cancels;
}

bool QLRequestContextWasCreated(const QLRequest* request) { return request && request->contextWasCreated; }

bool QLRequestWasFlushed(const QLRequest* request) { return request && request->flushed; }

bool QLRequestDidDraw(const QLRequest* request) { return request && request->drew; }

bool QLRequestDidReadDocument(const QLRequest* request) { return request && request->didReadDocument; }
const char* QLRequestReadFailure(const QLRequest* request) { return request ? request->readFailure.constData() : ""; }

// The pointer is into the request's own array, so it must not be used after QLRequestRelease.
const uint8_t* QLRequestData(const QLRequest* request, size_t* length)
{
    if (length)
        *length = request ? size_t(request->data.size()) : 0;
    if (!request || !request->flushed)
        return nullptr;
    return reinterpret_cast<const uint8_t*>(request->data.constData());
}

CGSize QLRequestPictureSize(const QLRequest* request) { return request ? request->pictureSize : CGSize{0, 0}; }

// A null request counts as cancelled, so a generator that checks first stops there.
bool QLThumbnailRequestIsCancelled(QLThumbnailRequestRef thumbnail) { return !thumbnail || thumbnail->cancelled; }

CGSize QLThumbnailRequestGetMaximumSize(QLThumbnailRequestRef thumbnail)
{
    return thumbnail ? thumbnail->maximumSize : CGSize{0, 0};
}

// The last two arguments are ignored: the request's kind and output decide between bitmap and PDF.
CGContextRef QLThumbnailRequestCreateContext(QLThumbnailRequestRef thumbnail, CGSize size, bool, const void*)
{
    return createContext(thumbnail, size);
}

void QLThumbnailRequestFlushContext(QLThumbnailRequestRef thumbnail, CGContextRef context)
{
    flushContext(thumbnail, context);
}

bool QLPreviewRequestIsCancelled(QLPreviewRequestRef preview) { return !preview || preview->cancelled; }

CGContextRef QLPreviewRequestCreateContext(QLPreviewRequestRef preview, CGSize size, bool, const void*)
{
    return createContext(preview, size);
}

void QLPreviewRequestFlushContext(QLPreviewRequestRef preview, CGContextRef context) { flushContext(preview, context); }

namespace tdr {

QPainter* painterOfContext(CGContextRef context) { return context ? context->painter.get() : nullptr; }

void requestDidDraw(QLRequest* request)
{
    if (request)
        request->drew = true;
}

void requestDidReadDocument(QLRequest* request, bool didRead, const char* failure)
{
    if (request) {
        request->didReadDocument = didRead;
        // Copies the text, so the caller's string need not outlive this call.
        request->readFailure = QByteArray(failure ? failure : "");
    }
}

} // namespace tdr
