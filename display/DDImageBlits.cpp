// The surface road's blits: plain, mirrored and additive, from the source's premultiplied
// native pixels (NativeSource) in the surface's own layout.
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/NativeSource.h"
#include "display/StraightOverRows.h"
#include "display/SurfacePixels.h"
#include "platform/display/DisplaySurface.h"

#include <algorithm>
#include <cstring>

namespace Kavo
{

using namespace SurfacePixels;

namespace
{

// Clamps a colour component to 0..255 before it is used as a weight, so 300 becomes 255 and -5
// becomes 0, and later products such as k*ca stay within 255*255.
inline uint32_t Byte(int v)
{
    return uint32_t(std::clamp(v, 0, 255));
}

// The blit cut to the source image and to the surface: the source part, the destination's
// left column and top row. Mirrored, source column i lands on x + width - 1 - i.
bool ClipBlit(int surfaceWidth, int surfaceHeight, const MemoryImage* src, bool mirror, int& x, int& y,
              Rect& srcRect)
{
    // The requested part is first cut to the image itself; an empty result means nothing is drawn
    // and the caller's x, y and srcRect stay as they were.
    Rect s = ClipRect(srcRect, src->width, src->height);
    if (s.mWidth <= 0 || s.mHeight <= 0) return false;
    // Where the source part's columns land before the surface cuts them.
    int64_t left = mirror ? int64_t(x) + (int64_t(srcRect.mX) + srcRect.mWidth - (s.mX + s.mWidth))
                          : int64_t(x) + (s.mX - srcRect.mX);
    // 64-bit sums keep x or y plus offsets from overflowing int near its limits. Mirrored example:
    // srcRect x=-2 width 10 on a 6-wide image gives s x=0 width 6; those columns are srcRect
    // indices 2..7, which land at x+9-2 down to x+9-7, so left is x+2 in both modes.
    int64_t top = int64_t(y) + (s.mY - srcRect.mY);
    int64_t right = left + s.mWidth, bottom = top + s.mHeight;
    int64_t cl = std::max<int64_t>(left, 0), ct = std::max<int64_t>(top, 0);
    int64_t cr = std::min<int64_t>(right, surfaceWidth), cb = std::min<int64_t>(bottom, surfaceHeight);
    // Empty overlap with the surface: false, and the outputs are left untouched.
    if (cl >= cr || ct >= cb) return false;
    int cutLeft = int(cl - left), cutRight = int(right - cr), cutTop = int(ct - top);
    int w = int(cr - cl), h = int(cb - ct);
    // Mirrored, the destination's left edge shows the source's right end, so columns cut on the
    // left trim the source's right and columns cut on the right (cutRight) move the source's
    // start; unmirrored it is the reverse.
    s = Rect(s.mX + (mirror ? cutRight : cutLeft), s.mY + cutTop, w, h);
    x = int(cl);
    y = int(ct);
    srcRect = s;
    return true;
}

// One row of BlendBlt onto 32-bit words, read straight from the source's ARGB words, in white
// or a grey: whole registers by StraightOverRows, the rest through `blend` (one native pixel and
// its alpha onto a destination): the same bytes.
template <class Blend>
void BlendRowArgb32(const uint32_t* words, uint8_t* row, int width, bool white, uint32_t ca, uint32_t fGrey,
                    const Blend& blend)
{
    // StraightOverRows::Row returns the first column it did not handle, and the loop finishes the
    // row from there; alpha-0 words are skipped and opaque words are their own native pixels.
    for (int i = StraightOverRows::Row(words, reinterpret_cast<uint32_t*>(row), width, white, ca, fGrey);
         i < width; ++i)
    {
        const uint32_t word = words[i], sa = word >> 24;
        if (sa != 0) blend(row + size_t(i) * 4, sa == 255 ? word : MemoryImage::PremultipliedArgb(word), sa);
    }
}

} // namespace

// ---------------------------------------------------------------- normal blits

MemoryImage* DDImage::BlitSource(Image* srcImage)
{
    // Null image or a non-MemoryImage source yields null. Without an interface it is also null,
    // though the image has already been marked drawn.
    if (!srcImage) return nullptr;
    srcImage->MarkDrawn();
    return mDDInterface ? dynamic_cast<MemoryImage*>(srcImage) : nullptr;
}

bool DDImage::NormalBlt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = BlitSource(srcImage);
    if (!src) return false;
    // The source's pixels are committed before any path below reads them.
    src->CommitBits();
    DDImage* ddSrc = dynamic_cast<DDImage*>(src);
    const bool white = color.IsWhite();
    // A volatile source without a surface of its own is drawn straight from its bits, only in
    // white and only when this image may be locked.
    if (src->isVolatile && !(ddSrc && ddSrc->mSurface) && !mNeverLock && white)
        return VolatileBlt(src, x, y, srcRect);
    // Surface-to-surface copy for an untinted source without alpha; used when this image is in
    // video memory or the source is not.
    if (!src->hasAlpha && white && ddSrc && ddSrc->mSurface && (mInVideoMemory || !ddSrc->mInVideoMemory))
        return SurfaceCopy(ddSrc, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect);
    if (!src->hasAlpha && white) return PlainCopyBlt(src, x, y, srcRect);
    // Anything with alpha or a modulation colour goes through the blender.
    return BlendBlt(src, x, y, srcRect, color, false);
}

