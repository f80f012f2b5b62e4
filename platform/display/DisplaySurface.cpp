/*
 * Keeps each display surface's picture in main memory, in a renderer texture, or both, and moves
 * it between them when needed. mCpuValid and mGpuValid say which copy holds the picture.
 * MakeCpuValid reads a render target back, MakeGpuValid and TextureToSample upload main-memory
 * pixels, and GpuDrawn marks the texture as the only current copy. Blt either draws with the
 * renderer or copies pixels in main memory, converting formats, stretching and applying the colour
 * key; Flip replays the back buffer's changed rectangles as blits. Textures carry the renderer
 * generation they were made under, so a replaced renderer leaves them stale.
 */
#include "platform/display/DisplaySurface.h"

#include "platform/display/DisplayCore.h"
#include "platform/display/DisplaySetup.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform
{

using detail::PixelConverter;

namespace
{

// Computed in 64 bits so pitch times height cannot overflow int; Make adds this amount to the
// video-memory count and the destructor takes the same amount away.
int64_t SurfaceBytes(const DisplaySurface& s)
{
    return int64_t(DisplaySurface::Access::Pitch(s)) * s.Height();
}

// Right and bottom are exclusive and empty rectangles fail, so {0,0,640,480} fits a 640x480
// surface but {0,0,0,480} does not.
bool Inside(const SurfaceRect& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
           r.top < r.bottom;
}

// The renderer of the main window when it is the one the surface's texture was made by.
SDL_Renderer* Renderer()
{
    return detail::GetDesktop().renderer;
}

// ARGB words of a region of a main-memory surface; with key, pixels equal to it get alpha 0,
// all others alpha 255 unless the format has alpha of its own. A palettised surface's colours
// are its palette's entries, alpha and all (a palette made without alpha has opaque entries).
std::vector<uint32_t> RegionToArgb(const DisplaySurface& s, const SurfaceRect& r, const uint32_t* key)
{
    // The palette goes to the converter so that 8-bit indices turn into the palette's colours.
    PixelConverter conv(s.Format(), s.GetPalette().get());
    std::vector<uint32_t> out(size_t(r.Width()) * size_t(r.Height()));
    const uint8_t* base = DisplaySurface::Access::Pixels(s);
    int pitch = DisplaySurface::Access::Pitch(s);
    // Formats with alpha pixels or a palette give their own alpha; only the rest are forced opaque
    // below.
    bool ownAlpha = (s.Format().flags & (kPixelAlphaPixels | kPixelPaletteIndexed8)) != 0;
    for (int y = 0; y < r.Height(); ++y)
    {
        // Row start: (top+y) rows of pitch bytes plus left pixels; for 32 bits, pitch 2560, top 5,
        // left 10, y 0 this is 5*2560+40 = 12840.
        const uint8_t* row = base + size_t(r.top + y) * size_t(pitch) + size_t(r.left) * size_t(conv.Bytes());
        uint32_t* o = out.data() + size_t(y) * size_t(r.Width());
        for (int x = 0; x < r.Width(); ++x)
        {
            uint32_t raw = conv.Load(row + size_t(x) * size_t(conv.Bytes()));
            uint32_t argb = conv.ToArgb(raw);
            if (!ownAlpha) argb |= 0xFF000000u;
            // The key is compared with the raw value before conversion, so it is in the surface's
            // format; a keyed pixel becomes 0, fully transparent.
            if (key && raw == *key) argb = 0;
            o[x] = argb;
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- making and dropping

std::shared_ptr<DisplaySurface> DisplaySurface::Access::Make(const SurfaceDesc& desc)
{
    // Pixels start zeroed; the pitch is rounded up to 4 bytes, e.g. width 3 at 16 bits gives 6
    // bytes, then (6+3)&~3 = 8.
    std::shared_ptr<DisplaySurface> s(new DisplaySurface());
    s->mDesc = desc;
    int bytes = desc.format.BytesPerPixel();
    s->mPitch = (desc.width * bytes + 3) & ~3;
    s->mPixels.assign(size_t(s->mPitch) * size_t(desc.height), 0);
    detail::RegisterSurface(s.get());
    if (IsVideo(*s)) detail::AddVideoBytes(SurfaceBytes(*s));
    return s;
}

DisplaySurface::~DisplaySurface()
{
    // Keeps the desktop's count of locked surfaces balanced when a surface is dropped while
    // locked.
    if (mLocked) detail::AddLockedSurfaces(-1);
    if (Access::IsVideo(*this)) detail::AddVideoBytes(-SurfaceBytes(*this));
    detail::UnregisterSurface(this);
    // The renderer's textures go with the renderer when it is closed; while it lives they are
    // destroyed here, on the main thread (surfaces with textures are dropped there only).
    detail::Desktop& d = detail::GetDesktop();
    // Textures made under an older renderer were already freed with it, so only a matching
    // generation with a live renderer destroys them here.
    if (mTextureGeneration == d.rendererGeneration && d.renderer)
    {
        if (mTexture) SDL_DestroyTexture(mTexture);
        if (mOpaqueTwin) SDL_DestroyTexture(mOpaqueTwin);
    }
}

bool DisplaySurface::Access::IsVideo(const DisplaySurface& s)
{
    // A texture is never counted as video memory, even when its description asks for video memory;
    // the primary and render targets always are.
    return !s.mDesc.texture &&
           (s.mDesc.memory == SurfaceMemory::Video || s.mDesc.primary || s.mDesc.renderTarget);
}

bool DisplaySurface::Access::MakeRenderTarget(DisplaySurface& s)
{
    SDL_Renderer* r = Renderer();
    // Without a renderer, off the main thread, or without target support, no texture is made and
    // callers report kErrOutOfVideoMemory.
    if (!r || !detail::OnMainThread() || !SDL_RenderTargetSupported(r)) return false;
    // The texture is always ARGB8888 whatever the surface's format.
    s.mTexture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, s.Width(), s.Height());
    if (!s.mTexture) return false;
    s.mTextureWidth = s.Width();
    s.mTextureHeight = s.Height();
    s.mTextureGeneration = detail::GetDesktop().rendererGeneration;
    SDL_SetTextureBlendMode(s.mTexture, SDL_BLENDMODE_NONE);
    // The new texture is blank while main memory still holds the picture, so the next MakeGpuValid
    // uploads it.
    s.mGpuValid = false;
    s.mCpuValid = true;
    return true;
}

// ---------------------------------------------------------------- main memory and renderer

DisplayResult DisplaySurface::Access::MakeCpuValid(DisplaySurface& s)
{
    if (s.mCpuValid) return kDisplayOk;
    detail::Desktop& d = detail::GetDesktop();
    // The texture was the only copy; once its renderer is gone or replaced the picture cannot be
    // recovered, so the surface is marked lost.
    if (s.mTextureGeneration != d.rendererGeneration || !d.renderer)
    {
        s.mLost = true; // the picture went with the renderer
        return kErrSurfaceLost;
    }
    if (!detail::OnMainThread()) return kErrWasStillDrawing;
    std::vector<uint32_t> argb(size_t(s.Width()) * size_t(s.Height()));
    SDL_SetRenderTarget(d.renderer, s.mTexture);
    if (SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), s.Width() * 4) != 0)
        return kErrGeneric;
    PixelConverter conv(s.Format(), nullptr);
    // When the surface is 32-bit with the same masks as ARGB8888, rows are copied as they are;
    // otherwise each pixel is converted, e.g. down to 16 bits.
    bool same = s.Format().bitCount == 32 && s.Format().redMask == 0xFF0000 &&
                s.Format().greenMask == 0xFF00 && s.Format().blueMask == 0xFF;
    for (int y = 0; y < s.Height(); ++y)
    {
        uint8_t* row = s.mPixels.data() + size_t(y) * size_t(s.mPitch);
        const uint32_t* in = argb.data() + size_t(y) * size_t(s.Width());
        if (same)
        {
            std::memcpy(row, in, size_t(s.Width()) * 4);
            continue;
        }
        for (int x = 0; x < s.Width(); ++x)
            conv.Store(row + size_t(x) * size_t(conv.Bytes()), conv.FromArgb(in[x]));
    }
    s.mCpuValid = true;
    return kDisplayOk;
}

DisplayResult DisplaySurface::Access::MakeGpuValid(DisplaySurface& s)
{
    detail::Desktop& d = detail::GetDesktop();
    // With no current texture, main memory is the only source; if it does not hold the picture
    // either, the surface is lost, otherwise a blank render target is made and filled below.
    if (!s.mTexture || s.mTextureGeneration != d.rendererGeneration || !d.renderer)
    {
        if (!s.mCpuValid) s.mLost = true;
        if (s.mLost) return kErrSurfaceLost;
        if (!MakeRenderTarget(s)) return kErrOutOfVideoMemory;
    }
    if (s.mGpuValid) return kDisplayOk;
    if (!detail::OnMainThread()) return kErrWasStillDrawing;
    SurfaceRect all{0, 0, s.Width(), s.Height()};
    // The whole surface is uploaded without a key, so nothing becomes transparent.
    std::vector<uint32_t> argb = RegionToArgb(s, all, nullptr);
    if (SDL_UpdateTexture(s.mTexture, nullptr, argb.data(), s.Width() * 4) != 0) return kErrGeneric;
    s.mGpuValid = true;
    return kDisplayOk;
}

// Returns a static texture to draw from, re-uploading when it is stale; opaque selects the twin
// with every alpha forced to 255. Null off the main thread or on any failure.
SDL_Texture* DisplaySurface::Access::TextureToSample(DisplaySurface& s, bool opaque)
{
    detail::Desktop& d = detail::GetDesktop();
    if (!d.renderer || !detail::OnMainThread()) return nullptr;
    if (s.mTextureGeneration != d.rendererGeneration)
    {
        // The handles are dropped without SDL_DestroyTexture because the old renderer freed them.
        s.mTexture = nullptr; // gone with the renderer it was made by
        s.mOpaqueTwin = nullptr;
        s.mGpuValid = false;
        s.mOpaqueTwinValid = false;
        s.mTextureGeneration = d.rendererGeneration;
    }
    SDL_RendererInfo info;
    bool software =
        SDL_GetRendererInfo(d.renderer, &info) == 0 && info.name && std::string(info.name) == "software";
    // The software renderer maps coordinates 0 .. 1 onto the centres of the first and the last
    // texel; one more texel (a copy of the last) on each axis puts texel edges where the other
    // renderers have them.
    int tw = s.Width() + (software ? 1 : 0), th = s.Height() + (software ? 1 : 0);
    SDL_Texture*& texture = opaque ? s.mOpaqueTwin : s.mTexture;
    bool& valid = opaque ? s.mOpaqueTwinValid : s.mGpuValid;
    if (!texture)
    {
        texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (!texture) return nullptr;
        valid = false;
    }
    // Only the main texture's size is recorded; the twin always has the same size.
    if (!opaque)
    {
        s.mTextureWidth = tw;
        s.mTextureHeight = th;
    }
    if (!valid)
    {
        SurfaceRect all{0, 0, s.Width(), s.Height()};
        std::vector<uint32_t> argb = RegionToArgb(s, all, nullptr);
        std::vector<uint32_t> upload(size_t(tw) * size_t(th));
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
            {
                // The min clamps repeat the last column and row into the extra texel, e.g. a 64x32
                // surface uploads as 65x33 on the software renderer.
                uint32_t p = argb[size_t(std::min(y, s.Height() - 1)) * size_t(s.Width()) +
                                  size_t(std::min(x, s.Width() - 1))];
                upload[size_t(y) * size_t(tw) + size_t(x)] = opaque ? (p | 0xFF000000u) : p;
            }
        if (SDL_UpdateTexture(texture, nullptr, upload.data(), tw * 4) != 0) return nullptr;
        valid = true;
    }
    return texture;
}

void DisplaySurface::Access::GpuDrawn(DisplaySurface& s, const SurfaceRect* where)
{
    // The texture now holds the only current picture; main memory stays stale until MakeCpuValid
    // reads it back.
    s.mGpuValid = true;
    s.mCpuValid = false;
    if (where)
        MarkChanged(s, *where);
    else
        MarkAllChanged(s);
}

// ---------------------------------------------------------------- what changed

void DisplaySurface::Access::TrackChanges(DisplaySurface& s)
{
    // The whole surface starts as changed, so the first present shows all of it.
    s.mTracksChanges = true;
    MarkAllChanged(s);
}

void DisplaySurface::Access::MarkChanged(DisplaySurface& s, const SurfaceRect& r)
{
    // Once the whole surface is marked, further rectangles add nothing; the 257th rectangle
    // collapses the list into the whole surface.
    if (!s.mTracksChanges || r.IsEmpty()) return;
    std::lock_guard<std::mutex> guard(s.mChangedLock);
    if (s.mChangedWhole) return;
    // Beyond this many the list costs more than showing everything.
    constexpr size_t kMostRects = 256;
    if (s.mChanged.size() >= kMostRects)
    {
        s.mChanged.clear();
        s.mChangedWhole = true;
        return;
    }
    s.mChanged.push_back(r);
}

void DisplaySurface::Access::MarkAllChanged(DisplaySurface& s)
{
    if (!s.mTracksChanges) return;
    std::lock_guard<std::mutex> guard(s.mChangedLock);
    s.mChanged.clear();
    s.mChangedWhole = true;
}

std::vector<SurfaceRect> DisplaySurface::Access::TakeChanged(DisplaySurface& s)
{
    // Under the lock, so a mark from another thread lands either in this batch or in the next.
    std::lock_guard<std::mutex> guard(s.mChangedLock);
    std::vector<SurfaceRect> out;
    if (s.mChangedWhole)
        out.push_back(SurfaceRect{0, 0, s.Width(), s.Height()});
    else
        out.swap(s.mChanged);
    s.mChanged.clear();
    s.mChangedWhole = false;
    return out;
}

// ---------------------------------------------------------------- locks

DisplayResult DisplaySurface::Lock(SurfaceLock& out, uint32_t flags)
{
    // The setup's fault switch makes every lock report busy.
    if (GetDisplaySetup().faults.lock) return kErrSurfaceBusy;
    if (mLost) return kErrSurfaceLost;
    if (mLocked) return kErrSurfaceBusy;
    // A render target whose picture is in its texture is read back first; this can fail with
    // kErrSurfaceLost, or with kErrWasStillDrawing off the main thread.
    if (mDesc.renderTarget && !mCpuValid)
    {
        DisplayResult hr = Access::MakeCpuValid(*this);
        if (hr < 0) return hr;
    }
    mLocked = true;
    mLockReadOnly = (flags & kLockReadOnly) != 0;
    detail::AddLockedSurfaces(1);
    out.bits = mPixels.data();
    out.pitch = mPitch;
    out.width = mDesc.width;
    out.height = mDesc.height;
    out.format = mDesc.format;
    return kDisplayOk;
}

DisplayResult DisplaySurface::Unlock()
{
    if (!mLocked) return kErrNotLocked;
    mLocked = false;
    detail::AddLockedSurfaces(-1);
    // A writable lock may have changed any pixel, so both textures go stale and the whole surface
    // is marked changed; a read-only lock leaves them as they are.
    if (!mLockReadOnly)
    {
        mGpuValid = false;
        mOpaqueTwinValid = false;
        Access::MarkAllChanged(*this);
    }
    return kDisplayOk;
}

// ---------------------------------------------------------------- blits

DisplayResult DisplaySurface::Blt(const SurfaceRect* destRect, DisplaySurface* source,
                                  const SurfaceRect* sourceRect, uint32_t flags)
{
    if (!source) return kErrInvalidParams;
    if (GetDisplaySetup().faults.blt) return kErrGeneric;
    if (mLost || source->mLost) return kErrSurfaceLost;
    if (mLocked || source->mLocked) return kErrSurfaceBusy;
    SurfaceRect d = destRect ? *destRect : SurfaceRect{0, 0, Width(), Height()};
    SurfaceRect s = sourceRect ? *sourceRect : SurfaceRect{0, 0, source->Width(), source->Height()};
    // The source rectangle must fit exactly; the destination only has to be non-empty before the
    // clipping below.
    if (!Inside(s, source->Width(), source->Height())) return kErrInvalidRect;
    if (d.Width() <= 0 || d.Height() <= 0) return kErrInvalidRect;
    if (!Inside(d, Width(), Height()))
    {
        if (!(mDesc.primary && mClipped)) return kErrInvalidRect;
        // The clipper cuts the blit to the screen, taking the matching source part.
        SurfaceRect c = d.ClippedTo(Width(), Height());
        if (c.IsEmpty()) return kDisplayOk;
        // Maps a coordinate proportionally: destination {-100,0,540,480} on a 640x480 primary,
        // source {0,0,640,480}, clips to {0,0,540,480}; left maps to 0+100*640/640 = 100, giving
        // source {100,0,640,480}.
        auto map = [](int v, int from0, int fromLen, int to0, int toLen)
        { return to0 + int(int64_t(v - from0) * toLen / fromLen); };
        SurfaceRect cs{map(c.left, d.left, d.Width(), s.left, s.Width()),
                       map(c.top, d.top, d.Height(), s.top, s.Height()),
                       map(c.right, d.left, d.Width(), s.left, s.Width()),
                       map(c.bottom, d.top, d.Height(), s.top, s.Height())};
        d = c;
        s = cs;
        // A strong shrink can map the clipped part to an empty source, so nothing is drawn.
        if (s.Width() <= 0 || s.Height() <= 0) return kDisplayOk;
    }
    uint32_t key = source->mKey;
    // Keyed only when the caller asks for it and the source has a key set.
    const bool keyed = (flags & kBltKeySrc) && source->mHasKey;
    const bool sourceOnGpu = Access::OnGpu(*source);

    // Into a render target whose picture is with the renderer, or from one whose picture is:
    // drawn by the renderer, so that nothing is read back.
    if (mDesc.renderTarget && (!mCpuValid || sourceOnGpu))
    {
        if (!detail::OnMainThread()) return kErrWasStillDrawing;
        // The destination's texture is made current first, so the copy lands on its picture.
        DisplayResult hr = Access::MakeGpuValid(*this);
        if (hr < 0) return hr;
        SDL_Renderer* r = Renderer();
        SDL_Texture* from = nullptr;
        SDL_Texture* staging = nullptr;
        SDL_Rect sr{s.left, s.top, s.Width(), s.Height()};
        // A render target's texture is taken whenever it holds the picture: exact where a
        // 16-bit copy in main memory would not be, and nothing to upload.
        if (source->mDesc.renderTarget && (source->mGpuValid || !source->mCpuValid))
        {
            hr = Access::MakeGpuValid(*source);
            if (hr < 0) return hr;
            from = source->mTexture;
            // Blending off makes the texture copy exactly, alpha included.
            SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        }
        else
        {
            // Keyed pixels get alpha 0 and are blended away below, leaving the destination
            // unchanged as in the main-memory path; nearest scaling matches that path's stretch.
            std::vector<uint32_t> argb = RegionToArgb(*source, s, keyed ? &key : nullptr);
            staging = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s.Width(),
                                        s.Height());
            if (!staging) return kErrOutOfVideoMemory;
            SDL_UpdateTexture(staging, nullptr, argb.data(), s.Width() * 4);
            SDL_SetTextureBlendMode(staging, keyed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(staging, SDL_ScaleModeNearest);
            from = staging;
            // The staging texture holds only the region, so it is read from its own origin.
            sr = SDL_Rect{0, 0, s.Width(), s.Height()};
        }
        SDL_SetRenderTarget(r, mTexture);
        SDL_Rect dr{d.left, d.top, d.Width(), d.Height()};
        int result = SDL_RenderCopy(r, from, &sr, &dr);
        // The staging texture is destroyed before the result is checked, so a failed copy does not
        // leak it.
        if (staging) SDL_DestroyTexture(staging);
        if (result != 0) return kErrGeneric;
        // Marks main memory stale and records the destination rectangle as changed.
        Access::GpuDrawn(*this, &d);
        return kDisplayOk;
    }

    // In main memory. A source whose picture is with the renderer is read back where the blit
    // reads it (all of it when a colour key is compared with its own pixels).
    std::vector<uint8_t> readBack;
    PixelFormat sourceFormat = source->Format();
    const uint8_t* srcBase = source->mPixels.data();
    int srcPitch = source->mPitch;
    // With a key the whole source is read back into its own pixels, because keys are compared with
    // raw pixels in the source's format; without one, only the region is read into a temporary
    // 32-bit buffer and s is rebased to that buffer's origin.
    if (sourceOnGpu && keyed)
    {
        DisplayResult hr = Access::MakeCpuValid(*source);
        if (hr < 0) return hr;
    }
    else if (sourceOnGpu)
    {
        detail::Desktop& desk = detail::GetDesktop();
        if (source->mTextureGeneration != desk.rendererGeneration || !desk.renderer)
        {
            source->mLost = true;
            return kErrSurfaceLost;
        }
        if (!detail::OnMainThread()) return kErrWasStillDrawing;
        readBack.resize(size_t(s.Width()) * size_t(s.Height()) * 4);
        SDL_Rect part{s.left, s.top, s.Width(), s.Height()};
        SDL_SetRenderTarget(desk.renderer, source->mTexture);
        if (SDL_RenderReadPixels(desk.renderer, &part, SDL_PIXELFORMAT_ARGB8888, readBack.data(),
                                 s.Width() * 4) != 0)
            return kErrGeneric;
        sourceFormat = PixelFormat::Rgb32();
        srcBase = readBack.data();
        srcPitch = s.Width() * 4;
        s = SurfaceRect{0, 0, s.Width(), s.Height()};
    }
    PixelConverter from(sourceFormat, source->mPalette.get());
    PixelConverter to(Format(), mPalette.get());
    // Palettised surfaces never count as the same format, so 8-bit pixels always go through their
    // palettes' colours.
    const bool sameFormat = sourceFormat == Format() && !(Format().flags & kPixelPaletteIndexed8);
    const bool sameSize = s.Width() == d.Width() && s.Height() == d.Height();
    // A copy of the source when it overlaps the destination within one surface.
    std::vector<uint8_t> copy;
    // The whole surface is copied, so overlapping rows read the pixels as they were before the
    // blit.
    if (source == this)
    {
        copy.assign(mPixels.begin(), mPixels.end());
        srcBase = copy.data();
    }
    for (int y = 0; y < d.Height(); ++y)
    {
        // Nearest-row stretch: 100 source rows into 50 destination rows gives y=10 -> row
        // s.top+20.
        int sy = s.top + int(int64_t(y) * s.Height() / d.Height());
        const uint8_t* srow = srcBase + size_t(sy) * size_t(srcPitch);
        uint8_t* drow =
            mPixels.data() + size_t(d.top + y) * size_t(mPitch) + size_t(d.left) * size_t(to.Bytes());
        if (sameFormat && sameSize && !keyed)
        {
            std::memcpy(drow, srow + size_t(s.left) * size_t(from.Bytes()),
                        size_t(d.Width()) * size_t(to.Bytes()));
            continue;
        }
        for (int x = 0; x < d.Width(); ++x)
        {
            int sx = s.left + int(int64_t(x) * s.Width() / d.Width());
            uint32_t raw = from.Load(srow + size_t(sx) * size_t(from.Bytes()));
            // A keyed pixel is skipped, so the destination pixel stays.
            if (keyed && raw == key) continue;
            to.Store(drow + size_t(x) * size_t(to.Bytes()), sameFormat ? raw : to.FromArgb(from.ToArgb(raw)));
        }
    }
    // A write in main memory makes both textures stale.
    mGpuValid = false;
    mOpaqueTwinValid = false;
    Access::MarkChanged(*this, d);
    return kDisplayOk;
}

DisplayResult DisplaySurface::Flip()
{
    // The setup's fault switch makes every flip report a lost surface.
    if (GetDisplaySetup().faults.flip) return kErrSurfaceLost;
    if (!mDesc.primary || !mBackBuffer) return kErrInvalidParams;
    if (mLost || mBackBuffer->mLost) return kErrSurfaceLost;
    if (mLocked || mBackBuffer->mLocked) return kErrSurfaceBusy;
    DisplaySurface& back = *mBackBuffer;
    // The changed rectangles are taken from the back buffer before anything is copied.
    std::vector<SurfaceRect> drawn = Access::TakeChanged(back);
    const bool onGpu = Access::OnGpu(back) || Access::OnGpu(*this);
    if (onGpu && !detail::OnMainThread()) return kErrWasStillDrawing;
    for (const SurfaceRect& r : drawn)
    {
        // Cut to the smaller of the two surfaces, so a back buffer of a different size stays
        // inside both.
        SurfaceRect c = r.ClippedTo(std::min(Width(), back.Width()), std::min(Height(), back.Height()));
        if (c.IsEmpty()) continue;
        // Flags 0: a colour key is never applied to a flip; the blit also marks the primary
        // changed for the next present.
        DisplayResult hr = Blt(&c, &back, &c, 0);
        if (hr < 0) return hr;
    }
    return kDisplayOk;
}

// ---------------------------------------------------------------- keys, palettes, loss

DisplayResult DisplaySurface::SetColorKey(uint32_t key)
{
    if (mLost) return kErrSurfaceLost;
    mHasKey = true;
    // The key is stored raw; Blt applies it only with kBltKeySrc.
    mKey = key;
    return kDisplayOk;
}

bool DisplaySurface::GetColorKey(uint32_t& key) const
{
    // key is written even when no key is set and false is returned.
    key = mKey;
    return mHasKey;
}

DisplayResult DisplaySurface::SetPalette(std::shared_ptr<DisplayPalette> palette)
{
    // Only 8-bit indexed surfaces accept a palette.
    if (!(mDesc.format.flags & kPixelPaletteIndexed8)) return kErrInvalidPixelFormat;
    mPalette = std::move(palette);
    // The indices stay but their colours change, so both textures go stale; no rectangle is marked
    // changed.
    mGpuValid = false;
    mOpaqueTwinValid = false;
    return kDisplayOk;
}

DisplayResult DisplaySurface::Restore()
{
    if (!mLost) return kDisplayOk;
    // Main memory is taken to hold the picture (the pixels were kept), the texture goes stale, and
    // the whole surface is marked changed; the back buffer is restored with the primary.
    mLost = false;
    mCpuValid = true;
    mGpuValid = false;
    Access::MarkAllChanged(*this);
    if (mBackBuffer) mBackBuffer->Restore();
    return kDisplayOk;
}

} // namespace platform
