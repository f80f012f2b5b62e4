/*
 * Draws and measures text with a bitmap font whose description, a FontData, is shared by reference
 * count among copies. Point size, scale and tags choose the active layers. Changing any of them
 * only marks the layers stale, and Prepare rebuilds them before the next measure or draw.
 * GenerateActiveFontLayers picks the layers, scales their glyph strips and has PlaceGlyphs
 * precompute each glyph's offset, advance and draw order. DrawStringEx lays the glyphs out per
 * layer, orders them and sends each run of one layer to DrawImageGlyphs. For the normal draw mode
 * it uses two caches: PixelsOf for the inked bounds of each glyph and FormsFor for tinted copies
 * of a layer's pixels.
 */
#include "graphics/ImageFont.h"

#include "base/CheckedConversions.h"
#include "base/StringUtils.h"
#include "graphics/BlendRows.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kavo
{

namespace
{

// Scaled sizes stay far inside int, so a hostile point size or scale cannot overflow.
constexpr double kScaledLimit = 1 << 20;

// trunc(value), toward zero, clamped into a safe range.
int Scaled(double value)
{
    // std::clamp passes NaN through unchanged, and converting NaN to int is undefined, so NaN is
    // caught first. Examples: Scaled(-2.7) is -2 and Scaled(1e9) is 1048576.
    if (std::isnan(value)) return 0;
    return int(std::clamp(value, -kScaledLimit, kScaledLimit));
}

// Goes through unsigned so that characters above 127 index entries 128..255 of the 256-entry
// tables rather than a negative slot.
uint8_t Code(char c)
{
    return static_cast<uint8_t>(c);
}

} // namespace

// The font takes the first reference. Load's result is not checked here: a failed description
// leaves mInitialized false, so no layers are generated and the font measures as zero and draws
// nothing.
ImageFont::ImageFont(FontHost* app, const std::string& fontDescFileName) : fontData(new FontData())
{
    fontData->Ref();
    fontData->Load(app, fontDescFileName);
    Start();
}

ImageFont::ImageFont(MemoryImage* fontImage, const std::string& widthsFileName) : fontData(new FontData())
{
    fontData->Ref();
    fontData->LoadLegacy(fontImage, widthsFileName);
    Start();
}

// Builds the layers at once, so a fresh font needs no rebuild on its first draw.
void ImageFont::Start()
{
    pointSize = fontData->mDefaultPointSize;
    GenerateActiveFontLayers();
    activeLayersValid = true;
}

// The copy shares the FontData and adds a reference. When the other font's layers are stale,
// nothing is copied and Prepare rebuilds them later. The tint cache always starts empty.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), fontData(other.fontData), pointSize(other.pointSize), tags(other.tags),
      activeLayersValid(other.activeLayersValid), scale(other.scale)
{
    fontData->Ref();
    if (!activeLayersValid) return;
    activeLayers = other.activeLayers;
    // An owned image is copied pixel for pixel with its stamp, a shared one is the same image:
    // the inked parts found in the other font's image hold for the copy's.
    layerPixels = other.layerPixels;
    for (size_t l = 0; l < layerPixels.size(); ++l)
    {
        // An ink entry is kept only if it was scanned from the image the copied layer now draws.
        // It is re-pointed at the copy's image, and any other entry is reset so that PixelsOf
        // scans it again.
        if (l < activeLayers.size() && layerPixels[l].image == other.activeLayers[l].scaledImage)
            layerPixels[l].image = activeLayers[l].scaledImage;
        else
            layerPixels[l] = LayerPixels();
    }
}

ImageFont::~ImageFont()
{
    // The last font to go deletes the shared FontData.
    fontData->DeRef();
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

double ImageFont::LayerRatio(const FontLayer& layer) const
{
    // For example, pointSize 18 at scale 1 on a layer sized 12 gives 1.5. A layer of size 0 is
    // scaled only by the font's scale.
    return layer.mPointSize != 0 ? pointSize * scale / layer.mPointSize : scale;
}

void ImageFont::GenerateActiveFontLayers()
{
    if (!fontData->mInitialized) return;
    // Runs before the layer images are read, so every active layer points at the packed image.
    fontData->PackLayerImages();
    // The ink and tint caches index or point at the old layers' images, so they are dropped
    // together with those layers.
    activeLayers.clear();
    layerPixels.clear();
    tints.clear();
    // Room for every layer up front: growing would copy the scaled strips already made.
    activeLayers.reserve(fontData->mFontLayers.size());
    ascent = ascentPadding = height = lineSpacingOffset = 0;

    bool first = true;
    for (FontLayer& layer : fontData->mFontLayers)
    {
        // A minimum of -1 admits any point size that is not negative. For example, a layer with
        // range 10..14 is skipped at point size 16.
        if (layer.mMinPointSize > pointSize) continue;
        if (layer.mMaxPointSize != -1 && pointSize > layer.mMaxPointSize) continue;
        // A layer is active only when every required tag is on the font and no excluded tag is.
        // HasTag compares in upper case, matching how both tag lists are stored.
        bool tagsFit = std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(),
                                   [this](const std::string& t) { return HasTag(t); });
        for (const std::string& t : layer.mExcludedTags)
            tagsFit = tagsFit && !HasTag(t);
        if (!tagsFit) continue;

        activeLayers.emplace_back();
        ActiveFontLayer& active = activeLayers.back();
        active.baseLayer = &layer;
        MemoryImage* layerImage = layer.mImage.GetImage();
        double r = LayerRatio(layer);
        // At scale 1, an unsized layer or one sized for this point size draws straight from the
        // layer's own image, which the active layer does not own.
        if (scale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == pointSize))
        {
            r = 1.0;
            active.scaledImage = layerImage;
            active.ownsImage = false;
            for (int c = 0; c < 256; ++c)
                active.scaledCharRects[c] = layer.mCharData[c].mImageRect;
        }
        else
        {
            // A new strip with every glyph scaled, side by side.
            int64_t x = 0;
            // For example, glyph widths 10 and 6 at ratio 1.5 become 15 and 9, placed at x 0 and
            // 15. The strip is as tall as the tallest scaled glyph. The running x is 64-bit and
            // clamped so that the sum of 256 widths cannot overflow.
            int tallest = 0;
            for (int c = 0; c < 256; ++c)
            {
                const Rect& source = layer.mCharData[c].mImageRect;
                int w = std::max(Scaled(source.mWidth * r), 0);
                int h = std::max(Scaled(source.mHeight * r), 0);
                active.scaledCharRects[c] = Rect(ClampToInt(x), 0, w, h);
                x += w;
                tallest = std::max(tallest, h);
            }
            auto* strip = new MemoryImage();
            strip->Create(ClampToInt(x), tallest);
            active.scaledImage = strip;
            active.ownsImage = true;
            // With no source image, or a strip with no area, the strip stays blank. Glyphs scaled
            // to zero width or height are not drawn.
            if (layerImage && strip->GetWidth() > 0 && strip->GetHeight() > 0)
            {
                Graphics g(strip);
                for (int c = 0; c < 256; ++c)
                {
                    const Rect& dest = active.scaledCharRects[c];
                    if (dest.mWidth > 0 && dest.mHeight > 0)
                        g.DrawImageStretchedSrc(layerImage, dest, layer.mCharData[c].mImageRect);
                }
            }
            strip->Palletize();
        }

        PlaceGlyphs(active);
        // Ascent and height take the largest value over the layers, padding the smallest and line
        // offset the largest. The first layer seeds padding and offset so that the initial 0 does
        // not skew the min and max.
        ascent = std::max(ascent, Scaled(layer.mAscent * r));
        height = std::max(height, Scaled((layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight) * r));
        int padding = Scaled(layer.mAscentPadding * r);
        int lineOffset = Scaled(layer.mLineSpacingOffset * r);
        ascentPadding = first ? padding : std::min(ascentPadding, padding);
        lineSpacingOffset = first ? lineOffset : std::max(lineSpacingOffset, lineOffset);
        first = false;
    }
}