// Mirroring is only done by BlendBlt, so every mirrored normal blit takes that path even for
// opaque white sources.
bool DDImage::NormalBltMirror(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = BlitSource(srcImage);
    if (!src) return false;
    src->CommitBits();
    return BlendBlt(src, x, y, srcRect, color, true);
}

// Three outcomes: Failed when the surface cannot be locked; Locked with x, y and srcRect clipped;
// Nothing, with the surface unlocked again, for formats other than 16 or 32 bits or an empty clip.
// Callers treat Nothing as success and Failed as failure.
DDImage::BlitLock DDImage::LockForBlit(MemoryImage* src, bool mirror, int& x, int& y, Rect& srcRect)
{
    if (!LockForDrawing(true)) return BlitLock::Failed;
    const int bpp = mLockDesc.format.bitCount;
    if ((bpp == 16 || bpp == 32) && ClipBlit(mLockDesc.width, mLockDesc.height, src, mirror, x, y, srcRect))
        return BlitLock::Locked;
    UnlockSurface();
    return BlitLock::Nothing;
}

bool DDImage::SurfaceCopy(DDImage* src, const Rect& destRect, const Rect& srcRect)
{
    platform::DisplaySurface* dest = GetSurface();
    if (!dest || !src->mSurface) return false;
    // Cut to both surfaces: a copy never reaches outside either.
    int x = destRect.mX, y = destRect.mY;
    Rect s = srcRect;
    // Nothing visible is still a successful copy.
    if (!ClipBlit(dest->Width(), dest->Height(), src, false, x, y, s)) return true;
    platform::SurfaceRect from{s.mX, s.mY, s.mX + s.mWidth, s.mY + s.mHeight};
    platform::SurfaceRect to{x, y, x + s.mWidth, y + s.mHeight};
    // Any held lock is released around the surface Blt and taken again afterwards; the source is
    // handled separately only when it is another image, since unlocking dest covers a copy from
    // itself.
    const bool relockSource = src->mLockDepth > 0 && src != this;
    if (mLockDepth > 0) dest->Unlock();
    if (relockSource) src->mSurface->Unlock();
    dest->Blt(&to, src->mSurface.get(), &from,
              platform::kBltWait | (src->hasTrans ? platform::kBltKeySrc : 0));
    // A lock that cannot be retaken resets the depth to 0, so later code does not treat the
    // surface as locked.
    if (relockSource && src->mSurface->Lock(src->mLockDesc, platform::kLockWait) < 0) src->mLockDepth = 0;
    if (mLockDepth > 0 && dest->Lock(mLockDesc, platform::kLockWait) < 0) mLockDepth = 0;
    return true;
}

