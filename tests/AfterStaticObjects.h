#pragma once

// Runs a function as the last thing of a process's exit, after the destructors of every static
// object (the program's and its libraries'): the C library runs the destructor functions of the
// program's file once the handlers registered with it after the start, those of the static
// objects among them, have run. A test asks for it in a child process, then calls exit.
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
