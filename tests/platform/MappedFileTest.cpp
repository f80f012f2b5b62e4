/*
 * Checks that MappedFile::Release drops a range's pages from resident memory while the mapping
 * still reads the file's bytes. Sixteen pages of patterned bytes are written and mapped. Each case
 * first reads the whole mapping, making every page resident, then releases a range and counts what
 * stays resident in /proc/self/smaps.
 */
#include "platform/files/MappedFile.h"
#include "platform/files/Files.h"
#include "tests/ScratchNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// The resident kilobytes of the mapping that starts at data, from /proc/self/smaps; -1 when it
// is not found.
long ResidentKb(const uint8_t* data)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    // A mapping's header line starts the block of fields that follows it; inside holds whether
    // that block belongs to the mapping that starts at data.
    while (std::getline(smaps, line))
    {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) // a mapping's first line
            inside = start == reinterpret_cast<unsigned long>(data);
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

TEST(MappedFileTest, ReleasedPagesLeaveTheResidentMemoryAndReadAgainFromTheFile)
{
    const std::string folder = scratch::FreshFolder("mapped-");
    const long page = long(platform::MappedFile::PageBytes());
    constexpr int kPages = 16;
    std::string bytes(size_t(page) * kPages, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "pages.bin", bytes));

    platform::MappedFile file;
    ASSERT_TRUE(file.Open(folder + "pages.bin"));
    // Release is expected to widen a range to whole pages and cut it at the file's end: offset
    // page * 3 + 10 for one page touches pages 3 and 4, and offset 1 reaches back to page 0.
    struct Case
    {
        uint64_t offset, bytes;
        int pagesLeft; // of kPages, all read before the release
    } cases[] = {
        {0, 0, kPages},                                        // nothing
        {uint64_t(page) * kPages, 100, kPages},                // past the end
        {uint64_t(page) * 3 + 10, uint64_t(page), kPages - 2}, // two pages touched
        {uint64_t(page) * 15, uint64_t(page) * 9, kPages - 1}, // cut to the file
        {1, uint64_t(page) * 100, 0},                          // the whole file
    };
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.offset) + " + " + std::to_string(c.bytes);
        // Reading every byte makes each released page resident again, filled from the file, so the
        // full count asserted next holds before every case.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), size_t(file.Size())), bytes)
            << label;
        // With 4096-byte pages this is 4 kB per page, 64 kB for all sixteen.
        ASSERT_EQ(ResidentKb(file.Data()), page / 1024 * kPages) << label;
        file.Release(c.offset, c.bytes);
        EXPECT_EQ(ResidentKb(file.Data()), page / 1024 * c.pagesLeft) << label;
    }
    // Even after the whole file was released, the bytes still match what was written.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), size_t(file.Size())), bytes);
    file.Close();
    file.Release(0, 1); // nothing mapped
    std::filesystem::remove_all(folder);
}

} // namespace
