/*
 * Maps a whole regular file read-only and private, keeping only the address and size; the
 * descriptor is closed once mmap has run, and Close unmaps. Moves hand the mapping over and leave
 * the source empty, so only one destructor unmaps it. Release hands resident pages back with
 * madvise.
 */
#include "platform/files/MappedFile.h"

#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform
{

MappedFile::~MappedFile()
{
    Close();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other)
    {
        Close();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

bool MappedFile::Open(std::string_view path)
{
    Close();
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return false;
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st
    {
    };
    // An empty file is refused because mmap cannot map zero bytes; a folder or device is refused
    // as not regular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
    {
        ::close(fd);
        return false;
    }
    void* data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping keeps the file alive
    if (data == MAP_FAILED) return false;
    mData = static_cast<const uint8_t*>(data);
    mSize = uint64_t(st.st_size);
    return true;
}

void MappedFile::Release(uint64_t offset, uint64_t bytes) const
{
    if (!mData || bytes == 0 || offset >= mSize) return;
    const uint64_t page = PageBytes();
    // The range is cut at the file's end and widened to whole pages. Example: page 4096, size
    // 12000, offset 5000, bytes 10000: end becomes 12000, and pages from 4096 to 12288 are
    // released.
    const uint64_t end = bytes > mSize - offset ? mSize : offset + bytes;
    const uint64_t first = offset / page * page;
    const uint64_t last = (end + page - 1) / page * page;
    // The mapping is private and never written, so its pages are the file's own: dropping them
    // loses nothing, and the next read maps them again from the file.
    ::madvise(const_cast<uint8_t*>(mData) + first, size_t(last - first), MADV_DONTNEED);
}

uint64_t MappedFile::PageBytes()
{
    // Read once; the page size does not change while the process runs.
    static const uint64_t bytes = uint64_t(::sysconf(_SC_PAGESIZE));
    return bytes;
}

void MappedFile::Close()
{
    if (mData) ::munmap(const_cast<uint8_t*>(mData), size_t(mSize));
    mData = nullptr;
    mSize = 0;
}

} // namespace platform