bool DDImage::PlainCopyBlt(MemoryImage* src, int x, int y, const Rect& srcRectIn)
{
    Rect s = srcRectIn;
    BlitLock lock = LockForBlit(src, false, x, y, s);
    if (lock != BlitLock::Locked) return lock == BlitLock::Nothing;
    const bool wide = mLockDesc.format.bitCount == 32;
    NativeSource n = NativeSource::Of(src, mDDInterface);
    // Sources with transparency leave the destination untouched under alpha-0 pixels; other
    // sources store every pixel.
    const bool skipClear = src->hasTrans;
    // Every pixel opaque in the ARGB layout: the rows are copied as they are.
    const bool rowsAsTheyAre = n.argb && wide && src->IsOpaque();
    for (int j = 0; j < s.mHeight; ++j)
    {
        uint8_t* row = PixelAt(mLockDesc, x, y + j);
        if (rowsAsTheyAre)
        {
            // n.width is the row stride in words; each row copies s.mWidth words of 4 bytes.
            std::memcpy(row, n.argb + size_t(s.mY + j) * size_t(n.width) + size_t(s.mX),
                        size_t(s.mWidth) * 4);
            continue;
        }
        for (int i = 0; i < s.mWidth; ++i)
        {
            uint32_t v = n.At(s.mX + i, s.mY + j);
            if (skipClear && (v >> 24) == 0) continue;
            Store(row + size_t(i) * (wide ? 4 : 2), wide, v);
        }
    }
    UnlockSurface();
    return true;
}