// Positions are relative to the pen and the baseline. For example, with layer ascent 12, glyph
// offset y 2 and layer offset 0, y is -10, so the glyph's top sits 10 pixels above the baseline.
// When scaled, the distance above the baseline is scaled and then negated.
void ImageFont::PlaceGlyphs(ActiveFontLayer& active) const
{
    const FontLayer& layer = *active.baseLayer;
    double r = LayerRatio(layer);
    for (int c = 0; c < 256; ++c)
    {
        const CharData& data = layer.mCharData[c];
        ActiveFontLayer::Placement& place = active.placements[c];
        if (r == 1.0)
            place = {int64_t(data.mOffset.mX) + layer.mOffset.mX,
                     int64_t(data.mOffset.mY) - layer.mAscent + layer.mOffset.mY, data.mWidth};
        else
            place = {Scaled((double(data.mOffset.mX) + layer.mOffset.mX) * r),
                     -int64_t(Scaled((double(layer.mAscent) - data.mOffset.mY - layer.mOffset.mY) * r)),
                     Scaled(data.mWidth * r)};
        // Orders are biased by 128 and clamped into a byte, which is also DrawStringEx's sort
        // bucket. For example, glyph order 0 with base order -3 gives 125.
        place.order = uint8_t(std::clamp<int64_t>(int64_t(data.mOrder) + layer.mBaseOrder + 128, 0, 255));
        // DrawStringEx looks up a kerning offset only for glyphs marked here.
        place.kerned = data.mKerningOffsets.Any();
    }
    active.spacing = r == 1.0 ? layer.mSpacing : Scaled(double(layer.mSpacing) * r);
    // The layer's shared order, or -1 when its glyphs differ. Only a shared order lets
    // DrawStringEx place the layer's glyphs without sorting.
    active.order = active.placements[0].order;
    for (const ActiveFontLayer::Placement& place : active.placements)
        if (place.order != active.order) active.order = -1;
}

