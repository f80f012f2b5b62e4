// The surface road's stretched blits: by the display's blitter for a surface source, by
// nearest pixels in 16.16 fixed point, or filtered through a temporary software image.
#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "display/NativeSource.h"
#include "display/StraightOverRows.h"
#include "display/SurfacePixels.h"
#include "graphics/BlitGeometry.h"
#include "platform/display/DisplaySurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kavo
{

using namespace SurfacePixels;

// Draws a part of a source image scaled onto this display image, plain or mirrored. StretchBlt and
// StretchBltMirror first hand the work to the 3D interface when this image draws through 3D. Next
// they fall back to the MemoryImage stretch when the surface does not hold the true picture.
// Otherwise they cut the rectangles to the clip and pick a road. Smooth stretches go to
// SmoothStretch, which runs the software filter in a temporary image. Fast stretches try the
// surface blitter, then StretchLoops, which steps over the locked surface in 16.16 fixed point. A
// stretch written to the surface ends with DiscardMemoryCopies; when the surface cannot be locked,
// the memory stretch runs if CanDrawInMemory allows it.
void DDImage::StretchBlt(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                         const Color& color, int drawMode, bool fastStretch)
{
    // A null source draws nothing. Any other source is marked drawn before the routing decides
    // whether anything is drawn at all.
    if (!srcImage) return;
    srcImage->MarkDrawn();
    // Both casts are kept: ddSrc only opens the blitter road, while every other road needs src, so
    // a source that is not a MemoryImage draws nothing on any road.
    DDImage* ddSrc = dynamic_cast<DDImage*>(srcImage);
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    CommitBits();
    // The 3D road returns whether or not it drew, and passes false for the mirror flag.
    if (DrawsThrough3D())
    {
        if (src)
            mDDInterface->mD3DInterface->StretchBlt(src, destRect, srcRect, clip, color, drawMode,
                                                    fastStretch, false);
        return;
    }
    if (!src) return;
    Rect dest;
    RectD part;
    // The clip is first cut to this image's bounds. CalcStretchBltRects then gives dest, the drawn
    // rectangle, and part, the matching source rectangle in fractional pixels; false means nothing
    // is visible.
    if (!CalcStretchBltRects(destRect, ClipRect(clip, width, height), srcRect, dest, part)) return;
    if (dest.mWidth <= 0 || dest.mHeight <= 0) return;

    if (!fastStretch)
    {
        // The software stretch is given the uncut rectangles and the clip, and does its own
        // cutting.
        if (!IsPlain() || !mDDInterface)
        {
            MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, false);
            return;
        }
        SmoothStretch(src, dest, part, color, drawMode);
        return;
    }

    // Routed like the plain blits: the surface only when it holds the true picture.
    if (!IsPlain() || !mDDInterface)
    {
        MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, true);
        return;
    }
    // By the display's blitter: a surface source without alpha, unmodulated, normal, drawn whole
    // (cut by a clip, it would pick other source pixels than the whole stretch); it needs a
    // surface to draw on.
    if (ddSrc && color.IsWhite() && drawMode == DRAWMODE_NORMAL && !ddSrc->hasAlpha && ddSrc->GetSurface() &&
        GetSurface() && dest == destRect)
    {
        // SurfaceRect holds left, top, right and bottom: dest {10, 20, 30 wide, 40 high} becomes
        // {10, 20, 40, 60}.
        platform::SurfaceRect to{dest.mX, dest.mY, dest.mX + dest.mWidth, dest.mY + dest.mHeight};
        // The fractional source rectangle is truncated to whole pixels, then its right and bottom
        // edges are held within the source surface.
        platform::SurfaceRect from{int(part.x), int(part.y), int(part.x + part.width),
                                   int(part.y + part.height)};
        from.right = std::min(from.right, ddSrc->mSurface->Width());
        from.bottom = std::min(from.bottom, ddSrc->mSurface->Height());
        // A surface that is held locked is unlocked around the blit and locked again with the same
        // description. If it cannot be locked again, the lock depth drops to zero and the function
        // returns without DiscardMemoryCopies.
        if (mLockDepth > 0) mSurface->Unlock();
        mSurface->Blt(&to, ddSrc->mSurface.get(), &from,
                      platform::kBltWait | (ddSrc->hasTrans ? platform::kBltKeySrc : 0));
        if (mLockDepth > 0 && mSurface->Lock(mLockDesc, platform::kLockWait) < 0)
        {
            mLockDepth = 0;
            return;
        }
        DiscardMemoryCopies();
        return;
    }
    // StretchLoops returns false only when the surface could not be drawn on; that alone leads to
    // the memory stretch.
    if (StretchLoops(src, dest, destRect, srcRect, color, drawMode, false))
        DiscardMemoryCopies();
    else if (CanDrawInMemory())
        MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, true);
}

