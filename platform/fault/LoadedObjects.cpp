/*
 * Copies each object that dl_iterate_phdr reports into one of two fixed lists, so a crash report
 * can place an address without allocating. Refresh fills the list that is not published, under a
 * lock that keeps refreshes apart, then flips the index that Current reads. AddObject turns an
 * object's loadable segments into one extent and keeps the tail of its path.
 */
#include "platform/fault/LoadedObjects.h"

#include "platform/files/Files.h"

#include <atomic>
#include <cstring>
#include <link.h>
#include <mutex>

namespace platform
{

namespace
{

LoadedObjectList gLists[2];
std::atomic<int> gCurrent{0};
std::mutex gRefreshLock;

// The path cut at the front, so that the file's own name stays.
void CopyPath(char (&to)[sizeof(LoadedObject::path)], const char* from)
{
    // Only the tail is kept: a 300-byte path in 240 bytes keeps its last 239 characters, copied
    // from offset 61, then the terminator.
    size_t length = std::strlen(from);
    size_t keep = length < sizeof(to) - 1 ? length : sizeof(to) - 1;
    std::memcpy(to, from + (length - keep), keep);
    to[keep] = '\0';
}

int AddObject(dl_phdr_info* info, size_t, void* data)
{
    auto& list = *static_cast<LoadedObjectList*>(data);
    // A nonzero return stops dl_iterate_phdr, so objects past the capacity are left out.
    if (list.count >= LoadedObjectList::kCapacity) return 1;
    LoadedObject object;
    object.loadAddress = info->dlpi_addr;
    bool any = false;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        uint64_t start = info->dlpi_addr + header.p_vaddr;
        uint64_t end = start + header.p_memsz;
        // The extent is the lowest start and highest end over all PT_LOAD segments, so any gap
        // between segments counts as inside it.
        object.start = any && object.start < start ? object.start : start;
        object.end = any && object.end > end ? object.end : end;
        any = true;
    }
    // An object without a loadable segment has no extent and is skipped.
    if (!any) return 0;
    if (info->dlpi_name && *info->dlpi_name)
    {
        CopyPath(object.path, info->dlpi_name);
    }
    else
    {
        CopyPath(object.path, ProgramPath().c_str());
    }
    list.objects[list.count++] = object;
    return 0;
}

} // namespace

const LoadedObject* LoadedObjectList::Find(uint64_t address) const
{
    for (int i = 0; i < count; ++i)
        if (objects[i].Holds(address)) return &objects[i];
    return nullptr;
}

void LoadedObjects::Refresh()
{
    std::lock_guard<std::mutex> guard(gRefreshLock);
    // The list not named by gCurrent is filled, so a reader of Current keeps a whole list while
    // this runs.
    LoadedObjectList& next = gLists[1 - gCurrent.load()];
    next.count = 0;
    dl_iterate_phdr(AddObject, &next);
    gCurrent.store(1 - gCurrent.load());
}

const LoadedObjectList& LoadedObjects::Current()
{
    return gLists[gCurrent.load()];
}

} // namespace platform
