// The sound-file readers of the sound manager and its wave cache.
#include "media/DSoundManager.h"

#include "base/PakFile.h"
#include "base/PakInterface.h"
#include "base/PathUtils.h"
#include "media/FMOD_INSTANCE.h"
#include "platform/files/Files.h"
#include "platform/files/LittleEndian.h"
#include "platform/sound/VorbisDecoder.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Kavo
{

namespace
{

// FILETIME counts 100 ns from 1601; the file layer counts nanoseconds from 1970.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

struct PakCloser
{
    // Lets unique_ptr close an archive file on every early return.
    void operator()(PakFileHandle* file) const { PakFClose(file); }
};
using PakFilePtr = std::unique_ptr<PakFileHandle, PakCloser>;

// The size of an open file, or -1.
long FileSize(PakFileHandle* file)
{
    // Seeks to the end to learn the size, then restores the caller's position. A failed tell or
    // seek gives -1.
    long here = PakFTell(file);
    if (here < 0 || PakFSeek(file, 0, SEEK_END) != 0) return -1;
    long size = PakFTell(file);
    return PakFSeek(file, here, SEEK_SET) == 0 ? size : -1;
}

bool ReadBytes(PakFileHandle* file, void* buffer, size_t bytes)
{
    // True only when every requested byte was read.
    return PakFRead(buffer, 1, bytes, file) == bytes;
}

bool ReadTag(PakFileHandle* file, const char* tag)
{
    char read[4];
    return ReadBytes(file, read, 4) && std::memcmp(read, tag, 4) == 0;
}

bool ReadU16(PakFileHandle* file, uint16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes(file, b, 2)) return false;
    value = platform::LoadLE16(b);
    return true;
}

bool ReadU32(PakFileHandle* file, uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(file, b, 4)) return false;
    value = platform::LoadLE32(b);
    return true;
}

bool ReadBigU32(PakFileHandle* file, uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(file, b, 4)) return false;
    // The au header is big-endian; for example, bytes 00 00 00 18 give 24.
    value = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

// The vorbis decoder reads through the archive wrappers.
platform::VorbisCallbacks PakVorbisCallbacks()
{
    platform::VorbisCallbacks c;
    c.read = [](void* buffer, size_t size, size_t count, void* source)
    { return PakFRead(buffer, size, count, static_cast<PakFileHandle*>(source)); };
    c.seek = [](void* source, int64_t offset, int origin)
    {
        if (!source) return -1;
        // The offset passes through int32_t, so only its low 32 bits reach the archive seek.
        return PakFSeek(static_cast<PakFileHandle*>(source), long(int32_t(offset)), origin);
    };
    c.close = [](void* source) { return PakFClose(static_cast<PakFileHandle*>(source)); };
    c.tell = [](void* source) { return PakFTell(static_cast<PakFileHandle*>(source)); };
    return c;
}

// One 8-bit mu-law byte as a 16-bit sample. A byte of 128 or more is positive; with the top bit
// set (u from 128 to 255), eight segments of sixteen codes each fall towards silence at 255, the
// step doubling from one segment to the next louder one. The loudest segment runs from 128 to
// 143, so 128 is the loudest code of all.
int16_t MuLawToLinear(uint8_t byte)
{
    const int sign = byte >= 128 ? 1 : -1;
    // Setting the top bit maps both signs onto one segment table. For example, byte 0 gives u =
    // 128 and sign -1, so the magnitude is 40672 - 32768 = 7904.
    const int u = byte | 128;
    int magnitude;
    if (u >= 240)
        magnitude = (255 - u) * 2;
    else if (u >= 224)
        magnitude = (247 - u) * 4;
    else if (u >= 208)
        magnitude = (235 - u) * 8;
    else if (u >= 192)
        magnitude = (221 - u) * 16;
    else if (u >= 176)
        magnitude = (206 - u) * 32;
    else if (u >= 160)
        magnitude = 12192 - u * 64;
    else if (u >= 144)
        magnitude = 22368 - u * 128;
    else
        magnitude = 40672 - u * 256;
    // Scaled by 4, 7904 becomes 31616, so byte 0 gives -31616 and byte 128 gives +31616. Byte 255
    // gives 0.
    return int16_t(magnitude * sign * 4);
}

} // namespace

bool GetFileLastWriteTime(const std::string& path, uint64_t& fileTime)
{
    // Left at 0 on failure, so a dep stamp is compared against 0 when its source file is absent.
    fileTime = 0;
    platform::FileTimes times;
    if (!platform::GetFileTimes(path, times)) return false;
    // Nanoseconds become 100 ns units, moved to the 1601 epoch; a lastWrite of 0 gives exactly
    // kFileTimeOf1970.
    fileTime = uint64_t(times.lastWrite / 100) + kFileTimeOf1970;
    return true;
}

