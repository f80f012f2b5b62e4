// The resource manager's loading, lookups and releasing of groups.
#include "media/ResourceManager.h"

#include "base/SystemInfo.h"
#include "display/DDImage.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"
#include "media/ResourceHost.h"
#include "media/ResourceManagerException.h"
#include "media/SoundManager.h"

#include <algorithm>
#include <memory>

namespace Kavo
{

namespace
{

// Texture hint flags of an image, read by the 3D renderer.
constexpr uint32_t kHintMinSubdivide = 1;
constexpr uint32_t kHintA4R4G4B4 = 4;
constexpr uint32_t kHintA8R8G8B8 = 8;

// The longest tag text of a font that is read.
constexpr size_t kMaxTagText = 1023;

} // namespace

// ---------------------------------------------------------------- groups

void ResourceManager::StartLoadResources(const std::string& group)
{
    // Using operator[] on the map gives an unknown group an empty list, so loading it finds
    // nothing and succeeds.
    ClearError();
    mCurResGroup = group;
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupPos = 0;
}

// Each call loads at most one resource and leaves the position just past it. Resources that are
// already loaded, marked fromProgram, or of another type are skipped within the same call. It
// returns the loader's result when it loads something, and false once the list ends or after an
// earlier failure.
bool ResourceManager::LoadNextResource()
{
    // After a failure nothing more is loaded until the error is cleared, which StartLoadResources
    // does.
    if (mHasFailed || !mCurResGroupList) return false;
    while (mCurResGroupPos < mCurResGroupList->size())
    {
        BaseRes* res = (*mCurResGroupList)[mCurResGroupPos++];
        if (res->fromProgram) continue;
        switch (res->type)
        {
        // A resource counts as loaded when it holds an image handle, a sound id other than -1, or
        // a font. Such resources are skipped, so a later pass over the group resumes at the first
        // one not yet loaded.
        case ResType_Image:
        {
            auto* image = static_cast<ImageRes*>(res);
            if (image->image.GetImage()) continue;
            return LoadImage(image);
        }
        case ResType_Sound:
        {
            auto* sound = static_cast<SoundRes*>(res);
            if (sound->soundId != -1) continue;
            return LoadSound(sound);
        }
        case ResType_Font:
        {
            auto* font = static_cast<FontRes*>(res);
            if (font->font) continue;
            return LoadFont(font);
        }
        default:
            continue;
        }
    }
    return false;
}

// The loop ends on false both when the list is exhausted and when a load fails. mHasFailed tells
// the two apart, and only a group that loaded completely is recorded as loaded.
bool ResourceManager::LoadResources(const std::string& group)
{
    ClearError();
    StartLoadResources(group);
    while (LoadNextResource())
    {
    }
    if (mHasFailed) return false;
    mLoadedGroups.insert(group);
    return true;
}

// An empty group name matches every resource, so DeleteResources("") calls DeleteResource on
// everything in all three maps. The map entries themselves are not removed.
void ResourceManager::DeleteGroupFromMap(ResMap& map, const std::string& group)
{
    for (auto& [id, res] : map)
        if (group.empty() || res->group == group) res->DeleteResource();
}

void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteGroupFromMap(mImageMap, group);
    DeleteGroupFromMap(mSoundMap, group);
    DeleteGroupFromMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

// ---------------------------------------------------------------- images

bool ResourceManager::LoadImage(ImageRes* res)
{
    // An image made from an alpha file alone takes the resource's colour.
    bool isNew = false;
    // The colour is a global read while the image loads. It is set just before GetSharedImage and
    // reset to 0xFFFFFF right after, so only this load uses the resource's colour.
    ImageLib::gAlphaComposeColor = res->alphaColor;
    SharedImageHandle handle = mApp->GetSharedImage(res->path, res->variant, &isNew);
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
    MemoryImage* image = handle.GetImage();
    if (!image) return Fail("Failed to load image: " + res->path);

    // The alpha masks are applied only when the shared image was just created. An image already
    // loaded for an earlier resource is left as it is.
    if (isNew)
    {
        if (!res->alphaImage.empty() && !ApplyAlphaImage(res, image)) return false;
        if (!res->alphaGridImage.empty() && !ApplyAlphaGrid(res, image)) return false;
    }
    image->CommitBits();
    res->image = handle;
    image->purgeBits = res->purgeBits;
    DDImage* surfaceImage = dynamic_cast<DDImage*>(image);
    if (res->ddSurface)
    {
        // An image without alpha keeps only its display surface.
        image->CommitBits();
        // An image with no alpha channel is marked to keep its surface and to drop its pixel bits.
        if (!image->hasAlpha)
        {
            if (surfaceImage) surfaceImage->mWantSurface = true;
            image->purgeBits = true;
        }
    }
    if (res->palletize)
    {
        // A surface the image already has (an image shared with an earlier resource) stays:
        // the palette is made when the image is set up again.
        if (surfaceImage && surfaceImage->mSurface)
            image->wantPal = true;
        else
            image->Palletize();
    }
    // The hint flags are ORed into any flags the image already has, so flags set for an earlier
    // resource sharing the image stay set.
    if (res->a4r4g4b4) image->d3dFlags |= kHintA4R4G4B4;
    if (res->a8r8g8b8) image->d3dFlags |= kHintA8R8G8B8;
    if (res->minSubdivide) image->d3dFlags |= kHintMinSubdivide;
    if (res->animInfo.animType != AnimInfo::AnimNone)
        image->animInfo = std::make_unique<AnimInfo>(res->animInfo);
    image->numRows = res->rows;
    image->numCols = res->cols;
    // PurgeBits runs after every step above that reads or changes the image.
    if (image->purgeBits) image->PurgeBits();
    OnResourceLoaded(res);
    return true;
}

// The alpha image must have exactly the image's size. The low byte of each alpha pixel becomes the
// top byte of the matching image pixel, and the colour bytes are kept. For example, 0xFF112233
// combined with alpha 0x00000080 gives 0x80112233.
bool ResourceManager::ApplyAlphaImage(ImageRes* res, MemoryImage* image)
{
    std::unique_ptr<ImageLib::Image> alpha = ImageLib::GetImage(res->alphaImage, true);
    if (!alpha) return Fail("Failed to load image: " + res->alphaImage);
    if (alpha->width != image->width || alpha->height != image->height)
        return Fail("AlphaImage size mismatch between " + res->path + " and " + res->alphaImage);
    uint32_t* bits = image->GetBits();
    size_t count = size_t(image->width) * size_t(image->height);
    for (size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0x00FFFFFF) | ((alpha->bits[i] & 0xFF) << 24);
    image->BitsChanged();
    return true;
}

// The alpha image is a single cel, repeated over every cel of a rows-by-cols grid. Counts below 1
// are treated as 1. For a 128×64 image with 4 columns and 2 rows, the cels are 32×32, so the alpha
// image must be 32×32 and is applied 8 times. Pixels beyond cols×celWidth or rows×celHeight are
// left unchanged.
bool ResourceManager::ApplyAlphaGrid(ImageRes* res, MemoryImage* image)
{
    std::unique_ptr<ImageLib::Image> alpha = ImageLib::GetImage(res->alphaGridImage, true);
    if (!alpha) return Fail("Failed to load image: " + res->alphaGridImage);
    int cols = std::max(res->cols, 1);
    int rows = std::max(res->rows, 1);
    int celWidth = image->width / cols;
    int celHeight = image->height / rows;
    if (alpha->width != celWidth || alpha->height != celHeight)
        return Fail("GridAlphaImage size mismatch between " + res->path + " and " + res->alphaGridImage);
    uint32_t* bits = image->GetBits();
    size_t width = size_t(image->width);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            for (int y = 0; y < celHeight; ++y)
            {
                // The offset is the image row (row×celHeight + y) times the full width, plus
                // col×celWidth. For row 1, y 3, col 2 with 32×32 cels and width 128, that is
                // 35×128 + 64 = 4544.
                uint32_t* dest = bits + (size_t(row) * size_t(celHeight) + size_t(y)) * width +
                                 size_t(col) * size_t(celWidth);
                const uint32_t* source = alpha->bits.get() + size_t(y) * size_t(celWidth);
                for (int x = 0; x < celWidth; ++x)
                    dest[x] = (dest[x] & 0x00FFFFFF) | ((source[x] & 0xFF) << 24);
            }
    image->BitsChanged();
    return true;
}

// ---------------------------------------------------------------- sounds

bool ResourceManager::LoadSound(SoundRes* res)
{
    SoundManager* sounds = mApp->GetSoundManager();
    // Without a sound manager the id is -1, so the call fails before the manager would be used.
    int id = sounds ? sounds->GetFreeSoundId() : -1;
    if (id < 0) return Fail("Out of free sound ids");
    if (!sounds->LoadSoundFile(id, res->path)) return Fail("Failed to load sound: " + res->path);
    // A volume is applied only when it is zero or more, and a pan only when it is nonzero.
    if (res->volume >= 0) sounds->SetBaseVolume(id, res->volume);
    if (res->pan != 0) sounds->SetBasePan(id, res->pan);
    res->soundId = id;
    res->soundManager = sounds;
    OnResourceLoaded(res);
    return true;
}

// ---------------------------------------------------------------- fonts

ResourceManager::FontRes* ResourceManager::FindFontResource(const std::string& id)
{
    return static_cast<FontRes*>(Find(mFontMap, id));
}

bool ResourceManager::LoadFont(FontRes* res)
{
    std::unique_ptr<Font> font;
    std::shared_ptr<MemoryImage> image;
    if (res->sysFont)
    {
        // The Windows 95 family draws bold by drawing twice.
        bool simulateBold = res->bold && IsWindows9x();
        // The font is built from the path starting at its sixth character. Bold is passed to the
        // font only when it is not simulated.
        auto sysFont = std::make_unique<SysFont>(res->path.substr(5), res->size, res->bold && !simulateBold,
                                                 res->italic, res->underline);
        sysFont->simulateBold = simulateBold;
        sysFont->drawShadow = res->shadow;
        font = std::move(sysFont);
    }
    else if (res->imagePath.empty() && res->path.compare(0, 5, "!ref:") == 0)
    {
        std::string refId = res->path.substr(5);
        FontRes* ref = FindFontResource(refId);
        if (!ref || !ref->font) return Fail("Ref font not found: " + refId);
        font.reset(ref->font->Duplicate());
        image = ref->image;
    }
    else if (res->imagePath.empty())
    {
        font = std::make_unique<ImageFont>(mApp, res->path);
    }
    else
    {
        // The shared_ptr takes ownership of the pointer that GetImage returns, so the image lives
        // until the last font resource sharing it releases it.
        image.reset(mApp->GetImage(res->imagePath, true));
        if (!image) return Fail("Failed to load image: " + res->imagePath);
        font = std::make_unique<ImageFont>(image.get(), res->path);
    }

    // Every image font is checked, including duplicates made from a reference, and an
    // uninitialized one fails the load.
    if (auto* imageFont = dynamic_cast<ImageFont*>(font.get()))
    {
        if (!imageFont->fontData->mInitialized) return Fail("Failed to load font: " + res->path);
        if (!res->tags.empty())
        {
            // Only the first 1023 characters of the tag text are read. Tags are split on commas
            // and whitespace, and empty pieces are skipped, so "bold, small" adds "bold" and
            // "small". Prepare runs once, after all tags are added.
            std::string tags = res->tags.substr(0, kMaxTagText);
            size_t start = 0;
            while ((start = tags.find_first_not_of(", \r\n\t", start)) != std::string::npos)
            {
                size_t end = tags.find_first_of(", \r\n\t", start);
                imageFont->AddTag(tags.substr(start, end - start));
                start = end;
            }
            imageFont->Prepare();
        }
    }
    // The font and image are stored only on success. Any earlier failure returns first, and the
    // local unique_ptr then deletes the partly built font.
    res->font = std::move(font);
    res->image = std::move(image);
    OnResourceLoaded(res);
    return true;
}

// ---------------------------------------------------------------- lookups

ResourceManager::BaseRes* ResourceManager::Find(const ResMap& map, const std::string& id)
{
    // Returns null for an unknown id, and the callers cast the result to the resource type of the
    // map they searched.
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second.get();
}

// The error is recorded first, so the exception carries the same text that GetErrorText reports.
void ResourceManager::ThrowNotFound(const std::string& text)
{
    Fail(text);
    throw ResourceManagerException(GetErrorText());
}

// A resource that exists but is not loaded throws just as an unknown id does. The sound and font
// lookups below follow the same rule.
SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id)
{
    auto* res = static_cast<ImageRes*>(Find(mImageMap, id));
    if (res && res->image.GetImage()) return res->image;
    ThrowNotFound("Image resource not found: " + id);
}

int ResourceManager::GetSoundOrThrow(const std::string& id)
{
    auto* res = static_cast<SoundRes*>(Find(mSoundMap, id));
    if (res && res->soundId != -1) return res->soundId;
    ThrowNotFound("Sound resource not found: " + id);
}

Font* ResourceManager::GetFontOrThrow(const std::string& id)
{
    auto* res = static_cast<FontRes*>(Find(mFontMap, id));
    if (res && res->font) return res->font.get();
    ThrowNotFound("Font resource not found: " + id);
}

} // namespace Kavo
