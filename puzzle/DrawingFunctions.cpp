/*
 * Stateless drawing helpers shared by the board and the screens. Every piece animation reads its
 * phase from the current board's update counter through AnimationCounter, so the frames advance
 * only while a board updates. DrawPiece layers a supernova halo, the piece cel and a darkened
 * maturing overlay, in that order. DrawPieceSprite instead sends the piece cel through
 * DrawCelScaled, which places it at sub-pixel precision under 3D acceleration and at whole pixels
 * otherwise. VisibleArea, ClipMeets and WordWrappedArea only compute rectangles for deciding what
 * a redraw can touch; they draw nothing.
 */
#include "puzzle/DrawingFunctions.h"

#include "app/KavoAppBase.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/Transform2D.h"
#include "puzzle/Board.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "rules/Pieces.h"

#include <algorithm>
#include <cmath>

namespace Kavo
{

namespace
{

// Both sizes centre a cel on its cell: for a 62 x 60 cell the halo starts (124 - 62) / 2 = 31
// pixels left of it and (120 - 60) / 2 = 30 pixels above it.
constexpr int kHaloWidth = 124; // supernova halo and explosion cells
constexpr int kHaloHeight = 120;
constexpr int kExplosionBlackHoleColumn = 10;
// The colour shown inside a wild piece moves on once every 32 counter ticks.
constexpr int kWildCycleFrames = 32;
// Inset of the small colour piece from the wild piece's top-left corner, on both axes.
constexpr int kWildMiniOffset = 15;

// Counter 100 gives 100 / 8 = 12, and 12 % 8 = 4.
int Frame8()
{
    return (AnimationCounter() / 8) % 8;
}

// Counter 100 gives 12 % 6 = 0; it takes 48 ticks to run through all six cels.
int Cel6()
{
    return (AnimationCounter() / 8) % 6;
}

// The image's cel (column, row) scaled by scale about (cx, cy), at sub-pixel precision when
// drawing is 3D-accelerated.
void DrawCelScaled(Graphics* g, Image* image, int column, int row, float scale, float cx, float cy)
{
    // A missing sheet or an out-of-range cel draws nothing, so no source rectangle ever lies
    // outside the sheet.
    if (image == nullptr || column < 0 || row < 0 || column >= image->numCols || row >= image->numRows)
        return;
    int cw = image->GetCelWidth(), ch = image->GetCelHeight();
    // With 62-pixel cels, column 2 starts at x = 124.
    Rect src(column * cw, row * ch, cw, ch);
    Transform2D transform;
    transform.Scale(scale, scale);
    // The software path truncates the centre to whole pixels, so a centre at 31.5 is drawn at 31.
    if (Is3DDrawing())
        g->DrawImageTransformF(image, transform, src, cx, cy);
    else
        g->DrawImageTransformSrc(image, transform, src, int(cx), int(cy));
}

void DrawSupernovaHalo(Graphics* g, int x, int y, int w, int h, int cel)
{
    // For a cell at x with w = 62 this is x + 31 - 62 = x - 31, matching kHaloWidth's centring.
    g->DrawImageCel(IMAGE_SUPERNOVA, x + w / 2 - kHaloWidth / 2, y + h / 2 - kHaloHeight / 2, cel);
}

} // namespace

int AnimationCounter()
{
    Board* board = Board::Current();
    // Without a board every animation stays on its first frame.
    return board != nullptr ? board->mUpdateCounter : 0;
}

bool Is3DDrawing()
{
    return gKavoApp != nullptr && gKavoApp->Is3DAccelerated();
}

void DrawPiece(Graphics* g, int x, int y, int w, int h, int piece, float shrink, int label)
{
    // Blank and gap return before the halo, so neither ever gets a supernova halo.
    if (piece == PieceBlank || piece == PieceGap) return;
    // The halo is drawn first so that the piece lands on top of it.
    if (piece & PieceSupernovaFlag) DrawSupernovaHalo(g, x, y, w, h, Cel6());

    int code = PieceColour(piece);
    if (code == PieceBlackHole)
    {
        g->DrawImageCelColRow(IMAGE_BLACKHOLE, x, y, 0, Frame8());
    }
    else if (code == PieceWild)
    {
        g->DrawImageCelColRow(IMAGE_WILDCARD, x, y, 0, 0);
        // The colour inside cycles through the level's colours; a level without colours has
        // none to show.
        Board* board = Board::Current();
        // A count of 0 is never used as the modulus below.
        int kinds = board != nullptr ? board->CountColourKinds() : 0;
        if (kinds > 0)
            g->DrawImageCelColRow(IMAGE_PIECES_MINI, x + kWildMiniOffset, y + kWildMiniOffset,
                                  (AnimationCounter() / kWildCycleFrames) % kinds, 0);
    }
    else
    {
        // Colour code 1 maps to column 0.
        g->DrawImageCelColRow(IMAGE_PIECES, x, y, code - 1, 0);
    }

    // Everything after this applies only to maturing pieces.
    if (!(piece & PieceMaturingFlag)) return;
    // The caller's colour is put back after the overlay, so later draws keep it.
    Color saved = g->GetColor();
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(x, y, w, h);
    g->SetColor(saved);
    // The scale is 1 - shrink: shrink 1 gives scale 0 (no black hole visible), and shrink 0.25
    // gives 0.75.
    DrawCelScaled(g, IMAGE_BLACKHOLE, 0, Frame8(), 1.0f - shrink, float(x + w / 2), float(y + h / 2));
    if (label > 0 && FONT_TEXT != nullptr)
    {
        std::string text = std::to_string(label);
        g->SetFont(FONT_TEXT);
        g->SetColor(Color::White);
        // The text's top goes (h - font height) / 2 down the cell, and the ascent then moves it to
        // the baseline. For example, h = 60, height 20 and ascent 16 give a baseline at y + 36.
        g->DrawString(text, x + (w - g->StringWidth(text)) / 2,
                      y + (h - FONT_TEXT->GetHeight()) / 2 + FONT_TEXT->GetAscent());
    }
}

void DrawPieceOrExploding(Graphics* g, int x, int y, int w, int h, int piece, int frame)
{
    if (frame == 0)
    {
        // Frame 0 clears the maturing bit and passes label 0, so a piece about to explode shows
        // neither overlay nor number.
        DrawPiece(g, x, y, w, h, piece & ~PieceMaturingFlag, 1.0f, 0);
        return;
    }
    int code = PieceColour(piece);
    int column = code == PieceBlackHole ? kExplosionBlackHoleColumn : code - 1;
    // The cel is offset so its centre matches the cell's centre; on a 62 x 60 cell it starts at (x
    // - 31, y - 30). Row frame - 1 makes frame 1 the first explosion cel.
    g->DrawImageCelColRow(IMAGE_PIECESEXPLODING, x - (kHaloWidth - w) / 2, y - (kHaloHeight - h) / 2, column,
                          frame - 1);
}

void DrawPieceSprite(Graphics* g, int x, int y, int w, int h, int piece, float scale, bool pulse)
{
    if (piece == PieceBlank || piece == PieceGap) return;
    // Unlike DrawPiece, the halo stays on cel 0, there is no maturing overlay, and a wild piece
    // shows no cycling colour.
    if (piece & PieceSupernovaFlag) DrawSupernovaHalo(g, x, y, w, h, 0);
    float factor = pulse ? PulseScale(scale) : scale;
    // The centre uses integer halves: x = 10 with w = 62 gives cx = 41.
    float cx = float(x + w / 2), cy = float(y + h / 2);
    int code = PieceColour(piece);
    if (code == PieceBlackHole)
        DrawCelScaled(g, IMAGE_BLACKHOLE, 0, Frame8(), factor, cx, cy);
    else if (code == PieceWild)
        DrawCelScaled(g, IMAGE_WILDCARD, 0, 0, factor, cx, cy);
    else
        DrawCelScaled(g, IMAGE_PIECES, code - 1, 0, factor, cx, cy);
}

float PulseScale(float t)
{
    // t = 0.5 gives 0.65. At t ≈ 0.885 the scale peaks at 1.15, and t = 1 gives 1.3, so 1.15 -
    // fmod(1.3, 1.15) = 1.0. The sprite overshoots and then settles at full size.
    float s = t * 1.3f;
    if (s > 1.15f) return 1.15f - std::fmod(s, 1.15f);
    return s;
}

void DrawMiniPiece(Graphics* g, int x, int y, int piece)
{
    if (piece == PieceBlank || piece == PieceGap) return;
    // Flags have no effect here: no halo and no overlay, only the colour's small cel.
    g->DrawImageCelColRow(IMAGE_PIECES_MINI, x, y, PieceColour(piece) - 1, 0);
}

void DrawGlowyBox(Graphics* g, const Rect& r)
{
    // The edge strips are stretched between points 3 pixels in from each corner, and the corners
    // drawn afterwards cover their ends. Each missing strip image is skipped on its own.
    if (Image* edge = IMAGE_GLOWYBOX_LEFTRIGHTPIXEL)
    {
        g->DrawImageStretched(edge, r.mX + 3, r.mY - 3, r.mWidth - 6, edge->GetHeight());
        g->DrawImageStretched(edge, r.mX + 3, r.mY + r.mHeight - 3, r.mWidth - 6, edge->GetHeight());
    }
    if (Image* edge = IMAGE_GLOWYBOX_UPDOWNPIXEL)
    {
        g->DrawImageStretched(edge, r.mX - 3, r.mY + 3, edge->GetWidth(), r.mHeight - 6);
        g->DrawImageStretched(edge, r.mX + r.mWidth - 3, r.mY + 3, edge->GetWidth(), r.mHeight - 6);
    }
    g->DrawImage(IMAGE_GLOWYBOX_UPLEFTCORNER, r.mX - 3, r.mY - 3);
    // One corner image serves two corners by mirroring it.
    g->DrawImageMirror(IMAGE_GLOWYBOX_UPLEFTCORNER, r.mX + r.mWidth - 3, r.mY - 3);
    g->DrawImage(IMAGE_GLOWYBOX_BOTTOMRIGHTCORNER, r.mX + r.mWidth - 3, r.mY + r.mHeight - 3);
    g->DrawImageMirror(IMAGE_GLOWYBOX_BOTTOMRIGHTCORNER, r.mX - 3, r.mY + r.mHeight - 3);
}

void DrawWhiteFlash(Graphics* g, int x, int y, int w, int h, double t)
{
    Color saved = g->GetColor();
    // t = 0.5 gives alpha int(127.5) = 127.
    g->SetColor(Color(255, 255, 255, int(Lerp(0.0, 255.0, t))));
    g->FillRect(x, y, w, h);
    g->SetColor(saved);
}

int ImageWidth(const Image* image)
{
    // Returning 0 lets callers place pictures beside a missing image without a null check.
    return image != nullptr ? image->GetWidth() : 0;
}

int ImageHeight(const Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

bool CoversOpaquely(Image* image, int width, int height)
{
    // All four tests must hold. An image that is large enough but has any non-opaque pixel does
    // not count.
    return image != nullptr && image->GetWidth() >= width && image->GetHeight() >= height &&
           image->IsOpaque();
}

Rect VisibleArea(Image* image)
{
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return Rect();
    const Rect whole(0, 0, image->GetWidth(), image->GetHeight());
    // Only a MemoryImage is scanned. Any other image kind is reported as its whole area.
    auto* memory = dynamic_cast<MemoryImage*>(image);
    // Read only pixels that are there: the palette, or the words themselves (not rebuilt).
    if (memory == nullptr || (!memory->IsPalettized() && memory->bits == nullptr)) return whole;
    // left and top start past the last column and row, and right and bottom start at -1, so the
    // first visible pixel sets all four.
    int left = whole.mWidth, right = -1, top = whole.mHeight, bottom = -1;
    for (int y = 0; y < whole.mHeight; ++y)
        for (int x = 0; x < whole.mWidth; ++x)
            if ((memory->GetPixel(x, y) >> 24) != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                // Rows are scanned top to bottom, so the latest row with a hit is always the
                // lowest one.
                bottom = y;
            }
    // right still at -1 means no pixel had a non-zero alpha.
    if (right < 0) return Rect();
    // Visible pixels in columns 2 to 5 give a width of 5 - 2 + 1 = 4.
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

bool ClipMeets(const Graphics* g, const Rect& area)
{
    // The test below does not apply scaling, so a scaled context is always reported as meeting.
    if (g->scaleX != 1.0f || g->scaleY != 1.0f) return true;
    if (area.mWidth <= 0 || area.mHeight <= 0) return false;
    // A pixel of slack for the translation's rounding.
    const double left = area.mX + double(g->transX) - 1.0, top = area.mY + double(g->transY) - 1.0;
    const double right = left + area.mWidth + 2.0, bottom = top + area.mHeight + 2.0;
    const Rect& clip = g->clipRect;
    // An empty clip meets nothing. The comparisons are strict, so an area that only touches the
    // clip's edge does not meet it.
    return clip.mWidth > 0 && clip.mHeight > 0 && left < double(clip.mX) + clip.mWidth && right > clip.mX &&
           top < double(clip.mY) + clip.mHeight && bottom > clip.mY;
}

Rect WordWrappedArea(Font* font, const Rect& box, const std::string& text, bool colored)
{
    if (font == nullptr || text.empty()) return Rect();
    // A bare Graphics is used only to measure the text; nothing is drawn to it.
    Graphics measure;
    measure.SetFont(font);
    measure.writeColoredString = colored;
    int widest = 0;
    const int height = measure.GetWordWrappedHeight(box.mWidth, text, -1, &widest);
    // With a font height of 20 and a widest line of 350 in a 300-wide box, pad = 20 + 50 = 70 on
    // every side.
    const int pad = font->GetHeight() + std::max(0, widest - box.mWidth);
    // A negative measured height counts as 0, so the result still has the 2 x pad margin.
    return Rect(box.mX - pad, box.mY - pad, box.mWidth + 2 * pad, std::max(height, 0) + 2 * pad);
}

void DrawStringCentred(Graphics* g, const std::string& text, int x, int y)
{
    // Integer halving puts a 41-wide string 20 pixels left of x.
    g->DrawString(text, x - g->StringWidth(text) / 2, y);
}

void DrawScreenFrame(Graphics* g, int width, int height, const std::string& title, int flags)
{
    if (flags & kFrameSides)
    {
        // The side pieces start below the plain shaded top bar's height, even when the game's top
        // bar is the one drawn.
        int top = ImageHeight(IMAGE_FRAME_TOP_SHADED);
        g->DrawImage((flags & kFrameGameTop) ? IMAGE_FRAME_TOP_SHADED_GAME : IMAGE_FRAME_TOP_SHADED, 0, 0);
        g->DrawImage(IMAGE_FRAME_RIGHT_FULL, width - ImageWidth(IMAGE_FRAME_RIGHT_FULL), top);
        if (flags & kFrameMainMenuLeft)
        {
            g->DrawImage(IMAGE_FRAME_LEFT_PARTIAL, 0, top);
            // In the main-menu layout the left column is split into a partial strip and the menu
            // button. The partial bottom bar begins where the button ends and takes its height
            // from the full bottom bar.
            g->DrawImage(IMAGE_FRAME_LEFT_MAINMENU_BTN, 0, top + ImageHeight(IMAGE_FRAME_LEFT_PARTIAL));
            g->DrawImage(IMAGE_FRAME_BOTTOM_PARTIAL, ImageWidth(IMAGE_FRAME_LEFT_MAINMENU_BTN),
                         height - ImageHeight(IMAGE_FRAME_BOTTOM_FULL));
        }
        else
        {
            g->DrawImage(IMAGE_FRAME_LEFT_FULL, 0, top);
            g->DrawImage(IMAGE_FRAME_BOTTOM_FULL, 0, height - ImageHeight(IMAGE_FRAME_BOTTOM_FULL));
        }
    }
    if (flags & kFrameBottomBubble)
        g->DrawImage(IMAGE_FRAME_BOTTOM_BUBBLE, 0, height - ImageHeight(IMAGE_FRAME_BOTTOM_BUBBLE));
    // The title's line, with room for the outer layers of its glyphs.
    if ((flags & kFrameTitle) && FONT_LABEL != nullptr &&
        ClipMeets(g, Rect(0, 0, width, 3 * FONT_LABEL->GetHeight() + 2)))
    {
        g->SetFont(FONT_LABEL);
        g->SetColor(Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]));
        // The title's baseline sits 2 pixels below one label height from the top.
        g->DrawString(title, (width - g->StringWidth(title)) / 2, FONT_LABEL->GetHeight() + 2);
    }
}

void DrawProgressBadge(Graphics* g, float cx, float cy, float fraction, const std::string& text)
{
    if (Image* planet = IMAGE_LOADER_PLANET)
    {
        bool colorize = g->GetColorizeImages();
        Color saved = g->GetColor();
        // The planet is drawn twice. First the whole of it is tinted grey, then the colour setting
        // and colourize state are restored before the uncoloured left share is drawn over it.
        g->SetColorizeImages(true);
        g->SetColor(Color(128, 128, 128, 255));
        g->DrawImageF(planet, cx - 98.0f, cy - 98.0f);
        g->SetColorizeImages(colorize);
        g->SetColor(saved);
        // Fraction 0.25 of a 200-pixel-wide planet shows its leftmost 50 pixels.
        int shown = int(planet->GetWidth() * Lerp(0.0, 1.0, fraction));
        g->DrawImageFSrc(planet, cx - 98.0f, cy - 98.0f, Rect(0, 0, shown, planet->GetHeight()));
    }
    if (FONT_LABEL != nullptr)
    {
        g->SetFont(FONT_LABEL);
        g->SetColor(Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]));
        // The text is centred on cx, with its baseline half a label height below cy.
        g->DrawString(text, int(cx - float(g->StringWidth(text)) / 2.0f),
                      int(cy + float(FONT_LABEL->GetHeight()) / 2.0f));
    }
}

std::string MedalText(int k)
{
    // Any k outside 1 to 4 gives an empty string.
    if (k < 1 || k > 4) return std::string();
    // k = 2 reads text kTextFirstMedal + 1.
    return StringTable::GetString(kTextFirstMedal + k - 1);
}

} // namespace Kavo
