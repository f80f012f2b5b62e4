/*
 * Serves reads of files held in scrambled data archives through the PakInterfaceBase calls, and
 * passes any handle without a record, and any name the archives don't hold, to the PakDisk
 * functions. LoadPakIndex reads an archive's index through this class's own Read, using a record
 * that spans the whole archive, and enters one record per entry in the key-ordered map mFiles.
 * Open hands out handles that point at those records. Every archived read goes through
 * ReadFromArchive; small reads and GetChar are served from a per-handle read-ahead buffer, while
 * large reads go straight into the caller's buffer. Searches walk the archived keys that share the
 * pattern's prefix before turning to the disk's matches.
 */
#include "base/PakInterface.h"

#include "base/PakDiskFile.h"
#include "base/PakFile.h"
#include "base/PathUtils.h"
#include "base/StringUtils.h"
#include "platform/files/AsciiCase.h"
#include "platform/files/Files.h"
#include "platform/files/LittleEndian.h"
#include "platform/system/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Kavo
{

namespace
{

// True when text begins with folder, letters compared without regard to case and "/" and "\"
// taken as the same.
bool StartsWithFolder(const std::string& text, const std::string& folder)
{
    // An empty folder never matches, and a text shorter than the folder cannot begin with it.
    if (folder.empty() || text.size() < folder.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        char a = text[i], b = folder[i];
        // Both characters being separators is enough, so "/" in one string matches "\" in the
        // other.
        if (IsPathSeparator(a) && IsPathSeparator(b)) continue;
        if (platform::AsciiUpper(a) != platform::AsciiUpper(b)) return false;
    }
    return true;
}

// Only "r", "rb" and "rt", in any case, are served from archives; every other mode, "r+" among
// them, goes to the disk at Open's end.
bool IsReadMode(const char* mode)
{
    std::string m = StringToLower(mode);
    return m == "r" || m == "rb" || m == "rt";
}

// Keeps a position that was set from outside within the file, so no read leaves it.
void ClampPosition(PakFileHandle* handle)
{
    // A position below 0 becomes 0 and one past the size becomes the size, so Remaining cannot
    // wrap around.
    handle->position = std::clamp<int64_t>(handle->position, 0, int64_t(handle->record->size));
}

uint64_t Remaining(const PakFileHandle* handle)
{
    // Needs position within 0..size, so callers clamp first.
    return handle->record->size - uint64_t(handle->position);
}

// XORs every byte with kScrambleKey, which undoes the scrambling in place; the word key holds the
// key byte in all eight bytes, so byte order does not matter.
void Descramble(uint8_t* bytes, size_t n)
{
    // Eight bytes at a time, then the rest.
    constexpr uint64_t kWordKey = 0x0101010101010101ull * PakInterface::kScrambleKey;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        uint64_t word;
        // memcpy avoids an unaligned access through a cast pointer.
        std::memcpy(&word, bytes + i, 8);
        word ^= kWordKey;
        std::memcpy(bytes + i, &word, 8);
    }
    // The tail that is shorter than a word: for n = 13, eight bytes go in the loop above and five
    // here.
    for (; i < n; ++i)
        bytes[i] ^= PakInterface::kScrambleKey;
}

// Reads up to n bytes of the handle's file from its position into target, descrambled, and
// returns how many it read: fewer than n only where the archive file ends now (another program
// cut it short). The position stays.
size_t ReadFromArchive(const PakFileHandle* handle, uint8_t* target, size_t n)
{
    const PakFileRecord* record = handle->record;
    // Reads at the record's start plus the handle's position: start 1000 and position 24 read from
    // archive byte 1024.
    size_t got = record->archive->file.ReadAt(record->start + uint64_t(handle->position), target, n);
    // Only the bytes that actually came back are descrambled.
    Descramble(target, got);
    if (got < n)
    {
        const PakFileRecord* none = nullptr;
        // Stores this record only while none is stored, so across threads the first short read
        // wins and later ones leave it.
        record->archive->firstCut.compare_exchange_strong(none, record);
    }
    return got;
}

// The bytes read ahead from the position on; 0 when the position is not among them.
size_t AheadOfPosition(const PakFileHandle* handle)
{
    // With aheadStart 100 and aheadBytes 50, position 130 gives 20 bytes ahead; position 150 or 99
    // gives 0.
    int64_t into = handle->position - handle->aheadStart;
    if (into < 0 || uint64_t(into) >= handle->aheadBytes) return 0;
    return handle->aheadBytes - size_t(into);
}

// Reads ahead from the position (not past the file's data).
void FillReadAhead(PakFileHandle* handle)
{
    // Capped by the bytes left in this file's data, so it never reads into the next file's data.
    size_t n = size_t(std::min<uint64_t>(PakFileHandle::kReadAheadBytes, Remaining(handle)));
    handle->aheadStart = handle->position;
    // Fewer than n bytes come back when the archive was cut short.
    handle->aheadBytes = ReadFromArchive(handle, handle->ahead, n);
}

// The bytes read ahead from the position on, reading ahead first when there are none: 0 only
// where a read gives nothing, at the end of the file's data or where the archive file ends now.
size_t BytesAhead(PakFileHandle* handle)
{
    // Refills only when nothing is ahead; at the end of the file's data it returns 0 without
    // reading.
    if (AheadOfPosition(handle) == 0 && Remaining(handle) > 0) FillReadAhead(handle);
    return AheadOfPosition(handle);
}

PakFindResult ResultFromDisk(const platform::FileEntry& entry)
{
    PakFindResult result;
    // The directory bit is the only attribute set.
    result.attributes = entry.isDirectory ? PakFindResult::kAttributeDirectory : 0;
    result.lastWriteTime = PakFileTimeFromUnixNanoseconds(entry.times.lastWrite);
    result.lastAccessTime = PakFileTimeFromUnixNanoseconds(entry.times.lastAccess);
    result.creationTime = result.lastWriteTime;
    result.size = entry.size;
    result.fileName = entry.name;
    return result;
}

} // namespace

