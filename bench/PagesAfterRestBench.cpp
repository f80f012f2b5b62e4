// What the first touch of memory costs after the program has slept: 8 MB, one read per 4 KB,
// after a rest of the second argument's milliseconds, in blocks of the heap (pages of 4 KB) or of
// platform::AllocateBlock (huge pages where the system offers them). "us_per_4k" is the time
// of the pass over 4 KB of it. On a machine whose page translations outlive a rest the two rest
// lengths cost alike; a virtual machine that rebuilds a sleeping guest's translations page by
// page makes the first frame after a rest pay for every page of 4 KB it touches
// (docs/performance.md, "Frames of the game").
#include "platform/system/PageMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr std::size_t kBytes = std::size_t(8) << 20;
constexpr std::size_t kPage = 4096;

void BM_PagesAfterRest(benchmark::State& state)
{
    const bool ownPages = state.range(0) != 0;
    const auto rest = std::chrono::milliseconds(state.range(1));
    std::vector<char> heap;
    std::unique_ptr<char, void (*)(char*)> block(nullptr, [](char* p) { platform::FreeBlock(p, kBytes); });
    char* bytes = nullptr;
    if (ownPages)
    {
        block.reset(static_cast<char*>(platform::AllocateBlock(kBytes)));
        bytes = block.get();
    }
    else
    {
        heap.resize(kBytes);
        bytes = heap.data();
    }
    if (bytes == nullptr) return state.SkipWithError("no memory");
    std::memset(bytes, 1, kBytes);
    unsigned sum = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        std::this_thread::sleep_for(rest);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < kBytes; at += kPage)
            sum += static_cast<unsigned char>(bytes[at]);
        benchmark::DoNotOptimize(sum);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
    }
    state.counters["us_per_4k"] = seconds * 1e6 / (double(kBytes / kPage) * double(state.iterations()));
}
BENCHMARK(BM_PagesAfterRest)
    ->ArgNames({"own_pages", "rest_ms"})
    ->ArgsProduct({{0, 1}, {16, 3000}})
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMicrosecond);

} // namespace
