#pragma once

#include "base/PakInterface.h"

namespace scratch
{

// The process's archives set aside while this lives and put back at its end, so that the
// archives a test loads are gone for the tests after it.
class ProcessArchivesSetAside
{
public:
    ProcessArchivesSetAside() { Kavo::GetProcessPakInterface().Swap(mSetAside); }
    ~ProcessArchivesSetAside() { Kavo::GetProcessPakInterface().Swap(mSetAside); }
    ProcessArchivesSetAside(const ProcessArchivesSetAside&) = delete;
    ProcessArchivesSetAside& operator=(const ProcessArchivesSetAside&) = delete;

private:
    Kavo::PakInterface mSetAside;
};

} // namespace scratch
