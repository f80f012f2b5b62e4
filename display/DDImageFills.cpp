// The surface road's fills and lines: native pixels written straight into the locked surface.
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/SurfacePixels.h"
#include "graphics/BlitGeometry.h"
#include "platform/display/DisplaySurface.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace Kavo
{

using namespace SurfacePixels;

namespace
{

// Clamps a colour component into 0..255 before it is used in any pixel arithmetic, so -5 becomes 0
// and 300 becomes 255.
inline uint32_t Byte(int v)
{
    return uint32_t(std::clamp(v, 0, 255));
}

// What the additive paths need to know about the locked surface. It is built from the lock
// description, so it is valid only while that lock is held.
struct Layout
{
    // Per-channel field positions and widths, with the saturating add for each, taken from the
    // DDInterface for the current lock's format.
    SurfacePixels::AddChannels channels;
    bool wide; // 32 bits per pixel
};

// Must be called after a successful lock, since it reads the format from the lock description.
Layout LayoutOf(const DDInterface& d, const platform::SurfaceLock& l)
{
    return Layout{d.AddChannelsOf(l.format), l.format.bitCount == 32};
}

// The saturated sum of a destination field and a contribution already in the field's width.
inline uint32_t AddChannel(const SurfacePixels::AddChannel& c, uint32_t d, uint32_t contribution)
{
    return c.Saturated(size_t(c.field.Field(d) + contribution));
}

// Scales an 8-bit value by alpha/255, then moves it from 8 bits to the channel's width. For value
// 255 at alpha 128 the scaled value is 128: a 5-bit field gets 128 >> 3 = 16, a 6-bit field gets
// 32, and a field wider than 8 bits is shifted left instead.
inline uint32_t Contribution(uint32_t value, uint32_t alpha, int bits)
{
    uint32_t v = value * alpha / 255;
    return bits <= 8 ? v >> (8 - bits) : v << (bits - 8);
}

// A colour at an alpha as each channel's contribution, in the channel's width.
struct Added
{
    // Each value is in field units, unshifted, so it can be added straight to the field read back
    // by Field().
    uint32_t red, green, blue;
};

// Each channel is converted with its own field width, so a 565 surface gets green at twice the
// resolution of red and blue.
inline Added AddedOf(const Layout& L, uint32_t r8, uint32_t g8, uint32_t b8, uint32_t alpha)
{
    return Added{Contribution(r8, alpha, L.channels.red.field.bits),
                 Contribution(g8, alpha, L.channels.green.field.bits),
                 Contribution(b8, alpha, L.channels.blue.field.bits)};
}

// Adds the contributions to the pixel at p, each channel saturating.
inline void AddTo(const Layout& L, uint8_t* p, const Added& c)
{
    // The pixel is read once and rebuilt from its three saturated channels, then written back in
    // the same width.
    const uint32_t d = Load(p, L.wide);
    Store(p, L.wide,
          AddChannel(L.channels.red, d, c.red) | AddChannel(L.channels.green, d, c.green) |
              AddChannel(L.channels.blue, d, c.blue));
}

// The whole blocks of four pixels at the start of a row of 32-bit pixels in the layout 0x00RRGGBB
// under a translucent colour: each channel c becomes (c (256 - alpha)) >> 8 and the word then
// gains source, the colour's channels at their alpha already in place, as one 32-bit sum; the top
// byte comes out 0. Returns the pixels blended; the rest of the row is the caller's.
int BlendBlocksUnderColour(uint32_t* row, int count, uint32_t inverseAlpha, uint32_t source)
{
    // Each channel is widened to a 16-bit lane before multiplying. A byte times at most 256 is at
    // most 65280, so the low 16 bits from mullo hold the whole product.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inverse = _mm_set1_epi16(short(inverseAlpha));
    const __m128i channels = _mm_set1_epi32(0x00FFFFFF);
    const __m128i added = _mm_set1_epi32(int(source));
    int x = 0;
    for (; x + 4 <= count; x += 4)
    {
        // Unaligned loads and stores are used, so the row needs no 16-byte alignment.
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), 8);
        // The 16-bit results are packed back to bytes and the top byte is masked off. The colour
        // term is then added per 32-bit lane, without saturation.
        __m128i out = _mm_add_epi32(_mm_and_si128(_mm_packus_epi16(lo, hi), channels), added);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
    }
    // This is count rounded down to a multiple of four. A count of 10 returns 8, and the caller
    // blends the last two pixels.
    return x;
}

} // namespace

