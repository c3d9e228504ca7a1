// The plug-in module as the preview service uses it: loaded with QLibrary, its factory, its one
// interface, reference counts, and requests served (cancelled before and after their context,
// two threads at once).
#include "quicklook/QuickLookBuildPaths.h"

#include "QuickLookGeneratorPlugin.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The module's functions, resolved by name as a host resolves them.
struct Module {
    QLibrary library{tdrtest::quickLookPluginPath()};
    // The types come from the declarations through decltype, which never evaluates or calls the
    // functions. Every pointer stays null when the load fails, so a test asserts
    // library.isLoaded() before calling through one.
    decltype(&QuickLookGeneratorPluginFactory) factory = nullptr;
    decltype(&CFUUIDFromString) uuidFromString = nullptr;
    decltype(&CFPlugInInstanceCountForFactory) instanceCount = nullptr;
    decltype(&QLRequestCreate) createRequest = nullptr;
    decltype(&QLRequestRelease) releaseRequest = nullptr;
    decltype(&QLRequestCancel) cancel = nullptr;
    decltype(&QLRequestSetCancelsWhenContextIsCreated) cancelsWhenContextIsCreated = nullptr;
    decltype(&QLRequestContextWasCreated) contextWasCreated = nullptr;
    decltype(&QLRequestWasFlushed) wasFlushed = nullptr;
    decltype(&QLRequestDidDraw) didDraw = nullptr;
    decltype(&QLRequestData) data = nullptr;

    Module()
    {
        // The hint has to be set before load() to count. It keeps the module mapped until the
        // process ends, so its code and statics stay in place whatever happens to this object.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load())
            return;
        const auto resolve = [this](auto& function, const char* name) {
            // Inside a generic lambda decltype(function) is a reference to the pointer, and the
            // reference has to come off to name the type to cast to. The cast is unchecked: a name
            // paired with the wrong member compiles and fails only when called.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(factory, "QuickLookGeneratorPluginFactory");
        resolve(uuidFromString, "CFUUIDFromString");
        resolve(instanceCount, "CFPlugInInstanceCountForFactory");
        resolve(createRequest, "QLRequestCreate");
        resolve(releaseRequest, "QLRequestRelease");
        resolve(cancel, "QLRequestCancel");
        resolve(cancelsWhenContextIsCreated, "QLRequestSetCancelsWhenContextIsCreated");
        resolve(contextWasCreated, "QLRequestContextWasCreated");
        resolve(wasFlushed, "QLRequestWasFlushed");
        resolve(didDraw, "QLRequestDidDraw");
        resolve(data, "QLRequestData");
    }
    CFUUIDBytes uuid(const char* text) const
    {
        // Zeroed first, so the returned bytes are defined even where the parser writes nothing.
        CFUUIDBytes bytes{};
        uuidFromString(text, &bytes);
        return bytes;
    }
    // A generator's interface, or null.
    QLGeneratorInterfaceStruct** generator() const
    {
        // The factory hands over one reference and the query below adds a second. One is given
        // back here, so the caller owns exactly one and ends with a single Release.
        void* instance = factory(nullptr, uuid(kQLGeneratorTypeID));
        if (!instance)
            return nullptr;
        // The instance begins with a pointer to its function table, so its address is read as a
        // pointer to a table pointer.
        auto* table = *static_cast<QLGeneratorInterfaceStruct**>(instance);
        LPVOID interface = nullptr;
        table->QueryInterface(instance, uuid(kQLGeneratorCallbacksInterfaceID), &interface);
        // Released only after the query: the other way round the count would reach 0 and the
        // instance would be gone before it was asked. When the query fails, this release drops the
        // last reference and the null is returned.
        table->Release(instance);
        return static_cast<QLGeneratorInterfaceStruct**>(interface);
    }
    QImage picture(QLRequest* request) const
    {
        size_t length = 0;
        const uint8_t* bytes = data(request, &length);
        // The request's bytes are an encoded image, decoded here into pixels the QImage owns, so
        // the picture outlives the request. No bytes, or bytes that do not decode, give a null
        // image.
        return bytes ? QImage::fromData(QByteArrayView(bytes, qsizetype(length))) : QImage();
    }
};

// Loaded at the first call and shared by all the tests in the process, so instance counts are
// compared with an earlier reading and not with zero.
Module& module()
{
    static Module loaded;
    return loaded;
}

QByteArray boardPath()
{
    return tdrtest::fixturePath(QStringLiteral("documents/board.tand")).toUtf8();
}

} // namespace

