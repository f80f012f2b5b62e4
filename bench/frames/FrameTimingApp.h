#pragma once

// The game as the program makes it, on a desktop (SDL's video driver as the environment names it),
// with the loading thread and the real clock, and the time of every piece of work the main thread
// does between two rests: each draw (DrawFrame), each update (UpdateFrames), the loading's
// hand-over, and the replay of the player's input (a loop step that pumps the messages, less the
// frames a fade runs inside it, which are counted as draws and updates of their own).
#include "bench/BenchGameApp.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace benchframes
{

class FrameTimingApp : public benchgame::BenchGameApp
{
public:
    enum class Work
    {
        Draw,
        Update,
        Input,
        HandOver,
    };
    struct Timed
    {
        Work work;
        double ms;
        int part;      // the journey's part it fell in (BeginPart)
        double startS; // when it began, seconds of the monotonic clock (as perf record -k
                       // CLOCK_MONOTONIC stamps its samples)
        double cpuMs;  // the main thread's processor time in it: much less than ms when the
                       // thread waited (a lock, the X server) or the system ran something else
    };

    struct Decoded
    {
        std::string file;
        int part;
        bool afterHandOver; // the loading had been handed over to the main thread
    };

    explicit FrameTimingApp(bool windowed);
    ~FrameTimingApp() override;

    // What follows belongs to a new part of the journey, named for the report.
    void BeginPart(const std::string& name);
    const std::vector<std::string>& Parts() const { return mParts; }
    const std::vector<Timed>& Times() const { return mTimes; }
    // The pictures the main thread decoded.
    const std::vector<Decoded>& DecodedOnMainThread() const { return mDecoded; }

    bool DrawFrame() override;
    void UpdateFrames() override;
    void LoadingThreadCompleted() override;
    bool UpdateAppStep(bool* updated) override;

private:
    static void NoteDecoded(const std::string& file);

    using Clock = std::chrono::steady_clock;
    struct Stamp
    {
        Clock::time_point wall;
        double cpuMs;
    };
    static Stamp Now();
    // Notes the work since start, less what nested steps did.
    void Note(Work work, const Stamp& start, const Stamp& end, double nestedMs = 0, double nestedCpuMs = 0);

    std::vector<std::string> mParts;
    std::vector<Timed> mTimes;
    // The loop steps under way, innermost last: the time of the steps nested in each (a fade's
    // frames inside the step that replays a click), which the step's own time leaves out.
    std::vector<std::pair<double, double>> mNested; // wall and processor ms
    std::thread::id mMainThread = std::this_thread::get_id();
    std::vector<Decoded> mDecoded;
};

} // namespace benchframes