// ---------------------------------------------------------------- fills

bool DDImage::LockForDrawing(bool honourNeverLock)
{
    // On true the surface is left locked and the caller must call UnlockSurface. On false nothing
    // is locked.
    if ((honourNeverLock && mNeverLock) || !mDDInterface || !GetSurface() || !LockSurface()) return false;
    if (mLockDesc.format.bitCount == 16 || mLockDesc.format.bitCount == 32) return true;
    // The lock was taken, so it is released here before reporting failure.
    UnlockSurface(); // other layouts: nothing is drawn
    return false;
}

// Returns false only when the surface could not be locked. An opaque colour is written straight
// in; any other alpha blends over the destination.
bool DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    if (!LockForDrawing(true)) return false;
    const int bitsPerPixel = mLockDesc.format.bitCount;
    // Both loops run over the rectangle clipped to the locked surface's width and height.
    Rect r = ClipRect(rect, mLockDesc.width, mLockDesc.height);
    const bool wide = bitsPerPixel == 32;
    const uint32_t R = mLockDesc.format.redMask, G = mLockDesc.format.greenMask,
                   B = mLockDesc.format.blueMask;
    const uint32_t r8 = Byte(color.mRed), g8 = Byte(color.mGreen), b8 = Byte(color.mBlue),
                   a = Byte(color.mAlpha);
    if (a == 255)
    {
        // Each 8-bit value is scaled into its mask. On 16-bit surfaces the (c + 1) lets 255 reach
        // the full field. For example, g8 = 128 with mask 0x7E0 gives 129 * 0x7E0 >> 8 = 0x3F7,
        // which masks to 0x3E0 (31 of 63).
        uint32_t v = wide ? ((b8 * B >> 8) & B) | ((g8 * G >> 8) & G) | ((r8 * R >> 8) & R)
                          : (((b8 + 1) * B >> 8) & B) | (((g8 + 1) * G >> 8) & G) | (((r8 + 1) * R >> 8) & R);
        // Each row is addressed separately through PixelAt because rows are separated by the
        // surface pitch, not by the width.
        for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        {
            uint8_t* p = PixelAt(mLockDesc, r.mX, y);
            if (wide)
                std::fill_n(reinterpret_cast<uint32_t*>(p), r.mWidth, v);
            else
                std::fill_n(reinterpret_cast<uint16_t*>(p), r.mWidth, uint16_t(v));
        }
    }
    else
    {
        const uint32_t round = wide ? 127 : 128;
        // Each channel is scaled by alpha with rounding, then placed in its mask the way the
        // opaque path does it. The masks do not overlap, so summing the three terms in S gives the
        // same result as OR-ing them.
        auto term = [&](uint32_t c, uint32_t M) { return ((((c * a + round) >> 8) + 1) * M >> 8) & M; };
        const uint32_t S = term(b8, B) + term(g8, G) + term(r8, R);
        // Alpha is below 255 here, so inv runs from 2 to 256. At alpha 128 each destination
        // channel keeps half its value.
        const uint32_t inv = 256 - a;
        // Only the exact 0x00RRGGBB 32-bit layout has the channel positions the SIMD block routine
        // assumes.
        const bool packed = wide && R == 0xFF0000 && G == 0xFF00 && B == 0xFF;
        for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        {
            int x = r.mX;
            if (packed)
                x += BlendBlocksUnderColour(reinterpret_cast<uint32_t*>(PixelAt(mLockDesc, x, y)), r.mWidth,
                                            inv, S);
            for (; x < r.mX + r.mWidth; ++x)
            {
                uint8_t* p = PixelAt(mLockDesc, x, y);
                uint32_t d = Load(p, wide), out;
                // Each channel is masked, scaled by inv, shifted back and masked again before S is
                // added. The 16-bit path adds the mask before shifting as its rounding term.
                if (wide)
                    out = (((d & R) * inv >> 8) & R) + (((d & G) * inv >> 8) & G) +
                          (((d & B) * inv >> 8) & B) + S;
                else
                    out = ((((d & R) * inv + R) >> 8) & R) + ((((d & G) * inv + G) >> 8) & G) +
                          ((((d & B) * inv + B) >> 8) & B) + S;
                Store(p, wide, out);
            }
        }
    }
    UnlockSurface();
    return true;
}

