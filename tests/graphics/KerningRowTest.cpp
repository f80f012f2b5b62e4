#include "graphics/KerningRow.h"

#include <gtest/gtest.h>

namespace
{

using Kavo::KerningRow;

// Pairs set in any order read back by the following character; setting again replaces, 0 drops.
TEST(KerningRow, HoldsThePairsSetAndReadsZeroForTheRest)
{
    KerningRow row;
    EXPECT_FALSE(row.Any());
    struct Step
    {
        uint8_t next;
        int8_t offset;
    } steps[] = {{'V', -2}, {'A', 3}, {255, -128}, {0, 127}, {'V', -1}, {'A', 0}, {'Q', 0}};
    for (const Step& s : steps)
        row.Set(s.next, s.offset);
    EXPECT_TRUE(row.Any());
    for (int next = 0; next < 256; ++next)
    {
        const int8_t expected = next == 'V' ? -1 : next == 255 ? -128 : next == 0 ? 127 : 0;
        EXPECT_EQ(row[uint8_t(next)], expected) << next;
    }
    for (uint8_t next : {uint8_t('V'), uint8_t(255), uint8_t(0)})
        row.Set(next, 0);
    EXPECT_FALSE(row.Any());
}

} // namespace