std::string DSoundManager::CachePathOf(const std::string& fileName)
{
    return GetAppDataFolder() + "cached\\" + fileName + ".wav";
}

bool DSoundManager::CreateBuffer(int soundId, int channels, uint32_t rate, int bits, uint32_t bytes)
{
    // The old buffer is dropped first, so any failure below leaves the slot without a buffer. The
    // data size is recorded even when the device refuses.
    mSourceSounds[soundId].reset();
    mSourceDataSizes[soundId] = bytes;
    // A frame (a sample of every channel) must fit the format's 16-bit block size.
    if (channels <= 0 || bits <= 0) return false;
    // For example, 2 channels at 16 bits give a 4-byte frame, and 4 * 44100 gives 176400 bytes per
    // second.
    const uint64_t blockAlign = uint64_t(channels) * uint64_t(bits) / 8;
    if (blockAlign > 0xFFFF) return false;
    platform::SoundBufferDesc desc;
    // A static buffer with frequency, pan and volume control, which instances adjust. Global focus
    // keeps it audible when another window has the focus.
    desc.flags = platform::DSBCAPS_STATIC | platform::DSBCAPS_LOCSOFTWARE | platform::DSBCAPS_CTRLFREQUENCY |
                 platform::DSBCAPS_CTRLPAN | platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_GLOBALFOCUS;
    desc.bufferBytes = bytes;
    desc.format.formatTag = 1;
    desc.format.channels = uint16_t(channels);
    desc.format.samplesPerSecond = rate;
    desc.format.blockAlign = uint16_t(blockAlign);
    desc.format.bytesPerSecond = desc.format.blockAlign * rate;
    desc.format.bitsPerSample = uint16_t(bits);
    return mDirectSound->CreateSoundBuffer(desc, mSourceSounds[soundId]) == platform::DS_OK;
}

bool DSoundManager::LoadSoundFile(int soundId, const std::string& fileName)
{
    if (!ValidId(soundId)) return false;
    // Clears any earlier sound in the slot, buffer or archived path.
    ReleaseSound(soundId);
    if (!mDirectSound) return true;
    mSourceFileNames[soundId] = fileName;

    std::string cachePath;
    // A name counts as relative only when it is longer than 2 characters, does not start with a
    // slash or backslash, and has no drive colon second. Other names get no cache path, and
    // WriteCachedWave refuses an empty path.
    const bool relative =
        fileName.size() > 2 && fileName[0] != '\\' && fileName[0] != '/' && fileName[1] != ':';
    if (relative)
    {
        cachePath = CachePathOf(fileName);
        // The cache file is tried first. Its dep chunk makes ReadWave reject it once the source
        // has changed, so loading falls through to the source.
        if (LoadWave(soundId, cachePath)) return true;
        // Creates the directory so that WriteCachedWave can write into it after a decoded load.
        MakeDirectories(GetFileDir(cachePath));
    }
    bool archived = false;
    // A plain wave needs no cache entry. An archived one is only checked here, then let go.
    if (ReadWave(soundId, fileName + ".wav", &archived))
    {
        if (archived)
        {
            // Read again from the archive when it is first played.
            mSourceSounds[soundId].reset();
            mArchivedWaves[soundId] = fileName + ".wav";
        }
        return true;
    }
    // Loaders run in a fixed order: mp3 through FMod, then ogg, then au. Each decoded result is
    // written to the cache.
    if (mUseFMod && mFMod && mFMod->IsLoaded() && LoadMp3ThroughFMod(soundId, fileName + ".mp3"))
    {
        WriteCachedWave(soundId, fileName + ".mp3", cachePath);
        return true;
    }
    if (LoadOgg(soundId, fileName + ".ogg"))
    {
        WriteCachedWave(soundId, fileName + ".ogg", cachePath);
        return true;
    }
    if (LoadAu(soundId, fileName + ".au"))
    {
        WriteCachedWave(soundId, fileName + ".au", cachePath);
        return true;
    }
    return false;
}

bool DSoundManager::LoadWave(int soundId, const std::string& path)
{
    return ReadWave(soundId, path, nullptr);
}

