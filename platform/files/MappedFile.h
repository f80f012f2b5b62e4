#pragma once

#include <cstdint>
#include <string_view>

namespace platform
{

// A whole file mapped read-only into memory. The bytes stay valid until Close or the
// destructor; the object cannot be copied, only moved. A byte the file no longer holds (another
// program cut it short) faults when it is touched: a file that may change under the program is
// read with ReadOnlyFile instead.
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    // Maps the file (the name is resolved as platform::ResolvePath does). False, with
    // nothing mapped, when it does not exist, is a folder, is empty or cannot be mapped.
    bool Open(std::string_view path);
    void Close();

    // Gives back the resident pages of the bytes [offset, offset + bytes) (every page the range
    // touches, cut to the mapping): the process's resident memory no longer holds them, and the
    // bytes stay readable, read again from the file when next touched. Nothing happens for an
    // empty range or one outside the file, or when nothing is mapped.
    void Release(uint64_t offset, uint64_t bytes) const;
    // The size of the pages that Release gives back, in bytes.
    static uint64_t PageBytes();

    bool IsOpen() const { return mData != nullptr; }
    const uint8_t* Data() const { return mData; }
    uint64_t Size() const { return mSize; }

private:
    const uint8_t* mData = nullptr;
    uint64_t mSize = 0;
};

} // namespace platform