void DDImage::SmoothStretch(MemoryImage* src, const Rect& dest, const RectD& part, const Color& color,
                            int drawMode)
{
    // The fractional source rectangle is packed as x, y, width and height, the form SlowStretchBlt
    // takes.
    const double parts[4] = {part.x, part.y, part.width, part.height};
    // whole is the temporary image's own area, which is dest's size at the origin.
    const Rect whole(0, 0, dest.mWidth, dest.mHeight);
    MemoryImage temp(app);
    temp.Create(dest.mWidth, dest.mHeight);
    // Unmodulated normal drawing copies the surface pixels under dest into the temporary image,
    // filters the source over them, and writes the result back.
    if (color.IsWhite() && drawMode == DRAWMODE_NORMAL)
    {
        // The filtered stretch is drawn over the surface's own pixels, read out and written
        // back: the pixels the software image's stretch makes.
        if (mNeverLock) return; // only surface-to-surface blits reach such an image
        // When the surface cannot be locked, the filtered stretch is drawn into this image's
        // memory copy instead, if that is allowed.
        if (!LockSurface())
        {
            if (CanDrawInMemory()) SlowStretchBlt(src, dest, parts);
            return;
        }
        const platform::PixelFormat& f = mLockDesc.format;
        // For any other bit depth nothing is drawn, but the surface is still unlocked and
        // DiscardMemoryCopies still runs.
        if (f.bitCount == 16 || f.bitCount == 32)
        {
            const bool wide = f.bitCount == 32;
            const SurfacePixels::RgbReader rgb(f);
            uint32_t* words = temp.GetBits();
            for (int y = 0; y < dest.mHeight; ++y)
                for (int x = 0; x < dest.mWidth; ++x)
                    words[size_t(y) * size_t(dest.mWidth) + size_t(x)] =
                        0xFF000000u | rgb(Load(PixelAt(mLockDesc, dest.mX + x, dest.mY + y), wide));
            temp.BitsChanged();
            temp.CommitBits();
            temp.SlowStretchBlt(src, whole, parts);
            words = temp.GetBits();
            // Each filtered ARGB word is converted back to the surface's pixel layout and stored
            // at the same place it was read from.
            for (int y = 0; y < dest.mHeight; ++y)
                for (int x = 0; x < dest.mWidth; ++x)
                    Store(PixelAt(mLockDesc, dest.mX + x, dest.mY + y), wide,
                          ArgbToSurface(words[size_t(y) * size_t(dest.mWidth) + size_t(x)]));
        }
        UnlockSurface();
        DiscardMemoryCopies();
        return;
    }
    // A colour or another draw mode: the filtered stretch on its own, blitted with them. The
    // stretch leaves its colours multiplied by its alpha; they are taken back to straight
    // colours, so that the blit weighs them by the alpha once.
    temp.SlowStretchBlt(src, whole, parts);
    uint32_t* words = temp.GetBits();
    for (size_t i = 0, n = size_t(dest.mWidth) * size_t(dest.mHeight); i < n; ++i)
    {
        const uint32_t p = words[i], a = p >> 24;
        // Alpha 0 has no colour to recover, and alpha 255 is already straight.
        if (a == 0 || a == 255) continue;
        auto straight = [&](int shift)
        { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 256 + a / 2) / a) << shift; };
        words[i] = (p & 0xFF000000u) | straight(16) | straight(8) | straight(0);
    }
    temp.BitsChanged();
    // The straightened image is blitted at dest's corner with the caller's colour and draw mode.
    Blt(&temp, dest.mX, dest.mY, whole, color, drawMode);
}

