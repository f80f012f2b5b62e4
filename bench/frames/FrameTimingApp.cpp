#include "bench/frames/FrameTimingApp.h"

#include "graphics/ImageLib.h"

namespace benchframes
{

namespace
{

FrameTimingApp* gTimed = nullptr;

} // namespace

FrameTimingApp::FrameTimingApp(bool windowed)
{
    mLoadingThreadEnabled = true;
    RegistryWriteInteger("ScreenMode", windowed ? 0 : 1);
    RegistryWriteInteger("Is3D", 0);
    mParts.push_back("start");
    gTimed = this;
    ImageLib::SetDecodeObserver(NoteDecoded);
}

FrameTimingApp::~FrameTimingApp()
{
    ImageLib::SetDecodeObserver(nullptr);
    gTimed = nullptr;
}

void FrameTimingApp::NoteDecoded(const std::string& file)
{
    // Only the main thread's are kept, so no lock is needed.
    if (gTimed && std::this_thread::get_id() == gTimed->mMainThread)
        gTimed->mDecoded.push_back({file, int(gTimed->mParts.size()) - 1, gTimed->mLoadingHandedOver});
}

void FrameTimingApp::BeginPart(const std::string& name)
{
    mParts.push_back(name);
}

double FrameTimingApp::Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void FrameTimingApp::Note(Work work, Clock::time_point start, double ms)
{
    const double startS = std::chrono::duration<double>(start.time_since_epoch()).count();
    mTimes.push_back({work, ms, int(mParts.size()) - 1, startS});
}

bool FrameTimingApp::DrawFrame()
{
    const Clock::time_point start = Clock::now();
    const bool drawn = BenchGameApp::DrawFrame();
    Note(Work::Draw, start, Since(start));
    return drawn;
}

void FrameTimingApp::UpdateFrames()
{
    const Clock::time_point start = Clock::now();
    BenchGameApp::UpdateFrames();
    Note(Work::Update, start, Since(start));
}

void FrameTimingApp::LoadingThreadCompleted()
{
    const Clock::time_point start = Clock::now();
    BenchGameApp::LoadingThreadCompleted();
    Note(Work::HandOver, start, Since(start));
}

bool FrameTimingApp::UpdateAppStep(bool* updated)
{
    // Only a step that pumps the messages is timed whole: the others draw, update or rest, and
    // their draws and updates are timed by themselves.
    const bool pumps = mUpdateAppState == kPumpMessages || mUpdateAppState == kPassDone;
    const Clock::time_point start = Clock::now();
    mNestedMs.push_back(0.0);
    const bool result = BenchGameApp::UpdateAppStep(updated);
    const double nested = mNestedMs.back();
    mNestedMs.pop_back();
    const double total = Since(start);
    if (!mNestedMs.empty()) mNestedMs.back() += total;
    if (pumps) Note(Work::Input, start, total - nested);
    return result;
}

} // namespace benchframes
