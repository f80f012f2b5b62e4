/*
 * Holds one picture in several forms, each made from another on demand: ARGB bits with a guard
 * word, a 256-colour palette with an index byte per pixel, premultiplied words in the display's
 * layout, two run-length tables, an alpha-weighted copy, and 3D data reached through the registry.
 * A derived form is built on its first request and dropped by BitsChanged, which also advances
 * bitsChangedCount. CommitBits rescans alpha to set hasTrans and hasAlpha unless SetImageMode
 * forced them. PurgeBits and Palletize drop the bits in favour of a smaller form, and GetBits
 * rebuilds them. Every instance registers with its registry while it lives.
 */
#include "graphics/MemoryImage.h"

#include "graphics/BlendRows.h"
#include "graphics/ImageRegistry.h"
#include "graphics/NativeDisplay.h"
#include "graphics/PaletteBuilder.h"
#include "graphics/PixelBlend.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kavo
{

using PixelBlend::AlphaClass;

namespace
{

AlignedWords CopyWords(const AlignedWords& from, size_t count)
{
    // A null source gives null; count must include the guard word when one is wanted.
    if (!from) return nullptr;
    AlignedWords copy = AllocateAlignedWords(count);
    std::memcpy(copy.get(), from.get(), count * sizeof(uint32_t));
    return copy;
}

template <typename T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& from, size_t count)
{
    if (!from) return nullptr;
    std::unique_ptr<T[]> copy(new T[count]);
    std::memcpy(copy.get(), from.get(), count * sizeof(T));
    return copy;
}

// Writes, for each pixel of a row, the length of its run of one class to the run's end,
// counting itself, capped at 255.
template <typename ClassOf>
void FillRunLengths(uint8_t* out, int width, ClassOf classOf)
{
    // Scanning from the right gives each pixel its distance to the end of its run: classes A A A B
    // give 3 2 1 1. Every pixel more than 255 from the end of its run gets 255.
    int x = width - 1;
    while (x >= 0)
    {
        int cls = classOf(x);
        int run = 0;
        // The test on x also ends a run at the row's start, so runs never cross rows.
        while (x >= 0 && classOf(x) == cls)
        {
            ++run;
            out[x] = uint8_t(run > 255 ? 255 : run);
            --x;
        }
    }
}

} // namespace

MemoryImage::MemoryImage() : MemoryImage(ImageRegistry::Get()) {}

MemoryImage::MemoryImage(ImageRegistry* registry) : app(registry)
{
    Init();
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), bitsChangedCount(other.bitsChangedCount), d3dFlags(other.d3dFlags),
      forcedMode(other.forcedMode), hasTrans(other.hasTrans), hasAlpha(other.hasAlpha),
      isVolatile(other.isVolatile), purgeBits(other.purgeBits), wantPal(other.wantPal),
      bitsChanged(other.bitsChanged), app(other.app)
{
    // The source may have to build its bits for the copy, hence the const_cast; the source ends as
    // it began.
    MemoryImage& source = const_cast<MemoryImage&>(other);
    size_t pixels = size_t(width) * size_t(height);
    // The source is held only as native words or 3D data.
    if (!source.bits && !source.colorTable)
    {
        // Held only as native or 3D data: read the pixels out, copy them, and drop the
        // temporary bits again from the source.
        source.GetBits();
        bits = CopyWords(source.bits, pixels + 1);
        source.bits.reset();
    }
    else if (source.bits)
    {
        bits = CopyWords(source.bits, pixels + 1);
    }
    colorTable = CopyArray(source.colorTable, 256);
    colorIndices = CopyArray(source.colorIndices, pixels);
    // With a palette, the native table holds 256 converted entries, not one per pixel. The
    // alpha-weighted copy is not copied; the copy builds its own when asked.
    nativeAlphaData = CopyArray(source.nativeAlphaData, source.colorTable ? 256 : pixels);
    rlAlphaData = CopyArray(source.rlAlphaData, pixels);
    rlAdditiveData = CopyArray(source.rlAdditiveData, pixels);
    if (app) app->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    if (app) app->RemoveMemoryImage(this);
}

