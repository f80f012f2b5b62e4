#pragma once

#include "graphics/MemoryImage.h"
#include "graphics/NativeDisplay.h"

#include <cstddef>
#include <cstdint>

namespace Kavo
{

// A source image's pixels as the surface road's blits read them: native words (premultiplied,
// in the display's layout). In the ARGB layout they are the image's own ARGB words,
// premultiplied as they are read, so that no copy of the image is made for it; otherwise the
// image's cached native words, straight or through the palette's indices.
struct NativeSource
{
    const uint32_t* argb = nullptr;   // the ARGB words, when read straight
    const uint32_t* native = nullptr; // the native words (256 of them for a palettised image)
    const uint8_t* indices = nullptr; // the palette's indices of a palettised image
    int width = 0;

    static NativeSource Of(MemoryImage* src, const NativeDisplay* display)
    {
        NativeSource s;
        s.width = src->width;
        if (src->bits && !src->IsPalettized() && display && MemoryImage::IsArgbLayout(*display))
        {
            s.argb = src->bits.get();
            return s;
        }
        s.native = src->GetNativeAlphaData(display);
        s.indices = src->IsPalettized() ? src->colorIndices.get() : nullptr;
        return s;
    }

    uint32_t At(int x, int y) const
    {
        const size_t i = size_t(y) * size_t(width) + size_t(x);
        if (argb) return MemoryImage::PremultipliedArgb(argb[i]);
        return indices ? native[indices[i]] : native[i];
    }
};

} // namespace Kavo
