/*
 * Maps the program's paths, with either separator and any letter case, onto the disk, and wraps
 * the POSIX calls that act on them. ResolvePath is the hub: most functions resolve their path
 * first and then call stat, open, mkdir or rename on the result. Each element is tried as given,
 * and the folder is listed in sorted order only when that fails, which is why an exact match beats
 * a case-insensitive one. WriteFileAtomically writes through a per-process temporary file whose
 * leftovers RemoveStaleTemporaryFiles clears; WriteFileInPlace alone skips resolution.
 */
#include "platform/files/Files.h"

#include "platform/files/AsciiCase.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Names in one folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // An empty folder means the working folder, which is how the first element of a relative path
    // is scanned.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir))
    {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
    // Sorting gives ResolvePath its first-in-sorted-order rule and gives FindFiles its sorted
    // result.
    std::sort(names.begin(), names.end());
    return names;
}

bool StatPath(const std::string& path, struct stat& st)
{
    // An empty path is refused before stat, so it never counts as found.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

int64_t ToNanoseconds(const timespec& ts)
{
    return int64_t(ts.tv_sec) * 1000000000ll + int64_t(ts.tv_nsec);
}

FileEntry MakeEntry(const std::string& folder, const std::string& name)
{
    FileEntry entry;
    entry.name = name;
    struct stat st
    {
    };
    // folder is empty or ends in '/', so plain concatenation forms the path; when stat fails, the
    // entry keeps only its name, with zero size and times.
    if (StatPath(folder + name, st))
    {
        entry.isDirectory = S_ISDIR(st.st_mode);
        entry.size = entry.isDirectory ? 0 : uint64_t(st.st_size);
        entry.times.lastWrite = ToNanoseconds(st.st_mtim);
        entry.times.lastAccess = ToNanoseconds(st.st_atim);
    }
    return entry;
}

bool GlobMatch(std::string_view pattern, std::string_view name)
{
    // Matches left to right, remembering the last '*' (starP) and where in name it began (starN);
    // on a mismatch that star swallows one more character and matching resumes. Example: "a*c"
    // against "abbc": the star is taken at n=1, 'c' fails on each 'b' and starN moves on, then 'c'
    // matches at n=3 and p ends at the pattern's end.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // Trailing stars match the empty rest, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool HasWildcards(std::string_view s)
{
    return s.find_first_of("*?") != std::string_view::npos;
}

void SplitFolder(const std::string& path, std::string& folder, std::string& name)
{
    // folder keeps its trailing '/', so folder + name rebuilds the path; with no slash the folder
    // is empty, meaning the working folder.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        folder.clear();
        name = path;
    }
    else
    {
        folder = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

} // namespace

std::string NormalizePath(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ResolvePath(std::string_view path)
{
    std::string normal = NormalizePath(path);
    if (normal.empty()) return normal;

    std::string resolved;
    size_t pos = 0;
    // An absolute path keeps its root; a relative one starts empty, so its first element is looked
    // up in the working folder.
    if (normal[0] == '/')
    {
        resolved = "/";
        pos = 1;
    }
    bool found = true; // every element so far exists on the disk
    // Example: "Data\Save.DAT" becomes "Data/Save.DAT"; if stat fails on "Data" but the working
    // folder holds "data", resolved becomes "data/", and "Save.DAT" is then sought in the listing
    // of "data/".
    while (pos <= normal.size())
    {
        size_t end = normal.find('/', pos);
        if (end == std::string::npos) end = normal.size();
        std::string element = normal.substr(pos, end - pos);
        // After the last element no '/' is added, so a path ending in '/' keeps one and others
        // gain none.
        bool last = end == normal.size();
        if (!element.empty())
        {
            std::string candidate = resolved + element;
            struct stat st
            {
            };
            // Once an element is missing, its folder cannot hold later ones, so they are kept as
            // given without a search; "." and ".." are never searched for.
            if (found && !StatPath(candidate, st) && element != "." && element != "..")
            {
                found = false;
                for (const std::string& name : ListFolder(resolved))
                {
                    if (EqualIgnoringCase(name, element))
                    {
                        candidate = resolved + name;
                        found = true;
                        break;
                    }
                }
            }
            resolved = candidate;
        }
        // Empty elements from "//" are skipped above, and this check keeps the separator single.
        if (!last && !resolved.empty() && resolved.back() != '/') resolved += '/';
        pos = end + 1;
    }
    return resolved;
}

bool PathExists(std::string_view path)
{
    struct stat st
    {
    };
    return StatPath(ResolvePath(path), st);
}

bool IsDirectory(std::string_view path)
{
    struct stat st
    {
    };
    return StatPath(ResolvePath(path), st) && S_ISDIR(st.st_mode);
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (GlobMatch(pattern, name)) return true;
    // "name.*" also finds "name" when it has no extension, so "*.*" finds every name.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::vector<FileEntry> FindFiles(std::string_view pattern)
{
    std::string folder, name;
    SplitFolder(NormalizePath(pattern), folder, name);
    std::vector<FileEntry> entries;
    // A pattern ending in '/' names no entry, so nothing is found.
    if (name.empty()) return entries;
    if (!folder.empty()) folder = ResolvePath(folder);
    // MakeEntry joins folder and name directly, so a non-empty folder must end in '/'.
    if (!folder.empty() && folder.back() != '/') folder += '/';

    if (!HasWildcards(name))
    {
        std::string resolved = ResolvePath(folder + name);
        struct stat st
        {
        };
        if (StatPath(resolved, st))
        {
            std::string stored, ignored;
            // The name is taken from the resolved path, so the entry shows the disk's spelling,
            // not the pattern's.
            SplitFolder(resolved, ignored, stored);
            entries.push_back(MakeEntry(folder, stored));
        }
        return entries;
    }

    for (const std::string& candidate : ListFolder(folder))
        if (WildcardMatch(name, candidate)) entries.push_back(MakeEntry(folder, candidate));
    return entries;
}

bool MakeDirectory(std::string_view path)
{
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return false;
    if (::mkdir(resolved.c_str(), 0755) == 0) return true;
    struct stat st
    {
    };
    // An existing path counts as success only when it is a folder; a file of that name gives
    // false.
    return errno == EEXIST && StatPath(resolved, st) && S_ISDIR(st.st_mode);
}

bool MakeDirectories(std::string_view path)
{
    std::string normal = NormalizePath(path);
    if (normal.empty()) return false;
    // Example: "a/b/c" calls MakeDirectory on "a" and "a/b", then on "a/b/c". Starting at 1 skips
    // the root of "/x", and the check on the previous character skips the empty step of "a//b".
    // Failures along the way are ignored; the last call alone decides.
    for (size_t i = 1; i < normal.size(); ++i)
        if (normal[i] == '/' && normal[i - 1] != '/') MakeDirectory(normal.substr(0, i));
    return MakeDirectory(normal);
}

bool RemoveDirectory(std::string_view path)
{
    std::string resolved = ResolvePath(path);
    return !resolved.empty() && ::rmdir(resolved.c_str()) == 0;
}

bool RemoveFile(std::string_view path)
{
    std::string resolved = ResolvePath(path);
    struct stat st
    {
    };
    if (!StatPath(resolved, st) || S_ISDIR(st.st_mode)) return false;
    return ::unlink(resolved.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to)
{
    std::string source = ResolvePath(from);
    std::string target = ResolvePath(to);
    return !source.empty() && !target.empty() && ::rename(source.c_str(), target.c_str()) == 0;
}

bool GetFileTimes(std::string_view path, FileTimes& times)
{
    struct stat st
    {
    };
    if (!StatPath(ResolvePath(path), st)) return false;
    times.lastWrite = ToNanoseconds(st.st_mtim);
    times.lastAccess = ToNanoseconds(st.st_atim);
    return true;
}

bool GetFileSize(std::string_view path, uint64_t& size)
{
    struct stat st
    {
    };
    if (!StatPath(ResolvePath(path), st) || S_ISDIR(st.st_mode)) return false;
    size = uint64_t(st.st_size);
    return true;
}

std::FILE* OpenFile(std::string_view path, const char* mode)
{
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return nullptr;
    struct stat st
    {
    };
    bool exists = StatPath(resolved, st);
    if (exists && S_ISDIR(st.st_mode)) return nullptr;
    // A device or pipe opened for reading would never end, or never open.
    bool reading = mode[0] == 'r' && !std::strchr(mode, '+');
    // Only reading is refused: write and update modes may open a device, and a missing path is
    // left to fopen to create or reject.
    if (exists && reading && !S_ISREG(st.st_mode)) return nullptr;
    return std::fopen(resolved.c_str(), mode);
}

const char* ReadFailureText(ReadFailure failure)
{
    switch (failure)
    {
    case ReadFailure::None:
        return "was read";
    case ReadFailure::CannotOpen:
        return "cannot be opened";
    case ReadFailure::NotRegularFile:
        return "is not a regular file";
    case ReadFailure::TooLarge:
        return "is too large";
    case ReadFailure::ReadError:
        return "cannot be read";
    }
    // Reached only for a value outside the enumerators.
    return "cannot be read";
}

bool ReadFile(std::string_view path, std::string& contents, uint64_t limit, ReadFailure* failure)
{
    ReadFailure ignored;
    // why points at the caller's slot or a local, so the code below sets it without checks.
    ReadFailure& why = failure ? *failure : ignored;
    why = ReadFailure::None;
    std::string resolved = ResolvePath(path);
    // Not blocking: a pipe opens at once, and is then refused with every other kind of file
    // that is not a regular one.
    int fd = resolved.empty() ? -1 : ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return (why = ReadFailure::CannotOpen, false);
    struct stat st
    {
    };
    // A failing fstat is reported as not a regular file, and that check comes before the size one.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = ReadFailure::NotRegularFile;
    else if (uint64_t(st.st_size) > limit)
        why = ReadFailure::TooLarge;
    std::string data;
    if (why == ReadFailure::None)
    {
        data.reserve(size_t(st.st_size));
        char chunk[65536];
        // The file may grow while it is read: what passes the limit is refused all the same.
        while (why == ReadFailure::None)
        {
            ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0)
                why = ReadFailure::ReadError;
            else if (got == 0)
                break;
            else if (data.size() + size_t(got) > limit)
                why = ReadFailure::TooLarge;
            else
                data.append(chunk, size_t(got));
        }
    }
    ::close(fd);
    if (why != ReadFailure::None) return false;
    // contents is replaced only here, leaving the caller's string as it was on any failure.
    contents = std::move(data);
    return true;
}

namespace
{

// Temporary files of a target are named "<target>.tmp-<writer's process id>-XXXXXX" (earlier
// writers left "<target>.tmp-XXXXXX"). Those of writers that are gone are removed when the
// next write of the target starts; those of a live process, this one included, are left alone.
void RemoveStaleTemporaryFiles(const std::string& target)
{
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string prefix = target.substr(folder.size()) + ".tmp-";
    for (const std::string& name : ListFolder(folder))
    {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        size_t dash = rest.find('-');
        // After the prefix, a bare six characters with no dash is the older form and is removed;
        // "<digits>-<six>" is the current form, whose process id decides.
        bool stale = dash == std::string_view::npos && rest.size() == 6;
        if (dash != std::string_view::npos && dash > 0 && rest.size() - dash - 1 == 6 &&
            std::all_of(rest.begin(), rest.begin() + long(dash), [](char c) { return c >= '0' && c <= '9'; }))
        {
            long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
            // kill with signal 0 only checks the process: ESRCH means it is gone, while EPERM
            // means it lives under another user, so its file is kept. Example:
            // "save.dat.tmp-4321-Ab3xYz" goes only when process 4321 no longer exists.
            stale = pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        }
        if (stale) ::unlink((folder + name).c_str());
    }
}

// Writes all of data to fd, again after an interruption; false when a write fails.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin.
        if (wrote <= 0) return false;
        data += wrote;
        size -= size_t(wrote);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(std::string_view path, std::string_view contents)
{
    std::string target = ResolvePath(path);
    if (target.empty()) return false;
    RemoveStaleTemporaryFiles(target);
    // The process id lets RemoveStaleTemporaryFiles tell live writers from dead ones; mkstemp
    // rewrites the XXXXXX in temp's own buffer.
    std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, contents.data(), contents.size());
    // mkstemp creates the file as 0600, so fchmod widens it; fsync comes before rename so the
    // renamed file's bytes are on the disk.
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // close runs even after a failure, and a failing close also fails the write.
    ok = (::close(fd) == 0) && ok;
    // The temporary file sits in the target's folder, so rename replaces the target in one step;
    // on any failure it is removed and the target is untouched.
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool WriteFileInPlace(const char* path, const char* data, size_t size)
{
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool whole = WriteAll(fd, data, size);
    // A short write or a failing close both give false.
    return ::close(fd) == 0 && whole;
}

namespace
{
std::string WithSlash(std::string s)
{
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
} // namespace

std::string DataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when absolute; otherwise HOME, and last the working folder.
    if (xdg && xdg[0] == '/') return WithSlash(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0]) return WithSlash(std::string(home) + "/.local/share");
    return WithSlash(CurrentFolder() + ".local/share");
}

std::string ProgramPath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so its returned length builds the string; a failure gives an
    // empty path.
    ssize_t got = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return got <= 0 ? std::string() : std::string(buffer, size_t(got));
}

std::string ProgramFolder()
{
    std::string exe = ProgramPath();
    size_t slash = exe.rfind('/');
    // With no slash, as for the empty path of a failed readlink, the working folder stands in.
    return slash == std::string::npos ? CurrentFolder() : exe.substr(0, slash + 1);
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    // On failure "./" is returned, which still ends in '/' as callers expect.
    if (!::getcwd(buffer, sizeof buffer)) return "./";
    return WithSlash(buffer);
}

bool SetCurrentFolder(std::string_view path)
{
    std::string resolved = ResolvePath(path);
    return !resolved.empty() && ::chdir(resolved.c_str()) == 0;
}

} // namespace platform