void MemoryImage::Init()
{
    bits.reset();
    colorTable.reset();
    colorIndices.reset();
    nativeAlphaData.reset();
    rlAlphaData.reset();
    rlAdditiveData.reset();
    alphaWeightedData.reset();
    // The chained assignment clears every flag.
    forcedMode = hasTrans = hasAlpha = isVolatile = purgeBits = wantPal = bitsChanged = false;
    if (app) app->AddMemoryImage(this);
}

bool MemoryImage::SetSize(int w, int h)
{
    // A negative size, or more than kMaxPixels pixels, leaves a 0 x 0 image. Unlike ImageLib's
    // limit there is no cap per side, and zero is allowed.
    if (w < 0 || h < 0 || int64_t(w) * h > kMaxPixels)
    {
        width = height = 0;
        return false;
    }
    width = w;
    height = h;
    return true;
}

void MemoryImage::AllocateBits()
{
    size_t pixels = size_t(width) * size_t(height);
    bits = AllocateAlignedWords(pixels + 1);
    // A 0 x 0 image still gets one word: its guard.
    bits[pixels] = kGuardWord;
}

uint32_t* MemoryImage::GetBits()
{
    if (bits) return bits.get();
    size_t pixels = size_t(width) * size_t(height);
    AllocateBits();
    uint32_t* out = bits.get();

    // The palette is expanded and then dropped, so the bits become the only form.
    if (IsPalettized())
    {
        for (size_t i = 0; i < pixels; ++i)
            out[i] = colorTable[colorIndices[i]];
        colorIndices.reset();
        colorTable.reset();
        nativeAlphaData.reset(); // a 256-entry table means nothing without its palette
        return out;
    }
    if (nativeAlphaData)
    {
        // Undo the premultiplication; colours of pixels with alpha 0 come back as 0.
        const NativeDisplay* d = app ? app->GetNativeDisplay() : nullptr;
        for (size_t i = 0; i < pixels; ++i)
        {
            uint32_t n = nativeAlphaData[i];
            uint32_t a = n >> 24;
            auto channel = [&](uint32_t mask, int channelBits, int shift) -> uint32_t
            {
                // A channel the display lacks (mask 0), or a missing display, comes back as 0.
                if (!d || mask == 0) return 0;
                // This reverses the multiply by (a + 1) / 256 in GetNativeAlphaData and moves the
                // channel's top to bit 7, so a narrow channel is widened to 8 bits. For red 200
                // and alpha 127 the stored value is 200 * 128 >> 8 = 100, and 100 * 256 / 128
                // gives back 200.
                uint64_t v = ((((uint64_t(n & mask) << 8) / (a + 1)) & mask) << 8) >> (channelBits + shift);
                return uint32_t(v) & 0xFF;
            };
            uint32_t r = d ? channel(d->redMask, d->redBits, d->redShift) : 0;
            uint32_t g = d ? channel(d->greenMask, d->greenBits, d->greenShift) : 0;
            uint32_t b = d ? channel(d->blueMask, d->blueBits, d->blueShift) : 0;
            out[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        return out;
    }
    // For 3D data the registry copies the texture into the bits; without 3D data, or if the copy
    // fails, the pixels are all 0.
    if (!(d3dData && app && app->CopyTexturesToBits(this))) std::memset(out, 0, pixels * sizeof(uint32_t));
    return out;
}

uint32_t MemoryImage::GetPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    size_t i = size_t(y) * size_t(width) + size_t(x);
    // A palette image is read without expanding it, and a point outside the image reads 0.
    if (IsPalettized()) return colorTable[colorIndices[i]];
    const uint32_t* words = GetBits(); // null when the pixels cannot be read (a display image)
    return words ? words[i] : 0;
}

void MemoryImage::BitsChanged()
{
    // Call this after every write to the bits. The count lets a holder of a stamp notice the
    // change; translucentPixels -1 means not yet counted.
    ++bitsChangedCount;
    bitsChanged = true;
    translucentPixels = -1;
    nativeAlphaData.reset();
    rlAlphaData.reset();
    rlAdditiveData.reset();
    alphaWeightedData.reset();
}

void MemoryImage::CommitBits()
{
    // Flags stay as they are when nothing changed or SetImageMode fixed them.
    if (!bitsChanged || forcedMode) return;
    hasAlpha = false;
    int64_t translucent = 0;
    auto scan = [&](const uint32_t* words, size_t count)
    {
        hasTrans = false;
        for (size_t i = 0; i < count; ++i)
        {
            // Alpha 0 sets hasTrans, and alpha 1 to 254 counts toward hasAlpha; opaque pixels
            // count for neither.
            uint32_t a = words[i] >> 24;
            if (a == 0)
                hasTrans = true;
            else if (a != 255)
                ++translucent;
        }
        hasAlpha = translucent > 0;
    };
    if (bits)
    {
        scan(bits.get(), size_t(width) * size_t(height));
        // Only a scan of the bits counts pixels; a palette scan counts entries, so
        // translucentPixels is not set from it.
        translucentPixels = translucent;
    }
    else if (colorTable)
        scan(colorTable.get(), 256);
    else
        hasTrans = true;
    bitsChanged = false;
}

void MemoryImage::SetImageMode(bool trans, bool alpha)
{
    // While forcedMode is set, CommitBits keeps these flags, and IsOpaque reports false.
    forcedMode = true;
    hasTrans = trans;
    hasAlpha = alpha;
}

bool MemoryImage::IsOpaque()
{
    CommitBits();
    // An empty image is never opaque.
    return !forcedMode && !hasTrans && !hasAlpha && width > 0 && height > 0;
}

void MemoryImage::SetVolatile(bool isVolatileImage)
{
    isVolatile = isVolatileImage;
}

void MemoryImage::Clear()
{
    // The bits are built first from whichever form holds the picture, so any palette is dropped
    // too.
    uint32_t* words = GetBits();
    if (!words) return;
    std::memset(words, 0, size_t(width) * size_t(height) * sizeof(uint32_t));
    BitsChanged();
}

void MemoryImage::SetBits(const uint32_t* pixels, int w, int h, bool commit)
{
    // Passing the image's own bits does nothing, not even BitsChanged.
    if (pixels && pixels == bits.get()) return;
    colorTable.reset();
    colorIndices.reset();
    // The buffer is kept when its size matches. A refused size makes the image 0 x 0 with only the
    // guard word.
    if (!bits || w != width || h != height)
    {
        bits.reset();
        if (!SetSize(w, h)) pixels = nullptr;
        AllocateBits();
    }
    size_t count = size_t(width) * size_t(height);
    if (pixels)
        std::memcpy(bits.get(), pixels, count * sizeof(uint32_t));
    else
        std::memset(bits.get(), 0, count * sizeof(uint32_t));
    // The guard word is written again, because the buffer may be new.
    bits[count] = kGuardWord;
    BitsChanged();
    if (commit) CommitBits();
}

void MemoryImage::AdoptBits(AlignedWords words, int w, int h, bool commit)
{
    // Null words, or a refused size, fall back to SetBits: w x h zero pixels, or 0 x 0.
    if (!words || !SetSize(w, h))
    {
        SetBits(nullptr, w, h, commit);
        return;
    }
    colorTable.reset();
    colorIndices.reset();
    bits = std::move(words);
    // The words must hold width x height + 1 entries; the last one is taken for the guard word.
    bits[size_t(width) * size_t(height)] = kGuardWord;
    BitsChanged();
    if (commit) CommitBits();
}

// Only the size is set. The bits appear on the first GetBits, as zeros or the 3D copy. BitsChanged
// lets a later CommitBits replace the assumed flags unless they are forced.
void MemoryImage::Create(int w, int h)
{
    bits.reset();
    colorTable.reset();
    colorIndices.reset();
    SetSize(w, h);
    hasTrans = true;
    hasAlpha = true;
    BitsChanged();
}

bool MemoryImage::IsArgbLayout(const NativeDisplay& display)
{
    // Only this 8-8-8 layout at shifts 16, 8 and 0 makes the native words of opaque pixels equal
    // their ARGB words.
    return display.redMask == 0xFF0000 && display.greenMask == 0xFF00 && display.blueMask == 0xFF &&
           display.redBits == 8 && display.greenBits == 8 && display.blueBits == 8 &&
           display.redShift == 16 && display.greenShift == 8 && display.blueShift == 0;
}

bool MemoryImage::NativeIsBits(const NativeDisplay* display)
{
    // The bits serve as native words only for an opaque, unpalettized image with no native table
    // yet, on an ARGB display or with no display known.
    if (nativeAlphaData || IsPalettized() || !IsOpaque()) return false;
    if (!display) display = app ? app->GetNativeDisplay() : nullptr;
    return !display || IsArgbLayout(*display);
}

uint32_t* MemoryImage::GetNativeAlphaData(const NativeDisplay* display)
{
    if (nativeAlphaData) return nativeAlphaData.get();
    CommitBits();
    if (!display) display = app ? app->GetNativeDisplay() : nullptr;
    NativeDisplay fallback;
    if (!display)
    {
        fallback.SetLayout8888();
        display = &fallback;
    }
    // The bits themselves are returned and nativeAlphaData stays null; PurgeBits relies on this to
    // keep them.
    if (NativeIsBits(display)) return GetBits();

    const uint32_t* source;
    size_t count;
    // With a palette only the 256 entries are converted, and the table is indexed by colorIndices.
    if (IsPalettized())
    {
        source = colorTable.get();
        count = 256;
    }
    else
    {
        source = GetBits();
        count = size_t(width) * size_t(height);
    }
    auto place = [](uint32_t premultiplied, int fromBits, int channelBits, int shift,
                    uint32_t mask) -> uint32_t
    {
        // The premultiplied channel's top lies at fromBits. Shifting by the difference keeps the
        // channel's top channelBits bits: 8-bit red 200 at alpha 255 gives 0xC80000 >> 16 = 200,
        // placed at shift 16, while 5-bit red at shift 11 gives 0xC80000 >> 19 = 25, placed at 11.
        int down = fromBits - channelBits;
        uint32_t v = down >= 0 ? premultiplied >> down : premultiplied << -down;
        return (shift < 32 ? v << shift : 0) & mask;
    };
    nativeAlphaData.reset(new uint32_t[count]);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t p = source[i];
        // Multiplying by a + 1 and shifting by 8 keeps an opaque channel unchanged: 200 * 256 >> 8
        // = 200.
        uint32_t a1 = (p >> 24) + 1;
        uint32_t r = place(uint32_t((uint64_t(p & 0xFF0000) * a1) >> 8), 24, display->redBits,
                           display->redShift, display->redMask);
        uint32_t g =
            place(((p & 0xFF00) * a1) >> 8, 16, display->greenBits, display->greenShift, display->greenMask);
        uint32_t b =
            place(((p & 0xFF) * a1) >> 8, 8, display->blueBits, display->blueShift, display->blueMask);
        // Alpha is kept unpremultiplied in the top byte.
        nativeAlphaData[i] = r | g | b | (p & 0xFF000000);
    }
    return nativeAlphaData.get();
}

