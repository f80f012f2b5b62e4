// The display image: construction, its surface, read-back and the routing of the simple slots.
#include "display/DDImage.h"

#include "base/AutoCrit.h"
#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "display/SurfacePixels.h"
#include "graphics/ImageRegistry.h"
#include "platform/display/DisplaySurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Kavo
{

namespace
{

// Uses the host's image registry when the display, its host and that registry all exist, and
// otherwise the global registry from ImageRegistry::Get(), so an image made without a display
// still has a registry.
ImageRegistry* RegistryOf(DDInterface* display)
{
    ImageRegistry* registry = display && display->mHost ? display->mHost->GetImageRegistry() : nullptr;
    return registry ? registry : ImageRegistry::Get();
}

// A double as an int, truncated toward zero, held within a range that later sums cannot leave
// (the width from one end to the other, plus one).
int SafeTrunc(double v)
{
    // The clamp bound is 2^29, so even the widest span in DrawLine, b - a + 1 = 2^30 + 1, stays
    // inside int. The int conversion then truncates: 3.7 gives 3, -3.7 gives -3, 1e12 gives
    // 536870912.
    return int(std::clamp(v, -536870912.0, 536870912.0));
}

} // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(RegistryOf(display)), mDDInterface(display)
{
    // A null display is allowed; the image then never registers and never gets a surface.
    if (mDDInterface) mDDInterface->AddImage(this);
}

DDImage::~DDImage()
{
    // One Unlock is enough at any depth, because LockSurface locks the surface only when the depth
    // goes from 0 to 1.
    if (mSurface && mLockDepth > 0) mSurface->Unlock();
    mSurface.reset();
    if (mDDInterface)
    {
        // Its textures go with it, whatever registry it was made with.
        mDDInterface->RemoveImageTextures(this);
        mDDInterface->RemoveImage(this);
    }
}

// ---------------------------------------------------------------- queries

bool DDImage::DrawsThrough3D() const
{
    // True only when the display is in 3D mode and this image's surface is the display's draw
    // surface. Drawing then goes to the D3D interface, and the surface is never locked directly.
    return mDDInterface && mDDInterface->mIs3D && mSurface && mSurface == mDDInterface->mDrawSurface;
}

bool DDImage::ImageDrawsThrough3D(Image* image)
{
    // Images that are not DDImage fail the cast and count as not drawing through 3D.
    DDImage* dd = dynamic_cast<DDImage*>(image);
    return dd && dd->DrawsThrough3D();
}

bool DDImage::IsPlain() const
{
    // Surface drawing is used only for images with no alpha, no transparency and a display that is
    // not 3D, so the surface holds every pixel exactly.
    return !hasAlpha && !hasTrans && !(mDDInterface && mDDInterface->mIs3D);
}

bool DDImage::IsCursorArea() const
{
    return mDDInterface &&
           (this == mDDInterface->mOldCursorAreaImage || this == mDDInterface->mNewCursorAreaImage);
}

bool DDImage::CanDrawInMemory() const
{
    // FinishSurfaceDraw uses this to tell whether the memory path has pixels to draw into.
    return bits || IsPalettized() || !mSurface;
}

// ---------------------------------------------------------------- the surface

platform::DisplaySurface* DDImage::GetSurface()
{
    // Created lazily; this still returns null when CreateSurface fails.
    if (!mSurface) CreateSurface();
    return mSurface.get();
}

bool DDImage::CreateSurface()
{
    if (mSurface) return true;
    // A missing display or an empty size means no surface, and nothing is committed.
    if (!mDDInterface || width <= 0 || height <= 0) return false;
    CommitBits();
    // Images with alpha are kept in memory only; they are committed first, but no surface is made
    // for them.
    if (hasAlpha) return false;
    // Remembered so that ReInit and PurgeBits can build the surface again later.
    mWantSurface = true;
    // mSurface is still null here, so this builds the 32-bit copy through MemoryImage, which the
    // pixel copy below reads.
    if (IsPalettized()) GetBits();

    platform::SurfaceDesc desc;
    desc.width = width;
    desc.height = height;
    desc.memory = mInVideoMemory ? platform::SurfaceMemory::Video : platform::SurfaceMemory::System;
    // The display's critical section stays held until the function returns, including during the
    // pixel copy.
    AutoCrit lock(mDDInterface->mCritSect);
    std::shared_ptr<platform::DisplaySurface> surface;
    if (mDDInterface->CreateSurface(desc, surface) < 0 || !surface) return false;
    mSurface = surface;
    // If the lock fails, the new surface is dropped so that the next call tries again from the
    // start.
    if (!LockSurface())
    {
        mSurface.reset();
        return false;
    }

    const platform::PixelFormat& f = mLockDesc.format;
    const bool wide = f.bitCount == 32;
    auto convert = [&](uint32_t argb) { return ArgbToSurface(argb); };
    const uint32_t* words = bits.get();
    // Only 16- and 32-bit formats are filled. With any other format, or with no bits, the surface
    // keeps whatever it was created with, and true is still returned.
    if (mLockDesc.bits && words && (f.bitCount == 16 || f.bitCount == 32))
    {
        size_t count = size_t(width) * size_t(height);
        if (!hasTrans)
        {
            StoreBits();
        }
        else
        {
            // The key is the first see-through pixel's value, unless a visible pixel has that
            // value too: then a value no visible pixel has. Values are compared as the surface
            // holds them, so that a key never stands for a visible colour of any layout.
            const uint32_t valueMask = wide ? 0xFFFFFFu : 0xFFFFu;
            uint32_t key = 0;
            // Any alpha below 255 counts as see-through here, not only alpha 0.
            for (size_t i = 0; i < count; ++i)
                if ((words[i] >> 24) < 255)
                {
                    key = convert(words[i]) & valueMask;
                    break;
                }
            bool collides = false;
            for (size_t i = 0; i < count && !collides; ++i)
                collides = (words[i] >> 24) == 255 && (convert(words[i]) & valueMask) == key;
            if (collides)
            {
                // One bit for each possible value: 0xFFFF / 64 + 1 = 1024 words for 16-bit, and
                // 0xFFFFFF / 64 + 1 = 262144 words (2 MiB) for 32-bit.
                std::vector<uint64_t> used(size_t(valueMask / 64 + 1), 0);
                // Every pixel with nonzero alpha is marked, so the chosen key also differs from
                // partly transparent pixels. If every value is used, the key stays the first
                // see-through value.
                for (size_t i = 0; i < count; ++i)
                    if (words[i] >> 24)
                    {
                        uint32_t v = convert(words[i]) & valueMask;
                        used[v / 64] |= uint64_t(1) << (v % 64);
                    }
                for (uint32_t v = 0; v <= valueMask; ++v)
                    if (!(used[v / 64] & (uint64_t(1) << (v % 64))))
                    {
                        key = v;
                        break;
                    }
            }
            // Only fully opaque pixels keep their colour. Partly transparent pixels become the
            // key, so the surface shows them as fully see-through.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    uint32_t p = words[size_t(y) * size_t(width) + size_t(x)];
                    SurfacePixels::Store(SurfacePixels::PixelAt(mLockDesc, x, y), wide,
                                         (p >> 24) == 255 ? convert(p) : key);
                }
            // The surface is told which value to skip when it is drawn.
            mSurface->SetColorKey(key);
        }
    }
    // Balances the LockSurface call above.
    UnlockSurface();
    return true;
}