bool DDImage::BlendBlt(MemoryImage* src, int x, int y, const Rect& srcRectIn, const Color& color, bool mirror)
{
    Rect s = srcRectIn;
    BlitLock lock = LockForBlit(src, mirror, x, y, s);
    if (lock != BlitLock::Locked) return lock == BlitLock::Nothing;
    const platform::PixelFormat& f = mLockDesc.format;
    const bool wide = f.bitCount == 32;
    const int step = wide ? 4 : 2;
    const uint32_t spread = SpreadMaskOf(f);
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    NativeSource n = NativeSource::Of(src, mDDInterface);
    // Runs of one alpha class: cached only for a source read through its cached native words.
    const uint8_t* rl = n.argb ? nullptr : src->GetRLAlphaData();
    const bool white = color.IsWhite();
    const uint32_t ca = Byte(color.mAlpha);
    // Colour channels premultiplied by the colour's alpha: red 200 at alpha 128 gives 200*128/255
    // = 100.
    const uint32_t k[3] = {Byte(color.mRed) * ca / 255, Byte(color.mGreen) * ca / 255,
                           Byte(color.mBlue) * ca / 255};
    // A grey colour scales all three channels alike, which allows the packed paths below.
    const bool grey = k[0] == k[1] && k[1] == k[2];
    const uint32_t fGrey = k[0];

    // One source pixel sv (native) of alpha sa onto p.
    auto blend = [&](uint8_t* p, uint32_t sv, uint32_t sa)
    {
        const bool opaque = sa == 255;
        if (white)
        {
            if (opaque)
            {
                Store(p, wide, sv);
                return;
            }
            // The source is premultiplied, so out = dest*(256-sa)/256 + source. At sa=128 a
            // destination channel of 200 becomes 100 before the source is added.
            uint32_t d = Load(p, wide), inv = 256 - sa, out;
            // 32-bit: red and blue are weighted together under 0x00FF00FF and green alone, so no
            // channel's product spills into its neighbour.
            if (wide)
                out = (((d & 0x0000FF00) * inv >> 8) & 0x0000FF00) +
                      (((d & 0x00FF00FF) * inv >> 8) & 0x00FF00FF) + sv;
            else if (spread)
                out = Fold((Spread(d, spread) * (inv >> 3) >> 5) & spread) + (sv & 0xFFFF);
            else
                out = (((d & masks[0]) * inv >> 8) & masks[0]) + (((d & masks[1]) * inv >> 8) & masks[1]) +
                      (((d & masks[2]) * inv >> 8) & masks[2]) + sv;
            Store(p, wide, out);
            return;
        }
        // A modulation colour.
        const bool scaleOnly = opaque && ca == 255;
        // Destination weight after the colour's alpha: sa=255 and ca=128 give 256-128 = 128.
        const uint32_t w = 256 - sa * ca / 255;
        uint32_t out;
        if (grey && spread)
        {
            // The spread 16-bit pixel is scaled with 5-bit factors (fGrey>>3, w>>3), then shifted
            // back by 5 and folded.
            uint32_t ss = Spread(sv & 0xFFFF, spread) * (fGrey >> 3);
            out = scaleOnly ? Fold((ss >> 5) & spread)
                            : Fold(((ss + Spread(Load(p, false), spread) * (w >> 3)) >> 5) & spread);
        }
        else if (grey && wide)
        {
            if (scaleOnly)
                out = (((sv & 0x00FF00FF) * fGrey >> 8) & 0x00FF00FF) +
                      (((sv & 0x0000FF00) * fGrey >> 8) & 0x0000FF00);
            else
            {
                uint32_t d = Load(p, true);
                out = ((((d & 0x00FF00FF) * w) + (sv & 0x00FF00FF) * fGrey) >> 8 & 0x00FF00FF) +
                      ((((d & 0x0000FF00) * w) + (sv & 0x0000FF00) * fGrey) >> 8 & 0x0000FF00);
            }
        }
        else
        {
            // Generic layout: each channel mask is weighted by its own k[c], the destination by w.
            uint32_t d = scaleOnly ? 0 : Load(p, wide);
            out = 0;
            for (int c = 0; c < 3; ++c)
            {
                uint32_t M = masks[c];
                out += scaleOnly ? ((sv & M) * k[c] >> 8) & M : (((d & M) * w + (sv & M) * k[c]) >> 8) & M;
            }
        }
        Store(p, wide, out);
    };

    for (int j = 0; j < s.mHeight; ++j)
    {
        const int sy = s.mY + j;
        uint8_t* row = PixelAt(mLockDesc, x, y + j);
        // Mirrored, column i is written at s.mWidth-1-i counting from the clipped left edge x.
        auto dest = [&](int i) { return row + size_t(mirror ? s.mWidth - 1 - i : i) * size_t(step); };
        // The register-wide row path only takes unmirrored 32-bit rows from ARGB words in white or
        // grey.
        if (n.argb && wide && !mirror && (white || grey))
        {
            BlendRowArgb32(n.argb + size_t(sy) * size_t(n.width) + size_t(s.mX), row, s.mWidth, white, ca,
                           fGrey, blend);
            continue;
        }
        if (n.argb)
        {
            // Straight from the ARGB words: transparent pixels are skipped, opaque ones are their
            // own native words, the others premultiplied here.
            const uint32_t* words = n.argb + size_t(sy) * size_t(n.width) + size_t(s.mX);
            for (int i = 0; i < s.mWidth; ++i)
            {
                const uint32_t word = words[i], sa = word >> 24;
                if (sa == 0) continue;
                blend(dest(i), sa == 255 ? word : MemoryImage::PremultipliedArgb(word), sa);
            }
            continue;
        }
        const uint8_t* runs = rl + size_t(sy) * size_t(src->width) + size_t(s.mX);
        int i = 0;
        while (i < s.mWidth)
        {
            // Each run byte gives the length of a run starting at that column; clamping to at
            // least 1 keeps a zero byte from stalling the loop, and to the row's rest keeps it
            // inside the clip.
            const int run = std::clamp<int>(runs[i], 1, s.mWidth - i);
            // A run whose first pixel has alpha 0 is skipped whole.
            if ((n.At(s.mX + i, sy) >> 24) == 0)
            {
                i += run;
                continue;
            }
            for (int e = i + run; i < e; ++i)
            {
                const uint32_t sv = n.At(s.mX + i, sy);
                blend(dest(i), sv, sv >> 24);
            }
        }
    }
    UnlockSurface();
    return true;
}

