#pragma once

#include <cstdint>

namespace platform
{

// One loaded object as a crash report's first words place an address in it.
struct LoadedObject
{
    uint64_t loadAddress = 0; // what its link-time addresses are moved by (0 for a fixed program)
    uint64_t start = 0;       // the extent of its loaded segments, [start, end)
    uint64_t end = 0;
    char path[240] = {}; // its file (the program's own path for the program), cut at the front to fit

    bool Holds(uint64_t address) const { return address >= start && address < end; }
};

// The objects one reading found, the program first.
struct LoadedObjectList
{
    static constexpr int kCapacity = 256;
    int count = 0;
    LoadedObject objects[kCapacity];

    // The object whose extent holds address; null when none does.
    const LoadedObject* Find(uint64_t address) const;
};

// The loaded objects of the process, copied into memory set aside in advance, so that a crash
// report's first words can give a code address as object and offset without allocating or
// taking a lock. Read at the crash handlers' install, and again where the platform starts the
// desktop, the main window and the sound device (each loads libraries of its own).
class LoadedObjects
{
public:
    // Reads the loaded objects again; not from a signal handler. Any thread.
    static void Refresh();
    // The objects as last read, without a lock. A reading stays whole while one more Refresh
    // runs (it fills the other of two lists); the refreshes come at start-up.
    static const LoadedObjectList& Current();
};

} // namespace platform