uint8_t* MemoryImage::GetRLAlphaData()
{
    if (rlAlphaData) return rlAlphaData.get();
    CommitBits();
    size_t pixels = size_t(width) * size_t(height);
    // Even an empty image gets a one-byte table, so the result is not null.
    rlAlphaData.reset(new uint8_t[pixels ? pixels : 1]);
    for (int y = 0; y < height; ++y)
    {
        size_t row = size_t(y) * size_t(width);
        uint8_t* out = rlAlphaData.get() + row;
        // Each pixel's class comes from the palette if there is one, then from the native words,
        // else from the bits.
        if (IsPalettized())
        {
            const uint8_t* idx = colorIndices.get() + row;
            const uint32_t* pal = colorTable.get();
            FillRunLengths(out, width, [&](int x) { return AlphaClass(pal[idx[x]]); });
        }
        else if (nativeAlphaData)
        {
            const uint32_t* words = nativeAlphaData.get() + row;
            FillRunLengths(out, width, [&](int x) { return AlphaClass(words[x]); });
        }
        else
        {
            const uint32_t* words = GetBits() + row;
            FillRunLengths(out, width, [&](int x) { return AlphaClass(words[x]); });
        }
    }
    return rlAlphaData.get();
}

uint8_t* MemoryImage::GetRLAdditiveData(const NativeDisplay* display)
{
    if (rlAdditiveData) return rlAdditiveData.get();
    // The table is built from the native words (possibly the bits). Class 1 marks a pixel with any
    // colour bits, class 0 a black one, which adds nothing.
    const uint32_t* native = GetNativeAlphaData(display);
    size_t pixels = size_t(width) * size_t(height);
    rlAdditiveData.reset(new uint8_t[pixels ? pixels : 1]);
    bool pal = IsPalettized();
    for (int y = 0; y < height; ++y)
    {
        size_t row = size_t(y) * size_t(width);
        uint8_t* out = rlAdditiveData.get() + row;
        if (pal)
        {
            const uint8_t* idx = colorIndices.get() + row;
            FillRunLengths(out, width, [&](int x) { return (native[idx[x]] & 0xFFFFFF) == 0 ? 0 : 1; });
        }
        else
        {
            const uint32_t* words = native + row;
            FillRunLengths(out, width, [&](int x) { return (words[x] & 0xFFFFFF) == 0 ? 0 : 1; });
        }
    }
    return rlAdditiveData.get();
}

