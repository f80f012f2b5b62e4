// The shared-image table: handles are copied and let go on the loading thread (its fonts and
// resources) while the main thread cleans the table up after every update.
// threaded: handles are let go on a second thread while the main thread cleans the table up.
#include "AppTestSupport.h"

#include "graphics/MemoryImage.h"
#include "graphics/SharedImageHandle.h"

#include <atomic>
#include <thread>

namespace
{

using apptest::TestApp;

// An application in which deleting one picture lets go of a handle of another, as a handle let
// go on another thread while the clean-up runs.
class ReleasingApp : public TestApp
{
public:
    void RemoveMemoryImage(Kavo::MemoryImage* image) override
    {
        TestApp::RemoveMemoryImage(image);
        if (image == mTrigger) mLetGo.Release();
    }

    Kavo::MemoryImage* mTrigger = nullptr;
    Kavo::SharedImageHandle mLetGo;
};

// A record whose last handle goes while the clean-up passes it by is deleted by the next one.
TEST(SharedImages, ARecordLetGoDuringTheCleanUpGoesWithTheNext)
{
    platform::FakeClock clock;
    ReleasingApp app;
    app.mLetGo = app.GetSharedImage("!A", "", nullptr);                            // before "!B" in the table
    Kavo::MemoryImage* trigger = app.GetSharedImage("!B", "", nullptr).GetImage(); // unused at once
    app.mTrigger = trigger;
    app.CleanSharedImages(); // passes "!A" still used, deletes "!B", which lets "!A" go
    ASSERT_EQ(app.mSharedImageMap.size(), 1u);
    EXPECT_EQ(app.mSharedImageMap.begin()->second.refCount, 0);
    app.CleanSharedImages();
    EXPECT_TRUE(app.mSharedImageMap.empty()) << "a picture nobody uses is never freed";
}

// The loading thread copies and drops handles (a font layer takes its picture, a resource its
// image, a picture used once comes and goes) while the main thread copies handles of the same
// record and cleans up: no count is lost and the picture in use stays. (Under ThreadSanitizer
// any unguarded count or clean-up flag is a reported race.)
TEST(SharedImages, HandlesCopiedOnTheLoadingThreadWhileTheMainThreadCleansUp)
{
    constexpr int kRounds = 20000;
    platform::FakeClock clock;
    TestApp app;
    app.Initialize(); // the display, whose lock guards the table
    const Kavo::SharedImageHandle kept = app.GetSharedImage("!Strip", "", nullptr);
    Kavo::MemoryImage* const picture = kept.GetImage();
    std::atomic<bool> loaded{false};
    std::thread loader(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                Kavo::SharedImageHandle layer = kept;
                Kavo::SharedImageHandle resource;
                resource.AssignHandle(layer);
                Kavo::SharedImageHandle once = app.GetSharedImage("!Once", "", nullptr);
                layer.AssignHandle(once);
            } // "!Once" unused again
            loaded = true;
        });
    while (!loaded)
    {
        Kavo::SharedImageHandle drawn = kept;
        app.CleanSharedImages();
    }
    loader.join();
    app.CleanSharedImages();
    ASSERT_EQ(app.mSharedImageMap.size(), 1u) << "only the picture in use is left";
    EXPECT_EQ(kept.sharedImage->refCount, 1);
    EXPECT_EQ(kept.GetImage(), picture);
}

} // namespace
