#include "display/StraightOverRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace Kavo;

// The SSE2 and the AVX2 form draw the same words over every alpha, in white and in greys
// (translucent, opaque, black, nothing), leave what lies past their whole registers, and leave
// transparent pixels as they were.
TEST(StraightOverRows, TheFormsDrawTheSameWords)
{
    constexpr int kWidth = 8 * 96 + 5;
    std::vector<uint32_t> source(kWidth), background(kWidth);
    uint32_t seed = 7;
    for (int i = 0; i < kWidth; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        // Every alpha, runs of transparent and of opaque pixels among them.
        const uint32_t alpha = i < 256            ? uint32_t(i)
                               : (i / 8) % 3 == 0 ? 0
                               : (i / 8) % 3 == 1 ? 255
                                                  : seed >> 24;
        source[size_t(i)] = alpha << 24 | (seed * 2654435761u >> 8 & 0xFFFFFF);
        background[size_t(i)] = seed ^ 0x5A5A5A5Au;
    }
    struct Case
    {
        bool white;
        uint32_t ca, grey;
    };
    const Case cases[] = {
        {true, 255, 255}, {false, 255, 90}, {false, 77, 60}, {false, 255, 0}, {false, 0, 0}};
    const StraightOverRows::RowForm avx2 = StraightOverRows::Avx2Form();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "white " << c.white << ", alpha " << c.ca << ", grey " << c.grey);
        std::vector<uint32_t> sse2 = background;
        const int done = StraightOverRows::RowSse2(source.data(), sse2.data(), kWidth, c.white, c.ca, c.grey);
        EXPECT_EQ(done, kWidth - kWidth % 4);
        for (int i = 0; i < kWidth; ++i)
        {
            const uint32_t alpha = source[size_t(i)] >> 24;
            const bool kept = i >= done || alpha == 0, copied = !kept && c.white && alpha == 255;
            if (!kept && !copied) continue;
            EXPECT_EQ(sse2[size_t(i)], kept ? background[size_t(i)] : source[size_t(i)]) << i;
        }
        if (avx2 == nullptr) continue;
        std::vector<uint32_t> wide = background;
        const int wideDone = avx2(source.data(), wide.data(), kWidth, c.white, c.ca, c.grey);
        EXPECT_EQ(wideDone, kWidth - kWidth % 8);
        for (int i = 0; i < wideDone; ++i)
            EXPECT_EQ(wide[size_t(i)], sse2[size_t(i)]) << i;
    }
}

} // namespace
