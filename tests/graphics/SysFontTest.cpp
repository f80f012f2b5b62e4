// threaded: system fonts are made on the loading thread and drawn on the main thread.
#include "graphics/SysFont.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/display/SystemFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Kavo;

// The bounds start beyond any pixel, so the first visible pixel sets all four of them.
struct Coverage
{
    int opaque = 0, partial = 0, black = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Pixels of alpha 0 are skipped. Alpha under 250 counts as partial. Any other pixel counts as
// black if its colour bits are 0, and as opaque otherwise.
Coverage Survey(MemoryImage& image, uint32_t rgb)
{
    Coverage c;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            uint32_t p = image.GetPixel(x, y);
            uint32_t a = p >> 24;
            if (a == 0) continue;
            c.minX = std::min(c.minX, x);
            c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y);
            c.maxY = std::max(c.maxY, y);
            if (a < 250)
                ++c.partial;
            else if ((p & 0xFFFFFF) == 0)
                ++c.black;
            else if ((p & 0xFFFFFF) == rgb || a >= 250)
                ++c.opaque;
        }
    return c;
}

TEST(SysFont, MetricsComeFromTheInstalledFace)
{
    SysFont small("Arial", 10), large("Arial", 20, true), tahoma("Tahoma", 12);
    for (SysFont* font : {&small, &large, &tahoma})
    {
        ASSERT_TRUE(font->font);
        EXPECT_GT(font->GetAscent(), 0);
        EXPECT_GT(font->GetDescent(), 0);
        EXPECT_EQ(font->GetDescent(), font->GetHeight() - font->GetAscent());
        EXPECT_EQ(font->GetLineSpacing(), font->GetHeight());
        EXPECT_EQ(font->GetAscentPadding(), 0);
    }
    EXPECT_GT(large.GetHeight(), small.GetHeight());
    // 10 points × 96 / 72 = 13.3 pixels, held as 13.
    EXPECT_EQ(small.font->Request().pixelHeight, 13); // 10 points at 96 dots per inch
    EXPECT_EQ(small.StringWidth("ab"), small.CharWidth('a') + small.CharWidth('b'));
    // Arial has no kerning for the pair "ba", so the kerned width equals the plain width.
    EXPECT_EQ(small.CharWidthKern('b', 'a'), small.CharWidth('b'));
    // The bytes 0xE9 are single characters outside ASCII, and they still measure as visible text.
    EXPECT_GT(small.StringWidth("\xE9t\xE9"), 0);
    EXPECT_EQ(small.StringWidth(""), 0);
}

TEST(SysFont, DuplicatesKeepTheFaceButNotTheEffects)
{
    SysFont font("Arial", 14, false, true);
    font.drawShadow = true;
    font.simulateBold = true;
    // Duplicate hands back a new font that the caller owns, hence the unique_ptr.
    std::unique_ptr<Font> copy(font.Duplicate());
    auto* sys = dynamic_cast<SysFont*>(copy.get());
    ASSERT_TRUE(sys);
    EXPECT_FALSE(sys->drawShadow);
    EXPECT_FALSE(sys->simulateBold);
    EXPECT_EQ(sys->GetHeight(), font.GetHeight());
    EXPECT_EQ(sys->GetAscent(), font.GetAscent());
    EXPECT_EQ(sys->StringWidth("Copy"), font.StringWidth("Copy"));
    EXPECT_TRUE(sys->font->Request().italic);
}