bool DDImage::VolatileBlt(MemoryImage* src, int x, int y, const Rect& srcRectIn)
{
    // Unlike LockForBlit, only a failed lock returns false; unusable formats, missing bits and
    // empty clips unlock and report success.
    if (!LockForDrawing(false)) return false;
    const platform::PixelFormat& f = mLockDesc.format;
    Rect s = srcRectIn;
    // A palettized source is read through colorTable by its colour indices.
    const uint32_t* words = src->IsPalettized() ? nullptr : src->GetBits();
    if ((f.bitCount != 16 && f.bitCount != 32) || (!words && !src->IsPalettized()) ||
        !ClipBlit(mLockDesc.width, mLockDesc.height, src, false, x, y, s))
    {
        UnlockSurface();
        return true;
    }
    const bool wide = f.bitCount == 32;
    // Standard means red sits above green and green above blue in the pixel's bits.
    const bool standard = f.blueMask < f.greenMask && f.greenMask < f.redMask;
    const uint32_t spread = SpreadMaskOf(f);
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    for (int j = 0; j < s.mHeight; ++j)
    {
        uint8_t* row = PixelAt(mLockDesc, x, y + j);
        for (int i = 0; i < s.mWidth; ++i)
        {
            size_t index = size_t(s.mY + j) * size_t(src->width) + size_t(s.mX + i);
            uint32_t argb = words ? words[index] : src->colorTable[src->colorIndices[index]];
            uint32_t a = argb >> 24;
            uint8_t* p = row + size_t(i) * (wide ? 4 : 2);
            uint32_t d = Load(p, wide), out;
            const uint32_t channel[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
            // The straight ARGB channels are packed into the spread 565 or 555 layout, then
            // blended as dest + (src - dest)*a/32 with the top five alpha bits (argb>>27, 0..31).
            if (!wide && standard && spread)
            {
                uint32_t packed =
                    spread == kSpread565
                        ? ((argb & 0xFC00) << 11) + ((argb >> 3) & 0x1F) + ((argb >> 8) & 0xF800)
                        : ((argb >> 3) & 0x1F) + ((argb >> 9) & 0x7C00) + ((argb & 0xF800) << 10);
                uint32_t sd = Spread(d, spread);
                out = Fold(((((packed - sd) * (argb >> 27)) >> 5) + sd) & spread);
            }
            else if (!wide)
            {
                // Other 16-bit layouts: per channel, the destination is weighted by 256-a and the
                // source channel by a, with M>>1 added before the shift.
                out = 0;
                for (int c = 0; c < 3; ++c)
                {
                    uint32_t M = masks[c];
                    out += (((d & M) * (256 - a) + ((channel[c] * a * M) >> 8) + (M >> 1)) >> 8) & M;
                }
            }
            else if (standard)
            {
                // Straight (not premultiplied) mix, dest + (src-dest)*a/256: a=128, src 255, dest
                // 55 gives 55 + 100 = 155.
                out =
                    (((((argb & 0x00FF00FF) - (d & 0x00FF00FF)) * a >> 8) + (d & 0x00FF00FF)) & 0x00FF00FF) |
                    (((((argb & 0x0000FF00) - (d & 0x0000FF00)) * a >> 8) + (d & 0x0000FF00)) & 0x0000FF00);
            }
            else
            {
                out = 0;
                for (int c = 0; c < 3; ++c)
                {
                    uint32_t M = masks[c];
                    out += (((d & M) * (256 - a) + ((channel[c] * a) >> 8) * M + (M >> 1)) >> 8) & M;
                }
            }
            Store(p, wide, out);
        }
    }
    UnlockSurface();
    return true;
}

// ---------------------------------------------------------------- additive blits

bool DDImage::AdditiveBlt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    // Additive blits have no copy or volatile path; every source goes through AddBlt.
    MemoryImage* src = BlitSource(srcImage);
    if (!src) return false;
    return AddBlt(src, x, y, srcRect, color, false);
}

