/*
 * Builds bitmap-font data: named layers, each with 256 CharData entries and settings, plus a
 * 256-entry character map and a default point size. Load records the descriptor's name and error
 * header and runs LoadFile on it. HandleCommand then takes one parsed command, finds it in
 * kCommands by case-insensitive name, checks its element count and calls the member handler.
 * Handlers read their parameters through ReadName, ReadInt, ReadColor and ReadIntLists, find
 * layers by upper-case name, and report through Error, which also shows a popup when a FontHost is
 * set. LoadLegacy instead builds one layer from an image and a widths text file. PackLayerImages
 * can afterwards copy each layer's glyphs into a smaller image.
 */
#include "graphics/FontData.h"

#include "base/PathUtils.h"
#include "base/StringUtils.h"
#include "graphics/FontHost.h"
#include "graphics/MemoryImage.h"
#include "graphics/SingleDataElement.h"
#include "platform/files/AsciiCase.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstdio>

namespace Kavo
{

namespace
{

// Gives null for a missing element or a list, so callers can refuse both with one check.
const std::string* SingleText(const DataElement* element)
{
    if (!element || element->mIsList) return nullptr;
    return &static_cast<const SingleDataElement*>(element)->mValue;
}

// CmdDefine refuses names that begin like a number or a quoted string, such as "3D" or "-x".
bool StartsLikeLiteral(const std::string& text)
{
    if (text.empty()) return false;
    char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\'' || c == '"';
}

// Reads the first byte as unsigned, so characters above 127 index entries 128 to 255 instead of
// going negative. The text must not be empty; callers check the size first.
uint8_t CharCode(const std::string& oneChar)
{
    return static_cast<uint8_t>(oneChar[0]);
}

// Maps a fraction to a channel value, clamped and then truncated: 0.5 gives 127, 1.2 gives 255 and
// -0.1 gives 0.
int ClampChannel(double fraction)
{
    return int(std::clamp(fraction * 255.0, 0.0, 255.0));
}

} // namespace

// One entry of the command table. For example, Define's count of 3 is the word itself, the name
// and the value.
struct FontData::Command
{
    const char* name;
    size_t count; // elements, the command word included
    bool (FontData::*handler)(ListDataElement&);
};

// Searched in order; the first case-insensitive match handles the command.
const FontData::Command FontData::kCommands[] = {
    {"Define", 3, &FontData::CmdDefine},
    {"CreateHorzSpanRectList", 4, &FontData::CmdCreateHorzSpanRectList},
    {"SetDefaultPointSize", 2, &FontData::CmdSetDefaultPointSize},
    {"SetCharMap", 3, &FontData::CmdSetCharMap},
    {"CreateLayer", 2, &FontData::CmdCreateLayer},
    {"CreateLayerFrom", 3, &FontData::CmdCreateLayerFrom},
    {"LayerRequireTags", 3, &FontData::CmdLayerRequireTags},
    {"LayerExcludeTags", 3, &FontData::CmdLayerExcludeTags},
    {"LayerPointRange", 4, &FontData::CmdLayerPointRange},
    {"LayerSetPointSize", 3, &FontData::CmdLayerSetPointSize},
    {"LayerSetHeight", 3, &FontData::CmdLayerSetHeight},
    {"LayerSetImage", 3, &FontData::CmdLayerSetImage},
    {"LayerSetDrawMode", 3, &FontData::CmdLayerSetDrawMode},
    {"LayerSetColorMult", 3, &FontData::CmdLayerSetColorMult},
    {"LayerSetColorAdd", 3, &FontData::CmdLayerSetColorAdd},
    {"LayerSetAscent", 3, &FontData::CmdLayerSetAscent},
    {"LayerSetAscentPadding", 3, &FontData::CmdLayerSetAscentPadding},
    {"LayerSetLineSpacingOffset", 3, &FontData::CmdLayerSetLineSpacingOffset},
    {"LayerSetOffset", 3, &FontData::CmdLayerSetOffset},
    {"LayerSetCharWidths", 4, &FontData::CmdLayerSetCharWidths},
    {"LayerSetSpacing", 3, &FontData::CmdLayerSetSpacing},
    {"LayerSetImageMap", 4, &FontData::CmdLayerSetImageMap},
    {"LayerSetCharOffsets", 4, &FontData::CmdLayerSetCharOffsets},
    {"LayerSetKerningPairs", 4, &FontData::CmdLayerSetKerningPairs},
    {"LayerSetBaseOrder", 3, &FontData::CmdLayerSetBaseOrder},
    {"LayerSetCharOrders", 4, &FontData::CmdLayerSetCharOrders},
};

FontData::FontData()
{
    // An identity map, so each character draws its own glyph until SetCharMap or LoadLegacy
    // redirects it.
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = uint8_t(i);
}

FontData::~FontData() = default;

void FontData::DeRef()
{
    // Deletes the object once the count reaches zero or below, so it must be heap-allocated and
    // not be touched after its last DeRef.
    if (--mRefCount <= 0) delete this;
}

bool FontData::Load(FontHost* app, const std::string& fontDescFileName)
{
    // A FontData loads only once. A second call is refused.
    if (mInitialized) return false;
    mApp = app;
    // Prefixed to every message that Error builds.
    mErrorHeader = "Font Descriptor Error in " + fontDescFileName + "\r\n";
    // LayerSetImage resolves image paths against this file's directory.
    mSourceFile = fontDescFileName;
    // The return value below only says the call was accepted. Whether the file loaded is kept
    // here.
    mInitialized = LoadFile(fontDescFileName);
    return true;
}

bool FontData::LoadLegacy(MemoryImage* fontImage, const std::string& widthsFileName)
{
    if (mInitialized || !fontImage) return false;
    // A single unnamed layer is created before the widths file is opened, so it remains even when
    // that file cannot be read.
    FontLayer& layer = AddLayer("", nullptr);
    layer.mImage.AssignUnshared(fontImage);
    int imageWidth = fontImage->GetWidth();
    int imageHeight = fontImage->GetHeight();
    layer.mDefaultHeight = imageHeight;
    layer.mAscent = imageHeight;

    std::FILE* file = platform::OpenFile(widthsFileName, "r");
    if (!file) return false;
    mSourceFile = widthsFileName;

    int spaceWidth = 0, ascent = 0;
    // The file begins with the space width and the ascent.
    if (std::fscanf(file, "%d%d", &spaceWidth, &ascent) != 2)
    {
        std::fclose(file);
        return false;
    }
    layer.mCharData[uint8_t(' ')].mWidth = spaceWidth;
    layer.mAscent = ascent;

    // Glyphs lie side by side; a rectangle never reaches past the image, whatever the widths.
    int x = 0;
    char character[2] = {};
    int width = 0;
    // %1s skips white space, so a space can never be listed here. That is why its width comes from
    // the file's first number.
    while (std::fscanf(file, "%1s%d", character, &width) == 2)
    {
        CharData& data = layer.mCharData[CharCode(character)];
        // Negative widths become 0. Example: with an image 100 wide, x at 95 and a width of 10,
        // the rectangle is 5 wide and the advance is 10. x then reaches 100, so every later glyph
        // gets an empty rectangle.
        int advance = std::max(width, 0);
        data.mImageRect = Rect(x, 0, std::min(advance, imageWidth - x), imageHeight);
        data.mWidth = advance;
        // x moves by the clipped rectangle width, not by the advance, so it never passes the image
        // width.
        x += data.mImageRect.mWidth;
    }
    std::fclose(file);

    // A letter missing in one case is drawn with the other case's glyph.
    for (int upper = 'A'; upper <= 'Z'; ++upper)
    {
        int lower = upper - 'A' + 'a';
        const CharData* chars = layer.mCharData;
        // A width of 0 counts as a missing glyph. Example: 'a' of width 0 and 'A' of width 8 maps
        // 'a' to 'A'.
        if (chars[upper].mWidth == 0 && chars[lower].mWidth != 0)
            mCharMap[upper] = uint8_t(lower);
        else if (chars[lower].mWidth == 0 && chars[upper].mWidth != 0)
            mCharMap[lower] = uint8_t(upper);
    }
    mInitialized = true;
    return true;
}

bool FontData::GetLayer(DataElement* element, FontLayer*& layer)
{
    // Set to null first, so a caller sees null on every failure.
    layer = nullptr;
    const std::string* text = SingleText(element);
    // A list or a missing element fails without a message. Callers then report InvalidParam.
    if (!text) return false;
    // ReadName stores layer names upper-case, so the lookup upper-cases too, making layer names
    // case-insensitive.
    auto it = mFontLayersByName.find(StringToUpper(*text));
    if (it == mFontLayersByName.end()) return Error("Undefined Layer");
    layer = it->second;
    return true;
}

bool FontData::Error(const std::string& text)
{
    std::string message = mErrorHeader + text;
    // The line number and the command text are appended only when mCurrentLine is positive.
    if (mCurrentLine > 0) message += " on Line " + StrFormat("%d:\r\n\r\n", mCurrentLine) + mCurrentCommand;
    DescParser::Error(message);
    if (mApp) mApp->Popup(message);
    // Always false, so that handlers can return Error(...) directly.
    return false;
}

bool FontData::HandleCommand(ListDataElement& params)
{
    // An empty list, or one whose first element is a list, is an unknown command.
    const std::string* word = SingleText(params.Size() ? params.At(0) : nullptr);
    if (!word) return Error("Unknown Command");
    for (const Command& command : kCommands)
    {
        if (!platform::EqualIgnoringCase(*word, command.name)) continue;
        // A wrong count ends the search with an error, without trying later entries.
        if (params.Size() != command.count) return Error("Invalid Number of Parameters");
        return (this->*command.handler)(params);
    }
    return Error("Unknown Command");
}

FontLayer& FontData::AddLayer(const std::string& name, const FontLayer* source)
{
    // A copy of the source layer or a fresh one. mFontData is set again either way so that the new
    // layer points at this FontData.
    mFontLayers.push_back(source ? *source : FontLayer(this));
    FontLayer& layer = mFontLayers.back();
    layer.mFontData = this;
    // A second layer of a used name stays in the list but cannot be named.
    mFontLayersByName.emplace(name, &layer);
    return layer;
}

namespace
{

// The glyph's pixels at (x, y) of the packed words, rows width apart.
void CopyGlyph(const MemoryImage& image, const uint32_t* words, const Rect& glyph, uint32_t* packed,
               int width, int x, int y)
{
    // The source is read row-major from the glyph's corner. Example: a glyph at (10, 2) in an
    // image 64 wide reads row 1 from index 3 * 64 + 10 = 202. Palettized images go through
    // colorTable, since words is null for them.
    for (int row = 0; row < glyph.mHeight; ++row)
    {
        size_t from = size_t(glyph.mY + row) * size_t(image.width) + size_t(glyph.mX);
        uint32_t* to = packed + size_t(y + row) * size_t(width) + size_t(x);
        for (int i = 0; i < glyph.mWidth; ++i)
            to[i] = words ? words[from + size_t(i)] : image.colorTable[image.colorIndices[from + size_t(i)]];
    }
}

// The layer's glyphs packed into an image of their own, its rectangles moved there; false (the
// layer left as it is) when it has no image, a glyph reaches outside it, or packing would spare
// too little.
bool PackLayer(FontLayer& layer)
{
    // Images without pixels, and non-palettized images without bits, are left unpacked.
    MemoryImage* image = layer.mImage.GetImage();
    if (!image || image->width <= 0 || image->height <= 0) return false;
    const bool palettized = image->IsPalettized();
    const uint32_t* words = palettized ? nullptr : image->GetBits();
    if (!palettized && !words) return false;

    // Each distinct rectangle once, tallest first; rows of glyphs laid left to right.
    std::vector<Rect> glyphs;
    for (const CharData& c : layer.mCharData)
    {
        const Rect& r = c.mImageRect;
        if (r.mWidth <= 0 || r.mHeight <= 0) continue;
        // The bounds are computed in 64 bits so that a huge rectangle cannot overflow past the
        // check. One bad rectangle leaves the whole layer as it is.
        if (r.mX < 0 || r.mY < 0 || int64_t(r.mX) + r.mWidth > image->width ||
            int64_t(r.mY) + r.mHeight > image->height)
            return false;
        // Characters that share a rectangle share one packed copy.
        if (std::find(glyphs.begin(), glyphs.end(), r) != glyphs.end()) continue;
        glyphs.push_back(r);
    }
    if (glyphs.empty()) return false;
    // Stable, so glyphs of equal height keep character order. Tallest first keeps each row's
    // height close to its glyphs' heights.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Rect& a, const Rect& b) { return a.mHeight > b.mHeight; });
    const int width = image->width;
    std::vector<Point> places(glyphs.size());
    int x = 0, y = 0, rowHeight = 0;
    // Shelf packing at the source width: a glyph that does not fit starts a new row, below the
    // tallest glyph of the last. Example at width 64: glyphs 40x20, 30x20 and 20x10 land at (0,0),
    // (0,20) and (30,20), for a height of 40.
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        if (x + glyphs[i].mWidth > width)
        {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        places[i] = Point(x, y);
        x += glyphs[i].mWidth;
        rowHeight = std::max(rowHeight, glyphs[i].mHeight);
    }
    const int height = y + rowHeight;
    // Packing must cut the height to three quarters or less. From 100 rows, a height of 75 is
    // packed, and 76 (304 > 300) is left as it is.
    if (int64_t(height) * 4 > int64_t(image->height) * 3) return false;

    auto* packed = new MemoryImage();
    packed->Create(width, height);
    uint32_t* out = packed->GetBits();
    for (size_t i = 0; i < glyphs.size(); ++i)
        CopyGlyph(*image, words, glyphs[i], out, width, places[i].mX, places[i].mY);
    packed->BitsChanged();
    // Each rectangle is matched by equality against the packed list. Every non-empty one is in
    // that list, so the match is always found. Its size is kept.
    for (CharData& c : layer.mCharData)
    {
        Rect& r = c.mImageRect;
        if (r.mWidth <= 0 || r.mHeight <= 0) continue;
        size_t at = size_t(std::find(glyphs.begin(), glyphs.end(), r) - glyphs.begin());
        r = Rect(places[at].mX, places[at].mY, r.mWidth, r.mHeight);
    }
    // A layer of few colours (an outline or a shadow of one colour) keeps a byte a pixel.
    packed->Palletize();
    layer.mImage.ownsUnshared = false; // an unshared picture is its caller's
    layer.mImage.AssignUnshared(packed);
    // Turned on only after the assignment, so that the layer owns the packed copy made here.
    layer.mImage.ownsUnshared = true;
    return true;
}

} // namespace

void FontData::PackLayerImages()
{
    // Runs once per FontData. Later calls do nothing, and a layer that cannot be packed is kept
    // unpacked without an error.
    if (mLayersPacked) return;
    mLayersPacked = true;
    for (FontLayer& layer : mFontLayers)
        PackLayer(layer);
}

// --- Parameter readers ---

bool FontData::ReadName(DataElement* element, std::string& name)
{
    const std::string* text = SingleText(element);
    if (!text) return false;
    // Stored upper-case, so that layer and define names match without regard to case.
    name = StringToUpper(*text);
    return true;
}

bool FontData::ReadInt(DataElement* element, int& value)
{
    const std::string* text = SingleText(element);
    return text && StringToInt(*text, value);
}

bool FontData::ReadColor(DataElement* element, Color& color)
{
    // A single value is a packed ARGB integer. A list needs at least four fractions, passed in
    // list order to Color's constructor. Any values past the fourth are ignored.
    if (const std::string* text = SingleText(element))
    {
        int packed = 0;
        if (!StringToInt(*text, packed)) return false;
        color = Color::ColorFromARGB(uint32_t(packed));
        return true;
    }
    std::vector<double> fractions;
    if (!DataToDoubleVector(element, fractions) || fractions.size() < 4) return false;
    color = Color(ClampChannel(fractions[0]), ClampChannel(fractions[1]), ClampChannel(fractions[2]),
                  ClampChannel(fractions[3]));
    return true;
}

bool FontData::ReadIntLists(DataElement* element, std::vector<std::vector<int>>& lists)
{
    // Cleared first, so a failed read leaves no stale lists behind.
    lists.clear();
    ListDataElement outer;
    if (!DataToList(element, outer)) return false;
    for (DataElement* inner : outer.mElements)
    {
        // A malformed entry is kept empty, so that the lists stay parallel; it is skipped later.
        lists.emplace_back();
        if (!DataToIntVector(inner, lists.back())) lists.back().clear();
    }
    return true;
}

// Used by the per-character commands. The layer, the character list and the value list are read
// from elements 1 to 3, and the two lists must match in length. Entries that are not single
// characters, or that apply refuses, are skipped without stopping the rest.
template <typename T, typename Read, typename Apply>
bool FontData::ApplyPerChar(ListDataElement& p, Read read, Apply apply)
{
    FontLayer* layer = nullptr;
    if (!GetLayer(p.At(1), layer)) return InvalidParam();
    std::vector<std::string> chars;
    if (!DataToStringVector(p.At(2), chars)) return InvalidParam();
    std::vector<T> values;
    if (!read(p.At(3), values)) return InvalidParam();
    if (chars.size() != values.size()) return Error("List Size Mismatch");
    bool allApplied = true;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        if (chars[i].size() != 1 || !apply(*layer, CharCode(chars[i]), values[i])) allApplied = false;
    }
    // InvalidParam runs only when some entry was skipped, and its result is returned.
    return allApplied || InvalidParam();
}