void DDImage::StretchBltMirror(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch)
{
    // Routed like StretchBlt, except that there is no smooth road: fastStretch only matters to the
    // 3D and memory stretches, and the surface road always uses StretchLoops mirrored.
    if (!srcImage) return;
    srcImage->MarkDrawn();
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    CommitBits();
    if (DrawsThrough3D())
    {
        if (src)
            mDDInterface->mD3DInterface->StretchBlt(src, destRect, srcRect, clip, color, drawMode,
                                                    fastStretch, true);
        return;
    }
    if (!src) return;
    // Routed like the plain blits: the surface only when it holds the true picture.
    if (!IsPlain() || !mDDInterface)
    {
        MemoryImage::StretchBltMirror(src, destRect, srcRect, clip, color, drawMode, fastStretch);
        return;
    }
    Rect dest;
    RectD part;
    // The mirrored rectangle calculation turns the clipped part of the stretch into dest and part;
    // only dest is used below.
    if (!CalcStretchBltMirrorRects(destRect, ClipRect(clip, width, height), srcRect, dest, part)) return;
    if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
    if (StretchLoops(src, dest, destRect, srcRect, color, drawMode, true))
        DiscardMemoryCopies();
    else if (CanDrawInMemory())
        MemoryImage::StretchBltMirror(src, destRect, srcRect, clip, color, drawMode, fastStretch);
}

