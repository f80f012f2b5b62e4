#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform
{

// A file kept open for reading at any offset. Reads share no position, so several threads may
// read one file at once. A file that shrinks or vanishes while it is open is no fault: a read
// of bytes it no longer holds comes back short, as at the end of a file. The object cannot be
// copied, only moved.
class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;

    // Opens the file (the name is resolved as platform::ResolvePath does). False, with nothing
    // open, when it does not exist, is a folder or cannot be read.
    bool Open(std::string_view path);
    void Close();

    // Reads up to bytes bytes from offset into buffer and returns how many it read: fewer than
    // asked only where the file ends now (or a read of the disk fails), 0 from there on.
    size_t ReadAt(uint64_t offset, void* buffer, size_t bytes) const;

    bool IsOpen() const { return mDescriptor >= 0; }
    // The size the file had when it was opened.
    uint64_t Size() const { return mSize; }

private:
    int mDescriptor = -1;
    uint64_t mSize = 0;
};

} // namespace platform
