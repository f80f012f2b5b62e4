#pragma once

// The test program's malloc and calloc pass every request on to the allocator underneath (the
// C library's, or the sanitizer's) through a gate that stays open until a test closes it.
namespace crashtest
{

// Closes the gate and faults inside an allocation while holding it, as a fault inside the
// allocator with its lock held would: every later malloc or calloc of any thread waits for
// ever. Never returns.
[[noreturn]] void FaultInsideAnAllocation();

} // namespace crashtest