// Returns true when the stretch was drawn or had nothing to draw, and false when the surface could
// not be used, so that the caller can fall back to memory.
bool DDImage::StretchLoops(MemoryImage* src, const Rect& dest, const Rect& wholeDest, const Rect& srcRect,
                           const Color& color, int drawMode, bool mirror)
{
    src->CommitBits();
    // An empty source counts as done, with nothing drawn.
    if (src->width <= 0 || src->height <= 0) return true;
    if (!GetSurface() || !LockSurface()) return false;
    const platform::PixelFormat& f = mLockDesc.format;
    Rect d = ClipRect(dest, mLockDesc.width, mLockDesc.height);
    // If dest runs past the locked surface, false is returned. If dest fits but the bit depth is
    // not 16 or 32 bits, or there is no interface, true is returned with nothing drawn.
    if ((f.bitCount != 16 && f.bitCount != 32) || d != dest || !mDDInterface)
    {
        UnlockSurface();
        return d == dest;
    }
    const bool wide = f.bitCount == 32;
    const NativeSource native = NativeSource::Of(src, mDDInterface);
    // Stepped from the whole stretch's first pixel (its last, mirrored): a pixel picks the same
    // source pixel however a clip cuts the stretch.
    const int64_t du = int64_t(double(srcRect.mWidth) * 65536.0 / wholeDest.mWidth);
    const int64_t dv = int64_t(double(srcRect.mHeight) * 65536.0 / wholeDest.mHeight);
    // firstColumn is how far the first drawn column lies into the whole stretch. Mirrored, it is
    // counted from the right edge: with the whole stretch at x 0, width 200, and dest at x 50,
    // width 100, the distance is 200 - 150 = 50.
    const int64_t firstColumn =
        mirror ? int64_t(wholeDest.mX) + wholeDest.mWidth - (int64_t(dest.mX) + dest.mWidth)
               : int64_t(dest.mX) - wholeDest.mX;
    const int64_t uStart = int64_t(double(srcRect.mX) * 65536.0) + firstColumn * du;
    const int64_t vStart = int64_t(double(srcRect.mY) * 65536.0) + (int64_t(dest.mY) - wholeDest.mY) * dv;
    const bool white = color.IsWhite();
    // The tint channels are each multiplied by the tint's alpha, so each stays within 0 to 255.
    const uint32_t ca = uint32_t(std::clamp(color.mAlpha, 0, 255));
    const uint32_t k[3] = {uint32_t(std::clamp(color.mRed, 0, 255)) * ca / 255,
                           uint32_t(std::clamp(color.mGreen, 0, 255)) * ca / 255,
                           uint32_t(std::clamp(color.mBlue, 0, 255)) * ca / 255};
    // The additive draw mode takes per-channel saturating tables from the interface for this pixel
    // format.
    const SurfacePixels::AddChannels added = mDDInterface->AddChannelsOf(f);
    const SurfacePixels::AddChannel channels[3] = {added.red, added.green, added.blue};
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    // step is the byte distance between neighbouring pixels, 4 for 32-bit surfaces and 2 for
    // 16-bit ones.
    const int step = wide ? 4 : 2;
    // The fast loop serves only unmodulated, normal, unmirrored drawing onto 32-bit surfaces from
    // a source without indices.
    if (drawMode == DRAWMODE_NORMAL && white && wide && !mirror && !native.indices)
    {
        // The loop below with its choices made once, and each column's source column found once.
        thread_local std::vector<uint32_t> columns, gathered;
        columns.resize(size_t(dest.mWidth));
        if (native.argb) gathered.resize(size_t(dest.mWidth));
        int gatheredRow = -1; // the source row gathered last (rows stretched taller repeat it)
        int64_t u = uStart;
        for (int col = 0; col < dest.mWidth; ++col, u += du)
            columns[size_t(col)] = uint32_t(std::clamp<int64_t>(u >> 16, 0, src->width - 1));
        for (int row = 0; row < dest.mHeight; ++row)
        {
            int64_t v = vStart + row * dv;
            // The same clamp holds the source row to the source's last row.
            int srcRow = int(std::clamp<int64_t>(v >> 16, 0, src->height - 1));
            const size_t first = size_t(srcRow) * size_t(src->width);
            const uint32_t* argb = native.argb ? native.argb + first : nullptr;
            const uint32_t* words = native.argb ? nullptr : native.native + first;
            uint8_t* p = PixelAt(mLockDesc, dest.mX, dest.mY + row);
            int col = 0;
            if (argb)
            {
                // The row's source pixels gathered, then drawn several at a time as a blit draws them.
                if (srcRow != gatheredRow)
                    for (int i = 0; i < dest.mWidth; ++i)
                        gathered[size_t(i)] = argb[columns[size_t(i)]];
                gatheredRow = srcRow;
                // Row returns how many columns it drew; the per-pixel loop below draws whatever
                // columns are left.
                col = StraightOverRows::Row(gathered.data(), reinterpret_cast<uint32_t*>(p), dest.mWidth,
                                            true, 255, 255);
                p += size_t(col) * 4;
            }
            for (; col < dest.mWidth; ++col, p += 4)
            {
                const uint32_t at = columns[size_t(col)];
                // s is premultiplied, so a fully transparent pixel leaves the destination
                // untouched.
                const uint32_t s = argb ? MemoryImage::PremultipliedArgb(argb[at]) : words[at],
                               alpha = s >> 24;
                if (alpha == 0) continue;
                const uint32_t dvv = Load(p, true), inv = 256 - alpha;
                uint32_t out = s;
                for (int c = 0; c < 3; ++c)
                    out += (((dvv & masks[c]) * inv) >> 8) & masks[c];
                Store(p, true, out);
            }
        }
        UnlockSurface();
        return true;
    }
    for (int row = 0; row < dest.mHeight; ++row)
    {
        int64_t v = vStart + row * dv;
        int srcRow = int(std::clamp<int64_t>(v >> 16, 0, src->height - 1));
        // Mirrored rows start at dest's rightmost pixel and walk left by step bytes.
        uint8_t* p = PixelAt(mLockDesc, mirror ? dest.mX + dest.mWidth - 1 : dest.mX, dest.mY + row);
        int64_t u = uStart;
        for (int col = 0; col < dest.mWidth; ++col, u += du, p += mirror ? -step : step)
        {
            int srcCol = int(std::clamp<int64_t>(u >> 16, 0, src->width - 1));
            uint32_t s = native.At(srcCol, srcRow);
            uint32_t out;
            if (drawMode == DRAWMODE_NORMAL)
            {
                uint32_t alpha = s >> 24;
                if (white)
                {
                    if (alpha == 0) continue;
                    uint32_t dvv = Load(p, wide), inv = 256 - alpha;
                    out = s;
                    for (int c = 0; c < 3; ++c)
                        out += (((dvv & masks[c]) * inv) >> 8) & masks[c];
                }
                else
                {
                    // With a tint, the pixel's alpha is scaled by the tint's alpha: source alpha
                    // 255 under tint alpha 128 gives 128. Each source channel is then weighted by
                    // the premultiplied tint channel and added to the destination weighted by the
                    // rest.
                    uint32_t a2 = alpha * ca / 255;
                    if (a2 == 0) continue;
                    uint32_t dvv = Load(p, wide), inv = 256 - a2;
                    out = 0;
                    for (int c = 0; c < 3; ++c)
                        out |= (((s & masks[c]) * k[c] + (dvv & masks[c]) * inv) >> 8) & masks[c];
                }
            }
            else
            {
                // Additive drawing skips only a source pixel that is all zero.
                if (s == 0) continue;
                uint32_t dvv = Load(p, wide);
                out = 0;
                for (int c = 0; c < 3; ++c)
                {
                    const platform::PixelChannel& field = channels[c].field;
                    // The index is the sum of a source and a destination channel value, the source
                    // one tinted when the colour is not white; Saturated turns that sum into the
                    // channel's stored value.
                    size_t index = white ? size_t(((dvv & field.mask) + (s & field.mask)) >> field.shift)
                                         : size_t(((field.Field(s) * k[c]) >> 8) + field.Field(dvv));
                    out |= channels[c].Saturated(index);
                }
            }
            Store(p, wide, out);
        }
    }
    UnlockSurface();
    return true;
}

} // namespace Kavo
