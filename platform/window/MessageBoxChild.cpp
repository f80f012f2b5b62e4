#include "platform/window/MessageBoxChild.h"

#include "platform/window/Messages.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>

namespace platform
{

namespace
{

// A box being shown. Its child writes its pid, then reads the close request; the close
// signal's handler writes the request, then reads the pid. With both in that order and
// sequentially consistent, either the handler finds the pid and kills the child, or the child
// finds the request and ends at once. So with the owner: the program takes the slot, then reads
// the close signal's note; the handler writes the note, then reads the owners. Either the
// handler finds the slot and writes the request, or the program finds the note and writes it
// itself. A free slot has no owner, no child and no request.
struct Slot
{
    std::atomic<pid_t> owner{0}; // the process showing the box
    std::atomic<pid_t> child{0};
    std::atomic<int> closeRequested{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the slots are read by a signal handler and another process");

constexpr int kSlots = 8;
constexpr pid_t kClearing = -1; // the owner of a slot being freed

// Memory shared with the children, mapped once at start-up: neither the child nor the signal
// handler may allocate. Never unmapped, as a handler may be reading it.
std::atomic<Slot*> gSlots{nullptr};

// The forking thread's own state is what its child starts with.
thread_local bool tShowing = false;
thread_local int tSlot = -1;
thread_local pid_t tShowingProgramPid = 0; // the program showing the box, the child's parent

// In every child, before anything of the forking library's own: only calls a signal handler
// may make.
void InChild()
{
    if (!tShowing) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A program that ended between the fork and the line above left the child to another parent.
    if (getppid() != tShowingProgramPid) _exit(1);
    Slot* slots = gSlots.load();
    if (!slots || tSlot < 0) return;
    Slot& slot = slots[tSlot];
    slot.child.store(getpid());
    if (slot.closeRequested.load()) _exit(1);
}

} // namespace

void MessageBoxChild::Prepare()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       void* page = mmap(nullptr, sizeof(Slot) * kSlots, PROT_READ | PROT_WRITE,
                                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
                       if (page != MAP_FAILED)
                       {
                           Slot* slots = static_cast<Slot*>(page);
                           for (int i = 0; i < kSlots; ++i)
                               new (&slots[i]) Slot;
                           gSlots.store(slots);
                       }
                       pthread_atfork(nullptr, nullptr, InChild);
                   });
}

void MessageBoxChild::EndForClose()
{
    Slot* slots = gSlots.load();
    if (!slots) return;
    int saved = errno;
    // The children of this program's boxes only: the box's child shares the slots and runs the
    // same handler.
    pid_t self = getpid();
    for (int i = 0; i < kSlots; ++i)
    {
        Slot& slot = slots[i];
        if (slot.owner.load() != self) continue;
        slot.closeRequested.store(1);
        if (pid_t child = slot.child.load(); child > 0) kill(child, SIGKILL);
    }
    errno = saved;
}

MessageBoxChild::MessageBoxChild()
{
    pid_t self = getpid();
    if (Slot* slots = gSlots.load())
    {
        for (int i = 0; i < kSlots && mSlot < 0; ++i)
        {
            pid_t free = 0;
            if (slots[i].owner.compare_exchange_strong(free, self)) mSlot = i;
        }
        // A close noted before the slot was taken: the handler may not have seen it.
        if (mSlot >= 0 && CloseSignalNoted()) slots[mSlot].closeRequested.store(1);
    }
    // Without a slot the child still dies with the program; only a close cannot end it.
    tShowingProgramPid = self;
    tSlot = mSlot;
    tShowing = true;
}

MessageBoxChild::~MessageBoxChild()
{
    tShowing = false;
    tSlot = -1;
    if (mSlot < 0) return;
    // Out of the handler's reach while it is cleared, then free.
    Slot& slot = gSlots.load()[mSlot];
    slot.owner.store(kClearing);
    slot.child.store(0);
    slot.closeRequested.store(0);
    slot.owner.store(0);
}

bool MessageBoxChild::EndedByClose() const
{
    if (mSlot < 0) return CloseSignalNoted();
    return gSlots.load()[mSlot].closeRequested.load() != 0;
}

} // namespace platform