PakInterface::PakInterface()
{
    // The first interface constructed stays registered; later ones do not replace it.
    if (!GetPakInterfacePointer()) SetPakInterfacePointer(this);
}

PakInterface::~PakInterface()
{
    // Only clears the pointer when it is this one, so destroying a second interface leaves the
    // first registered.
    if (GetPakInterfacePointer() == this) SetPakInterfacePointer(nullptr);
}

// Example: "data//img/../a.png" gives "DATA\IMG\", the ".." cuts that back to "DATA\", and the
// separator after it is skipped, so the key is "DATA\A.PNG".
bool PakInterface::NormalizePakPath(const std::string& name, std::string& out)
{
    out.clear();
    size_t i = 0;
    // Only names that begin with a separator are checked against the current folder.
    if (!name.empty() && IsPathSeparator(name[0]))
    {
        std::string current = platform::CurrentFolder();
        if (StartsWithFolder(name, current)) i = current.size();
    }
    for (; i < name.size(); ++i)
    {
        char c = name[i];
        if (IsPathSeparator(c))
        {
            // A run of separators yields one backslash.
            if (out.empty() || out.back() != '\\') out += '\\';
            continue;
        }
        // ".." counts only as a whole element, followed by the end or a separator; "..x", or ".."
        // with nothing written before it, is copied as characters.
        bool parentElement = c == '.' && i + 1 < name.size() && name[i + 1] == '.' &&
                             (i + 2 == name.size() || IsPathSeparator(name[i + 2]));
        if (parentElement && !out.empty() && out.back() == '\\')
        {
            // Drop the last element written, never going before the first character.
            out.pop_back();
            size_t previous = out.rfind('\\');
            // With no earlier backslash, out becomes empty; "\A\" becomes "\".
            out.resize(previous == std::string::npos ? 0 : previous + 1);
            ++i;
            while (i + 1 < name.size() && IsPathSeparator(name[i + 1]))
                ++i;
            continue;
        }
        out += platform::AsciiUpper(c);
    }
    // The length is checked after folding, so a long name with ".." elements can still fit.
    if (out.size() > kMaxPathLength)
    {
        out.clear();
        return false;
    }
    return true;
}