// Requires a display and a lock whose format is set. Each channel's top bits are moved to the low
// end, then shifted into place and masked. For red with 5 bits, shift 11 and mask 0xF800,
// 0xFFFF0000 >> 19 = 0x1FFF, << 11 = 0xFFF800, & 0xF800 = 0xF800. When a channel has more bits
// than its top position, it is shifted left instead.
uint32_t DDImage::ArgbToSurface(uint32_t argb) const
{
    const DDInterface& d = *mDDInterface;
    const platform::PixelFormat& f = mLockDesc.format;
    auto channel = [&](int top, int bits, int shift, uint32_t mask)
    {
        int down = top - bits;
        uint32_t v = down >= 0 ? argb >> down : argb << -down;
        return (v << shift) & mask;
    };
    return channel(24, d.redBits, d.redShift, f.redMask) |
           channel(16, d.greenBits, d.greenShift, f.greenMask) |
           channel(8, d.blueBits, d.blueShift, f.blueMask);
}

// The caller must hold a lock. Only the overlap of the image and the locked size is written.
// Source rows step by the image width, and the lock's layout decides where each pixel lands.
void DDImage::StoreBits()
{
    const platform::PixelFormat& f = mLockDesc.format;
    if (!bits || !mLockDesc.bits || (f.bitCount != 16 && f.bitCount != 32)) return;
    const int w = std::min(width, mLockDesc.width), h = std::min(height, mLockDesc.height);
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* in = bits.get() + size_t(y) * size_t(width);
        for (int x = 0; x < w; ++x)
            SurfacePixels::Store(SurfacePixels::PixelAt(mLockDesc, x, y), f.bitCount == 32,
                                 ArgbToSurface(in[x]));
    }
}