const uint32_t* MemoryImage::GetAlphaWeightedData()
{
    if (alphaWeightedData) return alphaWeightedData.get(); // dropped by BitsChanged
    const size_t pixels = size_t(width) * size_t(height);
    const bool palettized = IsPalettized();
    // A palette image is read through one scratch row of palette colours, so no bits are created.
    const uint32_t* words = palettized ? nullptr : GetBits();
    if (pixels == 0 || (!palettized && !words)) return nullptr;
    AlignedWords weighted = AllocateAlignedWords(pixels);
    std::vector<uint32_t> row(palettized ? size_t(width) : 0);
    for (int y = 0; y < height; ++y)
    {
        const size_t start = size_t(y) * size_t(width);
        const uint32_t* from = words ? words + start : row.data();
        if (palettized)
            for (int x = 0; x < width; ++x)
                row[size_t(x)] = colorTable[colorIndices[start + size_t(x)]];
        uint32_t* out = weighted.get() + start;
        std::fill_n(out, width, 0u);
        BlendRows::AddAlphaRow(out, from, width); // onto nothing: the weighted channels, alpha 0
    }
    alphaWeightedData = std::move(weighted);
    return alphaWeightedData.get();
}

void MemoryImage::PurgeBits()
{
    // The request is remembered, so ReInit can repeat it.
    purgeBits = true;
    alphaWeightedData.reset();
    // With 3D acceleration the bits go only once 3D data exists to draw from. In software the
    // native words must exist first; when they are the bits themselves, nothing is dropped.
    if (app && app->Is3DAccelerated())
    {
        if (!d3dData) return;
    }
    else
    {
        if (!bits && !colorIndices) return;
        GetNativeAlphaData(app ? app->GetNativeDisplay() : nullptr);
        if (!nativeAlphaData) return; // the native words are the bits: they stay
    }
    bits.reset();
    // The palette goes only with 3D data; in software the native table of 256 entries still needs
    // colorIndices.
    if (d3dData)
    {
        colorIndices.reset();
        colorTable.reset();
    }
}

