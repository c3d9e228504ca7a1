#pragma once
/* What the preview service offers a generator plug-in, as our own small host: 16-byte UUIDs, the
 * plug-in model's registry of instances per factory, and the requests a generator serves. C
 * linkage; the plug-in module exports these functions, so a host that loads it (the commands,
 * tests) makes and reads its requests through them.
 *
 * A request asks for one picture: a thumbnail (no larger than its maximum size) or a preview.
 * The generator makes the drawing context through the request at the size it wants (a painter on
 * a bitmap, or on a one-page PDF for a preview request made for PDF), draws, and flushes it,
 * which finishes the picture and keeps its encoded bytes (PNG or PDF) in the request. A request
 * may be cancelled at any time from any thread; the generator looks before it makes the context
 * and before it draws. Requests are the host's: made, read and released by it. */
#include "Functions/HXExport.h"

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

HX_EXTERN_C_BEGIN

typedef struct CFUUIDBytes {
    uint8_t byte[16];
} CFUUIDBytes;
typedef CFUUIDBytes REFIID;
typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef int32_t OSStatus;
typedef void* LPVOID;

#define S_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80000004)

typedef struct CGSize {
    double width;
    double height;
} CGSize;

/* The UUID of its text form ("41A3899C-DE24-4B0F-9CAB-2D95BA2E4A67"); false for other text. */
HX_EXPORT bool CFUUIDFromString(const char* text, CFUUIDBytes* uuid);
HX_EXPORT bool CFUUIDEqual(CFUUIDBytes a, CFUUIDBytes b);

/* The plug-in model's registry: instances alive per factory. Thread safe. */
HX_EXPORT void CFPlugInAddInstanceForFactory(CFUUIDBytes factoryID);
HX_EXPORT void CFPlugInRemoveInstanceForFactory(CFUUIDBytes factoryID);
HX_EXPORT int32_t CFPlugInInstanceCountForFactory(CFUUIDBytes factoryID);

typedef struct QLRequest QLRequest;
typedef QLRequest* QLThumbnailRequestRef;
typedef QLRequest* QLPreviewRequestRef;
/* A drawing context made by a request: a painter on the request's picture. */
typedef struct QLGraphicsContext QLGraphicsContext;
typedef QLGraphicsContext* CGContextRef;

typedef enum QLRequestKind { QLRequestKindThumbnail = 0, QLRequestKindPreview = 1 } QLRequestKind;
typedef enum QLRequestOutput { QLRequestOutputBitmap = 0, QLRequestOutputPDF = 1 } QLRequestOutput;

/* ---- The host's side ------------------------------------------------------------------------ */

/* A new request. A thumbnail's maximum size bounds its picture in pixels (0 or less: no bound);
 * a preview has none. */
HX_EXPORT QLRequest* QLRequestCreate(QLRequestKind kind, QLRequestOutput output, CGSize maximumSize);
HX_EXPORT void QLRequestRelease(QLRequest* request);
/* Cancels the request; safe from any thread while the request lives. */
HX_EXPORT void QLRequestCancel(QLRequest* request);
/* Tests: the request cancels itself as soon as its context is made. */
HX_EXPORT void QLRequestSetCancelsWhenContextIsCreated(QLRequest* request, bool cancels);
HX_EXPORT bool QLRequestContextWasCreated(const QLRequest* request);
HX_EXPORT bool QLRequestWasFlushed(const QLRequest* request);
/* Whether the generator drew into the context. */
HX_EXPORT bool QLRequestDidDraw(const QLRequest* request);
/* Whether the generator found a board in the file (it draws an empty board otherwise). */
HX_EXPORT bool QLRequestDidReadDocument(const QLRequest* request);
/* Why the generator found no board when the file did not parse (UTF-8, owned by the request);
 * empty otherwise. */
HX_EXPORT const char* QLRequestReadFailure(const QLRequest* request);
/* The picture's encoded bytes after the flush (PNG, or PDF for a PDF request); null before. The
 * bytes belong to the request. */
HX_EXPORT const uint8_t* QLRequestData(const QLRequest* request, size_t* length);
/* The picture's size in pixels (points for PDF); zero before a context was made. */
HX_EXPORT CGSize QLRequestPictureSize(const QLRequest* request);

/* ---- The generator's side ------------------------------------------------------------------- */

HX_EXPORT bool QLThumbnailRequestIsCancelled(QLThumbnailRequestRef thumbnail);
HX_EXPORT CGSize QLThumbnailRequestGetMaximumSize(QLThumbnailRequestRef thumbnail);
/* A context for a picture of `size` (rounded up to whole pixels); null when the request cannot
 * make one (a size that is not finite or not positive, or one beyond the picture limits). */
HX_EXPORT CGContextRef QLThumbnailRequestCreateContext(QLThumbnailRequestRef thumbnail, CGSize size, bool isBitmap,
                                                       const void* properties);
HX_EXPORT void QLThumbnailRequestFlushContext(QLThumbnailRequestRef thumbnail, CGContextRef context);
HX_EXPORT bool QLPreviewRequestIsCancelled(QLPreviewRequestRef preview);
HX_EXPORT CGContextRef QLPreviewRequestCreateContext(QLPreviewRequestRef preview, CGSize size, bool isBitmap,
                                                     const void* properties);
HX_EXPORT void QLPreviewRequestFlushContext(QLPreviewRequestRef preview, CGContextRef context);

HX_EXTERN_C_END

#ifdef __cplusplus
class QPainter;

namespace tdr {

// The context's painter: one unit is one pixel of the picture (one point of a PDF page), y down,
// Qt's own orientation.
QPainter* painterOfContext(CGContextRef context);
// Marks what the generator did, for the host to read.
void requestDidDraw(QLRequest* request);
// `failure`: why the file did not parse, or why the board it read is not drawn (UTF-8); or none.
void requestDidReadDocument(QLRequest* request, bool didRead, const char* failure = nullptr);

// The largest picture a context is made for, in pixels: a side of Qt's painter limit, and an
// area a bitmap of a few hundred megabytes holds.
inline constexpr double maximumPictureSide = 32767;
inline constexpr double maximumPictureArea = 64.0 * 1024 * 1024;

} // namespace tdr
#endif