void DDImage::DeleteDDSurface()
{
    if (!mSurface) return;
    // When no other copy of the picture exists, it is read back from the surface first, so
    // dropping the surface does not lose it.
    if (!IsPalettized() && !bits && !d3dData) GetBits();
    if (mLockDepth > 0)
    {
        mSurface->Unlock();
        mLockDepth = 0;
    }
    mSurface.reset();
}

// Called after a draw onto the surface, because these memory copies no longer match the picture.
void DDImage::DiscardMemoryCopies()
{
    bits.reset();
    nativeAlphaData.reset();
    rlAdditiveData.reset();
    rlAlphaData.reset();
    colorTable.reset();
    colorIndices.reset();
}

bool DDImage::LockSurface()
{
    // The 3D draw target is never locked; callers must then use the D3D path.
    if (DrawsThrough3D()) return false;
    if (mLockDepth == 0)
    {
        platform::DisplaySurface* surface = GetSurface();
        if (!surface) return false;
        // Cleared before each real lock, so no field from an earlier lock survives.
        mLockDesc = platform::SurfaceLock();
        // kLockWait is passed, and a negative result counts as failure, leaving the depth
        // unchanged.
        if (surface->Lock(mLockDesc, platform::kLockWait) < 0) return false;
    }
    ++mLockDepth;
    return true;
}

bool DDImage::UnlockSurface()
{
    // Returns false when there is no matching lock to release, so unbalanced calls cannot push the
    // depth below zero.
    if (DrawsThrough3D() || mLockDepth <= 0) return false;
    if (--mLockDepth == 0 && mSurface) mSurface->Unlock();
    return true;
}

void DDImage::SetSurface(std::shared_ptr<platform::DisplaySurface> surface)
{
    // An adopted surface makes PurgeBits, DeleteExtraBuffers and DeleteNativeData do nothing.
    // BitsChanged then writes into the surface instead of dropping it.
    mSurfaceAdopted = true;
    mSurface = std::move(surface);
    mLockDepth = 0;
    if (mSurface)
    {
        // The image takes its size from the adopted surface.
        width = mSurface->Width();
        height = mSurface->Height();
    }
    mNeverLock = false;
}

void DDImage::SetVideoMemory(bool inVideoMemory)
{
    if (inVideoMemory == mInVideoMemory) return;
    mInVideoMemory = inVideoMemory;
    // The pixels are read back before the surface is dropped. The next CreateSurface picks the new
    // memory kind.
    GetBits();
    DeleteDDSurface();
}

bool DDImage::GenerateDDSurface()
{
    return CreateSurface();
}

