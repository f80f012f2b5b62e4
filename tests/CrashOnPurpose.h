#pragma once

// Faults made on purpose for the tests of the crash handler: a write through a null pointer and a
// recursion without end (a stack overflow). Neither inlined nor cloned, so that a report names them
// as they are written.
namespace crashtest
{

__attribute__((noipa, no_sanitize("null"))) inline void CrashByNullWrite()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[gnu::noipa]] inline int RecurseWithoutEnd(int depth)
{
    volatile char frame[256];
    if (depth < 0) return 0;
    frame[depth % 256] = char(depth);
    return RecurseWithoutEnd(depth + 1) + frame[depth % 256];
}

} // namespace crashtest