// Returns the cached scan while the image, its bitsChangedCount stamp and its palette state are
// unchanged, and rescans otherwise. Returns null for no image, an empty image or one over
// kTintedPixels pixels.
const ImageFont::LayerPixels* ImageFont::PixelsOf(size_t layer)
{
    MemoryImage* image = activeLayers[layer].scaledImage;
    if (!image) return nullptr;
    int width = image->GetWidth();
    size_t count = size_t(width) * size_t(image->GetHeight());
    if (count == 0 || count > kTintedPixels) return nullptr;
    // Grown lazily because the vector is cleared whenever the layers are regenerated.
    if (layerPixels.size() < activeLayers.size()) layerPixels.resize(activeLayers.size());
    LayerPixels& pixels = layerPixels[layer];
    bool palettized = image->IsPalettized();
    if (pixels.image == image && pixels.stamp == image->bitsChangedCount && pixels.palettized == palettized)
        return &pixels;
    pixels.image = image;
    pixels.stamp = image->bitsChangedCount;
    pixels.palettized = palettized;
    // A palette image's alphas are read through its palette: its glyphs are drawn from it.
    const uint32_t* words = palettized ? nullptr : image->GetBits();
    if (!palettized && !words) return nullptr;
    auto alpha = [&](size_t at)
    { return (words ? words[at] : image->colorTable[image->colorIndices[at]]) >> 24; };
    pixels.inked.assign(256, Rect());
    for (int c = 0; c < 256; ++c)
    {
        const Rect& glyph = activeLayers[layer].scaledCharRects[c];
        int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (int y = glyph.mY; y < glyph.mY + glyph.mHeight; ++y)
            for (int x = glyph.mX; x < glyph.mX + glyph.mWidth; ++x)
                if (alpha(size_t(y) * size_t(width) + size_t(x)))
                {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        // The bounding box of pixels with nonzero alpha. For example, ink in columns 22..25 and
        // rows 3..9 of glyph (20,0,8,10) gives (22,3,4,7). A glyph with no ink gets a zero-size
        // rectangle at its origin.
        pixels.inked[size_t(c)] =
            right > left ? Rect(left, top, right - left, bottom - top) : Rect(glyph.mX, glyph.mY, 0, 0);
        inkScannedPixelCount += uint64_t(std::max(glyph.mWidth, 0)) * uint64_t(std::max(glyph.mHeight, 0));
    }
    return &pixels;
}

// Returns forms with null plain when there are no pixels or the image is palettized, and
// DrawStringEx then passes no forms. Without tinting, only the plain pixels are filled in.
TintedGlyphs ImageFont::FormsFor(size_t layer, const Color& color, bool tinted, const std::string& text)
{
    TintedGlyphs forms;
    const LayerPixels* pixels = PixelsOf(layer);
    if (!pixels) return forms;
    MemoryImage* image = activeLayers[layer].scaledImage;
    size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
    // A palette image is drawn from its palette, as it is, without forms.
    if (pixels->palettized) return forms;
    forms.color = color;
    forms.width = image->GetWidth();
    forms.height = image->GetHeight();
    forms.plain = image->GetBits();
    if (!forms.plain || !tinted) return forms;

    ++tintClock;
    Tint* found = nullptr;
    // A tinted copy is reused only for the same image, stamp, colour and pixel count.
    for (Tint& tint : tints)
        if (tint.image == image && tint.stamp == image->bitsChangedCount && tint.color == color &&
            tint.count == count)
        {
            found = &tint;
            break;
        }
    if (!found)
    {
        // Room for the new one: drop what no layer draws any more, then the least lately used.
        size_t held = 0;
        for (const Tint& tint : tints)
            held += tint.count;
        // Evicts the least recently used copy, by tintClock, until the total held plus the new
        // copy fits in kTintedPixels.
        while (!tints.empty() && held + count > kTintedPixels)
        {
            auto oldest = std::min_element(tints.begin(), tints.end(),
                                           [](const Tint& a, const Tint& b) { return a.used < b.used; });
            held -= oldest->count;
            tints.erase(oldest);
        }
        found = &tints.emplace_back();
        found->image = image;
        found->stamp = image->bitsChangedCount;
        found->color = color;
        found->count = count;
        found->pixels.reset(new uint32_t[count]); // only the glyphs drawn are ever written and read
    }
    found->used = tintClock;
    static_assert(kTintedPixels <= uint64_t(1) << 32);
    // The layer's rectangles of the text's glyphs that no glyph drawn in this colour has covered
    // yet (the image's pixels, at most kTintedPixels, number them in 32 bits).
    const ActiveFontLayer& active = activeLayers[layer];
    const uint8_t* map = fontData->mCharMap;
    const int width = image->GetWidth();
    BlendRows::Modulation m = BlendRows::ModulationOf(color);
    for (char ch : text)
    {
        const Rect glyph =
            active.scaledCharRects[map[Code(ch)]].Intersection(Rect(0, 0, width, image->GetHeight()));
        if (glyph.mWidth <= 0 || glyph.mHeight <= 0) continue;
        const uint64_t first = uint64_t(glyph.mY) * uint64_t(width) + uint64_t(glyph.mX);
        const uint64_t last =
            first + uint64_t(glyph.mHeight - 1) * uint64_t(width) + uint64_t(glyph.mWidth - 1);
        // The first and last pixel indices are packed into one key. For example, glyph (4,2,3,5)
        // in an image 100 wide gives first 204 and last 606. Repeated characters are tinted only
        // once per buffer.
        if (!found->glyphs.insert(first << 32 | last).second) continue;
        for (int y = glyph.mY; y < glyph.mY + glyph.mHeight; ++y)
        {
            const size_t row = size_t(y) * size_t(width);
            for (int x = glyph.mX; x < glyph.mX + glyph.mWidth; ++x)
                found->pixels[row + size_t(x)] = BlendRows::TintedPixel(forms.plain[row + size_t(x)], m);
        }
        tintedPixelCount += uint64_t(glyph.mWidth) * uint64_t(glyph.mHeight);
    }
    forms.tinted = found->pixels.get();
    return forms;
}

void ImageFont::Prepare()
{
    // Rebuilds only after a size, scale or tag change.
    if (activeLayersValid) return;
    GenerateActiveFontLayers();
    activeLayersValid = true;
}

int ImageFont::SetPointSize(int newPointSize)
{
    // Taken as given. The layers are rebuilt on the next Prepare.
    pointSize = newPointSize;
    activeLayersValid = false;
    return pointSize;
}

void ImageFont::SetScale(double newScale)
{
    scale = newScale;
    activeLayersValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return fontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    // A tag differing only in case counts as present, so it is not added twice.
    if (HasTag(tag)) return false;
    tags.push_back(StringToUpper(tag));
    activeLayersValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    auto it = std::find(tags.begin(), tags.end(), StringToUpper(tag));
    if (it == tags.end()) return false;
    tags.erase(it);
    activeLayersValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(tags.begin(), tags.end(), StringToUpper(tag)) != tags.end();
}

std::string ImageFont::GetDefine(const std::string& name)
{
    DataElement* value = fontData->FindDefine(name);
    // An undefined name yields an empty string.
    return value ? DescParser::DataElementToString(value) : std::string();
}

int ImageFont::StringWidth(const std::string& text)
{
    int width = 0;
    // A leading previous of 0 means no kerning before the first character.
    char previous = 0;
    for (char c : text)
    {
        width += CharWidthKern(c, previous);
        previous = c;
    }
    return width;
}

int ImageFont::CharWidth(char c)
{
    return CharWidthKern(c, 0);
}

// Takes the widest layer's advance plus kerning and spacing from the previous character. For
// example, width 8, kerning -1 and spacing 1 at ratio 1 give 8. A previous of 0 adds neither.
int ImageFont::CharWidthKern(char c, char previous)
{
    Prepare();
    const uint8_t* map = fontData->mCharMap;
    uint8_t mapped = map[Code(c)];
    uint8_t mappedPrevious = previous ? map[Code(previous)] : 0;
    int widest = 0;
    for (const ActiveFontLayer& active : activeLayers)
    {
        const FontLayer& layer = *active.baseLayer;
        double r = LayerRatio(layer);
        int w = Scaled(layer.mCharData[mapped].mWidth * r);
        int k = 0;
        if (previous)
            k = Scaled((double(layer.mCharData[mappedPrevious].mKerningOffsets[mapped]) + layer.mSpacing) *
                       r);
        widest = std::max(widest, w + k);
    }
    return widest;
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                           const Rect& clip)
{
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color,
                             const Rect&, std::list<Rect>* drawnAreas, int* width)
{
    if (drawnAreas) drawnAreas->clear();
    // An unloaded font or a missing context reports width 0 and draws nothing.
    if (!fontData->mInitialized || !g)
    {
        if (width) *width = 0;
        return;
    }
    Prepare();

    // What every glyph of a layer shares: its scale, its colour and, drawn in the normal mode,
    // its glyphs' inked parts. Those are drawn in place of the whole glyphs only where the context
    // moves every pixel by whole pixels (a scale or a fraction would place and sample them apart).
    bool wholePixels = g->scaleX == 1.0f && g->scaleY == 1.0f && std::trunc(g->transX) == g->transX &&
                       std::trunc(g->transY) == g->transY;
    lineLayers.clear();
    for (size_t l = 0; l < activeLayers.size(); ++l)
    {
        const ActiveFontLayer& active = activeLayers[l];
        const FontLayer& layer = *active.baseLayer;
        int mode = layer.mDrawMode != FontLayer::kContextDrawMode ? layer.mDrawMode : g->GetDrawMode();
        const LayerPixels* pixels = wholePixels && mode == DRAWMODE_NORMAL ? PixelsOf(l) : nullptr;
        // Each channel is mult × colour / 255 + add, clamped to 0..255. For example, mult 128,
        // colour 255 and add 50 give 178.
        auto channel = [](int mult, int value, int add)
        { return std::clamp(int(int64_t(mult) * value / 255 + add), 0, 255); };
        lineLayers.push_back(
            LineLayer{&active, LayerRatio(layer),
                      Color(channel(layer.mColorMult.mRed, color.mRed, layer.mColorAdd.mRed),
                            channel(layer.mColorMult.mGreen, color.mGreen, layer.mColorAdd.mGreen),
                            channel(layer.mColorMult.mBlue, color.mBlue, layer.mColorAdd.mBlue),
                            channel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha)),
                      pixels ? pixels->inked.data() : nullptr, 0});
    }

    // The glyphs in the order of the text, each layer's after the one before. Drawn by order,
    // lowest first, in the order of the text within one order, each run of one layer's glyphs in
    // one blit. When each layer's glyphs share one order and no two layers share one, every glyph
    // goes straight to its place in that order: its layer's glyphs follow those of the layers of
    // lower orders.
    const uint8_t* map = fontData->mCharMap;
    size_t layers = lineLayers.size();
    // Direct placement needs a slot for every glyph of every layer within kMaxDrawCommands.
    // Otherwise glyphs are sorted, and at most kMaxDrawCommands of them are laid out.
    bool byLayer = text.size() * layers <= size_t(kMaxDrawCommands);
    for (size_t l = 0; l < layers && byLayer; ++l)
    {
        // A layer's slots start after the slots of all layers with lower orders. For example, with
        // orders 130 and 128 and five characters, layer 0 starts at 5 and layer 1 at 0. Any mixed
        // order or shared order falls back to sorting.
        int order = lineLayers[l].active->order;
        size_t lower = 0;
        for (size_t k = 0; k < layers && byLayer; ++k)
        {
            byLayer = order != -1 && (k == l || lineLayers[k].active->order != order);
            lower += size_t(lineLayers[k].active->order < order);
        }
        lineLayers[l].first = lower * text.size();
    }
    if (byLayer) lineBlits.resize(text.size() * layers);
    lineGlyphs.clear();
    int64_t pen = x;
    bool full = false;
    int lowest = 255, highest = 0;
    for (size_t i = 0; i < text.size() && !full; ++i)
    {
        uint8_t c = map[Code(text[i])];
        bool hasNext = i + 1 < text.size();
        uint8_t n = hasNext ? map[Code(text[i + 1])] : 0;
        // The pen moves to the farthest end reached by any layer, advance plus kerning.
        int64_t charEnd = pen;
        for (size_t l = 0; l < layers; ++l)
        {
            if (!byLayer && lineGlyphs.size() == size_t(kMaxDrawCommands))
            {
                full = true;
                break;
            }
            const ActiveFontLayer& active = *lineLayers[l].active;
            const ActiveFontLayer::Placement& place = active.placements[c];
            int64_t gx = pen + place.x, gy = int64_t(y) + place.y, advance = place.advance, kern = 0;
            if (hasNext)
            {
                const FontLayer& layer = *active.baseLayer;
                double r = lineLayers[l].ratio;
                int kerning = place.kerned ? layer.mCharData[c].mKerningOffsets[n] : 0;
                // Without kerning, the layer's precomputed spacing is used. The last character
                // gets neither kerning nor spacing.
                kern = kerning == 0 ? active.spacing
                       : r == 1.0   ? int64_t(kerning) + layer.mSpacing
                                    : Scaled((double(kerning) + layer.mSpacing) * r);
            }
            const Rect& src = active.scaledCharRects[c];
            if (drawnAreas)
                drawnAreas->push_back(Rect(ClampToInt(gx), ClampToInt(gy), src.mWidth, src.mHeight));
            GlyphBlit blit{ClampToInt(gx), ClampToInt(gy), src};
            if (const Rect* inked = lineLayers[l].inked)
            {
                const Rect& ink = inked[c];
                // Only the inked part is blitted, moved by its offset inside the glyph. For
                // example, ink at +2,+3 from the glyph's corner lands 2 right and 3 down from gx,
                // gy.
                blit = GlyphBlit{ClampToInt(gx + (ink.mX - src.mX)), ClampToInt(gy + (ink.mY - src.mY)), ink};
            }
            if (byLayer)
                lineBlits[lineLayers[l].first + i] = blit;
            else
            {
                lowest = std::min<int>(lowest, place.order);
                highest = std::max<int>(highest, place.order);
                lineGlyphs.push_back(LineGlyph{blit, place.order, uint32_t(l)});
            }
            charEnd = std::max(charEnd, pen + advance + kern);
        }
        pen = charEnd;
    }
    if (width) *width = ClampToInt(pen - x);
    lineRuns.clear();
    if (byLayer)
    {
        // One run per layer, stored at the layer's position in order, lowest first. Empty text
        // yields no runs.
        lineRuns.resize(text.empty() ? 0 : layers);
        for (size_t l = 0; l < lineRuns.size(); ++l)
            lineRuns[lineLayers[l].first / text.size()] =
                LineRun{lineLayers[l].first, lineLayers[l].first + text.size(), uint32_t(l)};
    }
    else
    {
        // A stable counting sort.
        int counts[257] = {};
        for (const LineGlyph& glyph : lineGlyphs)
            ++counts[glyph.bucket + 1];
        for (int b = lowest; b <= highest; ++b)
            counts[b + 1] += counts[b];
        lineBlits.resize(lineGlyphs.size());
        lineBlitLayers.resize(lineGlyphs.size());
        for (const LineGlyph& glyph : lineGlyphs)
        {
            int at = counts[glyph.bucket]++;
            lineBlits[size_t(at)] = glyph.blit;
            lineBlitLayers[size_t(at)] = glyph.layer;
        }
        for (size_t start = 0, end; start < lineBlits.size(); start = end)
        {
            uint32_t l = lineBlitLayers[start];
            for (end = start + 1; end < lineBlits.size() && lineBlitLayers[end] == l; ++end)
            {
            }
            lineRuns.push_back(LineRun{start, end, l});
        }
    }
    if (lineRuns.empty()) return;

    bool wasColorizing = g->GetColorizeImages();
    // Colorizing makes each layer's colour modulate its glyphs. The caller's setting is restored
    // at the end.
    g->SetColorizeImages(true);
    Color savedColor = g->GetColor();
    for (const LineRun& run : lineRuns)
    {
        uint32_t l = run.layer;
        const LineLayer& layer = lineLayers[l];
        if (!layer.active->scaledImage) continue;
        int savedMode = g->GetDrawMode();
        int mode = layer.active->baseLayer->mDrawMode;
        // A layer with its own draw mode overrides the context's for its run only.
        if (mode != FontLayer::kContextDrawMode) g->SetDrawMode(mode);
        g->SetColor(layer.color);
        // The layer's image without its palette and, for a colour, tinted by it.
        TintedGlyphs forms;
        // Tinted or plain forms are prepared only for the normal mode, and white needs no tint.
        if (g->GetDrawMode() == DRAWMODE_NORMAL)
            forms = FormsFor(l, layer.color, !layer.color.IsWhite(), text);
        g->DrawImageGlyphs(layer.active->scaledImage, lineBlits.data() + run.start, int(run.end - run.start),
                           forms.plain ? &forms : nullptr);
        g->SetDrawMode(savedMode);
    }
    g->SetColor(savedColor);
    g->SetColorizeImages(wasColorizing);
}

} // namespace Kavo
