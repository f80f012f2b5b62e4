// threaded: font data is loaded on the loading thread and shared with the main thread.
#include "FontFixture.h"

#include "graphics/FontData.h"
#include "graphics/SingleDataElement.h"

#include <gtest/gtest.h>

namespace
{

using namespace Kavo;
using namespace FontFixture;

FontLayer& Layer(FontData& data, const std::string& name)
{
    // at() throws when no layer has that name, which makes the test fail instead of dereferencing
    // a missing entry.
    return *data.mFontLayersByName.at(name);
}

TEST(FontData, LoadsLayersTablesAndDefines)
{
    FakeHost host;
    std::string path = MakeFixtureFont();
    FontData data;
    // The first Load returns true, and mInitialized is what reports whether the description
    // actually loaded. A second Load on the same object returns false.
    ASSERT_TRUE(data.Load(&host, path));
    ASSERT_TRUE(data.mInitialized) << (host.popups.empty() ? "" : host.popups[0]);
    EXPECT_TRUE(host.popups.empty());
    EXPECT_FALSE(data.Load(&host, path)); // only once

    // The image is looked up beside the description.
    EXPECT_EQ(host.requested, (std::vector<std::string>{"fontfix-LoadsLayersTablesAndDefines/strip"}));
    EXPECT_EQ(data.mDefaultPointSize, 10);
    // Lower-case b and v map to their upper-case glyphs, while 0xE9 maps to itself.
    EXPECT_EQ(data.mCharMap[uint8_t('b')], 'B');
    EXPECT_EQ(data.mCharMap[uint8_t('v')], 'V');
    EXPECT_EQ(data.mCharMap[0xE9], 0xE9);

    ASSERT_EQ(data.mFontLayers.size(), 4u);
    FontLayer& main = Layer(data, "MAIN");
    // The by-name map points into the layer list, and MAIN is its first entry.
    EXPECT_EQ(&main, &data.mFontLayers.front());
    struct Glyph
    {
        uint8_t c;
        Rect rect;
        int width;
    };
    const Glyph glyphs[] = {
        {'A', Rect(0, 0, 3, 4), 4}, {'B', Rect(3, 0, 2, 4), 3},   {'V', Rect(5, 0, 3, 4), 4},
        {'a', Rect(8, 0, 2, 4), 3}, {0xE9, Rect(10, 0, 1, 4), 2}, {'.', Rect(11, 0, 1, 4), 2},
        {'Z', Rect(), 0},
    };
    for (const Glyph& g : glyphs)
    {
        EXPECT_EQ(main.mCharData[g.c].mImageRect, g.rect) << g.c;
        EXPECT_EQ(main.mCharData[g.c].mWidth, g.width) << g.c;
    }
    EXPECT_EQ(main.mDefaultHeight, 4);
    EXPECT_EQ(main.mAscent, 4);
    EXPECT_EQ(main.mPointSize, 10);
    EXPECT_EQ(main.mMinPointSize, 1);
    EXPECT_EQ(main.mMaxPointSize, 19);
    // When A is followed by V, the kerning offset is -1.
    EXPECT_EQ(main.mCharData[uint8_t('A')].mKerningOffsets[uint8_t('V')], -1);
    EXPECT_EQ(main.mDrawMode, FontLayer::kContextDrawMode);
    EXPECT_EQ(main.mColorMult, Color::White);
    EXPECT_TRUE(main.mImage.GetImage()->IsPalettized());

    // Copies keep everything of their source, share its image and change what they set.
    FontLayer& shadow = Layer(data, "SHADOW");
    // The copy holds the same image pointer as MAIN, not a copy of the image.
    EXPECT_EQ(shadow.mImage.GetImage(), main.mImage.GetImage());
    EXPECT_EQ(shadow.mCharData[uint8_t('B')].mImageRect, Rect(3, 0, 2, 4));
    EXPECT_EQ(shadow.mOffset, Point(1, 1));
    EXPECT_EQ(shadow.mColorMult, Color(0, 0, 0, 255));
    EXPECT_EQ(shadow.mBaseOrder, -1);
    EXPECT_EQ(Layer(data, "BOLD").mRequiredTags, (std::vector<std::string>{"BOLD"}));
    EXPECT_EQ(Layer(data, "LARGE").mMinPointSize, 20);
    // LARGE sets its own minimum point size of 20 and a maximum of -1.
    EXPECT_EQ(Layer(data, "LARGE").mMaxPointSize, -1);

    EXPECT_EQ(DescParser::DataElementToString(data.FindDefine("rects")),
              "((0, 0, 3, 4), (3, 0, 2, 4), (5, 0, 3, 4), (8, 0, 2, 4), (10, 0, 1, 4), (11, 0, 1, 4))");
}

TEST(FontData, CommandsSetTheirFields)
{
    FakeHost host;
    host.AddImage("img.png", ImageFromArt({"####", "####"}));
    // The lower-case command names are accepted, and excluded tags come back in upper case ('a' is
    // stored as "A").
    std::string path = WriteTestFile(".txt", "CreateLayer L; LayerSetImage L 'img.png';\n"
                                             "createlayer M; layerexcludetags L ('a' \"B\");\n"
                                             "LayerSetDrawMode L 1; LayerSetColorAdd L (1.0 0.5 0 0.25);\n"
                                             "LayerSetColorMult M 0x00102030; LayerSetHeight L 9;\n"
                                             "LayerSetAscentPadding L 2; LayerSetLineSpacingOffset L -3;\n"
                                             "LayerSetSpacing L 1; LayerSetBaseOrder L 5;\n"
                                             "LayerSetCharOrders L ('x' 'y') (3 -4);\n"
                                             "LayerSetImageMap L ('x') ((1 0 2 2));\n"
                                             "LayerSetCharOffsets L ('x' 'y') ((1 2) (-1 -5));\n"
                                             "LayerSetKerningPairs L ('xy' \"y'\") (200 -200);\n"
                                             "Define Name 'quoted'; Define Copy Name; Define N2 (Name 4);\n"
                                             "CreateHorzSpanRectList Span (10 20 0 16) (5 7);\n");
    FontData data;
    data.Load(&host, path);
    ASSERT_TRUE(data.mInitialized) << data.mError;
    FontLayer& l = Layer(data, "L");
    EXPECT_EQ(host.requested, (std::vector<std::string>{"img.png"}));
    EXPECT_EQ(l.mExcludedTags, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(l.mDrawMode, DRAWMODE_ADDITIVE);
    // The float channels are multiplied by 255 and cut to integers: 0.5 gives 127 and 0.25 gives
    // 63.
    EXPECT_EQ(l.mColorAdd, Color(255, 127, 0, 63));
    // The hexadecimal value's bytes give 16, 32 and 48, and its top byte of 0 comes out as an
    // alpha of 255.
    EXPECT_EQ(Layer(data, "M").mColorMult, Color(16, 32, 48, 255));
    EXPECT_EQ(l.mHeight, 9);
    EXPECT_EQ(l.mAscentPadding, 2);
    EXPECT_EQ(l.mLineSpacingOffset, -3);
    EXPECT_EQ(l.mSpacing, 1);
    EXPECT_EQ(l.mBaseOrder, 5);
    EXPECT_EQ(l.mCharData[uint8_t('y')].mOrder, -4);
    EXPECT_EQ(l.mCharData[uint8_t('x')].mImageRect, Rect(1, 0, 2, 2));
    EXPECT_EQ(l.mCharData[uint8_t('y')].mOffset, Point(-1, -5));
    // The default height was taken when the image map was set, before the offsets.
    EXPECT_EQ(l.mDefaultHeight, 2);
    EXPECT_EQ(l.mCharData[uint8_t('x')].mKerningOffsets[uint8_t('y')], -56); // 200 as a signed byte
    // -200 wraps to 56 as a signed byte (-200 + 256 = 56), just as 200 wraps to -56.
    EXPECT_EQ(l.mCharData[uint8_t('y')].mKerningOffsets[uint8_t('\'')], 56);
    // Defines are looked up by lower-case name. Copy takes the value Name stood for, and N2 holds
    // that value inside a list.
    EXPECT_EQ(DescParser::DataElementToString(data.FindDefine("name")), "'quoted'");
    EXPECT_EQ(DescParser::DataElementToString(data.FindDefine("copy")), "'quoted'");
    EXPECT_EQ(DescParser::DataElementToString(data.FindDefine("n2")), "('quoted', 4)");
    // The span's base rectangle gives x, y and height, and the widths 5 and 7 are laid side by
    // side from x = 10. That puts the second rectangle at 10 + 5 = 15.
    EXPECT_EQ(DescParser::DataElementToString(data.FindDefine("span")), "((10, 20, 5, 16), (15, 20, 7, 16))");
}

TEST(FontData, ErrorsNameFileLineAndCommandAndStopLoading)
{
    struct Case
    {
        const char* command; // follows "CreateLayer L;\n" on line 2
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {"Frobnicate 1", {"Unknown Command"}},
        {"LayerSetHeight L", {"Invalid Number of Parameters"}},
        {"LayerSetHeight L x", {"Invalid Paramater Type"}},
        {"LayerSetHeight Nope 3", {"Undefined Layer", "Invalid Paramater Type"}},
        {"LayerSetDrawMode L 2", {"Invalid Paramater Type"}},
        {"Define 9lives 1", {"Invalid Paramater Type"}},
        {"LayerSetOffset L (1 2 3)", {"Invalid Paramater Type"}},
        {"LayerSetColorMult L (1 1 1)", {"Invalid Paramater Type"}},
        {"LayerSetCharWidths L ('a' 'b') (1)", {"List Size Mismatch"}},
        {"LayerSetCharWidths L ('a' 'bc') (1 2)", {"Invalid Paramater Type"}},
        {"LayerSetCharWidths L Missing (1)", {"Unable to Dereference \"Missing\"", "Invalid Paramater Type"}},
        {"LayerSetImage L 'none.png'", {"Failed to Load Image"}},
        {"LayerSetImageMap L ('a') ((0 0 1 1))", {"Layer image not set"}},
        {"LayerSetImage L 'img.png'; LayerSetImageMap L ('a' 'b') ((0 0 4 2) (1 1 4 1))",
         {"Image rectangle out of bounds"}},
        {"LayerSetImage L 'img.png'; LayerSetImageMap L ('a') ((0 0 -1 1))",
         {"Image rectangle out of bounds"}},
        {"LayerSetKerningPairs L ('abc') (1)", {"Invalid Paramater Type"}},
        {"(a) b", {"Missing Command"}},
        {"LayerSetHeight L (1", {"Unterminated List"}},
        {"LayerSetHeight L 1)", {"Unexpected List End"}},
        {"LayerSetHeight L 'x", {"Unterminated Single Quotes"}},
    };
    for (const Case& c : cases)
    {
        FakeHost host;
        host.AddImage("img.png", ImageFromArt({"####"}));
        // CreateLayer After can only exist if loading went on past the failing command.
        std::string text = std::string("CreateLayer L;\n") + c.command + ";\nCreateLayer After;\n";
        std::string path = WriteTestFile(".txt", text);
        FontData data;
        // Load still returns true when the description fails; only mInitialized reports the
        // failure.
        EXPECT_TRUE(data.Load(&host, path));
        EXPECT_FALSE(data.mInitialized) << c.command;
        EXPECT_EQ(data.mFontLayersByName.count("AFTER"), 0u) << c.command; // nothing after the error runs
        ASSERT_EQ(host.popups.size(), c.messages.size()) << c.command;
        // The failing command is the last one read on line 2.
        std::string command = c.command;
        // Only the failing command is quoted in the message, so the expected text keeps just the
        // part after the last "; ".
        if (size_t split = command.rfind("; "); split != std::string::npos)
            command = command.substr(split + 2);
        // An open quote runs to the end of the file.
        if (command.ends_with("'x")) command += ";\nCreateLayer After;\n";
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(host.popups[i], "Font Descriptor Error in " + path + "\r\n" + c.messages[i] +
                                          " on Line 2:\r\n\r\n" + command);
        // mError keeps the last message shown.
        EXPECT_EQ(data.mError, host.popups.back());
    }
}

TEST(FontData, ErrorsCountLinesFromTheStartOfTheFailingCommand)
{
    FakeHost host;
    std::string path = WriteTestFile(".txt", "# comment\nCreateLayer A;\n\nCreateLayer B;\n  LayerSetHeight\n"
                                             "   A\n   x;");
    FontData data;
    data.Load(&host, path);
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], "Font Descriptor Error in " + path +
                                  "\r\nInvalid Paramater Type on Line 5:\r\n\r\nLayerSetHeight\nA\nx");
}