bool FontData::SetLayerInt(ListDataElement& p, int FontLayer::*field)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!GetLayer(p.At(1), layer) || !ReadInt(p.At(2), value)) return InvalidParam();
    // One setter serves every integer layer field, chosen by the member pointer.
    layer->*field = value;
    return true;
}

bool FontData::SetLayerColor(ListDataElement& p, Color FontLayer::*field)
{
    FontLayer* layer = nullptr;
    Color color;
    if (!GetLayer(p.At(1), layer) || !ReadColor(p.At(2), color)) return InvalidParam();
    layer->*field = color;
    return true;
}

bool FontData::AddLayerTags(ListDataElement& p, std::vector<std::string> FontLayer::*field)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> tags;
    if (!GetLayer(p.At(1), layer) || !DataToStringVector(p.At(2), tags)) return InvalidParam();
    for (const std::string& tag : tags)
        (layer->*field).push_back(StringToUpper(tag));
    return true;
}

// --- Commands ---

bool FontData::CmdDefine(ListDataElement& p)
{
    std::string name;
    // HandleCommand has already checked the count, so p.At(2) exists.
    if (!ReadName(p.At(1), name) || StartsLikeLiteral(name)) return InvalidParam();
    DataElement* source = p.At(2);
    DataElement* value = nullptr;
    // A list is copied through Dereference into a new list. A single value that names an existing
    // define takes a duplicate of that define's value; otherwise it takes a duplicate of itself.
    // SetDefine receives the new element.
    if (source->mIsList)
    {
        auto* list = new ListDataElement();
        if (!Dereference(*static_cast<ListDataElement*>(source), *list))
        {
            delete list;
            return InvalidParam();
        }
        value = list;
    }
    else if (DataElement* defined = FindDefine(*SingleText(source)))
    {
        value = defined->Duplicate();
    }
    else
    {
        value = source->Duplicate();
    }
    SetDefine(name, value);
    return true;
}