// Returns false only when locking fails. The contributions are computed once, and each pixel in
// the clipped rectangle gets them added with per-channel saturation.
bool DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    if (!LockForDrawing(true)) return false;
    Layout L = LayoutOf(*mDDInterface, mLockDesc);
    Rect r = ClipRect(rect, mLockDesc.width, mLockDesc.height);
    const Added c = AddedOf(L, Byte(color.mRed), Byte(color.mGreen), Byte(color.mBlue), Byte(color.mAlpha));
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        for (int x = r.mX; x < r.mX + r.mWidth; ++x)
            AddTo(L, PixelAt(mLockDesc, x, y), c);
    UnlockSurface();
    return true;
}

// ---------------------------------------------------------------- lines

namespace
{

// Steps a line by integer error (Bresenham) along its longer axis, ties going to y, and calls
// plot for every pixel; the line ends when a step leaves its own bounding box.
template <typename Plot>
void StepLine(double x1, double y1, double x2, double y2, Plot plot)
{
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Equal spans count as y-major, so an exact diagonal steps along y.
    const bool yMajor = std::fabs(x2 - x1) <= std::fabs(y2 - y1);
    // The endpoints are swapped if needed so the major coordinate always increases; the minor
    // direction is carried by dir.
    if ((yMajor ? y2 - y1 : x2 - x1) < 0)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double dMajor = yMajor ? y2 - y1 : x2 - x1;
    double dMinor = yMajor ? x2 - x1 : y2 - y1;
    int dir = 1;
    if (dMinor < 0)
    {
        dMinor = -dMinor;
        dir = -1;
    }
    // The starting pixel is plotted at the truncated start coordinates before any stepping.
    plot(int64_t(x1), int64_t(y1));
    const int64_t incSame = int64_t(2.0 * dMinor);
    const int64_t incStep = int64_t(2.0 * (dMinor - dMajor));
    const double s = yMajor ? x1 : y1;
    // The error starts from the fractional part of the start's minor coordinate plus 2*dMinor -
    // dMajor. For (0,0) to (10,4): incSame is 8, incStep is -12 and error is -2. The steps then
    // plot (1,0), (2,1), (3,1), (4,2) as the error goes 6, -6, 2, -10.
    int64_t error = int64_t((s - std::trunc(s)) * double(incSame) + std::trunc(2.0 * dMinor - dMajor));
    // This is the first major coordinate after the starting pixel. Stepping continues while it
    // does not pass the far end.
    int64_t counter = yMajor ? int64_t(y1 + 1.0) : int64_t(x1) + 1;
    int64_t minor = int64_t(s);
    const double far = yMajor ? y2 : x2;
    while (double(counter) <= far)
    {
        if (error > 0)
        {
            minor += dir;
            error += incStep;
            double px = yMajor ? double(minor) : double(counter),
                   py = yMajor ? double(counter) : double(minor);
            // A step that moves the minor coordinate outside the segment's own bounding box ends
            // the line before that pixel is plotted.
            if (px < minX || px > maxX || py < minY || py > maxY) break;
        }
        else
        {
            error += incSame;
        }
        if (yMajor)
            plot(minor, counter);
        else
            plot(counter, minor);
        ++counter;
    }
}

} // namespace

