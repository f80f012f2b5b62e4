#include "bench/frames/FrameTimingApp.h"

#include "graphics/ImageLib.h"

#include <ctime>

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

FrameTimingApp::Stamp FrameTimingApp::Now()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {Clock::now(), double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) * 1e-6};
}

void FrameTimingApp::Note(Work work, const Stamp& start, const Stamp& end, double nestedMs,
                          double nestedCpuMs)
{
    const double ms = std::chrono::duration<double, std::milli>(end.wall - start.wall).count();
    const double startS = std::chrono::duration<double>(start.wall.time_since_epoch()).count();
    mTimes.push_back(
        {work, ms - nestedMs, int(mParts.size()) - 1, startS, end.cpuMs - start.cpuMs - nestedCpuMs});
}

bool FrameTimingApp::DrawFrame()
{
    const Stamp start = Now();
    const bool drawn = BenchGameApp::DrawFrame();
    Note(Work::Draw, start, Now());
    return drawn;
}

void FrameTimingApp::UpdateFrames()
{
    const Stamp start = Now();
    BenchGameApp::UpdateFrames();
    Note(Work::Update, start, Now());
}

void FrameTimingApp::LoadingThreadCompleted()
{
    const Stamp start = Now();
    BenchGameApp::LoadingThreadCompleted();
    Note(Work::HandOver, start, Now());
}

bool FrameTimingApp::UpdateAppStep(bool* updated)
{
    // Only a step that pumps the messages is timed whole, less the steps nested in it (a fade's
    // frames inside the step that replays a click), whose draws and updates are timed by
    // themselves: the other steps draw, update or rest.
    const bool pumps = mUpdateAppState == kPumpMessages || mUpdateAppState == kPassDone;
    const Stamp start = Now();
    mNested.emplace_back(0.0, 0.0);
    const bool result = BenchGameApp::UpdateAppStep(updated);
    const Stamp end = Now();
    const auto [nestedMs, nestedCpuMs] = mNested.back();
    mNested.pop_back();
    if (pumps) Note(Work::Input, start, end, nestedMs, nestedCpuMs);
    if (!mNested.empty())
    {
        mNested.back().first += std::chrono::duration<double, std::milli>(end.wall - start.wall).count();
        mNested.back().second += end.cpuMs - start.cpuMs;
    }
    return result;
}

} // namespace benchframes