bool FontData::CmdCreateHorzSpanRectList(ListDataElement& p)
{
    std::string name;
    std::vector<int> rect, widths;
    if (!ReadName(p.At(1), name) || !DataToIntVector(p.At(2), rect) || rect.size() != 4 ||
        !DataToIntVector(p.At(3), widths))
        return InvalidParam();
    auto* list = new ListDataElement();
    // Only the rectangle's x, y and height are used; each entry's width comes from the list.
    // Example: rectangle (0, 5, _, 12) with widths 8 and 6 gives (0,5,8,12) and (8,5,6,12). x is
    // held in 64 bits while the widths add up.
    int64_t x = rect[0];
    for (int width : widths)
    {
        auto* entry = new ListDataElement();
        for (int64_t v : {x, int64_t(rect[1]), int64_t(width), int64_t(rect[3])})
            entry->Add(new SingleDataElement(StrFormat("%d", int(v))));
        list->Add(entry);
        x += width;
    }
    SetDefine(name, list);
    return true;
}

bool FontData::CmdSetDefaultPointSize(ListDataElement& p)
{
    // ReadInt writes mDefaultPointSize directly.
    return ReadInt(p.At(1), mDefaultPointSize) || InvalidParam();
}

bool FontData::CmdSetCharMap(ListDataElement& p)
{
    std::vector<std::string> from, to;
    if (!DataToStringVector(p.At(1), from) || !DataToStringVector(p.At(2), to)) return InvalidParam();
    if (from.size() != to.size()) return Error("List Size Mismatch");
    bool allApplied = true;
    for (size_t i = 0; i < from.size(); ++i)
    {
        // Only pairs of single characters are mapped. Other pairs are skipped and the rest still
        // apply.
        if (from[i].size() != 1 || to[i].size() != 1)
        {
            allApplied = false;
            continue;
        }
        mCharMap[CharCode(from[i])] = CharCode(to[i]);
    }
    return allApplied || InvalidParam();
}