// Returns false only when locking fails. A segment that misses the box around the surface plots
// nothing but still unlocks and returns true.
bool DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!LockForDrawing(true)) return false;
    const int bitsPerPixel = mLockDesc.format.bitCount;
    const int w = mLockDesc.width, h = mLockDesc.height;
    // The box reaches one pixel beyond each edge, so stepped pixels can fall just outside the
    // surface. The plot callback tests each one.
    if (CutSegmentToBox(x1, y1, x2, y2, -1.0, -1.0, double(w), double(h)))
    {
        const bool wide = bitsPerPixel == 32;
        const uint32_t R = mLockDesc.format.redMask, G = mLockDesc.format.greenMask,
                       B = mLockDesc.format.blueMask;
        const uint32_t r8 = Byte(color.mRed), g8 = Byte(color.mGreen), b8 = Byte(color.mBlue),
                       a = Byte(color.mAlpha);
        // Maps an 8-bit value into the mask with M/2 as its rounding term. It is used only for
        // fully opaque lines.
        auto opaque = [&](uint32_t c, uint32_t M) { return ((c * M + M / 2) >> 8) & M; };
        const uint32_t v = opaque(b8, B) | opaque(g8, G) | opaque(r8, R);
        // The colour is first scaled by alpha with +128 rounding, then mapped into the mask. S is
        // the colour's share that every blended pixel receives.
        auto term = [&](uint32_t c, uint32_t M) { return ((((c * a + 128) >> 8) * M + M / 2) >> 8) & M; };
        const uint32_t S = term(b8, B) + term(g8, G) + term(r8, R);
        const uint32_t inv = 256 - a;
        StepLine(x1, y1, x2, y2,
                 [&](int64_t x, int64_t y)
                 {
                     if (x < 0 || y < 0 || x >= w || y >= h) return;
                     uint8_t* p = PixelAt(mLockDesc, int(x), int(y));
                     // An opaque line needs no destination read.
                     if (a == 255)
                     {
                         Store(p, wide, v);
                         return;
                     }
                     uint32_t d = Load(p, wide);
                     // The destination channel keeps inv/256 of itself, with M/2 rounding. The
                     // colour term S is added afterwards.
                     auto keep = [&](uint32_t M) { return (((d & M) * inv + M / 2) >> 8) & M; };
                     Store(p, wide, keep(R) + keep(G) + keep(B) + S);
                 });
    }
    UnlockSurface();
    return true;
}

// Clips the segment the same way NormalDrawLine does, then adds the colour at its alpha to each
// stepped pixel with per-channel saturation.
bool DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!LockForDrawing(true)) return false;
    const int w = mLockDesc.width, h = mLockDesc.height;
    if (CutSegmentToBox(x1, y1, x2, y2, -1.0, -1.0, double(w), double(h)))
    {
        Layout L = LayoutOf(*mDDInterface, mLockDesc);
        const Added c =
            AddedOf(L, Byte(color.mRed), Byte(color.mGreen), Byte(color.mBlue), Byte(color.mAlpha));
        StepLine(x1, y1, x2, y2,
                 [&](int64_t x, int64_t y)
                 {
                     if (x < 0 || y < 0 || x >= w || y >= h) return;
                     AddTo(L, PixelAt(mLockDesc, int(x), int(y)), c);
                 });
    }
    UnlockSurface();
    return true;
}

