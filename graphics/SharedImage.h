#pragma once

#include <atomic>

namespace Kavo
{

class MemoryImage;

// One image shared by name through the application's shared-image table, which owns the image
// and deletes it once no handle counts it any more. Handles are copied and dropped on any thread
// (the loading thread's fonts and resources) while the main thread's clean-up reads the counts:
// the count is atomic, so none is lost and the clean-up sees 0 only once the last user is done.
// A count rises from 0 only under the display's lock, which the clean-up holds.
class SharedImage
{
public:
    MemoryImage* image = nullptr;
    std::atomic<int> refCount{0};
};

} // namespace Kavo