TEST(SysFont, DrawsAntialiasedTextThroughTheContext)
{
    SysFont font("Arial", 16);
    const Color red(255, 0, 0);
    int width = font.StringWidth("Hello");

    MemoryImage image;
    image.Create(100, 40);
    Graphics g(&image);
    // Drawing at x 2 under a translation of 5 puts the text's left edge at 7.
    g.Translate(5, 0);
    // The clip is passed in explicitly, here the context's own.
    font.DrawString(&g, 2, 25, "Hello", red, g.clipRect);
    Coverage c = Survey(image, 0xFF0000);
    EXPECT_GT(c.opaque, 0);
    EXPECT_GT(c.partial, 0);
    // Without a shadow, nothing black appears on the transparent image.
    EXPECT_EQ(c.black, 0);
    // Inside the text's box: left edge at x + translation, top at baseline - ascent.
    EXPECT_GE(c.minX, 7);
    EXPECT_LE(c.maxX, 7 + width);
    EXPECT_GE(c.minY, 25 - font.GetAscent());
    EXPECT_LT(c.maxY, 25 - font.GetAscent() + font.GetHeight());

    // The context's clip applies.
    MemoryImage clipped;
    clipped.Create(100, 40);
    Graphics h(&clipped);
    // Drawn pixels must stay left of x 12 even though the string is wider.
    h.ClipRect(0, 0, 12, 40);
    font.DrawString(&h, 2, 25, "Hello", red, h.clipRect);
    Coverage cut = Survey(clipped, 0xFF0000);
    EXPECT_GT(cut.opaque + cut.partial, 0);
    EXPECT_LT(cut.maxX, 12);
}

TEST(SysFont, ShadowAndBoldAddTheirStrokes)
{
    SysFont plain("Arial", 16), effects("Arial", 16);
    effects.drawShadow = true;
    effects.simulateBold = true;
    MemoryImage a, b;
    a.Create(80, 30);
    b.Create(80, 30);
    Graphics ga(&a), gb(&b);
    plain.DrawString(&ga, 0, 20, "Wide", Color(255, 255, 255), ga.clipRect);
    effects.DrawString(&gb, 0, 20, "Wide", Color(255, 255, 255), gb.clipRect);
    Coverage ca = Survey(a, 0xFFFFFF), cb = Survey(b, 0xFFFFFF);
    EXPECT_EQ(ca.black, 0);
    EXPECT_GT(cb.black, 0); // the shadow shows opaque black where the text does not cover it
    // The shadow adds one pixel to the right and the bold stroke another, so the right edge moves
    // by 2. The shadow alone moves the bottom down by 1.
    EXPECT_EQ(cb.maxX, ca.maxX + 2);
    EXPECT_EQ(cb.maxY, ca.maxY + 1);
}