bool PakInterface::TakeFileFoundCut(std::string& archiveName, std::string& fileName)
{
    for (const std::unique_ptr<PakArchive>& archive : mArchives)
    {
        const PakFileRecord* cut = archive->firstCut.load();
        // exchange returns the old flag and sets it, so each archive is reported once even when
        // threads call together.
        if (!cut || archive->cutTaken.exchange(true)) continue;
        archiveName = archive->fileName;
        fileName = cut->name;
        return true;
    }
    return false;
}

void PakInterface::Swap(PakInterface& other)
{
    // Swapping the vector and the map moves no elements, so records and archives that open handles
    // point to keep their addresses.
    mArchives.swap(other.mArchives);
    mFiles.swap(other.mFiles);
}

bool PakInterface::LoadPakIndex(const std::string& fileName)
{
    auto archive = std::make_unique<PakArchive>();
    archive->fileName = fileName;
    // On failure the archive object is destroyed and nothing is entered.
    if (!archive->file.Open(fileName) || archive->file.Size() == 0) return false;
    // The unique_ptr keeps the archive at this address after push_back moves it, so owner stays
    // valid.
    const PakArchive* owner = archive.get();
    const uint64_t fileSize = owner->file.Size();
    mArchives.push_back(std::move(archive));

    // The archive itself, so its index reads (descrambled) like any archived file.
    PakFileRecord& self = mFiles[StringToUpper(fileName)];
    // Start 0 and the whole file's size; fileTime is 0 until the file times are found.
    self = PakFileRecord{owner, fileName, 0, 0, fileSize};
    platform::FileTimes times;
    if (platform::GetFileTimes(fileName, times))
        self.fileTime = PakFileTimeFromUnixNanoseconds(times.lastWrite);

    // Reading through Read descrambles the index and leaves index.position on the byte after it.
    PakFileHandle index;
    index.record = &self;
    // True only when all n bytes came back; a short read means the index was cut short.
    auto readBytes = [&](void* buffer, size_t n) { return Read(buffer, 1, n, &index) == n; };

    uint8_t header[8];
    if (!readBytes(header, sizeof header) || platform::LoadLE32(header) != kMagic ||
        platform::LoadLE32(header + 4) != kVersion)
    {
        platform::DebugOutput("Not a data archive: " + fileName + "\n");
        return false;
    }

    struct Entry
    {
        std::string name;
        uint64_t size;
        uint64_t fileTime;
    };
    std::vector<Entry> entries;
    bool ended = false;
    for (;;)
    {
        uint8_t flags = 0, length = 0;
        if (!readBytes(&flags, 1)) break;
        // The other bits of the flags byte are ignored.
        if (flags & kEndOfIndex)
        {
            ended = true;
            break;
        }
        if (!readBytes(&length, 1)) break;
        std::string name(length, '\0');
        if (length > 0 && !readBytes(name.data(), length)) break;
        uint8_t fields[12];
        if (!readBytes(fields, sizeof fields)) break;
        // The size is a u32 at bytes 0..3, followed by the u64 time at 4..11.
        entries.push_back(Entry{std::move(name), platform::LoadLE32(fields), platform::LoadLE64(fields + 4)});
    }
    if (!ended)
    {
        platform::DebugOutput("Data archive index cut short: " + fileName + "\n");
        return false;
    }

    // Offsets run from the byte after the index; entries that would reach past the end of
    // the file are dropped (their neighbours are still good).
    const uint64_t indexEnd = uint64_t(index.position);
    // Offset adds every entry's size, dropped ones too, so later entries keep their places: an
    // index ending at 40 with sizes 10 and 20 gives starts 40 and 50.
    uint64_t offset = 0;
    for (Entry& entry : entries)
    {
        uint64_t start = indexEnd + offset;
        offset += entry.size;
        // start is tested first, so the subtraction cannot wrap: with fileSize 100, start 90 and
        // size 20, 20 > 10 drops the entry.
        if (start > fileSize || entry.size > fileSize - start)
        {
            platform::DebugOutput("Data archive entry past the end of the file dropped: " + entry.name +
                                  "\n");
            continue;
        }
        std::string key = StringToUpper(entry.name);
        // Assignment overwrites an existing entry with the same key in place, one from an earlier
        // archive included, so a handle open on it then reads the new record.
        mFiles[key] = PakFileRecord{owner, std::move(entry.name), entry.fileTime, start, entry.size};
    }
    return true;
}

