/*
 * Loads a picture by trying the known extensions in a fixed order, each through its own reader,
 * and can merge a separate alpha picture into it. GetImage calls LoadAnyFormat for the colour
 * picture. It then searches again, with the alpha search off, for the alpha picture, whose low
 * byte becomes the colour picture's alpha. Each successful decode is reported to the observer, if
 * one is installed. Allocate and SizeAllowed give the readers one size limit.
 */
#include "graphics/ImageLib.h"

#include "base/PakFile.h"
#include "platform/files/AsciiCase.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ImageLib
{

uint32_t gAlphaComposeColor = 0xFFFFFF;

namespace
{

std::atomic<DecodeObserver> gDecodeObserver{nullptr};

} // namespace

void SetDecodeObserver(DecodeObserver observer)
{
    gDecodeObserver = observer;
}

bool Image::SizeAllowed(int64_t w, int64_t h)
{
    // Each side may pass yet the product fail: 32767 x 32767 is about 1.07e9 pixels, far over
    // kMaxPixels (2^26), so it is refused. The int64_t operands keep the product from overflowing.
    return w > 0 && h > 0 && w <= kMaxDimension && h <= kMaxDimension && w * h <= kMaxPixels;
}

bool Image::Allocate(int w, int h, bool clear)
{
    if (!SizeAllowed(w, h)) return false;
    width = w;
    height = h;
    size_t n = size_t(w) * size_t(h);
    bits = Kavo::AllocateAlignedWords(n + 1);
    if (clear) std::fill_n(bits.get(), n, 0u);
    // The guard word after the pixels is zeroed even when clear is false.
    bits[n] = 0;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& contents)
{
    // No image file of ours is larger than 8 bytes a pixel of the largest image.
    return Kavo::PakReadWholeFile(path, contents, size_t(kMaxPixels * 8));
}

namespace
{

using Loader = std::unique_ptr<Image> (*)(const std::string&);

struct Format
{
    const char* extension;
    Loader load;
};

const Format kFormats[] = {
    {".tga", LoadTGA}, {".jpg", LoadJPEG},     {".png", LoadPNG},
    {".gif", LoadGIF}, {".j2k", LoadJPEG2000}, {".jp2", LoadJPEG2000},
};

std::unique_ptr<Image> LoadAnyFormat(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    // A dot counts only after the last separator, so "dir.v2/font" has no extension and all six
    // formats are tried on the whole path.
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string base = hasExtension ? path.substr(0, dot) : path;
    std::string extension = hasExtension ? path.substr(dot) : std::string();
    for (const Format& format : kFormats)
    {
        // With an extension, only entries matching it (case ignored) are tried, and the file is
        // opened with the table's spelling: "a.PNG" loads "a.png", and an unlisted extension
        // yields null.
        if (hasExtension && !platform::EqualIgnoringCase(extension, format.extension)) continue;
        if (std::unique_ptr<Image> image = format.load(base + format.extension))
        {
            // The observer is read once into a local, so the value tested is the value called.
            if (DecodeObserver observer = gDecodeObserver) observer(base + format.extension);
            return image;
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<Image> GetImage(const std::string& path, bool lookForAlphaImage)
{
    std::unique_ptr<Image> image = LoadAnyFormat(path);
    if (!lookForAlphaImage) return image;

    size_t slash = path.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "art/logo" this tries "art/_logo", then "art/logo_"; passing false stops a further alpha
    // search.
    std::unique_ptr<Image> alpha = GetImage(folder + "_" + name, false);
    if (!alpha) alpha = GetImage(path + "_", false);
    if (!alpha) return image;

    if (image)
    {
        // When the sizes differ, the alpha picture is ignored and the colour picture is returned
        // unchanged.
        if (image->width == alpha->width && image->height == alpha->height)
        {
            size_t n = size_t(image->width) * size_t(image->height);
            for (size_t i = 0; i < n; ++i)
                image->bits[i] = (image->bits[i] & 0xFFFFFF) | (alpha->bits[i] << 24);
        }
        return image;
    }
    size_t n = size_t(alpha->width) * size_t(alpha->height);
    // With no colour picture, the alpha picture alone becomes the result, coloured
    // gAlphaComposeColor.
    for (size_t i = 0; i < n; ++i)
        alpha->bits[i] = (alpha->bits[i] << 24) | (gAlphaComposeColor & 0xFFFFFF);
    return alpha;
}

} // namespace ImageLib