TEST(FontData, RepeatedLayerNamesAreReportedButLoadingGoesOn)
{
    FakeHost host;
    // Layer names ignore case, so "a" clashes with A, and CreateLayerFrom A A clashes as well.
    std::string path = WriteTestFile(".txt", "CreateLayer A; LayerSetHeight A 3; CreateLayer a;\n"
                                             "LayerSetHeight A 5; CreateLayerFrom A A;");
    FontData data;
    data.Load(&host, path);
    EXPECT_TRUE(data.mInitialized);
    ASSERT_EQ(host.popups.size(), 2u);
    EXPECT_NE(host.popups[0].find("Layer Already Exists on Line 1"), std::string::npos);
    // The name keeps its first layer; the others stay in the list without a name.
    ASSERT_EQ(data.mFontLayers.size(), 3u);
    // The later LayerSetHeight A 5 reaches the first layer, and the copy made from it afterwards
    // also has height 5.
    EXPECT_EQ(Layer(data, "A").mHeight, 5);
    EXPECT_EQ(&Layer(data, "A"), &data.mFontLayers.front());
    EXPECT_EQ(data.mFontLayers.back().mHeight, 5);
}

TEST(FontData, MissingDescriptionLeavesAnEmptyFontWithoutMessage)
{
    FakeHost host;
    FontData data;
    // A missing description makes Load return true with nothing loaded and no message shown.
    EXPECT_TRUE(data.Load(&host, "no-such-font.txt"));
    EXPECT_FALSE(data.mInitialized);
    EXPECT_TRUE(host.popups.empty());
    EXPECT_TRUE(data.mFontLayers.empty());
}