bool FontData::CmdCreateLayer(ListDataElement& p)
{
    std::string name;
    if (!ReadName(p.At(1), name)) return InvalidParam();
    // A duplicate name still adds a layer and reports the error, but returns true so that parsing
    // goes on.
    bool taken = mFontLayersByName.count(name) != 0;
    AddLayer(name, nullptr);
    if (taken) Error("Layer Already Exists");
    return true;
}

bool FontData::CmdCreateLayerFrom(ListDataElement& p)
{
    std::string name;
    FontLayer* source = nullptr;
    // The new layer copies the source's settings and glyph data.
    if (!ReadName(p.At(1), name) || !GetLayer(p.At(2), source)) return InvalidParam();
    bool taken = mFontLayersByName.count(name) != 0;
    AddLayer(name, source);
    if (taken) Error("Layer Already Exists");
    return true;
}

bool FontData::CmdLayerRequireTags(ListDataElement& p)
{
    return AddLayerTags(p, &FontLayer::mRequiredTags);
}

bool FontData::CmdLayerExcludeTags(ListDataElement& p)
{
    return AddLayerTags(p, &FontLayer::mExcludedTags);
}

bool FontData::CmdLayerPointRange(ListDataElement& p)
{
    FontLayer* layer = nullptr;
    int low = 0, high = 0;
    if (!GetLayer(p.At(1), layer) || !ReadInt(p.At(2), low) || !ReadInt(p.At(3), high)) return InvalidParam();
    layer->mMinPointSize = low;
    layer->mMaxPointSize = high;
    return true;
}