void MemoryImage::DeleteSWBuffers()
{
    // The bits are rebuilt first, so the pixels survive dropping the forms they may live in.
    if (!bits && !colorIndices) GetBits();
    nativeAlphaData.reset();
    rlAdditiveData.reset();
    rlAlphaData.reset();
    alphaWeightedData.reset();
}

void MemoryImage::DeleteNativeData()
{
    // This keeps the alpha run lengths and the alpha-weighted copy, which do not depend on the
    // display.
    if (!bits && !colorIndices) GetBits();
    nativeAlphaData.reset();
    rlAdditiveData.reset();
}

void MemoryImage::Delete3DBuffers()
{
    if (app) app->RemoveImageFromDisplay(this);
}

void MemoryImage::DeleteExtraBuffers()
{
    DeleteSWBuffers();
    Delete3DBuffers();
}

void MemoryImage::ReInit()
{
    // The palette comes back first, so the purge that follows sees it.
    if (wantPal) Palletize();
    if (purgeBits) PurgeBits();
}

bool MemoryImage::Palletize()
{
    CommitBits();
    if (IsPalettized()) return true;
    uint32_t* words = GetBits();
    if (!words) return false;
    size_t pixels = size_t(width) * size_t(height);
    colorIndices.reset(new uint8_t[pixels ? pixels : 1]);
    colorTable.reset(new uint32_t[256]());
    // The palette is built from the ARGB bits. If BuildPaletteIndices fails, the image keeps its
    // bits.
    if (BuildPaletteIndices(words, colorIndices.get(), width, height, colorTable.get()))
    {
        bits.reset();
        // A native table built per pixel would no longer fit, because with a palette it is read as
        // 256 entries.
        nativeAlphaData.reset();
        wantPal = true;
        return true;
    }
    colorIndices.reset();
    colorTable.reset();
    wantPal = false;
    return false;
}

