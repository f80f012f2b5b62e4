#pragma once

// The row loop of StraightOverRows written once over a vector type V (V::kPixels pixels a
// register), included by the SSE2 and the AVX2 translation units, each with its own V. Internal
// linkage, so that each unit keeps the instructions it was compiled for.
#include <cstdint>

namespace Kavo::StraightOverRows
{
namespace
{

// Whole registers of the row; the pixels done. Each source word is premultiplied as it is read
// ((c (a + 1)) >> 8 a channel), then drawn by the rules of the surface's scalar blend, each
// channel in a 16-bit lane: in white d (256 - a) >> 8 + s, the source's alpha byte kept; in a
// grey (d w + s grey) >> 8 with w = 256 - a ca / 255 (the division as (x 0x8081) >> 23, exact
// below 65536), w = 0 for an opaque pixel in an opaque grey, the alpha byte 0. Transparent pixels
// leave the destination as it is. The sums fit their lanes: the source is premultiplied (no
// channel above its alpha) and grey is at most ca.
template <class V>
int RowWith(const uint32_t* __restrict words, uint32_t* __restrict dest, int width, bool white, uint32_t ca,
            uint32_t grey)
{
    using R = typename V::Reg;
    const R alphaMask = V::Set32(0xFF000000u), redBlue = V::Set32(0x00FF00FF), byte = V::Set32(0xFF);
    const R green = V::Set32(0xFF00), k256 = V::Set32(256), one = V::Set32(1);
    const R caLanes = V::Set32(ca), greyPair = V::Set32(grey | grey << 16), greyLow = V::Set32(grey);
    const R reciprocal = V::Set32(0x8081), full = V::Set32(255);
    int i = 0;
    for (; i + V::kPixels <= width; i += V::kPixels)
    {
        const R s = V::Load(words + i);
        const R alphaBits = V::And(s, alphaMask);
        if (V::AllZero(alphaBits)) continue;
        const R opaque = V::CmpEq32(alphaBits, alphaMask);
        if (white && V::AllOnes(opaque))
        {
            V::Store(dest + i, s);
            continue;
        }
        const R a = V::Srli32(s, 24);
        const R a1 = V::Add32(a, one);
        const R pre = V::Or(V::Or(V::Srli16(V::Mullo16(V::And(s, redBlue), V::Or(a1, V::Slli32(a1, 16))), 8),
                                  V::Slli32(V::Srli16(V::Mullo16(V::And(V::Srli32(s, 8), byte), a1), 8), 8)),
                            alphaBits);
        const R d = V::Load(dest + i);
        R w;
        if (white)
            w = V::Sub32(k256, a);
        else
        {
            const R q = V::Srli32(V::Mulhi16u(V::Mullo16(a, caLanes), reciprocal), 7);
            w = V::AndNot(V::CmpEq32(q, full), V::Sub32(k256, q));
        }
        const R wPair = V::Or(w, V::Slli32(w, 16));
        R rb = V::Mullo16(V::And(d, redBlue), wPair);
        R g = V::Mullo16(V::And(V::Srli32(d, 8), byte), w);
        R out;
        if (white)
            out = V::Add32(V::Or(V::Srli16(rb, 8), V::And(g, green)), pre);
        else
        {
            rb = V::Add16(rb, V::Mullo16(V::And(pre, redBlue), greyPair));
            g = V::Add16(g, V::Mullo16(V::And(V::Srli32(pre, 8), byte), greyLow));
            out = V::Or(V::Srli16(rb, 8), V::And(g, green));
        }
        const R clear = V::CmpEq32(alphaBits, V::Zero());
        V::Store(dest + i, V::Or(V::And(clear, d), V::AndNot(clear, out)));
    }
    return i;
}

} // namespace
} // namespace Kavo::StraightOverRows