bool FontData::CmdLayerSetPointSize(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mPointSize);
}

bool FontData::CmdLayerSetHeight(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mHeight);
}

bool FontData::CmdLayerSetImage(ListDataElement& p)
{
    FontLayer* layer = nullptr;
    std::string file;
    if (!GetLayer(p.At(1), layer) || !DataToString(p.At(2), file)) return InvalidParam();
    // FontDataStringHelper resolves the file name against the descriptor's directory.
    std::string path = FontDataStringHelper(file, GetFileDir(mSourceFile));
    SharedImageHandle image;
    bool isNew = false;
    // Without a host no image is loaded, and the command fails below.
    if (mApp) image = mApp->GetSharedImage(path, "", &isNew);
    MemoryImage* loaded = image.GetImage();
    if (!loaded) return Error("Failed to Load Image");
    // Only a newly loaded image is palettized, so an image already shared with others is not
    // converted again.
    if (isNew) loaded->Palletize();
    layer->mImage = image;
    return true;
}

bool FontData::CmdLayerSetDrawMode(ListDataElement& p)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    // Only the two DrawMode values are accepted.
    if (!GetLayer(p.At(1), layer) || !ReadInt(p.At(2), mode) ||
        (mode != DRAWMODE_NORMAL && mode != DRAWMODE_ADDITIVE))
        return InvalidParam();
    layer->mDrawMode = mode;
    return true;
}

