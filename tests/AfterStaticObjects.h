#pragma once

// Runs a function late in a process's exit, from the destructor functions of the program's file:
// the C library runs them once the handlers registered with it after the start have run, and with
// them the destructors of the program's static objects (and of the libraries' objects registered
// the same way). Not last: the shared libraries' own destructor functions run after the program's,
// and what they end is still there. A test asks for it in a child process, then calls exit.
namespace xtest
{

inline void (*gAfterStaticObjects)() = nullptr;

[[gnu::destructor]] inline void RunAfterStaticObjects()
{
    if (void (*run)() = gAfterStaticObjects)
    {
        gAfterStaticObjects = nullptr;
        run();
    }
}

} // namespace xtest