TEST(FontData, ErrorsWithoutAnApplicationAreKeptQuietly)
{
    std::string path = WriteTestFile(".txt", "Bad;");
    FontData data;
    // Without a host no message can be shown, but the full text is still kept in mError.
    data.Load(nullptr, path);
    EXPECT_FALSE(data.mInitialized);
    EXPECT_EQ(data.mError, "Font Descriptor Error in " + path + "\r\nUnknown Command on Line 1:\r\n\r\nBad");
}

TEST(FontData, LegacyWidthsFileBuildsOneLayer)
{
    struct Case
    {
        const char* widths;
        bool loads;
    };
    MemoryImage strip;
    // The 10-by-6 strip sets the height of every glyph and cuts glyphs at x = 10.
    strip.Create(10, 6);
    const Case cases[] = {
        {"4 5\na 3\nb 2 \xE9 1\n", true},
        {"4 5\na 3\n-", true},      // an entry without a number ends the list
        {"4", false},               // no ascent
        {"x y", false},             // no header at all
        {"4 5\na 30\nb 2\n", true}, // a glyph past the image is cut at its edge
    };
    for (const Case& c : cases)
    {
        FontData data;
        std::string path = WriteTestFile(".widths", c.widths);
        EXPECT_EQ(data.LoadLegacy(&strip, path), c.loads) << c.widths;
        EXPECT_EQ(data.mInitialized, c.loads) << c.widths;
        if (!c.loads) continue;
        FontLayer& layer = Layer(data, "");
        EXPECT_EQ(layer.mImage.GetImage(), &strip);
        EXPECT_EQ(layer.mDefaultHeight, 6);
        EXPECT_EQ(layer.mAscent, 5);
        EXPECT_EQ(layer.mCharData[' '].mWidth, 4);
        EXPECT_EQ(layer.mCharData[uint8_t('a')].mImageRect.mHeight, 6);
        // Upper case falls back on lower case where only that exists.
        EXPECT_EQ(data.mCharMap[uint8_t('A')], 'a');
        EXPECT_EQ(data.mCharMap[uint8_t('a')], 'a');
    }
    FontData data;
    ASSERT_TRUE(data.LoadLegacy(&strip, WriteTestFile(".widths", "4 5\na 3\nb 2 \xE9 1\n")));
    FontLayer& layer = Layer(data, "");
    // Glyphs are laid out from the left in file order: a at 0 with width 3, b at 3 with width 2,
    // and 0xE9 at 5.
    EXPECT_EQ(layer.mCharData[uint8_t('a')].mImageRect, Rect(0, 0, 3, 6));
    EXPECT_EQ(layer.mCharData[uint8_t('b')].mImageRect, Rect(3, 0, 2, 6));
    EXPECT_EQ(layer.mCharData[0xE9].mImageRect, Rect(5, 0, 1, 6));
    EXPECT_EQ(data.mCharMap[uint8_t('B')], 'b');
    EXPECT_FALSE(data.LoadLegacy(&strip, "x")); // only once

    FontData cut;
    ASSERT_TRUE(cut.LoadLegacy(&strip, WriteTestFile(".widths", "4 5\na 30\nb 2\n")));
    // The glyph a is cut at the strip's edge, yet its advance width stays 30. b then starts at the
    // cut edge, x = 10, with nothing left for it, so its width is 0.
    EXPECT_EQ(Layer(cut, "").mCharData[uint8_t('a')].mImageRect, Rect(0, 0, 10, 6));
    EXPECT_EQ(Layer(cut, "").mCharData[uint8_t('a')].mWidth, 30);
    EXPECT_EQ(Layer(cut, "").mCharData[uint8_t('b')].mImageRect, Rect(10, 0, 0, 6));

    FontData missing;
    // Unlike Load, LoadLegacy returns false when the file is missing.
    EXPECT_FALSE(missing.LoadLegacy(&strip, "no-such-widths.txt"));
    EXPECT_FALSE(missing.mInitialized);
}