bool FontData::CmdLayerSetColorMult(ListDataElement& p)
{
    return SetLayerColor(p, &FontLayer::mColorMult);
}

bool FontData::CmdLayerSetColorAdd(ListDataElement& p)
{
    return SetLayerColor(p, &FontLayer::mColorAdd);
}

bool FontData::CmdLayerSetAscent(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mAscent);
}

bool FontData::CmdLayerSetAscentPadding(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mAscentPadding);
}

bool FontData::CmdLayerSetLineSpacingOffset(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mLineSpacingOffset);
}

bool FontData::CmdLayerSetOffset(ListDataElement& p)
{
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    // The offset must be exactly two integers.
    if (!GetLayer(p.At(1), layer) || !DataToIntVector(p.At(2), offset) || offset.size() != 2)
        return InvalidParam();
    layer->mOffset = Point(offset[0], offset[1]);
    return true;
}

bool FontData::CmdLayerSetCharWidths(ListDataElement& p)
{
    return ApplyPerChar<int>(
        p, [this](DataElement* e, std::vector<int>& v) { return DataToIntVector(e, v); },
        [](FontLayer& layer, uint8_t c, int width)
        {
            layer.mCharData[c].mWidth = width;
            return true;
        });
}

bool FontData::CmdLayerSetSpacing(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mSpacing);
}

