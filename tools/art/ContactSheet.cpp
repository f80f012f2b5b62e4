/*
 * Renders one PNG sheet that shows every picture in the content's resource manifest, then any
 * extra paths, then one sample block per font description. Each picture becomes a Tile that holds
 * a label, a caption with its size and a scaled display size. A shelf packer gives each tile a
 * position, and the sheet height follows from the last shelf plus 70 px per font. Tiles are drawn
 * over a checkerboard with translucent cel grid lines and captioned in the last font given. The
 * finished bitmap is then copied into an image and written out.
 */
#include "tools/art/ContactSheet.h"

#include "base/XMLParser.h"
#include "graphics/FileFontHost.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Art
{

namespace
{

using Kavo::Color;

// One entry of the sheet. When the file fails to load, image stays null, the shown size stays 0 by
// 0, and detail names the missing path.
struct Tile
{
    std::string label;
    std::string detail;
    std::unique_ptr<Kavo::MemoryImage> image;
    int shownWidth = 0, shownHeight = 0;
    // Cel grid taken from the manifest and used for the caption and the grid lines. It stays 1 by
    // 1 for a missing file.
    int cols = 1, rows = 1;
};

constexpr int kSheetWidth = 2000;
constexpr int kMaxTileWidth = 600;
constexpr int kMaxTileHeight = 320;
constexpr int kGap = 14;
constexpr int kLabelHeight = 40;

// Tiles w by h with 8 px squares in two alternating greys, dark at the top-left corner. The last
// row and column are clipped to the area; for w = 20 the squares start at 0, 8 and 16 with widths
// 8, 8 and 4.
void Checkerboard(Kavo::Graphics& g, int x, int y, int w, int h)
{
    for (int cy = 0; cy < h; cy += 8)
        for (int cx = 0; cx < w; cx += 8)
        {
            bool dark = ((cx / 8) + (cy / 8)) % 2 == 0;
            g.SetColor(dark ? Color(58, 58, 66) : Color(84, 84, 94));
            g.FillRect(x + cx, y + cy, std::min(8, w - cx), std::min(8, h - cy));
        }
}

} // namespace

bool DrawContactSheet(const std::string& contentDir, const std::vector<std::string>& fontDescriptions,
                      const std::vector<std::string>& extraPictures, const std::string& outPath)
{
    std::vector<Tile> tiles;
    auto addPicture = [&](const std::string& label, const std::string& path, int cols, int rows)
    {
        // Manifest paths are relative to contentDir.
        std::unique_ptr<ImageLib::Image> file = ImageLib::GetImage(contentDir + "/" + path, false);
        Tile tile;
        tile.label = label;
        if (!file)
        {
            tile.detail = "MISSING: " + path;
        }
        else
        {
            tile.image = std::make_unique<Kavo::MemoryImage>();
            tile.image->SetBits(file->bits.get(), file->width, file->height);
            tile.cols = cols;
            tile.rows = rows;
            char text[96];
            std::snprintf(text, sizeof text, "%d x %d", file->width, file->height);
            tile.detail = text;
            if (cols > 1 || rows > 1)
            {
                // The cel size uses integer division, so a 100 px wide picture with 3 columns
                // reports cels 33 wide.
                std::snprintf(text, sizeof text, ", %d x %d cels of %d x %d", cols, rows, file->width / cols,
                              file->height / rows);
                tile.detail += text;
            }
            // Never enlarges, and the tighter of the two limits wins. For 1200 by 200, scale =
            // min(1, 0.5, 1.6) = 0.5, so the tile is shown at 600 by 100.
            double scale =
                std::min({1.0, double(kMaxTileWidth) / file->width, double(kMaxTileHeight) / file->height});
            // The floor of 1 keeps extreme aspect ratios from scaling to zero.
            tile.shownWidth = std::max(1, int(file->width * scale));
            tile.shownHeight = std::max(1, int(file->height * scale));
        }
        tiles.push_back(std::move(tile));
    };

    // Every image of the manifest, in its order.
    Kavo::XMLParser parser;
    // Without the manifest nothing is drawn or written, not even the extra pictures.
    if (!parser.OpenFile(contentDir + "/properties/resources.xml")) return false;
    Kavo::XMLElement element;
    while (parser.NextElement(element))
    {
        if (element.type != Kavo::XMLElement::TYPE_START || element.value != "Image") continue;
        auto attr = [&](const char* name)
        {
            auto it = element.attributes.find(name);
            return it == element.attributes.end() ? std::string() : it->second;
        };
        // A missing cols or rows attribute means 1.
        int cols = attr("cols").empty() ? 1 : std::atoi(attr("cols").c_str());
        int rows = attr("rows").empty() ? 1 : std::atoi(attr("rows").c_str());
        addPicture(attr("id"), attr("path"), cols, rows);
    }
    for (const std::string& path : extraPictures)
        addPicture(path, path, 1, 1);

    Kavo::FileFontHost host;
    std::vector<std::unique_ptr<Kavo::ImageFont>> fonts;
    for (const std::string& description : fontDescriptions)
        fonts.push_back(std::make_unique<Kavo::ImageFont>(&host, contentDir + "/" + description));
    // Captions use the last font description; with no fonts, no captions are drawn at all.
    Kavo::ImageFont* labelFont = fonts.empty() ? nullptr : fonts.back().get();

    // Shelves: tiles left to right, a new row when the sheet is full.
    struct Placed
    {
        int x, y;
    };
    std::vector<Placed> places;
    int x = kGap, y = kGap, shelf = 0;
    for (const Tile& tile : tiles)
    {
        // A slot is at least 230 px wide so its caption fits, and its height includes the label
        // strip below the picture.
        int w = std::max(tile.shownWidth, 230), h = tile.shownHeight + kLabelHeight;
        // Starts a new shelf when this slot plus the trailing gap would pass the sheet edge. The
        // first tile on a shelf is always placed, even if it is wider than the sheet. shelf tracks
        // the tallest slot in the current row.
        if (x + w + kGap > kSheetWidth)
        {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    // The font samples start two gaps below the last shelf, and each font takes a 70 px band.
    int fontTop = y + shelf + 2 * kGap;
    int height = fontTop + int(fonts.size()) * 70 + kGap;

    Kavo::MemoryImage sheet;
    sheet.Create(kSheetWidth, height);
    Kavo::Graphics g(&sheet);
    g.SetColor(Color(28, 30, 40));
    g.FillRect(0, 0, kSheetWidth, height);
    // Fast stretching is turned off before any scaled tile is drawn.
    g.SetFastStretch(false);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const Tile& tile = tiles[i];
        int tx = places[i].x, ty = places[i].y;
        if (tile.image)
        {
            Checkerboard(g, tx, ty, tile.shownWidth, tile.shownHeight);
            // Pictures at their natural size are copied directly; scaled ones are stretched to the
            // shown size.
            if (tile.shownWidth == tile.image->GetWidth())
                g.DrawImage(tile.image.get(), tx, ty);
            else
                g.DrawImageStretched(tile.image.get(), tx, ty, tile.shownWidth, tile.shownHeight);
            // Cel boundaries.
            g.SetColor(Color(255, 0, 255, 110));
            // Grid lines sit at proportional positions: shown width 300 with 4 cols gives lines at
            // x offsets 75, 150 and 225.
            for (int c = 1; c < tile.cols; ++c)
                g.FillRect(tx + tile.shownWidth * c / tile.cols, ty, 1, tile.shownHeight);
            for (int r = 1; r < tile.rows; ++r)
                g.FillRect(tx, ty + tile.shownHeight * r / tile.rows, tile.shownWidth, 1);
        }
        if (labelFont)
        {
            g.SetFont(labelFont);
            g.SetColor(Color(255, 255, 255));
            // Both text baselines fall inside the 40 px label strip. The detail line turns red for
            // a missing picture.
            g.DrawString(tile.label, tx, ty + tile.shownHeight + 17);
            g.SetColor(tile.image ? Color(170, 200, 255) : Color(255, 80, 80));
            g.DrawString(tile.detail, tx, ty + tile.shownHeight + 35);
        }
    }
    // A line of every font, in the title yellow and in white.
    int fy = fontTop;
    // fonts[i] was built from fontDescriptions[i], so the sample line names its own font.
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        g.SetFont(fonts[i].get());
        std::string sample =
            fontDescriptions[i] + ": Orlavintide 0123456789 The quick brown fox jumps over the lazy dog.";
        g.SetColor(Color(252, 244, 35));
        g.DrawString(sample, kGap, fy + 30);
        g.SetColor(Color(255, 255, 255));
        g.DrawString("\xC4hnlich: caf\xE9, \xA9 2024 \x80 12% \xBD \x93quoted\x94 \x85 #1 @2 [3] {4}", kGap,
                     fy + 62);
        fy += 70;
    }
    fonts.clear();

    ImageLib::Image out;
    out.width = sheet.GetWidth();
    out.height = sheet.GetHeight();
    out.Allocate(out.width, out.height);
    // Copies width times height pixel values from the sheet into the output buffer. The result of
    // the PNG write is returned.
    std::copy(sheet.GetBits(), sheet.GetBits() + size_t(out.width) * size_t(out.height), out.bits.get());
    return ImageLib::WritePNG(outPath, out);
}

} // namespace Art