// The text is its own image of the line (coverage as alpha, composited glyph over glyph) drawn
// through the context: onto translucent and opaque pixels, coloured by the context, translated
// and clipped, with shadow and bold, line after line of the same size and of another.
TEST(SysFont, TextIsTheImageOfItsLineDrawnThroughTheContext)
{
    // A fixed seed makes the random backgrounds the same on every run.
    std::mt19937 random(11);
    std::vector<uint32_t> translucent(size_t(90 * 30)), opaque(size_t(90 * 30));
    for (size_t i = 0; i < translucent.size(); ++i)
    {
        // Translucent pixels take a random alpha; opaque ones always have alpha 0xFF.
        translucent[i] = (random() % 256) << 24 | (random() & 0xFFFFFF);
        opaque[i] = 0xFF000000 | (random() & 0xFFFFFF);
    }
    SysFont plain("Arial", 13), effects("Arial", 13), italic("Arial", 14, false, true, true);
    effects.drawShadow = true;
    effects.simulateBold = true;
    struct Case
    {
        SysFont* font;
        const std::vector<uint32_t>* background;
        bool colorize, clipped;
    } cases[] = {
        {&plain, &translucent, false, false}, {&plain, &opaque, false, true},
        {&plain, &opaque, true, false},       {&effects, &translucent, true, true},
        {&effects, &opaque, false, false},    {&italic, &opaque, false, true},
    };
    for (const Case& c : cases)
    {
        MemoryImage drawn, expected;
        drawn.SetBits(c.background->data(), 90, 30);
        expected.SetBits(c.background->data(), 90, 30);
        Graphics g(&drawn), reference(&expected);
        // Both contexts get the same colorize flag, colour, translation and clip, so only the way
        // the text reaches the pixels differs.
        for (Graphics* each : {&g, &reference})
        {
            each->SetColorizeImages(c.colorize);
            each->SetColor(Color(200, 90, 250, 180));
            if (c.clipped)
            {
                each->Translate(-4, 2);
                each->ClipRect(3, 0, 80, 21);
            }
        }
        // "fly" and "ylf" are as wide: the second line reuses the image of the first.
        struct Line
        {
            const char* text;
            int x, y;
        } lines[] = {{"fly, jovial", -3, 10}, {"ylf", 40, 12}, {"fly", 50, 27}, {"Wave \xE9t\xE9", 2, 20}};
        for (const Line& line : lines)
        {
            // Colour (30, 220, 120) is 0x1E, 0xDC, 0x78 in hexadecimal, which is the 0xFF1EDC78
            // the reference line is drawn with.
            Color color(30, 220, 120);
            c.font->DrawString(&g, line.x, line.y, line.text, color, g.clipRect);

            int w = c.font->StringWidth(line.text);
            // Shadow and bold each add one column. Only the shadow adds a row.
            int extraX = (c.font->drawShadow ? 1 : 0) + (c.font->simulateBold ? 1 : 0);
            int extraY = c.font->drawShadow ? 1 : 0;
            MemoryImage image;
            image.Create(w + extraX, c.font->GetHeight() + extraY);
            // The buffer writes straight into the image's words, and its last field is set to the
            // image width.
            platform::PixelBuffer buffer{image.GetBits(), image.GetWidth(), image.GetHeight(),
                                         image.GetWidth()};
            platform::ClipBox all{0, 0, buffer.width, buffer.height};
            // The two black shadow strokes are drawn first, at (1, 1) and (2, 1), so the coloured
            // text and its bold copy composite over them.
            if (c.font->drawShadow)
            {
                c.font->font->DrawText(buffer, 1, 1, line.text, 0xFF000000u, all);
                c.font->font->DrawText(buffer, 2, 1, line.text, 0xFF000000u, all);
            }
            c.font->font->DrawText(buffer, 0, 0, line.text, 0xFF1EDC78u, all);
            if (c.font->simulateBold) c.font->font->DrawText(buffer, 1, 0, line.text, 0xFF1EDC78u, all);
            image.BitsChanged();
            // The line image is placed with its top at the baseline minus the ascent, the same
            // spot DrawString uses for the text.
            reference.DrawImage(&image, line.x, line.y - c.font->GetAscent());
        }
        std::vector<uint32_t> got(drawn.GetBits(), drawn.GetBits() + 90 * 30);
        std::vector<uint32_t> want(expected.GetBits(), expected.GetBits() + 90 * 30);
        // Every case must change the background, so the equality below cannot pass by drawing
        // nothing.
        EXPECT_NE(got, *c.background);
        EXPECT_EQ(got, want) << (c.font == &plain     ? "plain"
                                 : c.font == &effects ? "effects"
                                                      : "italic underlined")
                             << (c.colorize ? ", coloured" : "") << (c.clipped ? ", clipped" : "");
    }
}

TEST(SysFont, WordWrapUsesTheFontsWidths)
{
    SysFont font("Arial", 12);
    Graphics g;
    g.SetFont(&font);
    int word = font.StringWidth("word");
    // At 1000 pixels all three words fit on one line. At the width of one word plus 2, "word word"
    // no longer fits, so each word gets its own line. Three lines against one adds two line
    // spacings.
    int oneLine = g.GetWordWrappedHeight(1000, "word word word");
    int threeLines = g.GetWordWrappedHeight(word + 2, "word word word");
    EXPECT_EQ(threeLines - oneLine, 2 * font.GetLineSpacing());
    int maxWidth = 0;
    // The last argument receives the width of the widest wrapped line.
    g.GetWordWrappedHeight(1000, "word word", -1, &maxWidth);
    EXPECT_EQ(maxWidth, font.StringWidth("word word"));
}

} // namespace
