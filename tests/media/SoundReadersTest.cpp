/*
 * Exercises DSoundManager's sound readers by writing wave, au and ogg files (or pak archives) into
 * the fixture folder, loading each into a numbered slot, and reading the slot's format and bytes
 * back through SlotOf. Most tests run a table of cases against one manager, releasing the slot
 * before each load so a refused file cannot show the previous case's sound. Later tests check the
 * cache file the manager writes after decoding, and how it is reused or refused. The archive tests
 * swap the global pak interface with SetPakInterfacePointer and restore the previous one at the
 * end. OggCrc and WithLastGranule rewrite an ogg file's last page so it claims a different length.
 */
#include "base/MersenneTwister.h"
#include "base/PakFile.h"
#include "base/PakInterface.h"
#include "base/PakWriter.h"
#include "media/DSoundManager.h"
#include "platform/system/DebugOutput.h"
#include "tests/media/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Kavo::DSoundManager;
using soundtest::FmtChunk;
using soundtest::MakeAu;
using soundtest::MakeWave;
using soundtest::Samples16;

// A slot as read back; zeros and empty data stand for a slot with no buffer.
struct Loaded
{
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    std::string data;
};

// Fixture adding slot inspection and file paths on top of SoundTest, which supplies mFolder.
class SoundReaders : public soundtest::SoundTest
{
protected:
    // What the slot holds: its format and data bytes (empty format when it holds nothing).
    static Loaded SlotOf(DSoundManager& manager, int soundId)
    {
        Loaded loaded;
        // Null for an empty slot, which leaves the zeroed defaults as the result.
        platform::SoundBuffer* buffer = manager.GetSourceSound(soundId);
        if (!buffer) return loaded;
        platform::SoundFormat format;
        buffer->GetFormat(format);
        loaded.channels = format.channels;
        loaded.rate = format.samplesPerSecond;
        loaded.bits = format.bitsPerSample;
        uint8_t* data = nullptr;
        // EXPECT rather than ASSERT because gtest's ASSERT macros may only be used in functions
        // returning void, and this one returns a Loaded.
        EXPECT_EQ(buffer->Lock(0, buffer->Size(), data), platform::DS_OK);
        loaded.data.assign(reinterpret_cast<char*>(data), buffer->Size());
        buffer->Unlock();
        // The manager's own record of the data size must agree with the buffer it hands out.
        EXPECT_EQ(manager.GetSourceDataSize(soundId), buffer->Size());
        return loaded;
    }

    // Plain concatenation; no separator is added between mFolder and the name.
    std::string Path(const std::string& name) { return mFolder + name; }
};