bool DSoundManager::ReadWave(int soundId, const std::string& path, bool* archived)
{
    if (!ValidId(soundId) || !mDirectSound) return false;
    PakFilePtr file(PakFOpen(path.c_str(), "rb"));
    if (!file) return false;
    // An open with an archive record came from the data archive rather than the disk.
    if (archived) *archived = file->record != nullptr;
    const long fileSize = FileSize(file.get());
    uint32_t riffSize = 0;
    if (fileSize < 0 || !ReadTag(file.get(), "RIFF") || !ReadU32(file.get(), riffSize) ||
        !ReadTag(file.get(), "WAVE"))
        return false;

    // Defaults are used when a data chunk comes before any fmt chunk.
    uint16_t channels = 1, bits = 16;
    uint32_t rate = 22050;
    uint8_t key = 0;
    for (;;)
    {
        char tag[4];
        uint32_t size = 0;
        if (!ReadBytes(file.get(), tag, 4) || !ReadU32(file.get(), size)) return false;
        const long position = PakFTell(file.get());
        // Every chunk must fit in the bytes left after its header, which protects the skip at the
        // loop's end and the buffer size taken from a data chunk.
        if (position < 0 || size > uint64_t(fileSize - position)) return false; // more than the file holds
        if (std::memcmp(tag, "fmt ", 4) == 0)
        {
            uint16_t formatTag = 0, blockAlign = 0;
            uint32_t bytesPerSecond = 0;
            if (size < 16 || !ReadU16(file.get(), formatTag) || !ReadU16(file.get(), channels) ||
                !ReadU32(file.get(), rate) || !ReadU32(file.get(), bytesPerSecond) ||
                !ReadU16(file.get(), blockAlign) || !ReadU16(file.get(), bits))
                return false;
            // Only integer PCM is accepted. The stored block size and byte rate are not used,
            // because CreateBuffer derives both from channels and bits.
            if (formatTag != 1 || channels == 0 || bits == 0) return false;
            // A frame (a sample of every channel) beyond the 16-bit block size is no sound.
            if (uint32_t(channels) * bits / 8 > 0xFFFF) return false;
        }
        else if (std::memcmp(tag, "dep ", 4) == 0)
        {
            uint16_t length = 0;
            if (!ReadU16(file.get(), length)) return false;
            // The name is capped at 255 bytes to fit the buffer; the chunk's remaining bytes are
            // skipped by the seek at the loop's end.
            if (length > 255) length = 255;
            char name[256];
            uint8_t stamp[8];
            if (!ReadBytes(file.get(), name, length) || !ReadBytes(file.get(), stamp, 8)) return false;
            uint64_t sourceTime = 0;
            GetFileLastWriteTime(std::string(name, length), sourceTime);
            // A stamp that differs from the source's write time rejects the whole file, and
            // LoadSoundFile then decodes the source again.
            if (sourceTime != platform::LoadLE64(stamp))
                return false; // the source changed since the entry was written
        }
        else if (std::memcmp(tag, "xor ", 4) == 0)
        {
            // A key read here applies to the data chunk that follows, so the xor chunk must come
            // before it.
            if (!ReadBytes(file.get(), &key, 1)) return false;
        }
        else if (std::memcmp(tag, "data", 4) == 0)
        {
            // The samples are read straight into the locked buffer and the file is closed before
            // unscrambling. Chunks after data are never read.
            if (!CreateBuffer(soundId, channels, rate, bits, size)) return false;
            uint8_t* data = nullptr;
            if (mSourceSounds[soundId]->Lock(0, size, data) != platform::DS_OK) return false;
            const bool whole = ReadBytes(file.get(), data, size);
            file.reset();
            if (key)
                for (uint32_t i = 0; i < size; ++i)
                    data[i] ^= key;
            // Unlocks even after a short read, but a short read still returns false.
            return mSourceSounds[soundId]->Unlock() == platform::DS_OK && whole;
        }
        // Skips to the next chunk, past any bytes of a fmt or dep chunk that were not read.
        if (PakFSeek(file.get(), position + long(size), SEEK_SET) != 0) return false;
    }
}

