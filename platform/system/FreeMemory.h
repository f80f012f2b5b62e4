#pragma once

// The memory the process has freed but its allocator still holds.
namespace platform
{

// Gives the whole pages that lie free inside the allocator's heap back to the system: freed
// blocks the allocator keeps for later count as resident memory until then, and a heap broken
// up by many freed blocks between live ones keeps them long. The blocks stay the allocator's
// (a later allocation that takes them faults fresh pages in). It walks the whole heap, so it
// is for moments after much was freed, such as the end of a load; where the allocator offers no
// such call it does nothing.
void ReturnFreeMemory();

} // namespace platform
