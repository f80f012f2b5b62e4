// threaded: fonts are loaded as resources on the loading thread.
#include "ResourceTestSupport.h"

#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"

#include <gtest/gtest.h>

namespace
{

using Kavo::ImageFont;
using Kavo::ResourceManager;
using Kavo::SysFont;

// A two-glyph font: "A" 3 pixels wide and "B" 2 wide, side by side in a 5 x 4 strip, with a
// layer that only the tag "bold" selects.
const char* const kDescription = "Define Chars (\"A\" \"B\");\n"
                                 "CreateHorzSpanRectList Rects (0 0 0 4) (3 2);\n"
                                 "SetDefaultPointSize 10;\n"
                                 "CreateLayer Main;\n"
                                 "LayerSetImage Main 'strip';\n"
                                 "LayerSetImageMap Main Chars Rects;\n"
                                 "LayerSetCharWidths Main Chars (4 3);\n"
                                 "LayerSetAscent Main 4;\n"
                                 "LayerSetPointSize Main 10;\n"
                                 "CreateLayerFrom Bold Main;\n"
                                 "LayerRequireTags Bold (\"bold\");\n";

// Each test gets a fresh folder holding the strip image, the font description, a widths file and a
// description with an unknown command.
class ResourceFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = restest::Folder();
        // All 20 pixels are opaque white, so every pixel a glyph covers is drawn.
        std::vector<uint32_t> strip(5 * 4, 0xFFFFFFFF);
        restest::WritePng(folder + "strip.png", 5, 4, strip);
        restest::WriteFile(folder + "font.txt", kDescription);
        // The widths file gives A a width of 3 and B a width of 2.
        restest::WriteFile(folder + "widths.txt", "2 4\nA 3\nB 2\n");
        // A description that fails to load on its unknown command.
        restest::WriteFile(folder + "bad.txt", "NoSuchCommand;\n");
    }

    void Read(ResourceManager& manager, const std::string& groups)
    {
        restest::ReadInFolder(manager, folder, groups);
    }

    std::string folder;
    restest::FakeHost host;
};