namespace
{

// The anti-aliased stepping in 16.16 fixed point: the main pixel of each row (or column) with
// weight w and its neighbour with 255 - w; the first and last pixels alone. plot receives the
// pixel and its weight (0..255); neighbours are offered only inside the image.
template <typename Plot>
void StepLineAA(double x1, double y1, double x2, double y2, int width, int height, Plot plot)
{
    // Integer endpoints come from truncation. They are swapped so y never decreases, and the
    // fractional coordinates are swapped along with them.
    int64_t ix1 = int64_t(x1), iy1 = int64_t(y1), ix2 = int64_t(x2), iy2 = int64_t(y2);
    if (iy1 > iy2)
    {
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int64_t dx = ix2 - ix1, dy = iy2 - iy1;
    int xdir = 1;
    if (dx < 0)
    {
        dx = -dx;
        xdir = -1;
    }
    // The starting fraction is the product of the start's x and y fractional parts in 16.16. For a
    // start at (2.5, 3.5), acc is 16384, giving a first weight of 255 - 64 = 191.
    uint32_t acc =
        uint32_t(std::lround(std::fabs(x1 - std::trunc(x1)) * std::fabs(y1 - std::trunc(y1)) * 65536.0));
    int64_t x = ix1, y = iy1;
    const double xDiff = std::fabs(x2 - x1), yDiff = y2 - y1;
    // Mostly vertical: step is the x advance per row in 16.16. When acc carries past 0xFFFF, x
    // moves one column in xdir.
    if (dx < dy)
    {
        const uint32_t step = uint32_t(std::lround(65536.0 * (xDiff / yDiff)));
        plot(x, y, 255 - ((acc >> 8) & 255));
        // Only the dy - 1 rows between the two ends are stepped here. A line spanning one row has
        // no interior pixels.
        for (int64_t i = 0; i < dy - 1; ++i)
        {
            acc += step;
            if (acc > 0xFFFF)
            {
                acc &= 0xFFFF;
                x += xdir;
            }
            ++y;
            // The weight comes from the top 8 bits of the fraction. A fraction of 0 gives 255 to
            // the main pixel and 0 to the neighbour.
            uint32_t w = 255 - ((acc >> 8) & 255);
            plot(x, y, w);
            int64_t nx = x + xdir;
            // The neighbour is offered only inside the width. Its row range is left to the plot
            // callback.
            if (nx >= 0 && nx < width) plot(nx, y, 255 - w);
        }
    }
    else
    {
        // dx is zero only when both integer spans are zero. The guard keeps the step from dividing
        // by zero.
        const uint32_t step = dx == 0 ? 0 : uint32_t(std::lround(65536.0 * (std::fabs(yDiff) / xDiff)));
        plot(x, y, 255 - ((acc >> 8) & 255));
        for (int64_t i = 0; i < dx - 1; ++i)
        {
            acc += step;
            if (acc > 0xFFFF)
            {
                acc &= 0xFFFF;
                ++y;
            }
            x += xdir;
            uint32_t w = 255 - ((acc >> 8) & 255);
            plot(x, y, w);
            // In the mostly horizontal case the neighbour is the pixel below, offered only while
            // it stays inside the height.
            if (y < height - 1) plot(x, y + 1, 255 - w);
        }
    }
    // The end pixel uses the last accumulated fraction. When there are no interior steps, that is
    // still the starting fraction.
    plot(ix2, iy2, 255 - ((acc >> 8) & 255));
}

} // namespace

bool DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    // This path does not check mNeverLock. A 16-bit layout with no spread mask unlocks and returns
    // true without drawing.
    if (!mDDInterface || !GetSurface() || !LockSurface()) return false;
    const platform::PixelFormat& f = mLockDesc.format;
    const uint32_t spread = SpreadMaskOf(f);
    if (f.bitCount != 32 && spread == 0)
    {
        UnlockSurface(); // other 16-bit layouts: nothing is drawn
        return true;
    }
    const int w = mLockDesc.width, h = mLockDesc.height;
    if (CutSegmentToBox(x1, y1, x2, y2, -1.0, -1.0, double(w), double(h)))
    {
        const bool wide = f.bitCount == 32;
        const uint32_t R = f.redMask, G = f.greenMask, B = f.blueMask;
        const uint32_t r8 = Byte(color.mRed), g8 = Byte(color.mGreen), b8 = Byte(color.mBlue),
                       a = Byte(color.mAlpha);
        // The colour is converted to the surface layout once, fully opaque. Coverage and alpha are
        // applied per pixel.
        const uint32_t c = ((b8 * B >> 8) & B) | ((g8 * G >> 8) & G) | ((r8 * R >> 8) & R);
        StepLineAA(x1, y1, x2, y2, w, h,
                   [&](int64_t x, int64_t y, uint32_t weight)
                   {
                       if (x < 0 || y < 0 || x >= w || y >= h) return;
                       uint8_t* p = PixelAt(mLockDesc, int(x), int(y));
                       uint32_t d = Load(p, wide);
                       if (wide)
                       {
                           // Coverage is scaled by alpha: a weight of 200 at alpha 127 becomes 200
                           // * 128 >> 8 = 100.
                           uint32_t wt = a == 255 ? weight : (weight * (a + 1)) >> 8;
                           // Red and blue are blended in one multiply because their bytes sit in
                           // separate lanes with room for the product. Green is done separately,
                           // and the top byte of the result is cleared.
                           uint32_t rb =
                               (((d & 0x00FF00FF) * (256 - wt) + (c & 0x00FF00FF) * wt) >> 8) & 0x00FF00FF;
                           uint32_t g =
                               (((d & 0x0000FF00) * (256 - wt) + (c & 0x0000FF00) * wt) >> 8) & 0x0000FF00;
                           Store(p, true, rb | g);
                           return;
                       }
                       uint32_t colorFactor, destFactor;
                       if (a == 255)
                       {
                           // The weights become 5-bit factors because the spread multiply is
                           // followed by a shift of 5. A weight of 128 gives 16 and 16; a weight
                           // of 255 gives 31 and 0.
                           colorFactor = weight >> 3;
                           destFactor = (256 - weight) >> 3;
                       }
                       else
                       {
                           uint32_t scaled = weight * (a + 1);
                           colorFactor = scaled >> 11;
                           destFactor = (256 - (scaled >> 8)) >> 3;
                       }
                       // Both terms are scaled in the spread form and folded back to 16 bits, then
                       // summed.
                       uint32_t out = Fold((Spread(c, spread) * colorFactor >> 5) & spread) +
                                      Fold((Spread(d, spread) * destFactor >> 5) & spread);
                       Store(p, false, out);
                   });
    }
    UnlockSurface();
    return true;
}

bool DDImage::AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!LockForDrawing(true)) return false;
    const int w = mLockDesc.width, h = mLockDesc.height;
    if (CutSegmentToBox(x1, y1, x2, y2, -1.0, -1.0, double(w), double(h)))
    {
        // The colour is added with its alpha scaled by each pixel's coverage.
        Layout L = LayoutOf(*mDDInterface, mLockDesc);
        const uint32_t a = Byte(color.mAlpha);
        const uint32_t r8 = Byte(color.mRed), g8 = Byte(color.mGreen), b8 = Byte(color.mBlue);
        StepLineAA(x1, y1, x2, y2, w, h,
                   [&](int64_t x, int64_t y, uint32_t weight)
                   {
                       if (x < 0 || y < 0 || x >= w || y >= h) return;
                       // The alpha is scaled by the pixel's coverage, so alpha 200 at weight 128
                       // adds the colour at alpha 100.
                       AddTo(L, PixelAt(mLockDesc, int(x), int(y)), AddedOf(L, r8, g8, b8, a * weight / 255));
                   });
    }
    UnlockSurface();
    return true;
}

} // namespace Kavo