bool DSoundManager::LoadOgg(int soundId, const std::string& path)
{
    if (!ValidId(soundId) || !mDirectSound) return false;
    // A raw handle, because after a successful Open the decoder closes it; on failure it is closed
    // here.
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    if (!file) return false;
    const long fileSize = FileSize(file);
    platform::VorbisDecoder decoder;
    if (fileSize < 0 || decoder.Open(file, PakVorbisCallbacks()) < 0)
    {
        PakFClose(file);
        return false;
    }
    // From here the decoder closes the file.
    const int channels = decoder.Channels();
    const uint32_t rate = decoder.Rate();
    const int64_t frames = decoder.PcmTotal();
    // A packet of a byte or two decodes to at most 4096 frames: a length beyond that is a lie.
    const int64_t mostFrames = int64_t(fileSize) * 2048 + 8192;
    if (channels <= 0 || channels > 2 || frames <= 0 || frames > mostFrames ||
        frames > int64_t(platform::DSBSIZE_MAX / (2 * channels)))
        return false;
    // Decoded as 16-bit samples; for example, 44100 stereo frames give 176400 bytes.
    const uint32_t bytes = uint32_t(frames * 2 * channels);
    if (!CreateBuffer(soundId, channels, rate, 16, bytes)) return false;
    uint8_t* data = nullptr;
    if (mSourceSounds[soundId]->Lock(0, bytes, data) != platform::DS_OK) return false;
    uint32_t done = 0;
    while (done < bytes)
    {
        const uint32_t missing = bytes - done;
        // Read can return less than requested, so it is called until the buffer is full. Each
        // request is capped to fit an int.
        long n = decoder.Read(reinterpret_cast<char*>(data + done),
                              missing > 0x10000000u ? 0x10000000 : int(missing));
        if (n <= 0) break;
        done += uint32_t(n);
    }
    mSourceSounds[soundId]->Unlock();
    // A decoder that stops early leaves a partly filled buffer and returns false.
    return done == bytes;
}

bool DSoundManager::LoadAu(int soundId, const std::string& path)
{
    if (!ValidId(soundId) || !mDirectSound) return false;
    PakFilePtr file(PakFOpen(path.c_str(), "rb"));
    if (!file) return false;
    const long fileSize = FileSize(file.get());
    uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    // Six big-endian words: the magic, data offset, data size, encoding, rate and channels; 6 * 4
    // = 24 is the smallest offset allowed below.
    if (fileSize < 0 || !ReadTag(file.get(), ".snd") || !ReadBigU32(file.get(), offset) ||
        !ReadBigU32(file.get(), size) || !ReadBigU32(file.get(), encoding) || !ReadBigU32(file.get(), rate) ||
        !ReadBigU32(file.get(), channels))
        return false;
    if (offset < 24 || offset > uint64_t(fileSize)) return false;
    const uint64_t held = uint64_t(fileSize) - offset;
    if (size == 0xFFFFFFFF) size = uint32_t(held); // "size unknown": the data runs to the end
    if (size > held || channels == 0 || channels > 2) return false;
    if (encoding != 1 && encoding != 2) return false;
    const int bits = encoding == 1 ? 16 : 8;
    // Encoding 1 expands each byte to a 16-bit sample, so 1000 bytes in the file need 2000 bytes
    // of buffer. Encoding 2 stays 8-bit.
    const uint64_t bytes = uint64_t(size) * bits / 8;
    if (bytes > platform::DSBSIZE_MAX || PakFSeek(file.get(), long(offset), SEEK_SET) != 0) return false;
    if (!CreateBuffer(soundId, int(channels), rate, bits, uint32_t(bytes))) return false;
    uint8_t* data = nullptr;
    if (mSourceSounds[soundId]->Lock(0, uint32_t(bytes), data) != platform::DS_OK) return false;
    // Only the file's size bytes are read, which fills the first half of the buffer for encoding
    // 1.
    const bool whole = ReadBytes(file.get(), data, size);
    file.reset();
    if (encoding == 2)
    {
        // Signed 8-bit samples become the unsigned form the buffers hold.
        for (uint32_t i = 0; i < size; ++i)
            data[i] ^= 0x80;
    }
    else
    {
        // Expanded in place from the end, so no byte is overwritten before it is read.
        int16_t* samples = reinterpret_cast<int16_t*>(data);
        // Sample i writes bytes 2i and 2i+1, which were read earlier in the loop as inputs 2i and
        // 2i+1. Sample 0 reads byte 0 before overwriting it.
        for (uint32_t i = size; i-- > 0;)
            samples[i] = MuLawToLinear(data[i]);
    }
    return mSourceSounds[soundId]->Unlock() == platform::DS_OK && whole;
}