bool FontData::CmdLayerSetImageMap(ListDataElement& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    std::vector<std::vector<int>> rects;
    if (!GetLayer(p.At(1), layer) || !DataToStringVector(p.At(2), chars) || !ReadIntLists(p.At(3), rects))
        return InvalidParam();
    if (chars.size() != rects.size()) return Error("List Size Mismatch");
    MemoryImage* image = layer->mImage.GetImage();
    // Rectangles are checked against the layer's image, so LayerSetImage must come before
    // LayerSetImageMap.
    if (!image) return Error("Layer image not set");

    bool outOfBounds = false, allApplied = true;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        const std::vector<int>& r = rects[i];
        if (chars[i].size() != 1 || r.size() != 4)
        {
            allApplied = false;
            continue;
        }
        // Negative sizes are refused too: a glyph covers a real part of the image.
        int64_t right = int64_t(r[0]) + r[2], bottom = int64_t(r[1]) + r[3];
        // Example: in an image 64 wide, (60, 0, 8, 10) reaches 68 and is skipped.
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || right > image->GetWidth() ||
            bottom > image->GetHeight())
        {
            outOfBounds = true;
            continue;
        }
        layer->mCharData[CharCode(chars[i])].mImageRect = Rect(r[0], r[1], r[2], r[3]);
    }
    // Recomputed even when some entries were skipped.
    layer->ComputeDefaultHeight();
    // Out-of-bounds rectangles are reported in preference to other skipped entries.
    if (outOfBounds) return Error("Image rectangle out of bounds");
    return allApplied || InvalidParam();
}

bool FontData::CmdLayerSetCharOffsets(ListDataElement& p)
{
    return ApplyPerChar<std::vector<int>>(
        p, [this](DataElement* e, std::vector<std::vector<int>>& v) { return ReadIntLists(e, v); },
        [](FontLayer& layer, uint8_t c, const std::vector<int>& offset)
        {
            // Entries that ReadIntLists kept empty fail here and are counted as skipped.
            if (offset.size() != 2) return false;
            layer.mCharData[c].mOffset = Point(offset[0], offset[1]);
            return true;
        });
}

bool FontData::CmdLayerSetKerningPairs(ListDataElement& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::vector<int> values;
    if (!GetLayer(p.At(1), layer) || !DataToStringVector(p.At(2), pairs) || !DataToIntVector(p.At(3), values))
        return InvalidParam();
    if (pairs.size() != values.size()) return Error("List Size Mismatch");
    bool allApplied = true;
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        // Each key must be exactly two characters: the first and the one that follows it.
        if (pairs[i].size() != 2)
        {
            allApplied = false;
            continue;
        }
        uint8_t first = static_cast<uint8_t>(pairs[i][0]), second = static_cast<uint8_t>(pairs[i][1]);
        // Narrowed to int8_t, so values outside -128 to 127 wrap; 200 becomes -56. Stored on the
        // first character's row at the second's index.
        layer->mCharData[first].mKerningOffsets.Set(second, static_cast<int8_t>(values[i]));
    }
    return allApplied || InvalidParam();
}

bool FontData::CmdLayerSetBaseOrder(ListDataElement& p)
{
    return SetLayerInt(p, &FontLayer::mBaseOrder);
}

bool FontData::CmdLayerSetCharOrders(ListDataElement& p)
{
    return ApplyPerChar<int>(
        p, [this](DataElement* e, std::vector<int>& v) { return DataToIntVector(e, v); },
        [](FontLayer& layer, uint8_t c, int order)
        {
            layer.mCharData[c].mOrder = order;
            return true;
        });
}

} // namespace Kavo
