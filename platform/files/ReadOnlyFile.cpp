/*
 * Holds an open descriptor of a regular file with its size at opening, and reads from any offset
 * with pread, so calls share no file position. Open resolves the name and refuses anything but a
 * regular file; moves hand the descriptor over and leave -1 in the source, so only one owner
 * closes it.
 */
#include "platform/files/ReadOnlyFile.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace platform
{

ReadOnlyFile::~ReadOnlyFile()
{
    Close();
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : mDescriptor(std::exchange(other.mDescriptor, -1)), mSize(std::exchange(other.mSize, 0))
{
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    if (this != &other)
    {
        Close();
        mDescriptor = std::exchange(other.mDescriptor, -1);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

bool ReadOnlyFile::Open(std::string_view path)
{
    Close();
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return false;
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return false;
    }
    mDescriptor = fd;
    // The size is the one at opening; a file that changes later is not measured again.
    mSize = uint64_t(st.st_size);
    return true;
}

size_t ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, size_t bytes) const
{
    if (mDescriptor < 0) return 0;
    constexpr uint64_t kLastOffset = uint64_t(std::numeric_limits<off_t>::max());
    if (offset > kLastOffset) return 0;
    // Offsets past what off_t can hold give nothing, and the count is cut so offset + done never
    // passes it.
    bytes = size_t(std::min<uint64_t>(bytes, kLastOffset - offset));
    // Positioned reads, not a mapping of the file: a mapped page the file no longer reaches
    // faults, where a read past the end only comes back short.
    char* target = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < bytes)
    {
        ssize_t got = ::pread(mDescriptor, target + done, bytes - done, off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // End of file or an error stops the loop, so the count returned can be short.
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

void ReadOnlyFile::Close()
{
    if (mDescriptor >= 0) ::close(mDescriptor);
    mDescriptor = -1;
    mSize = 0;
}

} // namespace platform