bool DSoundManager::LoadMp3ThroughFMod(int soundId, const std::string& path)
{
    if (!ValidId(soundId) || !mDirectSound || !mFMod || !mFMod->IsLoaded()) return false;
    // FMod decodes the whole sample into its own memory, and it is copied from there into the
    // slot's buffer.
    platform::FSoundSample* sample = mFMod->FSOUND_Sample_Load(platform::FSOUND_FREE, path.c_str(), 0, 0);
    if (!sample) return false;
    const unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
    int frequency = 0, volume = 0, pan = 0, priority = 0;
    mFMod->FSOUND_Sample_GetDefaults(sample, &frequency, &volume, &pan, &priority);
    const int channels = (mode & platform::FSOUND_MONO) ? 1 : 2;
    const int bits = (mode & platform::FSOUND_8BITS) ? 8 : 16;
    // Length in frames times frame bytes; for example, 1000 stereo 16-bit frames give 4000 bytes.
    const uint64_t bytes = uint64_t(mFMod->FSOUND_Sample_GetLength(sample)) * (channels * bits / 8);
    if (bytes > platform::DSBSIZE_MAX || frequency <= 0 ||
        !CreateBuffer(soundId, channels, uint32_t(frequency), bits, uint32_t(bytes)))
    {
        mFMod->FSOUND_Sample_Free(sample);
        return false;
    }
    uint8_t* data = nullptr;
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned bytes1 = 0, bytes2 = 0;
    if (mSourceSounds[soundId]->Lock(0, uint32_t(bytes), data) == platform::DS_OK &&
        mFMod->FSOUND_Sample_Lock(sample, 0, int(bytes), &part1, &part2, &bytes1, &bytes2))
    {
        // Only the first locked region is copied, at most the buffer's size.
        std::memcpy(data, part1, bytes1 < bytes ? bytes1 : size_t(bytes));
        mFMod->FSOUND_Sample_Unlock(sample, part1, part2, bytes1, bytes2);
    }
    mSourceSounds[soundId]->Unlock();
    // The FMod sample is freed on every path that loaded one.
    mFMod->FSOUND_Sample_Free(sample);
    return true;
}

bool DSoundManager::WriteCachedWave(int soundId, const std::string& sourcePath, const std::string& cachePath)
{
    if (cachePath.empty() || !ValidId(soundId) || !mSourceSounds[soundId]) return false;
    const uint32_t dataSize = mSourceDataSizes[soundId];
    uint8_t* data = nullptr;
    if (mSourceSounds[soundId]->Lock(0, dataSize, data) != platform::DS_OK) return false;
    platform::SoundFormat format;
    mSourceSounds[soundId]->GetFormat(format);
    uint64_t sourceTime = 0;
    GetFileLastWriteTime(sourcePath, sourceTime);
    // Cut to fit the 16-bit length field of the dep chunk.
    const std::string name = sourcePath.substr(0, 0xFFFF);
    const uint8_t key = PakInterface::kScrambleKey;
    const uint16_t blockAlign = uint16_t(uint32_t(format.channels) * format.bitsPerSample / 8);

    std::string file;
    // 8 bytes of RIFF header plus the 63 counted below, plus the name and the data.
    file.reserve(71 + name.size() + dataSize);
    file += "RIFF";
    // 4 (WAVE) + 24 (fmt chunk) + 18 (dep chunk without name) + 9 (xor chunk) + 8 (data header) =
    // 63.
    platform::AppendLE32(file, uint32_t(name.size() + dataSize + 63));
    file += "WAVEfmt ";
    platform::AppendLE32(file, 16);
    platform::AppendLE16(file, 1);
    platform::AppendLE16(file, format.channels);
    platform::AppendLE32(file, format.samplesPerSecond);
    platform::AppendLE32(file, blockAlign * format.samplesPerSecond);
    platform::AppendLE16(file, blockAlign);
    platform::AppendLE16(file, format.bitsPerSample);
    file += "dep ";
    // 2 bytes of length plus the name plus the 8-byte stamp.
    platform::AppendLE32(file, uint32_t(name.size() + 10));
    platform::AppendLE16(file, uint16_t(name.size()));
    file += name;
    platform::AppendLE64(file, sourceTime);
    file += "xor ";
    platform::AppendLE32(file, 1);
    file += char(key);
    file += "data";
    platform::AppendLE32(file, dataSize);
    const size_t start = file.size();
    file.append(reinterpret_cast<const char*>(data), dataSize);
    // Only the sample bytes are scrambled, matching ReadWave, which unscrambles just the data
    // chunk.
    for (size_t i = start; i < file.size(); ++i)
        file[i] = char(uint8_t(file[i]) ^ key);
    const bool written = platform::WriteFileAtomically(cachePath, file);
    // The buffer is unlocked whether or not the write succeeded; true needs both.
    return mSourceSounds[soundId]->Unlock() == platform::DS_OK && written;
}

} // namespace Kavo