TEST(QuickLookPlugin, TheModuleExportsEveryEntryPointAndTheHelpers)
{
    // The loader's own message goes into the failure, since a missing dependency and a wrong path
    // look alike otherwise.
    ASSERT_TRUE(module().library.isLoaded()) << module().library.errorString().toStdString();
    for (const char* name :
         {"QuickLookGeneratorPluginFactory", "AllocQuickLookGeneratorPluginType", "DeallocQuickLookGeneratorPluginType",
          "QuickLookGeneratorQueryInterface", "QuickLookGeneratorPluginAddRef", "QuickLookGeneratorPluginRelease",
          "GenerateThumbnailForURL", "CancelThumbnailGeneration", "GeneratePreviewForURL", "CancelPreviewGeneration",
          "HXInitRectArray", "HXEmptyRectArray", "HXAddRectToArray", "HXRemoveLastRectFromArray", "HXAddIntToArray",
          "HXAddFloatToArray", "HXAddPointToArray", "HXIntersectionPoint", "HXHitTestForLine", "HXScaledRect",
          "HXDistanceBetweenPointAndLine", "HXDist2", "HXDistanceBetweenPoints", "HXStringFromFloat", "HXStringFromDouble",
          "HXFloatsAreEqual"})
        EXPECT_NE(module().library.resolve(name), nullptr) << name;
}

TEST(QuickLookPlugin, FactoryInterfacesAndReferences)
{
    Module& plugin = module();
    ASSERT_TRUE(plugin.library.isLoaded());
    const CFUUIDBytes factoryID = plugin.uuid(kTandrelQuickLookFactoryID);
    // Read before the refused type below, so the later before + 1 also shows that the refusal left
    // no instance behind.
    const int32_t before = plugin.instanceCount(factoryID);
    EXPECT_EQ(plugin.factory(nullptr, plugin.uuid("00000000-1111-2222-3333-444444444444")), nullptr);

    void* instance = plugin.factory(nullptr, plugin.uuid(kQLGeneratorTypeID));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(plugin.instanceCount(factoryID), before + 1);
    QLGeneratorInterfaceStruct* table = *static_cast<QLGeneratorInterfaceStruct**>(instance);
    EXPECT_EQ(table->_reserved, nullptr);
    // Looked at before any query: the entry is null until the callbacks interface has been asked
    // for, and is filled in by the time of the check after that query.
    EXPECT_EQ(table->GenerateThumbnailForURL, nullptr);

    // Starts as a value that is not null, so the check below proves that a refused query clears
    // the pointer rather than leaving it alone.
    LPVOID interface = reinterpret_cast<LPVOID>(0x1);
    EXPECT_EQ(table->QueryInterface(instance, plugin.uuid(kQLGeneratorTypeID), &interface), E_NOINTERFACE);
    EXPECT_EQ(uint32_t(E_NOINTERFACE), 0x80000004u);
    EXPECT_EQ(interface, nullptr);

    EXPECT_EQ(table->QueryInterface(instance, plugin.uuid(kQLGeneratorCallbacksInterfaceID), &interface), S_OK);
    // The interface is the same object with one more reference, which makes the count 2 here. It
    // then goes 1, 2, 1 and 0 through the calls below.
    EXPECT_EQ(interface, instance);
    EXPECT_NE(table->GenerateThumbnailForURL, nullptr);
    EXPECT_NE(table->CancelPreviewGeneration, nullptr);
    // The factory's reference and the interface's: two releases free it.
    EXPECT_EQ(table->Release(instance), 1u);
    EXPECT_EQ(plugin.instanceCount(factoryID), before + 1);
    EXPECT_EQ(table->AddRef(instance), 2u);
    EXPECT_EQ(table->Release(instance), 1u);
    EXPECT_EQ(table->Release(instance), 0u);
    // The last release ended the instance, so from here only the factory's count is asked and the
    // table is no longer touched.
    EXPECT_EQ(plugin.instanceCount(factoryID), before);
}