bool DDImage::AdditiveBltMirror(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = BlitSource(srcImage);
    if (!src) return false;
    return AddBlt(src, x, y, srcRect, color, true);
}

bool DDImage::AddBlt(MemoryImage* src, int x, int y, const Rect& srcRectIn, const Color& color, bool mirror)
{
    Rect s = srcRectIn;
    BlitLock lock = LockForBlit(src, mirror, x, y, s);
    if (lock != BlitLock::Locked) return lock == BlitLock::Nothing;
    const platform::PixelFormat& f = mLockDesc.format;
    // Committed after the lock, so a source that cannot be drawn is not committed.
    src->CommitBits();
    NativeSource n = NativeSource::Of(src, mDDInterface);
    // Runs of black and of other native words: cached only for a source read through them.
    const uint8_t* rl = n.argb ? nullptr : src->GetRLAdditiveData(mDDInterface);
    const DDInterface& d = *mDDInterface;
    struct Channel
    {
        AddChannel add;
        uint32_t k; // the colour's weight of the channel
    };
    const bool white = color.IsWhite();
    const uint32_t ca = Byte(color.mAlpha);
    const AddChannels added = d.AddChannelsOf(f);
    // Each channel's weight k is premultiplied by the colour's alpha, as in BlendBlt.
    const Channel channels[3] = {{added.red, Byte(color.mRed) * ca / 255},
                                 {added.green, Byte(color.mGreen) * ca / 255},
                                 {added.blue, Byte(color.mBlue) * ca / 255}};
    const bool wide = f.bitCount == 32;
    const int step = wide ? 4 : 2;
    // One source pixel sv (native, not black) added onto p.
    auto add = [&](uint8_t* p, uint32_t sv)
    {
        uint32_t dv = Load(p, wide), out = 0;
        for (const Channel& c : channels)
        {
            const platform::PixelChannel& field = c.add.field;
            // White sums the destination's and source's raw fields and shifts the sum down to an
            // index; a colour scales the source field by k/256 before adding the destination
            // field. The index goes through c.add.Saturated, whose bits are OR'd into out.
            size_t index = white ? size_t(((dv & field.mask) + (sv & field.mask)) >> field.shift)
                                 : size_t((field.Field(sv) * c.k >> 8) + field.Field(dv));
            out |= c.add.Saturated(index);
        }
        Store(p, wide, out);
    };
    for (int j = 0; j < s.mHeight; ++j)
    {
        const int sy = s.mY + j;
        uint8_t* row = PixelAt(mLockDesc, x, y + j);
        auto dest = [&](int i) { return row + size_t(mirror ? s.mWidth - 1 - i : i) * size_t(step); };
        if (n.argb)
        {
            // Straight from the ARGB words, premultiplied here; black adds nothing.
            const uint32_t* words = n.argb + size_t(sy) * size_t(n.width) + size_t(s.mX);
            for (int i = 0; i < s.mWidth; ++i)
            {
                const uint32_t sv = MemoryImage::PremultipliedArgb(words[i]);
                // Black adds nothing, so only pixels with some colour are written.
                if ((sv & 0xFFFFFF) != 0) add(dest(i), sv);
            }
            continue;
        }
        const uint8_t* runs = rl + size_t(sy) * size_t(src->width) + size_t(s.mX);
        int i = 0;
        while (i < s.mWidth)
        {
            const int run = std::clamp<int>(runs[i], 1, s.mWidth - i);
            // A run beginning with a black pixel is skipped whole.
            if ((n.At(s.mX + i, sy) & 0xFFFFFF) == 0)
            {
                i += run;
                continue;
            }
            for (int e = i + run; i < e; ++i)
                add(dest(i), n.At(s.mX + i, sy));
        }
    }
    UnlockSurface();
    return true;
}

} // namespace Kavo