PakFileHandle* PakInterface::Open(const char* name, const char* mode)
{
    if (!name || !mode) return nullptr;
    if (IsReadMode(mode))
    {
        std::string key;
        // Names too long to normalise fall through to the disk.
        if (NormalizePakPath(name, key))
        {
            auto found = mFiles.find(key);
            if (found != mFiles.end())
            {
                PakFileHandle* handle = new PakFileHandle;
                handle->record = &found->second;
                // Text mode affects only GetChar, and GetLine through it; Read returns '\r' bytes
                // unchanged.
                handle->textMode = PakIsTextMode(mode);
                return handle;
            }
        }
    }
    return PakDiskOpen(name, mode);
}

int PakInterface::Close(PakFileHandle* handle)
{
    if (!handle) return -1;
    if (!handle->record) return PakDiskClose(handle);
    delete handle;
    return 0;
}

int PakInterface::Seek(PakFileHandle* handle, long offset, int origin)
{
    if (!handle) return -1;
    if (!handle->record) return PakDiskSeek(handle, offset, origin);
    const int64_t size = int64_t(handle->record->size);
    int64_t base;
    switch (origin)
    {
    case kPakSeekSet:
        base = 0;
        break;
    case kPakSeekCur:
        base = handle->position;
        break;
    case kPakSeekEnd:
        base = size;
        break;
    default:
        // An unknown origin returns 0 and leaves the position as it was.
        return 0;
    }
    // Clamp first so the sum cannot overflow.
    int64_t step = std::clamp<int64_t>(offset, -size - 1, size + 1);
    handle->position = std::clamp<int64_t>(base + step, 0, size);
    return 0;
}

long PakInterface::Tell(PakFileHandle* handle)
{
    if (!handle) return -1;
    if (!handle->record) return PakDiskTell(handle);
    return long(handle->position);
}

size_t PakInterface::Read(void* buffer, size_t size, size_t count, PakFileHandle* handle)
{
    if (!handle) return 0;
    if (!handle->record) return PakDiskRead(buffer, size, count, handle);
    if (size == 0 || count == 0 || !buffer) return 0;
    // A product that would overflow saturates; Remaining limits it anyway.
    uint64_t wanted = count > std::numeric_limits<uint64_t>::max() / size
                          ? std::numeric_limits<uint64_t>::max()
                          : uint64_t(size) * count;
    ClampPosition(handle);
    const uint64_t n = std::min(wanted, Remaining(handle));
    uint8_t* target = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < n)
    {
        size_t ahead = AheadOfPosition(handle);
        // Only when nothing is buffered and at least kReadAheadBytes are still wanted is the
        // buffer bypassed, and its window is left untouched.
        if (ahead == 0 && n - done >= PakFileHandle::kReadAheadBytes)
        {
            // A large piece goes straight into the caller's buffer.
            size_t got = ReadFromArchive(handle, target + done, size_t(n - done));
            handle->position += int64_t(got);
            done += got;
            // A direct read ends the loop even when it comes back short.
            break;
        }
        if (ahead == 0) ahead = BytesAhead(handle);
        // Nothing could be read: the end of the data, or the archive was cut short.
        if (ahead == 0) break;
        size_t piece = size_t(std::min<uint64_t>(ahead, n - done));
        std::memcpy(target + done, handle->ahead + (handle->position - handle->aheadStart), piece);
        handle->position += int64_t(piece);
        done += piece;
    }
    // A partial element is not counted, though its bytes were copied and the position moved: size
    // 4 and 10 bytes done return 2.
    return size_t(done / size);
}

int PakInterface::GetChar(PakFileHandle* handle)
{
    if (!handle) return -1;
    if (!handle->record) return PakDiskGetChar(handle);
    ClampPosition(handle);
    while (BytesAhead(handle) > 0)
    {
        uint8_t byte = handle->ahead[handle->position++ - handle->aheadStart];
        // In text mode every '\r' is skipped, so "\r\n" yields '\n' and a lone '\r' disappears.
        if (byte == '\r' && handle->textMode) continue;
        return byte;
    }
    return -1;
}