namespace
{

int HighestBit(uint32_t mask)
{
    // This gives the index of the top set bit; masks 0 and 1 both give 0.
    for (int bit = 31; bit >= 1; --bit)
        if (mask & (uint32_t(1) << bit)) return bit;
    return 0;
}

inline uint32_t MoveTo(uint32_t value, int from, int to)
{
    return from >= to ? value >> (from - to) : value << (to - from);
}

template <typename Word>
void ConvertSurface(uint32_t* dest, int w, int h, const void* surface, int pitch, uint32_t redMask,
                    uint32_t greenMask, uint32_t blueMask)
{
    // Each channel's top bit goes to the top of its ARGB byte, and lower bits fall off or are
    // zero-filled. For 565 red (mask 0xF800, top bit 15), red 31 becomes 0xF8. Alpha is always
    // 255.
    int rb = HighestBit(redMask), gb = HighestBit(greenMask), bb = HighestBit(blueMask);
    const uint8_t* row = static_cast<const uint8_t*>(surface);
    // pitch is in bytes and may exceed a row's words, while the destination rows are packed w
    // words apart.
    for (int y = 0; y < h; ++y, row += pitch, dest += w)
    {
        const Word* src = reinterpret_cast<const Word*>(row);
        for (int x = 0; x < w; ++x)
        {
            uint32_t p = src[x];
            dest[x] = (MoveTo(p & redMask, rb, 23) & 0xFF0000) | (MoveTo(p & greenMask, gb, 15) & 0xFF00) |
                      (MoveTo(p & blueMask, bb, 7) & 0xFF) | 0xFF000000;
        }
    }
}

} // namespace

void ConvertSurface32ToARGB(uint32_t* dest, int w, int h, const void* surface, int pitch, uint32_t redMask,
                            uint32_t greenMask, uint32_t blueMask)
{
    ConvertSurface<uint32_t>(dest, w, h, surface, pitch, redMask, greenMask, blueMask);
}

void ConvertSurface16ToARGB(uint32_t* dest, int w, int h, const void* surface, int pitch, uint32_t redMask,
                            uint32_t greenMask, uint32_t blueMask)
{
    ConvertSurface<uint16_t>(dest, w, h, surface, pitch, redMask, greenMask, blueMask);
}

} // namespace Kavo