TEST(QuickLookPlugin, AThumbnailKeepsWithinItsMaximumSize)
{
    Module& plugin = module();
    ASSERT_TRUE(plugin.library.isLoaded());
    QLGeneratorInterfaceStruct** generator = plugin.generator();
    ASSERT_NE(generator, nullptr);
    // 64 and 256 are smaller than the board's own size, so the maximum decides; 4000 is larger, so
    // the board's size does.
    for (const double side : {64.0, 256.0, 4000.0}) {
        QLRequest* request = plugin.createRequest(QLRequestKindThumbnail, QLRequestOutputBitmap, CGSize{side, side});
        EXPECT_EQ((*generator)->GenerateThumbnailForURL(generator, request, boardPath().constData(), nullptr, nullptr,
                                                        CGSize{side, side}),
                  0);
        EXPECT_TRUE(plugin.didDraw(request));
        const QImage picture = plugin.picture(request);
        // Asserted before the ratio is taken, because a null image is 0 by 0.
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(std::max(picture.width(), picture.height()), int(side));
        // Never more than one pixel per point: the board's thumbnail is about 490 by 370 points.
        EXPECT_LE(picture.width(), 500);
        // The tolerance leaves room for whole pixels: 64 by 48 gives 1.333, 64 by 49 gives 1.306,
        // and 490 by 370 gives 1.324.
        EXPECT_NEAR(double(picture.width()) / picture.height(), 4.0 / 3.0, 0.05);
        plugin.releaseRequest(request);
    }
    (*generator)->Release(generator);
}

TEST(QuickLookPlugin, CancelledRequests)
{
    Module& plugin = module();
    ASSERT_TRUE(plugin.library.isLoaded());
    QLGeneratorInterfaceStruct** generator = plugin.generator();
    ASSERT_NE(generator, nullptr);
    // Cancelled before its context: none is made, nothing is drawn.
    QLRequest* early = plugin.createRequest(QLRequestKindPreview, QLRequestOutputBitmap, CGSize{0, 0});
    plugin.cancel(early);
    // A cancelled request still returns 0: cancelling is not reported as an error.
    EXPECT_EQ((*generator)->GeneratePreviewForURL(generator, early, boardPath().constData(), nullptr, nullptr), 0);
    EXPECT_FALSE(plugin.contextWasCreated(early));
    EXPECT_FALSE(plugin.didDraw(early));
    plugin.releaseRequest(early);
    // Cancelled once its context exists: flushed without drawing.
    QLRequest* late = plugin.createRequest(QLRequestKindThumbnail, QLRequestOutputBitmap, CGSize{128, 128});
    // Arms the request to cancel itself during the call below, which hits that moment every time
    // without a second thread or a delay.
    plugin.cancelsWhenContextIsCreated(late, true);
    EXPECT_EQ((*generator)->GenerateThumbnailForURL(generator, late, boardPath().constData(), nullptr, nullptr,
                                                    CGSize{128, 128}),
              0);
    EXPECT_TRUE(plugin.contextWasCreated(late));
    EXPECT_TRUE(plugin.wasFlushed(late));
    EXPECT_FALSE(plugin.didDraw(late));
    plugin.releaseRequest(late);
    (*generator)->Release(generator);
}

// Requests from two threads at once are served one after the other on the application's thread.
TEST(QuickLookPlugin, TwoThreadsAtOnce)
{
    Module& plugin = module();
    ASSERT_TRUE(plugin.library.isLoaded());
    QLGeneratorInterfaceStruct** generator = plugin.generator();
    ASSERT_NE(generator, nullptr);
    QLRequest* requests[2] = {plugin.createRequest(QLRequestKindThumbnail, QLRequestOutputBitmap, CGSize{200, 200}),
                              plugin.createRequest(QLRequestKindPreview, QLRequestOutputBitmap, CGSize{0, 0})};
    std::atomic<int> finished{0};
    // Both threads capture this by reference, so it is a named copy that lives until they are
    // joined.
    const QByteArray path = boardPath();
    std::thread first([&] {
        (*generator)->GenerateThumbnailForURL(generator, requests[0], path.constData(), nullptr, nullptr, CGSize{200, 200});
        // Counted only once the call has returned, so the loop below keeps serving events until
        // both requests are done.
        ++finished;
    });
    std::thread second([&] {
        (*generator)->GeneratePreviewForURL(generator, requests[1], path.constData(), nullptr, nullptr);
        ++finished;
    });
    // The test's thread is the application's: it serves them while they wait.
    while (finished < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joined only after the loop: joining first would block the very thread the requests are
    // served on, and neither side could go on.
    first.join();
    second.join();
    // Looked at after both joins, so no other thread is still using the requests.
    for (QLRequest* request : requests) {
        EXPECT_TRUE(plugin.didDraw(request));
        EXPECT_FALSE(plugin.picture(request).isNull());
        plugin.releaseRequest(request);
    }
    (*generator)->Release(generator);
}