// ---------------------------------------------------------------- storage

uint32_t* DDImage::GetBits()
{
    if (bits) return bits.get();
    if (!mSurface) return MemoryImage::GetBits();
    // Returns null when locking is not allowed or fails, and no memory copy is kept.
    if (mNeverLock || !LockSurface()) return nullptr;
    size_t pixels = size_t(width) * size_t(height);
    // One word past the pixels holds kGuardWord.
    AlignedWords words = AllocateAlignedWords(pixels + 1);
    words[pixels] = kGuardWord;
    const platform::PixelFormat& f = mLockDesc.format;
    const bool wide = f.bitCount == 32;
    uint32_t key = 0;
    const bool keyed = mSurface->GetColorKey(key);
    const SurfacePixels::RgbReader rgb(f);
    int w = std::min(width, mLockDesc.width), h = std::min(height, mLockDesc.height);
    // When the surface is smaller than the image, the rest of the copy stays zero, which is
    // transparent black.
    if (w < width || h < height) std::memset(words.get(), 0, pixels * 4);
    for (int y = 0; y < h && mLockDesc.bits; ++y)
    {
        const uint8_t* row = SurfacePixels::PixelAt(mLockDesc, 0, y);
        uint32_t* out = words.get() + size_t(y) * size_t(width);
        for (int x = 0; x < w; ++x)
        {
            // Every format other than 32-bit is read as 2 bytes a pixel, matching the 16/32 split
            // that CreateSurface writes.
            const uint32_t p = SurfacePixels::Load(row + size_t(x) * (wide ? 4 : 2), wide);
            // The key stands for the see-through pixels.
            bool seeThrough =
                keyed && (wide ? (p & 0xFFFFFF) == (key & 0xFFFFFF) : (p & 0xFFFF) == (key & 0xFFFF));
            out[x] = (seeThrough ? 0u : 0xFF000000u) | rgb(p);
        }
    }
    UnlockSurface();
    bits = std::move(words);
    return bits.get();
}

