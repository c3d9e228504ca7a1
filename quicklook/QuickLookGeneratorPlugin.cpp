// The plug-in model's side of the generator: the factory, instances and their interface table.
#include "QuickLookGeneratorPlugin.h"

#include <atomic>
#include <new>

// Hands out reference-counted instances that begin with a pointer to their function table, so a
// caller can reach the functions through the instance pointer alone. The factory answers only the
// generator type and returns an instance holding one reference. Querying it for the callbacks
// interface fills in the table's generation entries and adds a reference, and the last release
// frees both table and instance.
struct QuickLookGeneratorPluginType {
    QLGeneratorInterfaceStruct* conduitInterface; // first, so the instance is its own interface
    CFUUIDBytes factoryID;
    bool hasFactoryID;
    std::atomic<uint32_t> refCount;
};

namespace {

// The null generation entries are filled in by a successful query, so callers must query before
// using them.
const QLGeneratorInterfaceStruct interfaceTemplate = {
    nullptr,
    QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef,
    QuickLookGeneratorPluginRelease,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

CFUUIDBytes uuid(const char* text)
{
    CFUUIDBytes bytes{};
    CFUUIDFromString(text, &bytes);
    return bytes;
}

} // namespace

void* QuickLookGeneratorPluginFactory(const void*, CFUUIDBytes typeID)
{
    if (!CFUUIDEqual(typeID, uuid(kQLGeneratorTypeID)))
        return nullptr;
    const CFUUIDBytes factoryID = uuid(kTandrelQuickLookFactoryID);
    return AllocQuickLookGeneratorPluginType(&factoryID);
}

QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(const CFUUIDBytes* factoryID)
{
    auto* table = new (std::nothrow) QLGeneratorInterfaceStruct(interfaceTemplate);
    auto* instance = new (std::nothrow) QuickLookGeneratorPluginType{table, {}, false, {0}};
    // Either allocation can fail alone; deleting the null one is harmless.
    if (!table || !instance) {
        delete table;
        delete instance;
        return nullptr;
    }
    // The flag makes deallocation undo exactly the registrations made here.
    if (factoryID) {
        instance->factoryID = *factoryID;
        instance->hasFactoryID = true;
        CFPlugInAddInstanceForFactory(*factoryID);
    }
    // This reference belongs to the caller: after one query the count is 2, so two releases free
    // the instance.
    instance->refCount = 1;
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* instance)
{
    if (!instance)
        return;
    delete instance->conduitInterface;
    if (instance->hasFactoryID)
        CFPlugInRemoveInstanceForFactory(instance->factoryID);
    delete instance;
}

HRESULT QuickLookGeneratorQueryInterface(void* thisInstance, REFIID iid, LPVOID* ppv)
{
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(thisInstance);
    if (!instance || !CFUUIDEqual(iid, uuid(kQLGeneratorCallbacksInterfaceID))) {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    QLGeneratorInterfaceStruct* table = instance->conduitInterface;
    table->GenerateThumbnailForURL = GenerateThumbnailForURL;
    table->CancelThumbnailGeneration = CancelThumbnailGeneration;
    table->GeneratePreviewForURL = GeneratePreviewForURL;
    table->CancelPreviewGeneration = CancelPreviewGeneration;
    // The pointer handed out carries its own reference, released separately from the factory's.
    table->AddRef(instance);
    if (ppv)
        *ppv = instance;
    return S_OK;
}

ULONG QuickLookGeneratorPluginAddRef(void* thisInstance)
{
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(thisInstance);
    return instance ? ++instance->refCount : 0;
}

ULONG QuickLookGeneratorPluginRelease(void* thisInstance)
{
    auto* instance = static_cast<QuickLookGeneratorPluginType*>(thisInstance);
    if (!instance)
        return 0;
    // The count is kept locally because the instance may be gone by the return.
    const ULONG count = --instance->refCount;
    if (count == 0)
        DeallocQuickLookGeneratorPluginType(instance);
    return count;
}

// Cancelling does nothing here; serving a request asks the request itself whether it was
// cancelled.
void CancelThumbnailGeneration(void*, QLThumbnailRequestRef) {}

void CancelPreviewGeneration(void*, QLPreviewRequestRef) {}