// The ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected, over the page
// with its checksum field zeroed.
uint32_t OggCrc(const std::string& page)
{
    // Starts from 0 with no final inversion, feeding bits from the top (most significant first).
    uint32_t crc = 0;
    for (unsigned char byte : page)
    {
        // Each byte enters the top 8 bits of the register before its eight shift steps.
        crc ^= uint32_t(byte) << 24;
        for (int k = 0; k < 8; ++k)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The file with the granule position of its last page replaced (and the page's checksum fixed).
std::string WithLastGranule(std::string ogg, int64_t granule)
{
    // The last capture pattern in the file is taken as the start of the last page.
    size_t last = ogg.rfind("OggS");
    // Byte 26 of an ogg page header is its segment count; the 27-byte header is followed by that
    // many lacing bytes.
    size_t segments = uint8_t(ogg[last + 26]);
    // Page size is header plus lacing table plus the sum of the lacing values, e.g. segments 255
    // and 10 give 27 + 2 + 265 = 294.
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        size += uint8_t(ogg[last + 27 + i]);
    std::string page = ogg.substr(last, size);
    for (int i = 0; i < 8; ++i)
        page[6 + size_t(i)] = char(uint8_t(uint64_t(granule) >> (8 * i)));
    // The checksum field (bytes 22 to 25) must be zero while the checksum is computed.
    std::memset(&page[22], 0, 4);
    uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i)
        page[22 + size_t(i)] = char(uint8_t(crc >> (8 * i)));
    // The rewritten page has the same size, so the rest of the file is unchanged.
    return ogg.replace(last, size, page);
}

TEST_F(SoundReaders, WaveFiles)
{
    // Four 16-bit samples, 8 bytes.
    const std::string mono = Samples16({100, -200, 300, -400});
    std::string keyed = mono;
    // Stored scrambled with key 0x5A; the "scrambled" case pairs it with a one-byte "xor " chunk
    // and expects the plain samples back.
    for (char& c : keyed)
        c = char(c ^ 0x5A);
    std::string depName(300, 'n'); // read as 255 bytes; the next 8 (zeros) are taken as the time
    std::fill(depName.begin() + 255, depName.begin() + 263, '\0');
    std::string dep300;
    // A dep chunk is a 16-bit little-endian name length, the name, then a 64-bit time; this one
    // claims 300 bytes of name.
    platform::AppendLE16(dep300, 300);
    dep300 += depName;
    platform::AppendLE64(dep300, 0x1234);
    // A real source file whose recorded time 12345 is expected not to match its own write time, so
    // the "stale dep" case must be refused.
    std::string source = soundtest::Write(Path("source.txt"), "x");
    std::string staleDep;
    platform::AppendLE16(staleDep, uint16_t(source.size()));
    staleDep += source;
    platform::AppendLE64(staleDep, 12345);
    std::string hugeData = MakeWave({{"fmt ", FmtChunk(1, 44100, 16)}, {"data", mono}});
    // Offset 40 is the data chunk's size field with a 16-byte fmt body: 12 (RIFF header) + 8 + 16
    // (fmt) + 4 ("data"). Here it claims far more than the file holds.
    platform::StoreLE32(reinterpret_cast<uint8_t*>(&hugeData[40]), 0xFFFFFFFFu);
    std::string longData = hugeData;
    // Claims 9 bytes where 8 follow, one short.
    platform::StoreLE32(reinterpret_cast<uint8_t*>(&longData[40]), 9);
    // An fmt body cut to 8 bytes.
    std::string shortFmt = MakeWave({{"fmt ", FmtChunk(1, 44100, 16).substr(0, 8)}, {"data", mono}});

    // One expected outcome per file; the format fields are only checked for cases that load. The
    // "data before fmt" case expects the reader's defaults of 1 channel, 22050 Hz and 16 bits,
    // ignoring the later fmt.
    struct Case
    {
        const char* what;
        std::string file;
        bool loads;
        int channels;
        uint32_t rate;
        int bits;
        std::string data;
    } cases[] = {
        {"mono 16-bit", MakeWave({{"fmt ", FmtChunk(1, 44100, 16)}, {"data", mono}}), true, 1, 44100, 16,
         mono},
        {"stereo 8-bit", MakeWave({{"fmt ", FmtChunk(2, 11025, 8)}, {"data", "\x10\xF0\x80\x81"}}), true, 2,
         11025, 8, "\x10\xF0\x80\x81"},
        {"data before fmt: defaults", MakeWave({{"data", mono}, {"fmt ", FmtChunk(2, 8000, 8)}}), true, 1,
         22050, 16, mono},
        {"other chunks skipped",
         MakeWave({{"LIST", "abcd"}, {"fmt ", FmtChunk(1, 8000, 16)}, {"data", mono}}), true, 1, 8000, 16,
         mono},
        {"scrambled", MakeWave({{"fmt ", FmtChunk(1, 8000, 16)}, {"xor ", "\x5A"}, {"data", keyed}}), true, 1,
         8000, 16, mono},
        {"dep name of 300 bytes",
         MakeWave({{"dep ", dep300}, {"fmt ", FmtChunk(1, 8000, 16)}, {"data", mono}}), true, 1, 8000, 16,
         mono},
        {"stale dep", MakeWave({{"dep ", staleDep}, {"data", mono}}), false, 0, 0, 0, ""},
        {"format 3", MakeWave({{"fmt ", FmtChunk(1, 8000, 32, 3)}, {"data", mono}}), false, 0, 0, 0, ""},
        {"no channels", MakeWave({{"fmt ", FmtChunk(0, 8000, 16)}, {"data", mono}}), false, 0, 0, 0, ""},
        {"no bits", MakeWave({{"fmt ", FmtChunk(1, 8000, 0)}, {"data", mono}}), false, 0, 0, 0, ""},
        {"12 bits", MakeWave({{"fmt ", FmtChunk(1, 8000, 12)}, {"data", mono}}), false, 0, 0, 0, ""},
        {"frames beyond the block size", MakeWave({{"fmt ", FmtChunk(64002, 8000, 33579)}, {"data", mono}}),
         false, 0, 0, 0, ""},
        {"the largest header", MakeWave({{"fmt ", FmtChunk(65535, 0xFFFFFFFF, 65535)}, {"data", mono}}),
         false, 0, 0, 0, ""},
        {"short fmt", shortFmt, false, 0, 0, 0, ""},
        {"no data", MakeWave({{"fmt ", FmtChunk(1, 8000, 16)}}), false, 0, 0, 0, ""},
        {"data larger than the file", hugeData, false, 0, 0, 0, ""},
        {"data one byte short", longData, false, 0, 0, 0, ""},
        {"empty data", MakeWave({{"fmt ", FmtChunk(1, 8000, 16)}, {"data", ""}}), false, 0, 0, 0, ""},
        {"not RIFF", "RIFX" + MakeWave({{"data", mono}}).substr(4), false, 0, 0, 0, ""},
        {"not WAVE", MakeWave({{"data", mono}}).replace(8, 4, "AVI "), false, 0, 0, 0, ""},
        {"empty file", "", false, 0, 0, 0, ""},
    };
    // One manager serves all cases, so slot 9 is reused.
    DSoundManager manager(platform::kMainWindow, false);
    for (const Case& c : cases)
    {
        // Emptied first so a refused load cannot leave the previous case's sound to be checked.
        manager.ReleaseSound(9);
        const bool loaded = manager.LoadWave(9, soundtest::Write(Path("case.wav"), c.file));
        EXPECT_EQ(loaded, c.loads) << c.what;
        // Skipped when either side says no load; a mismatch has already been reported.
        if (!c.loads || !loaded) continue;
        Loaded slot = SlotOf(manager, 9);
        EXPECT_EQ(slot.channels, c.channels) << c.what;
        EXPECT_EQ(slot.rate, c.rate) << c.what;
        EXPECT_EQ(slot.bits, c.bits) << c.what;
        EXPECT_EQ(slot.data, c.data) << c.what;
    }
}

TEST_F(SoundReaders, AuFiles)
{
    // Signed 8-bit linear samples: 0, 127, -128, -1.
    const std::string linear("\x00\x7F\x80\xFF", 4);
    // Mu-law codes whose expected samples appear in the "mu-law" case below.
    const std::string muLaw("\x00\xFF\x80\x7F\x8F\x0F", 6);
    // No rate column: every case that loads uses 8000 Hz, checked directly below.
    struct Case
    {
        const char* what;
        std::string file;
        bool loads;
        int channels;
        int bits;
        std::string data;
    } cases[] = {
        // Signed 8-bit samples become unsigned: -128 is 0x00, 0 is 0x80.
        {"8-bit linear", MakeAu(2, 8000, 1, linear), true, 1, 8, std::string("\x80\xFF\x00\x7F", 4)},
        // 0x00 and 0x80 are the loudest, 0xFF and 0x7F silence.
        {"mu-law", MakeAu(1, 8000, 2, muLaw), true, 2, 16, Samples16({-31616, 0, 31616, 0, 16256, -16256})},
        {"data further in", MakeAu(2, 8000, 1, linear, 40), true, 1, 8, std::string("\x80\xFF\x00\x7F", 4)},
        {"size unknown: to the end", MakeAu(2, 8000, 1, linear, 24, 0xFFFFFFFFu), true, 1, 8,
         std::string("\x80\xFF\x00\x7F", 4)},
        {"encoding 3", MakeAu(3, 8000, 1, linear), false, 0, 0, ""},
        {"size beyond the file", MakeAu(2, 8000, 1, linear, 24, 5), false, 0, 0, ""},
        {"huge size", MakeAu(1, 8000, 1, linear, 24, 0x7FFFFFFF), false, 0, 0, ""},
        {"offset beyond the file", MakeAu(2, 8000, 1, "", 4096).substr(0, 24), false, 0, 0, ""},
        {"offset inside the header", MakeAu(2, 8000, 1, linear).replace(4, 4, std::string("\0\0\0\x08", 4)),
         false, 0, 0, ""},
        {"no channels", MakeAu(2, 8000, 0, linear), false, 0, 0, ""},
        {"three channels", MakeAu(2, 8000, 3, linear + "xx"), false, 0, 0, ""},
        {"rate 0", MakeAu(2, 0, 1, linear), false, 0, 0, ""},
        {"not .snd", "RIFF" + MakeAu(2, 8000, 1, linear).substr(4), false, 0, 0, ""},
        {"header cut", MakeAu(2, 8000, 1, linear).substr(0, 20), false, 0, 0, ""},
    };
    DSoundManager manager(platform::kMainWindow, false);
    for (const Case& c : cases)
    {
        manager.ReleaseSound(2);
        const bool loaded = manager.LoadAu(2, soundtest::Write(Path("case.au"), c.file));
        EXPECT_EQ(loaded, c.loads) << c.what;
        if (!c.loads || !loaded) continue;
        Loaded slot = SlotOf(manager, 2);
        EXPECT_EQ(slot.channels, c.channels) << c.what;
        // MakeAu's arguments here are encoding, rate, channels, data, then optional data offset
        // and size; every loading case passes 8000.
        EXPECT_EQ(slot.rate, 8000u) << c.what;
        EXPECT_EQ(slot.bits, c.bits) << c.what;
        EXPECT_EQ(slot.data, c.data) << c.what;
    }
}

// Every mu-law code: the ends of each of the eight segments exactly, a louder sample for every
// lower code from 255 down to 128 (so the loudest code is no quiet click), and the codes below
// 128 the same samples negated.
TEST_F(SoundReaders, MuLawCodes)
{
    // All 256 codes in order, so code b lands at byte offset 2 * b of the decoded data.
    std::string codes;
    for (int b = 0; b < 256; ++b)
        codes += char(b);
    DSoundManager manager(platform::kMainWindow, false);
    // Encoding 1 is mu-law, one channel.
    ASSERT_TRUE(manager.LoadAu(3, soundtest::Write(Path("codes.au"), MakeAu(1, 8000, 1, codes))));
    const std::string data = SlotOf(manager, 3).data;
    // 256 codes become 256 16-bit samples, 512 bytes.
    ASSERT_EQ(data.size(), 512u);
    auto sample = [&](int b)
    { return int(int16_t(platform::LoadLE16(reinterpret_cast<const uint8_t*>(&data[2 * b])))); };
    // First and last code of each 16-code segment with its exact sample; e.g. codes 255 to 240
    // step by 8 from 0, so 240 is 15 * 8 = 120, and 239 to 224 step by 16 from 128 to 368.
    const std::pair<int, int> ends[] = {
        {255, 0},    {240, 120},   {239, 128},   {224, 368},   {223, 384},   {208, 864},
        {207, 896},  {192, 1856},  {191, 1920},  {176, 3840},  {175, 3968},  {160, 7808},
        {159, 8064}, {144, 15744}, {143, 16256}, {129, 30592}, {128, 31616},
    };
    for (const auto& [code, value] : ends)
    {
        EXPECT_EQ(sample(code), value) << code;
        // Codes below 128 mirror the ones 128 higher, negated.
        EXPECT_EQ(sample(code - 128), -value) << code - 128;
    }
    for (int b = 128; b < 255; ++b)
    {
        // Strictly decreasing from code 128 (loudest) down to 255 (silence).
        EXPECT_GT(sample(b), sample(b + 1)) << b;
        EXPECT_EQ(sample(b - 128), -sample(b)) << b;
    }
}

TEST_F(SoundReaders, OggVorbis)
{
    DSoundManager manager(platform::kMainWindow, false);
    // 11025 frames at 22050 Hz is half a second of mono 16-bit sound.
    const std::string ogg = soundtest::ReadFixture("tone_mono_22050.ogg");
    ASSERT_TRUE(manager.LoadOgg(1, soundtest::Write(Path("tone.ogg"), ogg)));
    Loaded slot = SlotOf(manager, 1);
    EXPECT_EQ(slot.channels, 1);
    EXPECT_EQ(slot.rate, 22050u);
    EXPECT_EQ(slot.bits, 16);
    ASSERT_EQ(slot.data.size(), 11025u * 2);
    // Tracks the largest positive sample only.
    int16_t loudest = 0;
    for (size_t i = 0; i < slot.data.size(); i += 2)
        loudest = std::max<int16_t>(loudest,
                                    int16_t(platform::LoadLE16(reinterpret_cast<uint8_t*>(&slot.data[i]))));
    EXPECT_NEAR(loudest, 16384, 1200); // the tone's amplitude is 0.5

    // A length the file cannot hold is refused before anything is made.
    const std::string longOgg = soundtest::ReadFixture("tone_mono_22050_long.ogg");
    ASSERT_TRUE(manager.LoadOgg(1, soundtest::Write(Path("long.ogg"), longOgg)));
    // 88200 mono 16-bit frames, 4 seconds at 22050 Hz.
    EXPECT_EQ(manager.GetSourceDataSize(1), 88200u * 2);
    // Last-page granules claiming 50 million samples and 2^40 samples, both far more than the
    // file's pages carry.
    for (int64_t granule : {int64_t(50000000), int64_t(1) << 40})
    {
        // Emptied so the null check below reflects only this refused load.
        manager.ReleaseSound(1);
        EXPECT_FALSE(
            manager.LoadOgg(1, soundtest::Write(Path("long.ogg"), WithLastGranule(longOgg, granule))))
            << granule;
        EXPECT_EQ(manager.GetSourceSound(1), nullptr) << granule;
    }
    // Wave bytes under an .ogg name are refused, as is a missing file.
    EXPECT_FALSE(manager.LoadOgg(1, soundtest::Write(Path("wave.ogg"), MakeWave({{"data", "abcd"}}))));
    EXPECT_FALSE(manager.LoadOgg(1, Path("absent.ogg")));
}

// The cache file written after a decode, byte by byte.
TEST_F(SoundReaders, TheWaveCacheLayout)
{
    DSoundManager manager(platform::kMainWindow, false);
    const std::string name = Path("beep");
    // One 8-bit linear channel of bytes 01 to 04, which decode to 81 to 84 (the top bit flipped to
    // make them unsigned).
    soundtest::Write(name + ".au", MakeAu(2, 8000, 1, std::string("\x01\x02\x03\x04", 4)));
    // Given without an extension; the manager finds the .au file and writes the cache.
    ASSERT_TRUE(manager.LoadSoundFile(0, name));
    std::string cache;
    ASSERT_TRUE(platform::ReadFile(DSoundManager::CachePathOf(name), cache));

    uint64_t time = 0;
    ASSERT_TRUE(Kavo::GetFileLastWriteTime(name + ".au", time));
    const std::string source = name + ".au";
    std::string expected = "RIFF";
    // RIFF size counts everything after the size field: 4 ("WAVE") + 24 (fmt) + 18 + n (dep) + 9
    // (xor) + 12 (data) = n + 67.
    platform::AppendLE32(expected, uint32_t(source.size() + 4 + 63));
    expected += "WAVEfmt ";
    // fmt chunk of 16 bytes: format tag 1, one channel.
    expected += std::string("\x10\0\0\0\x01\0\x01\0", 8);
    platform::AppendLE32(expected, 8000);
    // Byte rate equals sample rate at one byte per frame.
    platform::AppendLE32(expected, 8000);
    // Block align 1, 8 bits per sample.
    expected += std::string("\x01\0\x08\0", 4);
    expected += "dep ";
    // The dep body is the 2-byte length, the name and the 8-byte time: n + 10.
    platform::AppendLE32(expected, uint32_t(source.size() + 10));
    platform::AppendLE16(expected, uint16_t(source.size()));
    expected += source;
    platform::AppendLE64(expected, time);
    // A one-byte xor chunk with key 0xB3, with no pad byte after it.
    expected += std::string("xor \x01\0\0\0\xB3", 9);
    expected += "data";
    platform::AppendLE32(expected, 4);
    expected += std::string("\x81\x82\x83\x84", 4);
    // Only the data bytes are stored XORed with the key.
    for (size_t i = expected.size() - 4; i < expected.size(); ++i)
        expected[i] = char(uint8_t(expected[i]) ^ 0xB3);
    EXPECT_EQ(cache, expected);
    // The whole file is 8 bytes of RIFF header plus the n + 67 counted above.
    EXPECT_EQ(cache.size(), source.size() + 4 + 71);
    // Writing the cache leaves the slot's decoded bytes in place.
    EXPECT_EQ(SlotOf(manager, 0).data, std::string("\x81\x82\x83\x84", 4)); // still playable

    // Absolute names have no cache entry.
    const std::string absolute = std::filesystem::absolute(Path("abs")).string();
    soundtest::Write(absolute + ".au", MakeAu(2, 8000, 1, "abcd"));
    ASSERT_TRUE(manager.LoadSoundFile(1, absolute));
    EXPECT_FALSE(platform::PathExists(DSoundManager::CachePathOf(absolute)));
}

// The cache serves the next load, until its source changes.
TEST_F(SoundReaders, TheWaveCacheIsReusedUntilTheSourceChanges)
{
    const std::string name = Path("tone");
    const std::string ogg = soundtest::Write(name + ".ogg", soundtest::ReadFixture("tone_mono_22050.ogg"));
    const std::string cachePath = DSoundManager::CachePathOf(name);
    // Each manager lives in its own block so the next load starts from a fresh manager and only
    // the files carry over.
    std::string decoded;
    {
        DSoundManager manager(platform::kMainWindow, false);
        ASSERT_TRUE(manager.LoadSoundFile(0, name));
        decoded = SlotOf(manager, 0).data;
    }
    std::string cache;
    ASSERT_TRUE(platform::ReadFile(cachePath, cache));
    // Mark the cached data: a load that shows the mark came from the cache.
    cache[cache.size() - 1] = char(0x11 ^ 0xB3);
    ASSERT_TRUE(platform::WriteFileAtomically(cachePath, cache));
    {
        DSoundManager manager(platform::kMainWindow, false);
        ASSERT_TRUE(manager.LoadSoundFile(0, name));
        Loaded slot = SlotOf(manager, 0);
        EXPECT_EQ(slot.rate, 22050u);
        // Everything but the marked byte matches the decode, and the rate comes from the cached
        // fmt.
        EXPECT_EQ(slot.data.substr(0, decoded.size() - 1), decoded.substr(0, decoded.size() - 1));
        EXPECT_EQ(slot.data.back(), '\x11');
    }
    // A newer source: the entry is refused, the sound decoded again and the entry rewritten.
    std::filesystem::last_write_time(ogg, std::filesystem::last_write_time(ogg) + std::chrono::seconds(5));
    {
        DSoundManager manager(platform::kMainWindow, false);
        ASSERT_TRUE(manager.LoadSoundFile(0, name));
        EXPECT_EQ(SlotOf(manager, 0).data, decoded);
    }
    std::string rewritten;
    ASSERT_TRUE(platform::ReadFile(cachePath, rewritten));
    uint64_t time = 0;
    ASSERT_TRUE(Kavo::GetFileLastWriteTime(ogg, time));
    // The stored time sits after the RIFF header (12), the fmt chunk (24), the dep chunk header
    // (8) and the name length (2): 46 bytes plus the name.
    const size_t stamp = 46 + (name + ".ogg").size();
    EXPECT_EQ(platform::LoadLE64(reinterpret_cast<const uint8_t*>(rewritten.data() + stamp)), time);
    // The mark is gone, so the entry was written again from a fresh decode.
    EXPECT_NE(rewritten.back(), cache.back());
}

// A source only in the archive has no time on the disk: its entry carries 0 and stays valid.
TEST_F(SoundReaders, ArchivedSourcesKeepTheirCacheEntries)
{
    // A relative name, so a cache entry is written for it.
    const std::string name = "sfx/" + scratch::TestName() + "/chime";
    Kavo::PakWriter writer;
    writer.AddFile(name + ".au", MakeAu(2, 8000, 1, std::string("\x05\x06\x07\x08", 4)));
    const std::string pak = mFolder + "a.pak";
    ASSERT_TRUE(writer.WriteFile(pak));
    Kavo::PakInterface archive;
    ASSERT_TRUE(archive.LoadPakIndex(pak));
    // The previous interface is kept to restore it at the end.
    Kavo::PakInterfaceBase* previous = Kavo::SetPakInterfacePointer(&archive);
    {
        DSoundManager manager(platform::kMainWindow, false);
        ASSERT_TRUE(manager.LoadSoundFile(0, name));
    }
    std::string cache;
    ASSERT_TRUE(platform::ReadFile(DSoundManager::CachePathOf(name), cache));
    const size_t stamp = 46 + (name + ".au").size();
    // With no file on disk the stored time is 0.
    EXPECT_EQ(platform::LoadLE64(reinterpret_cast<const uint8_t*>(cache.data() + stamp)), 0u);
    // Marks the last stored byte so it loads as 0x22.
    cache.back() = char(0x22 ^ 0xB3);
    ASSERT_TRUE(platform::WriteFileAtomically(DSoundManager::CachePathOf(name), cache));
    {
        DSoundManager manager(platform::kMainWindow, false);
        ASSERT_TRUE(manager.LoadSoundFile(0, name));
        // Bytes 05 to 08 decode to 85 to 88; the 0x22 in place of the last shows the cached copy
        // was used.
        EXPECT_EQ(SlotOf(manager, 0).data, std::string("\x85\x86\x87\x22", 4));
    }
    Kavo::SetPakInterfacePointer(previous);
}

// A wave of the archive is let go once it is loaded and checked, and read again, the same
// bytes, when it is first played or asked for; its slot stays taken meanwhile. A wave on the
// disk stays held.
TEST_F(SoundReaders, ArchivedWavesAreReadAgainWhenFirstPlayed)
{
    const std::string name = "sfx/" + scratch::TestName() + "/blip";
    const std::string samples = Samples16({100, -200, 300, -400, 32767, -32768});
    const std::string wave = MakeWave({{"fmt ", FmtChunk(2, 22050, 16)}, {"data", samples}});
    // Two archives holding the same name with different samples, to show which one a later read
    // comes from.
    Kavo::PakWriter first, second;
    first.AddFile(name + ".wav", wave);
    second.AddFile(name + ".wav", MakeWave({{"fmt ", FmtChunk(2, 22050, 16)}, {"data", Samples16({7, 8})}}));
    ASSERT_TRUE(first.WriteFile(mFolder + "first.pak"));
    ASSERT_TRUE(second.WriteFile(mFolder + "second.pak"));
    Kavo::PakInterface archive, replaced;
    ASSERT_TRUE(archive.LoadPakIndex(mFolder + "first.pak"));
    ASSERT_TRUE(replaced.LoadPakIndex(mFolder + "second.pak"));
    // The same wave on disk, overwritten below to show the disk slot keeps its bytes.
    soundtest::Write(Path("disk.wav"), wave);
    Kavo::PakInterfaceBase* previous = Kavo::SetPakInterfacePointer(&archive);

    DSoundManager manager(platform::kMainWindow, false);
    // The same archive name may fill two slots.
    ASSERT_TRUE(manager.LoadSoundFile(0, name));
    ASSERT_TRUE(manager.LoadSoundFile(1, name));
    ASSERT_TRUE(manager.LoadSoundFile(2, Path("disk")));
    // Slots whose data was let go still count as taken.
    EXPECT_EQ(manager.GetNumSounds(), 3);
    EXPECT_EQ(manager.GetFreeSoundId(), 3);
    // The size stays known while the data is not held.
    EXPECT_EQ(manager.GetSourceDataSize(0), samples.size());
    // Returns the slot already holding the name instead of loading again.
    EXPECT_EQ(manager.FindOrLoadSound(name), 0);
    soundtest::Write(Path("disk.wav"),
                     MakeWave({{"fmt ", FmtChunk(2, 22050, 16)}, {"data", Samples16({1})}}));

    // Read again from whatever archive is registered by then: the later one's bytes show it.
    Kavo::SetPakInterfacePointer(&replaced);
    // Playing slot 1 reads it again, now from the replaced archive.
    Kavo::DSoundInstance* played = manager.GetSoundInstance(1);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(SlotOf(manager, 1).data, Samples16({7, 8}));
    Kavo::SetPakInterfacePointer(&archive);
    // Reading slot 0 also triggers its reread, here from the first archive.
    const Loaded fromArchive = SlotOf(manager, 0), fromDisk = SlotOf(manager, 2);
    EXPECT_EQ(fromArchive.data, samples);
    EXPECT_EQ(fromArchive.channels, 2);
    EXPECT_EQ(fromArchive.rate, 22050u);
    EXPECT_EQ(fromArchive.bits, 16);
    Kavo::SetPakInterfacePointer(&replaced);
    EXPECT_EQ(SlotOf(manager, 0).data, samples) << "read once, then held";
    // Still the original samples although the disk file now holds another wave.
    EXPECT_EQ(fromDisk.data, samples);

    manager.ReleaseSound(1);
    // The released slot is the lowest free id again.
    EXPECT_EQ(manager.GetFreeSoundId(), 1);
    manager.ReleaseAllSounds();
    EXPECT_EQ(manager.GetNumSounds(), 0);
    Kavo::SetPakInterfacePointer(previous);
}

// The archive cut short while the game runs (another program truncating it): a wave no longer
// there when it is first played is reported and not played, with no fault; the waves before the
// cut play as before.
TEST_F(SoundReaders, ArchivedWavesCutAwayAreReportedWhenFirstPlayed)
{
    const std::string folder = "sfx/" + scratch::TestName() + "/";
    std::string longSamples;
    // 150000 samples, 300000 bytes per long wave.
    for (int i = 0; i < 150000; ++i)
        longSamples += Samples16({int16_t(i * 37)});
    const std::string shortSamples = Samples16({1, -2, 3, -4});
    Kavo::PakWriter writer;
    writer.AddFile(folder + "before.wav",
                   MakeWave({{"fmt ", FmtChunk(1, 22050, 16)}, {"data", shortSamples}}));
    writer.AddFile(folder + "across.wav",
                   MakeWave({{"fmt ", FmtChunk(1, 22050, 16)}, {"data", longSamples}}));
    writer.AddFile(folder + "after.wav", MakeWave({{"fmt ", FmtChunk(1, 22050, 16)}, {"data", longSamples}}));
    const std::string path = mFolder + "cut.pak";
    ASSERT_TRUE(writer.WriteFile(path));
    Kavo::PakInterface archive;
    ASSERT_TRUE(archive.LoadPakIndex(path));
    Kavo::PakInterfaceBase* previous = Kavo::SetPakInterfacePointer(&archive);

    DSoundManager manager(platform::kMainWindow, false);
    const char* names[] = {"before", "across", "after"};
    for (int id = 0; id < 3; ++id)
        ASSERT_TRUE(manager.LoadSoundFile(id, folder + names[id]));
    std::string key;
    ASSERT_TRUE(Kavo::PakInterface::NormalizePakPath(folder + "across.wav", key));
    const Kavo::PakFileRecord& across = archive.GetFiles().at(key);
    // Cuts the file 1000 bytes into the middle wave, leaving the first whole and the last entirely
    // gone.
    std::filesystem::resize_file(path, across.start + 1000);

    std::string messages;
    // Captures debug output so the reports can be compared.
    platform::SetDebugOutputSink([&](std::string_view text) { messages += text; });
    // The wave before the cut still plays with its own bytes.
    EXPECT_NE(manager.GetSoundInstance(0), nullptr);
    EXPECT_EQ(SlotOf(manager, 0).data, shortSamples);
    // The result is not checked; only its report is.
    manager.GetSoundInstance(1);
    EXPECT_EQ(manager.GetSoundInstance(2), nullptr);
    // Reset before the checks so later output is not captured.
    platform::SetDebugOutputSink({});
    // One report for each unreadable wave, in the order they were first played.
    EXPECT_EQ(messages, "Sound no longer readable from the archive: " + folder + "across.wav\n" +
                            "Sound no longer readable from the archive: " + folder + "after.wav\n");
    Kavo::SetPakInterfacePointer(previous);
}

// The order of the readers: the cache, ".wav", ".ogg", ".au".
TEST_F(SoundReaders, ReadersAreTriedInOrder)
{
    DSoundManager manager(platform::kMainWindow, false);
    const std::string name = Path("both");
    soundtest::Write(name + ".wav", MakeWave({{"fmt ", FmtChunk(1, 11025, 8)}, {"data", "wave"}}));
    soundtest::Write(name + ".au", MakeAu(2, 8000, 1, "au"));
    ASSERT_TRUE(manager.LoadSoundFile(0, name));
    // The wave is chosen although an au of the same name exists.
    EXPECT_EQ(SlotOf(manager, 0).data, "wave");
    EXPECT_FALSE(platform::PathExists(DSoundManager::CachePathOf(name))); // a wave is not cached
    EXPECT_FALSE(manager.LoadSoundFile(1, Path("none")));
    // A failed load leaves the slot empty.
    EXPECT_EQ(manager.GetSourceSound(1), nullptr);
}

// Every prefix and many corrupted copies of each kind of file: a reader may refuse or load,
// but never crashes, reads outside its data or makes a buffer its file cannot fill.
TEST_F(SoundReaders, HostileFiles)
{
    struct Fixture
    {
        const char* name;
        std::string data;
        // Pointer to the loader that fits the fixture's format.
        bool (DSoundManager::*load)(int, const std::string&);
    } fixtures[] = {
        {"f.wav",
         MakeWave({{"fmt ", FmtChunk(2, 22050, 16)}, {"LIST", "ab"}, {"data", Samples16({1, 2, 3, 4})}}),
         &DSoundManager::LoadWave},
        {"f.au", MakeAu(1, 8000, 1, "mulawdata"), &DSoundManager::LoadAu},
        {"g.au", MakeAu(2, 8000, 2, "linear"), &DSoundManager::LoadAu},
        {"f.ogg", soundtest::ReadFixture("tone_mono_22050.ogg"), &DSoundManager::LoadOgg},
    };
    DSoundManager manager(platform::kMainWindow, false);
    // A cache entry too.
    soundtest::Write(Path("c.au"), MakeAu(1, 8000, 1, "cached"));
    ASSERT_TRUE(manager.LoadAu(0, Path("c.au")));
    // Writes the cache entry for slot 0's sound to c.wav, which is then damaged and read back with
    // LoadWave.
    ASSERT_TRUE(manager.WriteCachedWave(0, Path("c.au"), Path("c.wav")));
    std::string cache;
    ASSERT_TRUE(platform::ReadFile(Path("c.wav"), cache));
    Fixture cached{"c.wav", cache, &DSoundManager::LoadWave};

    // Fixed seed, so the damaged copies are the same on every run.
    Kavo::MersenneTwister random(5);
    std::vector<Fixture> all(std::begin(fixtures), std::end(fixtures));
    all.push_back(cached);
    for (const Fixture& f : all)
    {
        const std::string path = Path(f.name);
        // The intact file must load, so a refusal below comes from the damage.
        ASSERT_TRUE((manager.*f.load)(1, soundtest::Write(path, f.data))) << f.name;
        auto check = [&](const std::string& data)
        {
            // Emptied so each copy is judged by its own load.
            manager.ReleaseSound(1);
            if ((manager.*f.load)(1, soundtest::Write(path, data)))
            {
                platform::SoundBuffer* buffer = manager.GetSourceSound(1);
                ASSERT_TRUE(buffer);
                // Bounds the buffer by twice the file's size plus 88200 bytes (11025 * 2 * 4).
                ASSERT_LE(buffer->Size(), 2 * data.size() + 11025 * 2 * 4);
            }
        };
        // Runs the check on each copy ForDamagedCopies produces from the original, with 200 passed
        // as its count.
        soundtest::ForDamagedCopies(f.data, random, 200, check);
    }
}

} // namespace
