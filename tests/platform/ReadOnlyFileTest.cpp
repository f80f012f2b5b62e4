#include "platform/files/ReadOnlyFile.h"
#include "platform/files/Files.h"
#include "tests/ScratchNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace
{

// Reads at offsets in, across and past the end of the file, also after another program has cut
// it short or removed it: short reads where the file ends now, never a fault.
TEST(ReadOnlyFileTest, ReadsAtOffsetsComeBackShortWhereTheFileEndsNow)
{
    const std::string folder = scratch::FreshFolder("readonly-");
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + i / 509);
    const std::string path = folder + "data.bin";
    ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));

    platform::ReadOnlyFile missing;
    EXPECT_FALSE(missing.Open(folder + "none.bin"));
    EXPECT_FALSE(missing.Open(folder));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.ReadAt(0, nullptr, 10), 0u);

    platform::ReadOnlyFile opened;
    ASSERT_TRUE(opened.Open(folder + "DATA.BIN")); // names are found without regard to case
    platform::ReadOnlyFile file = std::move(opened);
    EXPECT_FALSE(opened.IsOpen());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), bytes.size());

    struct Case
    {
        uint64_t keep; // the file's length when the reads are made
        uint64_t offset;
        size_t bytes;
        size_t read;
    } cases[] = {
        {300000, 0, 300000, 300000}, {300000, 12345, 7, 7},      {300000, 299990, 100, 10},
        {300000, 300000, 5, 0},      {300000, 1ull << 62, 5, 0}, {300000, 500, 0, 0},
        {100000, 0, 300000, 100000}, {100000, 99999, 2, 1},      {100000, 200000, 4096, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.keep) + ": " + std::to_string(c.offset) + " + " +
                     std::to_string(c.bytes));
        if (std::filesystem::file_size(path) != c.keep) std::filesystem::resize_file(path, c.keep);
        std::string got(c.bytes, '\0');
        ASSERT_EQ(file.ReadAt(c.offset, got.data(), c.bytes), c.read);
        EXPECT_TRUE(got.compare(0, c.read, bytes, size_t(c.read ? c.offset : 0), c.read) == 0);
    }
    EXPECT_EQ(file.Size(), bytes.size()); // the size it had when it was opened

    // Removed while open: what it held when it was removed still reads.
    std::filesystem::remove(path);
    std::string got(2000, '\0');
    EXPECT_EQ(file.ReadAt(99000, got.data(), got.size()), 1000u);
    EXPECT_EQ(got.substr(0, 1000), bytes.substr(99000, 1000));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.ReadAt(0, got.data(), 1), 0u);
    std::filesystem::remove_all(folder);
}

} // namespace