TEST(FontData, LastReferenceDeletes)
{
    auto* data = new FontData();
    data->Ref();
    data->Ref();
    // Two Refs followed by one DeRef leave a count of 1, so a new FontData starts at 0.
    data->DeRef();
    EXPECT_EQ(data->mRefCount, 1);
    data->DeRef(); // deleted here; the sanitiser build reports a leak or a double delete
}

TEST(FontData, PackingGivesEachLayerItsGlyphsAloneWithTheirPixels)
{
    // A picture of two bands with room between the glyphs, every pixel different (the face has
    // more than 256 colours, the outline fewer); a palette picture with its glyphs spread over
    // its first rows; and a strip that its glyphs fill.
    FakeHost host;
    constexpr int kWide = 200, kHigh = 20;
    std::vector<uint32_t> pixels(size_t(kWide) * kHigh);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u) | (i % 3 == 0 ? 0u : 0x01000000u * uint32_t(i % 251 + 1));
    auto* picture = new MemoryImage();
    picture->SetBits(pixels.data(), kWide, kHigh);
    host.AddImage("bands.png", picture);
    const std::string gap(96, '.'), empty(100, '.');
    // Each row is 100 pixels wide, with the glyphs in columns 0 to 1 and 98 to 99 of the first two
    // rows and two empty rows below them.
    host.AddImage("spread.png", ImageFromArt({"##" + gap + "o#", "#o" + gap + "##", empty, empty}));
    // The 5-by-2 strip is filled exactly by glyphs A (3 wide) and B (2 wide).
    host.AddImage("strip.png", ImageFromArt({"###.#", "#.###"}));
    const std::string path = WriteTestFile(
        ".txt",
        "CreateLayer Face; LayerSetImage Face 'bands.png';\n"
        "LayerSetImageMap Face ('A' 'B' 'C' 'D') ((0 0 30 10) (40 0 9 4) (100 1 5 4) (0 0 30 10));\n"
        "CreateLayerFrom Outline Face;\n"
        "LayerSetImageMap Outline ('A' 'B' 'C' 'D') ((2 10 8 5) (150 12 10 3) (160 11 5 4) (2 10 8 5));\n"
        "CreateLayer Spread; LayerSetImage Spread 'spread.png';\n"
        "LayerSetImageMap Spread ('A' 'B') ((0 0 2 2) (98 0 2 2));\n"
        "CreateLayer Strip; LayerSetImage Strip 'strip.png'; LayerSetImageMap Strip ('A' 'B') "
        "((0 0 3 2) (3 0 2 2));\n");
    FontData data;
    data.Load(&host, path);
    ASSERT_TRUE(data.mInitialized) << data.mError;

    struct Before
    {
        const char* layer;
        MemoryImage* image;
        Rect rects[256];
    };
    std::vector<Before> before;
    // The image pointer and all 256 rectangles of each layer are saved before packing, so the
    // pixels can be compared afterwards.
    for (const char* name : {"FACE", "OUTLINE", "SPREAD", "STRIP"})
    {
        Before b{name, Layer(data, name).mImage.GetImage(), {}};
        for (int c = 0; c < 256; ++c)
            b.rects[c] = Layer(data, name).mCharData[c].mImageRect;
        before.push_back(b);
    }
    data.PackLayerImages();

    auto pixel = [](MemoryImage* image, int x, int y)
    {
        size_t at = size_t(y) * size_t(image->width) + size_t(x);
        // Palettized images are read through their colour table, so a full-colour image and a
        // palettized one can be compared pixel for pixel.
        return image->IsPalettized() ? image->colorTable[image->colorIndices[at]] : image->GetBits()[at];
    };
    for (const Before& b : before)
    {
        const FontLayer& layer = Layer(data, b.layer);
        MemoryImage* now = layer.mImage.GetImage();
        const bool packs = std::string(b.layer) != "STRIP";
        EXPECT_EQ(now->width, b.image->width) << b.layer;
        // A packed layer keeps its width, and its height must shrink to three quarters or less.
        // STRIP may not grow.
        EXPECT_LE(now->height * 4, b.image->height * (packs ? 3 : 4)) << b.layer;
        // Only FACE, with its more than 256 colours, stays full colour; the other layers come out
        // palettized.
        EXPECT_EQ(now->IsPalettized(), std::string(b.layer) != "FACE") << b.layer << ": 256 colours or fewer";
        for (int c = 0; c < 256; ++c)
        {
            const Rect& was = b.rects[c];
            const Rect& is = layer.mCharData[c].mImageRect;
            ASSERT_EQ(is.mWidth, was.mWidth) << b.layer << " " << c;
            ASSERT_EQ(is.mHeight, was.mHeight) << b.layer << " " << c;
            if (!packs)
            {
                // STRIP's glyphs already fill its image, so its rectangles stay as they were.
                ASSERT_EQ(is, was) << b.layer << " " << c; // left as it is
            }
            for (int y = 0; y < was.mHeight; ++y)
                for (int x = 0; x < was.mWidth; ++x)
                    ASSERT_EQ(pixel(now, is.mX + x, is.mY + y), pixel(b.image, was.mX + x, was.mY + y))
                        << b.layer << " " << c << " at " << x << ", " << y;
        }
    }
    // Glyphs of one rectangle stay one; the packed layers let their pictures go (only the handle
    // asking holds them), the strip keeps its own.
    EXPECT_EQ(Layer(data, "FACE").mCharData['D'].mImageRect, Layer(data, "FACE").mCharData['A'].mImageRect);
    // The only reference left to bands.png and spread.png is the handle that asks for it.
    // strip.png is still held by its layer as well.
    EXPECT_EQ(host.GetSharedImage("bands.png", "", nullptr).sharedImage->refCount, 1);
    EXPECT_EQ(host.GetSharedImage("spread.png", "", nullptr).sharedImage->refCount, 1);
    EXPECT_EQ(host.GetSharedImage("strip.png", "", nullptr).sharedImage->refCount, 2);
    // Once: packing again moves no glyph.
    std::vector<Rect> packed;
    for (const Before& b : before)
        for (const CharData& c : Layer(data, b.layer).mCharData)
            packed.push_back(c.mImageRect);
    // A second pack has to leave every rectangle where the first pack put it.
    data.PackLayerImages();
    std::vector<Rect> again;
    for (const Before& b : before)
        for (const CharData& c : Layer(data, b.layer).mCharData)
            again.push_back(c.mImageRect);
    EXPECT_EQ(again, packed);
}

} // namespace