int PakInterface::UngetChar(int c, PakFileHandle* handle)
{
    if (!handle || c < 0) return -1;
    if (!handle->record) return PakDiskUngetChar(c, handle);
    ClampPosition(handle);
    // Steps back one byte without storing c; the next read returns whatever byte is there, and at
    // position 0 nothing moves.
    if (handle->position > 0) --handle->position;
    return c;
}

char* PakInterface::GetLine(char* buffer, int size, PakFileHandle* handle)
{
    if (!handle) return nullptr;
    if (!handle->record) return PakDiskGetLine(buffer, size, handle);
    return PakReadLine(buffer, size, [this, handle] { return GetChar(handle); });
}

int PakInterface::AtEnd(PakFileHandle* handle)
{
    if (!handle) return 1;
    if (!handle->record) return PakDiskAtEnd(handle);
    ClampPosition(handle);
    // May read ahead to find out; it reports 1 as well when the archive was cut short.
    return BytesAhead(handle) == 0 ? 1 : 0;
}

bool PakInterface::MatchNextPakEntry(PakFindData* search, PakFindResult* result)
{
    // A pattern without '*' matches no archived entry; only the first '*' splits it.
    size_t star = search->pattern.find('*');
    if (star == std::string::npos) return false;
    const std::string prefix = search->pattern.substr(0, star);
    const std::string suffix = search->pattern.substr(star + 1);

    // Keys that begin with the prefix are neighbours in key order.
    auto it = search->archiveStarted ? mFiles.upper_bound(search->lastKey) : mFiles.lower_bound(prefix);
    for (; it != mFiles.end(); ++it)
    {
        const std::string& key = it->first;
        // Keys with the prefix are contiguous, so the first key without it ends the search.
        if (key.compare(0, prefix.size(), prefix) != 0) break;
        std::string_view rest = std::string_view(key).substr(prefix.size());
        // "DATA\*.PNG" gives the prefix "DATA\" and the suffix ".PNG"; an empty suffix or ".*"
        // accepts every key.
        if (!suffix.empty() && suffix != ".*" && !rest.ends_with(suffix)) continue;

        const PakFileRecord& record = it->second;
        // A backslash after the prefix means the key lies in a deeper folder, so the entry is
        // flagged as a directory.
        result->attributes =
            rest.find('\\') != std::string_view::npos ? PakFindResult::kAttributeDirectory : 0;
        result->creationTime = result->lastAccessTime = result->lastWriteTime = record.fileTime;
        result->size = record.size;
        size_t slash = record.name.rfind('\\');
        // The part after the last backslash, with the stored case kept.
        result->fileName = slash == std::string::npos ? record.name : record.name.substr(slash + 1);
        search->lastKey = key;
        search->archiveStarted = true;
        return true;
    }
    return false;
}

bool PakInterface::NextDiskMatch(PakFindData* search, PakFindResult* result)
{
    if (!search->diskStarted)
    {
        search->diskStarted = true;
        // All disk matches are gathered on the first call, then handed out in order.
        for (const platform::FileEntry& entry : platform::FindFiles(search->diskPattern))
            search->diskMatches.push_back(ResultFromDisk(entry));
    }
    if (search->diskNext >= search->diskMatches.size()) return false;
    *result = search->diskMatches[search->diskNext++];
    return true;
}

PakFindData* PakInterface::FindFirst(const char* pattern, PakFindResult* result)
{
    if (!pattern || !result) return nullptr;
    auto search = std::make_unique<PakFindData>();
    // A pattern too long to normalise leaves the pattern empty and searches the disk with the name
    // as given.
    bool archived = NormalizePakPath(pattern, search->pattern);
    search->diskPattern = archived ? search->pattern : std::string(pattern);
    // Archived matches come first; only when there are none does the disk's first match answer.
    if ((archived && MatchNextPakEntry(search.get(), result)) || NextDiskMatch(search.get(), result))
        return search.release();
    return nullptr;
}

bool PakInterface::FindNext(PakFindData* search, PakFindResult* result)
{
    if (!search || !result) return false;
    // Once the disk search has started, the archives are not consulted again.
    if (!search->diskStarted && MatchNextPakEntry(search, result)) return true;
    return NextDiskMatch(search, result);
}

bool PakInterface::FindClose(PakFindData* search)
{
    delete search;
    return true;
}

} // namespace Kavo