TEST_F(ResourceFontTest, DescriptionFontsTagsAndCopies)
{
    // The manager reports through host, which also records popups.
    ResourceManager manager(&host);
    // TAGGED's tags hold spaces, a newline, a tab and empty items; LONG's tag text is 1022
    // letters, a comma and "zz", 1025 characters in all.
    Read(manager, "<Resources id=\"Fonts\">\n"
                  "  <Font id=\"PLAIN\" path=\"font.txt\"/>\n"
                  "  <Font id=\"TAGGED\" path=\"font.txt\" tags=\"bold, Shiny\n\tx,,\"/>\n"
                  "  <Font id=\"LONG\" path=\"font.txt\" tags=\"" +
                      std::string(1022, 'a') +
                      ",zz\"/>\n"
                      "  <Font id=\"COPY\" path=\"!ref:TAGGED\"/>\n"
                      "</Resources>\n"
                      "<Resources id=\"RefMissing\"><Font id=\"R\" path=\"!ref:NONE\"/></Resources>\n"
                      "<Resources id=\"RefLater\"><Font id=\"R2\" path=\"!ref:LATE\"/><Font id=\"LATE\" "
                      "path=\"font.txt\"/></Resources>\n"
                      "<Resources id=\"Bad\"><Font id=\"BAD\" path=\"bad.txt\"/></Resources>\n");
    // Only Fonts loads here; the other groups are loaded one at a time below so each error text
    // can be checked.
    ASSERT_TRUE(manager.LoadResources("Fonts")) << manager.GetErrorText();

    auto* plain = dynamic_cast<ImageFont*>(manager.GetFontOrThrow("PLAIN"));
    auto* tagged = dynamic_cast<ImageFont*>(manager.GetFontOrThrow("TAGGED"));
    auto* longTags = dynamic_cast<ImageFont*>(manager.GetFontOrThrow("LONG"));
    auto* copy = dynamic_cast<ImageFont*>(manager.GetFontOrThrow("COPY"));
    ASSERT_TRUE(plain && tagged && longTags && copy);
    EXPECT_TRUE(plain->tags.empty());
    // The description's width of 4 for A, not the 3 its image rect spans.
    EXPECT_EQ(plain->CharWidth('A'), 4);
    // Items are trimmed, upper-cased and empty ones dropped: "bold, Shiny\n\tx,," gives BOLD,
    // SHINY and X.
    EXPECT_EQ(tagged->tags, (std::vector<std::string>{"BOLD", "SHINY", "X"}));
    EXPECT_TRUE(tagged->activeLayersValid); // prepared after its tags
    // Main and the Bold layer, which the BOLD tag switches on.
    EXPECT_EQ(tagged->activeLayers.size(), 2u);
    // Cutting at 1023 characters keeps the 1022 letters and the comma, so "zz" is lost and one tag
    // remains.
    EXPECT_EQ(longTags->tags, std::vector<std::string>{std::string(1022, 'A')}); // the text is cut at 1023
    EXPECT_NE(copy, tagged);
    // The copy is a separate object sharing the same font data and tags.
    EXPECT_EQ(copy->fontData, tagged->fontData);
    EXPECT_EQ(copy->tags, tagged->tags);

    EXPECT_FALSE(manager.LoadResources("RefMissing"));
    EXPECT_EQ(manager.GetErrorText(), "Ref font not found: NONE");
    EXPECT_FALSE(manager.LoadResources("RefLater")); // copies only what is loaded already
    EXPECT_EQ(manager.GetErrorText(), "Ref font not found: LATE");

    EXPECT_FALSE(manager.LoadResources("Bad"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load font: " + folder + "bad.txt");
    EXPECT_EQ(host.popups.size(), 1u); // the description's own error box
    // A font that failed to load is not registered under its id.
    EXPECT_THROW(manager.GetFontOrThrow("BAD"), Kavo::ResourceManagerException);
}

TEST_F(ResourceFontTest, SystemFonts)
{
    ResourceManager manager(&host);
    // bold and shadow take effect by being present, with empty values.
    Read(manager, "<Resources id=\"Fonts\">\n"
                  "  <Font id=\"SYS\" path=\"!sys:Sans\" size=\"12\" bold=\"\" shadow=\"\"/>\n"
                  "  <Font id=\"SMALL\" path=\"!sys:Sans\" size=\"8\"/>\n"
                  "  <Font id=\"COPY\" path=\"!ref:SYS\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(manager.LoadResources("Fonts")) << manager.GetErrorText();
    auto* sys = dynamic_cast<SysFont*>(manager.GetFontOrThrow("SYS"));
    auto* small = dynamic_cast<SysFont*>(manager.GetFontOrThrow("SMALL"));
    auto* copy = dynamic_cast<SysFont*>(manager.GetFontOrThrow("COPY"));
    ASSERT_TRUE(sys && small && copy);
    EXPECT_TRUE(sys->drawShadow);
    EXPECT_FALSE(sys->simulateBold); // real bold on this system
    EXPECT_FALSE(small->drawShadow);
    // The 12-point font is taller than the 8-point one.
    EXPECT_GT(sys->GetHeight(), small->GetHeight());
    EXPECT_NE(copy, sys);
    // The copy is its own object with the same measurements.
    EXPECT_EQ(copy->GetHeight(), sys->GetHeight());
}

// A font from an image and a widths file; the image path is used as given.
TEST_F(ResourceFontTest, ImageAndWidthsFonts)
{
    ResourceManager manager(&host);
    // OLD's image path carries the test folder itself; N's bare "strip" is not resolved against
    // the manifest's folder and fails.
    Read(
        manager,
        "<Resources id=\"Old\"><Font id=\"OLD\" path=\"widths.txt\" image=\"" + folder +
            "strip\"/></Resources>\n"
            "<Resources id=\"Copy\"><Font id=\"COPY\" path=\"!ref:OLD\"/></Resources>\n"
            "<Resources id=\"NotPrefixed\"><Font id=\"N\" path=\"widths.txt\" image=\"strip\"/></Resources>\n"
            "<Resources id=\"NoWidths\"><Font id=\"W\" path=\"nosuch.txt\" image=\"" +
            folder + "strip\"/></Resources>\n");
    ASSERT_TRUE(manager.LoadResources("Old")) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadResources("Copy")) << manager.GetErrorText();
    Kavo::Font* old = manager.GetFontOrThrow("OLD");
    // Widths come from widths.txt: A 3, B 2.
    EXPECT_EQ(old->CharWidth('A'), 3);
    EXPECT_EQ(old->CharWidth('B'), 2);
    EXPECT_EQ(old->CharWidth('a'), 3); // the other case stands in

    EXPECT_FALSE(manager.LoadResources("NotPrefixed"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: strip");
    EXPECT_FALSE(manager.LoadResources("NoWidths"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load font: " + folder + "nosuch.txt");

    // The copy draws from the same picture, which lives on after the original's group is gone.
    manager.DeleteResources("Old");
    EXPECT_THROW(manager.GetFontOrThrow("OLD"), Kavo::ResourceManagerException);
    Kavo::Font* copy = manager.GetFontOrThrow("COPY");
    Kavo::MemoryImage target;
    // An 8 x 6 target starts with every pixel 0.
    target.Create(8, 6);
    Kavo::Graphics g(&target);
    // Drawn at x 1, y 5 and clipped to the whole target.
    copy->DrawString(&g, 1, 5, "AB", Kavo::Color::White, Kavo::Rect(0, 0, 8, 6));
    int lit = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            lit += target.GetPixel(x, y) != 0;
    // A's 3 columns and B's 2 together cover the 5 x 4 strip, so all 20 of its white pixels land
    // on the target.
    EXPECT_EQ(lit, 5 * 4);
}

} // namespace
