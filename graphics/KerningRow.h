#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kavo
{

// The kerning after one character of a layer: an offset in pixels for each character that can
// follow it, 0 for most. Only the pairs that have an offset are held (a description sets a few
// hundred pairs over the 65,536 a layer could have), in the order of the following character.
class KerningRow
{
public:
    // The offset when next follows; 0 when the pair has none.
    int8_t operator[](uint8_t next) const
    {
        auto at = Find(next);
        return at != mPairs.end() && at->first == next ? at->second : int8_t(0);
    }
    // Sets the pair's offset (0 drops it).
    void Set(uint8_t next, int8_t offset)
    {
        auto at = mPairs.begin() + (Find(next) - mPairs.cbegin());
        bool held = at != mPairs.end() && at->first == next;
        if (offset == 0)
        {
            if (held) mPairs.erase(at);
        }
        else if (held)
            at->second = offset;
        else
            mPairs.insert(at, {next, offset});
    }
    // Whether any pair that starts here has an offset.
    bool Any() const { return !mPairs.empty(); }

private:
    std::vector<std::pair<uint8_t, int8_t>>::const_iterator Find(uint8_t next) const
    {
        return std::lower_bound(mPairs.begin(), mPairs.end(), next,
                                [](const std::pair<uint8_t, int8_t>& p, uint8_t n) { return p.first < n; });
    }

    std::vector<std::pair<uint8_t, int8_t>> mPairs;
};

} // namespace Kavo
