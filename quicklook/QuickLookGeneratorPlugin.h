#pragma once
/* The preview plug-in's entry points, as the preview service's plug-in model calls them: the
 * factory makes a generator instance, which answers only the generator callbacks interface, whose
 * functions draw a thumbnail or a preview of a board file into a request (QuickLookHost.h).
 *
 * An instance is its own interface pointer: its first field is its table of eight functions
 * (copied per instance from a constant template; the four generator slots are filled when the
 * callbacks interface is asked for). Its reference count is atomic. The generator functions may
 * be called from any thread, also at once: every request is served on the thread of the process's
 * QApplication, or, when the host has none, on a thread of the plug-in's own that runs one
 * offscreen (QuickLookService.cpp). They always answer 0; a file that is no board gives a picture
 * of an empty board. C linkage, exported from the module. */
#include "QuickLookHost.h"

HX_EXTERN_C_BEGIN

/* The plug-in's factory, the generator type it serves and the one interface its instances answer. */
#define kTandrelQuickLookFactoryID "41A3899C-DE24-4B0F-9CAB-2D95BA2E4A67"
#define kQLGeneratorTypeID "5E2D9680-5022-40FA-B806-43349622E5B9"
#define kQLGeneratorCallbacksInterfaceID "865AF5E0-6D30-4345-951B-D371105754F2"

typedef struct QLGeneratorInterfaceStruct {
    void* _reserved;
    HRESULT (*QueryInterface)(void* thisInstance, REFIID iid, LPVOID* ppv);
    ULONG (*AddRef)(void* thisInstance);
    ULONG (*Release)(void* thisInstance);
    /* `url` is a local path or a "file:" URL, UTF-8. */
    OSStatus (*GenerateThumbnailForURL)(void* thisInterface, QLThumbnailRequestRef thumbnail, const char* url,
                                        const char* contentTypeUTI, const void* options, CGSize maxSize);
    void (*CancelThumbnailGeneration)(void* thisInterface, QLThumbnailRequestRef thumbnail);
    OSStatus (*GeneratePreviewForURL)(void* thisInterface, QLPreviewRequestRef preview, const char* url,
                                      const char* contentTypeUTI, const void* options);
    void (*CancelPreviewGeneration)(void* thisInterface, QLPreviewRequestRef preview);
} QLGeneratorInterfaceStruct;

typedef struct QuickLookGeneratorPluginType QuickLookGeneratorPluginType;

/* A new instance for the generator type; null for any other type. */
HX_EXPORT void* QuickLookGeneratorPluginFactory(const void* allocator, CFUUIDBytes typeID);
/* A new instance with a count of 1, registered for the factory (none: not registered). */
HX_EXPORT QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(const CFUUIDBytes* factoryID);
HX_EXPORT void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* instance);
HX_EXPORT HRESULT QuickLookGeneratorQueryInterface(void* thisInstance, REFIID iid, LPVOID* ppv);
HX_EXPORT ULONG QuickLookGeneratorPluginAddRef(void* thisInstance);
HX_EXPORT ULONG QuickLookGeneratorPluginRelease(void* thisInstance);

HX_EXPORT OSStatus GenerateThumbnailForURL(void* thisInterface, QLThumbnailRequestRef thumbnail, const char* url,
                                           const char* contentTypeUTI, const void* options, CGSize maxSize);
HX_EXPORT void CancelThumbnailGeneration(void* thisInterface, QLThumbnailRequestRef thumbnail);
HX_EXPORT OSStatus GeneratePreviewForURL(void* thisInterface, QLPreviewRequestRef preview, const char* url,
                                         const char* contentTypeUTI, const void* options);
HX_EXPORT void CancelPreviewGeneration(void* thisInterface, QLPreviewRequestRef preview);

HX_EXTERN_C_END