void DDImage::PurgeBits()
{
    // Adopted surfaces are left as they are.
    if (mSurfaceAdopted) return;
    purgeBits = true;
    CommitBits();
    bool threeD = app && app->Is3DAccelerated();
    // With 3D acceleration, the picture is kept in memory and the surface is dropped.
    if (threeD && mSurface)
    {
        GetBits();
        DeleteDDSurface();
        MemoryImage::PurgeBits();
        return;
    }
    // Without 3D, once a surface exists it holds the picture, so the memory copies and the palette
    // are freed.
    if (!threeD && mWantSurface && CreateSurface())
    {
        bits.reset();
        colorIndices.reset();
        colorTable.reset();
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::DeleteExtraBuffers()
{
    if (mSurfaceAdopted) return;
    MemoryImage::DeleteExtraBuffers();
    DeleteDDSurface();
}

void DDImage::DeleteNativeData()
{
    if (mSurfaceAdopted) return;
    MemoryImage::DeleteNativeData();
    DeleteDDSurface();
}

void DDImage::ReInit()
{
    MemoryImage::ReInit();
    // Rebuilds the surface only for images that had one before.
    if (mWantSurface) CreateSurface();
}

void DDImage::BitsChanged()
{
    MemoryImage::BitsChanged();
    // Anything else is the other way round: memory is now the picture, so the surface is unlocked
    // and dropped, and the next CreateSurface rebuilds it from bits.
    if (mSurfaceAdopted && mSurface)
    {
        // The display's surface is the picture: what was drawn into the memory copy goes
        // there, and the surface stays.
        if (bits && LockSurface())
        {
            StoreBits();
            UnlockSurface();
        }
        return;
    }
    if (mSurface && mLockDepth > 0) mSurface->Unlock();
    mLockDepth = 0;
    mSurface.reset();
}

void DDImage::CommitBits()
{
    // While a surface exists, the base commit step is skipped.
    if (mSurface) return;
    MemoryImage::CommitBits();
}

void DDImage::Create(int w, int h)
{
    bits.reset();
    // A palette of the old size would not fit the new one.
    colorTable.reset();
    colorIndices.reset();
    SetSize(w, h);
    // BitsChanged drops any surface of the old size.
    BitsChanged();
}

// ---------------------------------------------------------------- routing

bool DDImage::FinishSurfaceDraw(bool drew, int drawMode)
{
    // Returns true when the caller should stop: the surface was drawn on, there is no memory copy
    // to draw into, or the mode is neither normal nor additive, which the memory path below does
    // not take. A plain image with a surface but no bits returns true even when nothing was drawn.
    if (drew) DiscardMemoryCopies();
    return drew || !CanDrawInMemory() || (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE);
}

bool DDImage::PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                       int tx, int ty)
{
    // Returning false leaves the polygon to the caller when this is not the 3D target.
    if (!DrawsThrough3D()) return false;
    mDDInterface->mD3DInterface->FillPoly(vertices, count, &clip, color, drawMode, tx, ty);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (DrawsThrough3D())
    {
        mDDInterface->mD3DInterface->FillRect(rect, color, drawMode);
        return;
    }
    // The order is the 3D target first, then the surface for plain images, then the memory path.
    CommitBits();
    if (IsPlain())
    {
        bool drew = drawMode == DRAWMODE_NORMAL     ? NormalFillRect(rect, color)
                    : drawMode == DRAWMODE_ADDITIVE ? AdditiveFillRect(rect, color)
                                                    : false;
        if (FinishSurfaceDraw(drew, drawMode)) return;
    }
    MemoryImage::FillRect(rect, color, drawMode);
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    // Non-finite coordinates draw nothing.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (DrawsThrough3D())
    {
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (IsPlain())
    {
        // Axis-aligned lines become one-pixel rectangles. For x1 = 2.7, x2 = 10.2 and y = 5, a = 2
        // and b = 10, which gives Rect(2, 5, 9, 1). A single point is caught here and gives a 1x1
        // rectangle.
        if (y1 == y2)
        {
            int a = SafeTrunc(std::min(x1, x2)), b = SafeTrunc(std::max(x1, x2));
            FillRect(Rect(a, SafeTrunc(y1), b - a + 1, 1), color, drawMode);
            return;
        }
        if (x1 == x2)
        {
            int a = SafeTrunc(std::min(y1, y2)), b = SafeTrunc(std::max(y1, y2));
            FillRect(Rect(SafeTrunc(x1), a, 1, b - a + 1), color, drawMode);
            return;
        }
        CommitBits();
        bool drew = drawMode == DRAWMODE_NORMAL     ? NormalDrawLine(x1, y1, x2, y2, color)
                    : drawMode == DRAWMODE_ADDITIVE ? AdditiveDrawLine(x1, y1, x2, y2, color)
                                                    : false;
        if (FinishSurfaceDraw(drew, drawMode)) return;
    }
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (DrawsThrough3D())
    {
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (IsPlain())
    {
        // Axis-aligned lines are drawn without anti-aliasing, through DrawLine.
        if (y1 == y2 || x1 == x2)
        {
            DrawLine(x1, y1, x2, y2, color, drawMode);
            return;
        }
        CommitBits();
        bool drew = drawMode == DRAWMODE_NORMAL     ? NormalDrawLineAA(x1, y1, x2, y2, color)
                    : drawMode == DRAWMODE_ADDITIVE ? AdditiveDrawLineAA(x1, y1, x2, y2, color)
                                                    : false;
        if (FinishSurfaceDraw(drew, drawMode)) return;
    }
    MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode);
}

void DDImage::Blt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (!srcImage) return;
    srcImage->MarkDrawn();
    CommitBits();
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    if (DrawsThrough3D())
    {
        DDImage* ddSrc = dynamic_cast<DDImage*>(srcImage);
        // A direct surface copy is used only for an opaque DD source with a surface, normal mode,
        // a white colour and no pending transforms. The target size comes from srcRect.
        if (ddSrc && ddSrc->mSurface && drawMode == DRAWMODE_NORMAL && color.IsWhite() && !ddSrc->hasAlpha &&
            mDDInterface->mD3DInterface->TransformListEmpty())
        {
            SurfaceCopy(ddSrc, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect);
            return;
        }
        // Sources that are not memory images are ignored on the 3D path.
        if (src) mDDInterface->mD3DInterface->Blt(src, float(x), float(y), srcRect, color, drawMode, false);
        return;
    }
    if (!src) return;
    // Cursor-area images without alpha or transparency use the surface path even in 3D mode, where
    // IsPlain is false.
    if (IsPlain() || (!hasAlpha && !hasTrans && IsCursorArea()))
    {
        bool drew = drawMode == DRAWMODE_NORMAL     ? NormalBlt(src, x, y, srcRect, color)
                    : drawMode == DRAWMODE_ADDITIVE ? AdditiveBlt(src, x, y, srcRect, color)
                                                    : false;
        if (FinishSurfaceDraw(drew, drawMode)) return;
    }
    MemoryImage::Blt(src, x, y, srcRect, color, drawMode);
}

void DDImage::BltGlyphs(Image* src, const GlyphBlit* glyphs, int count, const Rect& clip, const Color& color,
                        int drawMode, const TintedGlyphs*)
{
    // The tinted glyph argument is not passed on; the Image base draws the glyphs.
    Image::BltGlyphs(src, glyphs, count, clip, color, drawMode);
}

void DDImage::BltF(Image* srcImage, float x, float y, const Rect& srcRect, const Rect& clip,
                   const Color& color, int drawMode)
{
    if (!srcImage) return;
    srcImage->MarkDrawn();
    if (DrawsThrough3D())
    {
        MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
        if (!src) return;
        // The target rectangle is clipped. For x = 10, a source width of 20 and a clip from 0 to
        // 25, right = min(30, 25) = 25, which differs from 30, so BltClipF is used.
        double left = std::max(double(x), double(clip.mX)), top = std::max(double(y), double(clip.mY));
        double right = std::min(double(x) + srcRect.mWidth, double(clip.mX) + clip.mWidth);
        double bottom = std::min(double(y) + srcRect.mHeight, double(clip.mY) + clip.mHeight);
        // An empty or NaN intersection draws nothing.
        if (!(right > left) || !(bottom > top)) return;
        if (left == double(x) && top == double(y) && right == double(x) + srcRect.mWidth &&
            bottom == double(y) + srcRect.mHeight)
            mDDInterface->mD3DInterface->Blt(src, x, y, srcRect, color, drawMode, true);
        else
            mDDInterface->mD3DInterface->BltClipF(src, x, y, srcRect, clip, color, drawMode);
        return;
    }
    // Outside 3D, this is a rotated blit with no rotation.
    BltRotated(srcImage, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BltMirror(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (!srcImage) return;
    srcImage->MarkDrawn();
    CommitBits();
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    // Only memory-image sources can be mirrored; others are ignored.
    if (!src) return;
    if (DrawsThrough3D())
    {
        mDDInterface->mD3DInterface->BltMirror(src, float(x), float(y), srcRect, color, drawMode);
        return;
    }
    // Routed like a plain blit: the surface only when it holds the true picture.
    if (IsPlain())
    {
        bool drew = drawMode == DRAWMODE_NORMAL     ? NormalBltMirror(src, x, y, srcRect, color)
                    : drawMode == DRAWMODE_ADDITIVE ? AdditiveBltMirror(src, x, y, srcRect, color)
                                                    : false;
        if (FinishSurfaceDraw(drew, drawMode)) return;
    }
    MemoryImage::BltMirror(src, x, y, srcRect, color, drawMode);
}

} // namespace Kavo
