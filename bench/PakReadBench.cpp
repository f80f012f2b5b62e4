// Reading the game's own data archive (game/main.pak of the build, which the benchmark target
// packs first) through the archive interface: its index, every file whole in the 64 KiB pieces
// of the whole-file reads and the XML reader, every file in the small pieces of a header (eight
// bytes at a time), and every picture loaded by the image loader. Items are files.
#include "base/PakFile.h"
#include "base/PakInterface.h"
#include "graphics/ImageLib.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

const std::string kArchive = KAVO_BINARY_DIR "/game/main.pak";

// The stored names of the archive's files (not the archive's own entry).
std::vector<std::string> FileNames(const Kavo::PakInterface& archive)
{
    std::vector<std::string> names;
    for (const auto& [key, record] : archive.GetFiles())
        if (record.start != 0) names.push_back(record.name);
    return names;
}

void BM_PakIndex(benchmark::State& state)
{
    for (auto _ : state)
    {
        Kavo::PakInterface archive;
        if (!archive.LoadPakIndex(kArchive))
        {
            state.SkipWithError("the game's archive is not built");
            return;
        }
        benchmark::DoNotOptimize(archive.GetFiles().size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PakIndex)->Unit(benchmark::kMicrosecond);

// Every file read through, piece bytes at a time.
void ReadEveryFile(benchmark::State& state, size_t piece)
{
    Kavo::PakInterface archive;
    if (!archive.LoadPakIndex(kArchive))
    {
        state.SkipWithError("the game's archive is not built");
        return;
    }
    const std::vector<std::string> names = FileNames(archive);
    std::vector<char> buffer(piece);
    int64_t bytes = 0;
    for (auto _ : state)
        for (const std::string& name : names)
        {
            Kavo::PakFileHandle* file = archive.Open(name.c_str(), "rb");
            size_t got;
            while ((got = archive.Read(buffer.data(), 1, piece, file)) > 0)
                bytes += int64_t(got);
            archive.Close(file);
        }
    state.SetItemsProcessed(int64_t(state.iterations() * names.size()));
    state.SetBytesProcessed(bytes);
}

void BM_PakWholeFiles(benchmark::State& state)
{
    ReadEveryFile(state, 65536);
}
BENCHMARK(BM_PakWholeFiles)->Unit(benchmark::kMillisecond);

void BM_PakSmallPieces(benchmark::State& state)
{
    ReadEveryFile(state, 8);
}
BENCHMARK(BM_PakSmallPieces)->Unit(benchmark::kMillisecond);

// Every PNG and JPEG picture of the archive, loaded as the game loads it.
void BM_PakPictures(benchmark::State& state)
{
    Kavo::PakInterface archive;
    if (!archive.LoadPakIndex(kArchive))
    {
        state.SkipWithError("the game's archive is not built");
        return;
    }
    std::vector<std::string> pictures;
    for (const std::string& name : FileNames(archive))
        if (name.ends_with(".png") || name.ends_with(".jpg")) pictures.push_back(name);
    Kavo::PakInterfaceBase* previous = Kavo::SetPakInterfacePointer(&archive);
    for (auto _ : state)
        for (const std::string& name : pictures)
        {
            std::unique_ptr<ImageLib::Image> image = ImageLib::GetImage(name, false);
            if (!image)
            {
                state.SkipWithError(("the loader refused " + name).c_str());
                break;
            }
            benchmark::DoNotOptimize(image->bits.get());
        }
    Kavo::SetPakInterfacePointer(previous);
    state.SetItemsProcessed(int64_t(state.iterations() * pictures.size()));
}
BENCHMARK(BM_PakPictures)->Unit(benchmark::kMillisecond);

} // namespace
