// threaded: resources are loaded on the loading thread and looked up on the main thread.
#include "ResourceTestSupport.h"

#include "display/DDImage.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

namespace
{

using Kavo::ResourceManager;
using Kavo::ResourceManagerException;
using restest::FakeHost;

// Each test gets a fresh folder; host records the image paths requested, the sound calls made and
// the shared images handed out.
class ResourceLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override { folder = restest::Folder(); }

    void Read(ResourceManager& manager, const std::string& groups)
    {
        // Reads the manifest as if it lay in the test folder, so relative paths resolve there.
        restest::ReadInFolder(manager, folder, groups);
    }
    void Png(const std::string& name, int w, int h, const std::vector<uint32_t>& pixels)
    {
        // Writes name.png, which manifests refer to by name alone.
        restest::WritePng(folder + name + ".png", w, h, pixels);
    }
    // The text the lookup throws; empty when it does not throw.
    template <typename Lookup>
    std::string Thrown(Lookup lookup)
    {
        // Lets a test compare the exact message a lookup throws.
        try
        {
            lookup();
        }
        catch (const ResourceManagerException& e)
        {
            // what() carries the manager's error text, which may belong to an earlier failure.
            return e.what();
        }
        // An empty string means the lookup found its resource.
        return std::string();
    }

    std::string folder;
    FakeHost host;
};

// One resource per call in manifest order (a group split over two elements is one list), then
// the lookups of what is loaded and of what is not.
TEST_F(ResourceLoadingTest, StepLoadingAndLookups)
{
    // Three 2 x 1 images; s and later are sounds, which the host loads without any file.
    for (const char* name : {"a", "b", "t"})
        Png(name, 2, 1, {0xFF112233, 0xFF445566});
    ResourceManager manager(&host);
    Read(manager, "<Resources id=\"Game\">\n"
                  "  <Image id=\"IMAGE_A\" path=\"a\"/>\n"
                  "  <Image id=\"IMAGE_MADE\" path=\"!program\"/>\n"
                  "  <Sound id=\"SOUND_S\" path=\"s\" volume=\"0\"/>\n"
                  "</Resources>\n"
                  "<Resources id=\"Title\"><Image id=\"IMAGE_T\" path=\"t\"/></Resources>\n"
                  "<Resources id=\"Game\"><Image id=\"IMAGE_B\" path=\"b\"/></Resources>\n"
                  "<Resources id=\"Later\"><Sound id=\"SOUND_LATER\" path=\"later\"/></Resources>\n");
    // Game spans two elements yet counts as one list of three, IMAGE_A, SOUND_S and IMAGE_B;
    // IMAGE_MADE, whose path is "!program", is not among the loads.
    EXPECT_EQ(manager.CountGroupResources("Game"), 3);

    // Reading the manifest starts no group: a step before StartLoadResources loads nothing, not
    // the last group read.
    EXPECT_FALSE(manager.LoadNextResource());
    EXPECT_TRUE(host.sounds.log.empty());
    EXPECT_FALSE(manager.HadError());

    // Starts stepping through Game: each LoadNextResource loads one resource in manifest order and
    // returns true.
    manager.StartLoadResources("Game");
    EXPECT_TRUE(manager.LoadNextResource());
    EXPECT_EQ(host.requested, std::vector<std::string>{folder + "a"});
    EXPECT_TRUE(host.sounds.log.empty());
    EXPECT_TRUE(manager.LoadNextResource());
    // The sound gets the first free id, 0, and its volume of 0 is passed on.
    EXPECT_EQ(host.sounds.log, (std::vector<std::string>{"load 0 " + folder + "s", "volume 0 0"}));
    EXPECT_TRUE(manager.LoadNextResource());
    EXPECT_EQ(host.requested, (std::vector<std::string>{folder + "a", folder + "b"}));
    EXPECT_FALSE(manager.LoadNextResource()); // nothing left, and no error
    EXPECT_FALSE(manager.LoadNextResource());
    EXPECT_FALSE(manager.HadError());

    // The lookups hand out what is loaded; the manager keeps its own image reference.
    Kavo::SharedImage* shared = host.Shared(folder + "a");
    ASSERT_TRUE(shared);
    {
        // The handle holds its own reference for as long as it lives.
        Kavo::SharedImageHandle handle = manager.GetImageOrThrow("IMAGE_A");
        EXPECT_EQ(handle.GetImage(), shared->image);
        // One reference is the manager's, the other the handle's.
        EXPECT_EQ(shared->refCount, 2);
    }
    EXPECT_EQ(shared->refCount, 1);
    // A sound lookup returns the sound's id.
    EXPECT_EQ(manager.GetSoundOrThrow("SOUND_S"), 0);
    EXPECT_FALSE(manager.HadError());

    // Loading the group again loads nothing; another group loads on its own.
    EXPECT_TRUE(manager.LoadResources("Game"));
    EXPECT_EQ(host.requested.size(), 2u);
    // Lookups only find loaded resources, so Title's image is unknown until its group loads.
    EXPECT_EQ(Thrown([&] { manager.GetImageOrThrow("IMAGE_T"); }), "Image resource not found: IMAGE_T");
    EXPECT_TRUE(manager.LoadResources("Title")); // clears the lookup's error first
    EXPECT_FALSE(manager.HadError());
    EXPECT_TRUE(manager.GetImageOrThrow("IMAGE_T").GetImage());

    // Failed lookups: not declared, declared but never loaded, ids compared with case. The first
    // error text stays until it is cleared, and every later throw carries it.
    EXPECT_EQ(Thrown([&] { manager.GetImageOrThrow("IMAGE_MADE"); }), "Image resource not found: IMAGE_MADE");
    // This lookup fails on case, but its exception carries the earlier text.
    EXPECT_EQ(Thrown([&] { manager.GetImageOrThrow("image_a"); }), "Image resource not found: IMAGE_MADE");
    EXPECT_EQ(manager.GetErrorText(), "Image resource not found: IMAGE_MADE");
    // StartLoadResources clears the error, so the font lookup below reports its own id.
    manager.StartLoadResources("Nothing");
    EXPECT_FALSE(manager.LoadNextResource()); // an unknown group is empty
    EXPECT_EQ(Thrown([&] { manager.GetFontOrThrow("FONT_NONE"); }), "Font resource not found: FONT_NONE");
    // An empty group name clears it as well; SOUND_LATER's group was never loaded.
    manager.StartLoadResources("");
    EXPECT_EQ(Thrown([&] { manager.GetSoundOrThrow("SOUND_LATER"); }),
              "Sound resource not found: SOUND_LATER");
}

// Loading stops at the first failure and keeps what loaded before it; the next group starts
// with a cleared error.
TEST_F(ResourceLoadingTest, FailuresStopTheGroup)
{
    // A 1 x 1 black image that loads.
    Png("a", 1, 1, {0xFF000000});
    ResourceManager manager(&host);
    Read(manager, "<Resources id=\"Broken\">\n"
                  "  <Image id=\"OK\" path=\"a\"/>\n"
                  "  <Image id=\"MISSING\" path=\"nosuch\"/>\n"
                  "  <Image id=\"AFTER\" path=\"a\" variant=\"x\"/>\n"
                  "</Resources>\n"
                  "<Resources id=\"Sounds\"><Sound id=\"S\" path=\"s\"/></Resources>\n"
                  "<Resources id=\"Fine\"><Image id=\"FINE\" path=\"a\"/></Resources>\n");
    // OK loads, MISSING fails and AFTER is never requested.
    EXPECT_FALSE(manager.LoadResources("Broken"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: " + folder + "nosuch");
    EXPECT_EQ(host.requested, (std::vector<std::string>{folder + "a", folder + "nosuch"}));
    // What loaded before the failure stays available.
    EXPECT_TRUE(manager.GetImageOrThrow("OK").GetImage());
    EXPECT_TRUE(manager.LoadResources("Fine"));
    EXPECT_FALSE(manager.HadError());

    // Makes the host refuse every sound load.
    host.sounds.refuseLoads = true;
    EXPECT_FALSE(manager.LoadResources("Sounds"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load sound: " + folder + "s");
    host.sounds.refuseLoads = false;
    // Marks every id as taken, so the manager finds no free one.
    for (std::string& file : host.sounds.files)
        file = "taken";
    EXPECT_FALSE(manager.LoadResources("Sounds"));
    // A full table gives its own message rather than a load failure.
    EXPECT_EQ(manager.GetErrorText(), "Out of free sound ids");
}

TEST_F(ResourceLoadingTest, SoundVolumeAndPan)
{
    ResourceManager manager(&host);
    // Each row gives the attributes in a different form: absent, in range, beyond any range, as
    // words and below zero.
    Read(manager, "<Resources id=\"S\">\n"
                  "  <Sound id=\"PLAIN\" path=\"plain\"/>\n"
                  "  <Sound id=\"SET\" path=\"set\" volume=\"0.5\" pan=\"-300\"/>\n"
                  "  <Sound id=\"EXTREME\" path=\"extreme\" volume=\"1e999\" pan=\"99999999999\"/>\n"
                  "  <Sound id=\"WORDS\" path=\"words\" volume=\"loud\" pan=\"left\"/>\n"
                  "  <Sound id=\"NEGATIVE\" path=\"negative\" volume=\"-1\" pan=\"-20000\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(manager.LoadResources("S"));
    // Sounds take ids 0 to 4 in manifest order; only the 0.5 volume reaches the log, text passes
    // nothing on, and 99999999999 and -20000 arrive as 10000 and -10000.
    EXPECT_EQ(host.sounds.log, (std::vector<std::string>{
                                   "load 0 " + folder + "plain",
                                   "load 1 " + folder + "set",
                                   "volume 1 0.5",
                                   "pan 1 -300",
                                   "load 2 " + folder + "extreme",
                                   "pan 2 10000",
                                   "load 3 " + folder + "words",
                                   "load 4 " + folder + "negative",
                                   "pan 4 -10000",
                               }));
}

TEST_F(ResourceLoadingTest, DeletingAGroupReleasesItsObjects)
{
    // Two 1 x 1 images, one per group, so each group's reference can be followed.
    Png("a", 1, 1, {0xFF000000});
    Png("b", 1, 1, {0xFFFFFFFF});
    {
        ResourceManager manager(&host);
        Read(manager, "<Resources id=\"A\">\n"
                      "  <Image id=\"IMAGE\" path=\"a\"/>\n"
                      "  <Sound id=\"SOUND\" path=\"s\"/>\n"
                      "  <Font id=\"FONT\" path=\"!sys:Sans\" size=\"10\"/>\n"
                      "</Resources>\n"
                      "<Resources id=\"B\"><Image id=\"OTHER\" path=\"b\"/></Resources>\n");
        // Group A holds one image, one sound and one system font.
        ASSERT_TRUE(manager.LoadResources("A"));
        ASSERT_TRUE(manager.LoadResources("B"));
        Kavo::SharedImage* a = host.Shared(folder + "a");
        Kavo::SharedImage* b = host.Shared(folder + "b");
        ASSERT_TRUE(a && b);

        // Deleting A drops its image's last reference and releases sound 0, leaving B's image
        // untouched.
        manager.DeleteResources("A");
        EXPECT_EQ(a->refCount, 0);
        EXPECT_EQ(b->refCount, 1);
        EXPECT_EQ(host.sounds.log.back(), "release 0");
        EXPECT_THROW(manager.GetFontOrThrow("FONT"), ResourceManagerException);
        // Deleting unloads the group but keeps its declaration, so it can be loaded again.
        EXPECT_EQ(manager.CountGroupResources("A"), 3); // still declared

        ASSERT_TRUE(manager.LoadResources("A")); // loads all three again
        EXPECT_EQ(a->refCount, 1);
        // The freed id 0 is given out again.
        EXPECT_EQ(manager.GetSoundOrThrow("SOUND"), 0);
        EXPECT_TRUE(manager.GetFontOrThrow("FONT"));

        // The empty name deletes every group.
        manager.DeleteResources(""); // every group
        EXPECT_EQ(a->refCount, 0);
        EXPECT_EQ(b->refCount, 0);
        EXPECT_EQ(host.sounds.log.back(), "release 0");
        // A is loaded once more so the manager's destructor has something to release.
        ASSERT_TRUE(manager.LoadResources("A"));
        // Emptied so only the destructor's calls are left in the log.
        host.sounds.log.clear();
    }
    // The manager's end releases what is still loaded.
    EXPECT_EQ(host.sounds.log, std::vector<std::string>{"release 0"});
    // Looked up again because a and b went out of scope with the block.
    EXPECT_EQ(host.Shared(folder + "a")->refCount, 0);
}

// What each image attribute does to the loaded image; every row has an image of its own.
TEST_F(ResourceLoadingTest, ImageAttributes)
{
    // 4 x 2 with three distinct colours, which the default load keeps palettized.
    Png("few", 4, 2,
        {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF});
    // 2 x 1 with one half-transparent pixel.
    Png("soft", 2, 1, {0x80FFFFFF, 0xFFFFFFFF});
    struct Row
    {
        std::string attributes;
        bool palettized;
        bool purgeBits;
        uint32_t hints;
        int rows, cols;
        // The table expects 1 for once, 2 for pingpong and 3 for loop; names match in any case.
        int animType; // -1: no animation data
        std::vector<int> frameMap;
        std::vector<int> delays;
        int total;
        // Only the opaque image keeps a surface: soft, with its 0x80 alpha, is neither kept in a
        // surface nor purged.
        bool wantSurface = false; // kept in its display surface
    };
    // Pingpong over 4 cols gives frames 0,1,2,3,2,1 with delays 30 then five of 1, 35 in all. With
    // framemap 3,0,3 and perframedelay 7,8 the third frame takes framedelay 2: 7 + 8 + 2 = 17.
    // Once over 3 cols with framedelay 4 ends on enddelay 9: 4 + 4 + 9 = 17.
    const std::vector<Row> table = {
        {"path=\"few\"", true, false, 0, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" nopal=\"\"", false, false, 0, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" nobits=\"\"", true, true, 0, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" nobits3d=\"\"", true, false, 0, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" nobits2d=\"\"", true, true, 0, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" ddsurface=\"\" nopal=\"\"", false, true, 0, 1, 1, -1, {}, {}, 0, true},
        {"path=\"soft\" ddsurface=\"\" nopal=\"\"", false, false, 0, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" a4r4g4b4=\"\" a8r8g8b8=\"\" minsubdivide=\"\"", true, false, 13, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" a8r8g8b8=\"\"", true, false, 8, 1, 1, -1, {}, {}, 0},
        {"path=\"few\" rows=\"2\" cols=\"4\" anim=\"LOOP\" framedelay=\"5\"",
         true,
         false,
         0,
         2,
         4,
         3,
         {},
         {},
         20},
        {"path=\"few\" cols=\"4\" anim=\"pingpong\" begindelay=\"30\"",
         true,
         false,
         0,
         1,
         4,
         2,
         {0, 1, 2, 3, 2, 1},
         {30, 1, 1, 1, 1, 1},
         35},
        {"path=\"few\" rows=\"2\" cols=\"2\" anim=\"Once\" framemap=\"3,0,3\" perframedelay=\"7,8\" "
         "framedelay=\"2\"",
         true,
         false,
         0,
         2,
         2,
         1,
         {3, 0, 3},
         {7, 8, 2},
         17},
        {"path=\"few\" cols=\"3\" anim=\"once\" framedelay=\"4\" enddelay=\"9\"",
         true,
         false,
         0,
         1,
         3,
         1,
         {},
         {4, 4, 9},
         17},
        {"path=\"few\" anim=\"none\" framedelay=\"9\"", true, false, 0, 1, 1, -1, {}, {}, 0},
    };
    for (bool is3D : {false, true})
    {
        // The host's 3D flag decides which of nobits3d and nobits2d purges, so the table runs once
        // for each.
        host.is3D = is3D;
        std::string groups = "<Resources id=\"G\">\n";
        for (size_t i = 0; i < table.size(); ++i)
            groups += "<Image id=\"I" + std::to_string(i) + "\" variant=\"" + std::to_string(is3D) + "_" +
                      std::to_string(i) + "\" " + table[i].attributes + "/>\n";
        // A new manager per pass, since every id is reused.
        ResourceManager manager(&host);
        Read(manager, groups + "</Resources>\n");
        ASSERT_TRUE(manager.LoadResources("G")) << manager.GetErrorText();
        for (size_t i = 0; i < table.size(); ++i)
        {
            const Row& row = table[i];
            Kavo::MemoryImage* image = manager.GetImageOrThrow("I" + std::to_string(i)).GetImage();
            ASSERT_TRUE(image);
            // 3D swaps which of nobits3d and nobits2d purges.
            bool purge = row.purgeBits;
            if (row.attributes.find("nobits3d") != std::string::npos) purge = is3D;
            if (row.attributes.find("nobits2d") != std::string::npos) purge = !is3D;
            EXPECT_EQ(image->IsPalettized(), row.palettized) << row.attributes;
            EXPECT_EQ(image->purgeBits, purge) << row.attributes;
            // Each image here is a DDImage, which holds the surface flag.
            auto* surfaceImage = dynamic_cast<Kavo::DDImage*>(image);
            ASSERT_TRUE(surfaceImage);
            EXPECT_EQ(surfaceImage->mWantSurface, row.wantSurface) << row.attributes;
            EXPECT_EQ(image->d3dFlags, row.hints) << row.attributes;
            EXPECT_EQ(image->numRows, row.rows) << row.attributes;
            EXPECT_EQ(image->numCols, row.cols) << row.attributes;
            if (row.animType < 0)
            {
                EXPECT_FALSE(image->animInfo) << row.attributes;
                continue;
            }
            ASSERT_TRUE(image->animInfo) << row.attributes;
            EXPECT_EQ(image->animInfo->animType, row.animType) << row.attributes;
            EXPECT_EQ(image->animInfo->frameMap, row.frameMap) << row.attributes;
            EXPECT_EQ(image->animInfo->perFrameDelay, row.delays) << row.attributes;
            EXPECT_EQ(image->animInfo->totalAnimTime, row.total) << row.attributes;
        }
    }
}

// Alpha from a separate image (its blue channel), from a one-cel grid repeated over every cel,
// and the colour of an image made from an alpha file alone.
TEST_F(ResourceLoadingTest, AlphaImagesAndGrids)
{
    // The colour image: 4 x 2, fully opaque.
    Png("colour", 4, 2,
        {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C});
    // Its blue channel becomes the alpha of the matching colour pixel.
    Png("mask", 4, 2,
        {0xFF123400, 0xFF000010, 0xFFFFFF80, 0xFF0000FF, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    // One cel of alpha: 00 and 7F in blue.
    Png("cel", 2, 1, {0xFF000000, 0xFF00007F});
    // 3 x 2 matches neither the 4 x 2 colour image nor its 2 x 2 cels.
    Png("small", 3, 2, {0, 0, 0, 0, 0, 0});
    Png("_ghost", 1, 2, {0xFF000040, 0xFF0000C0}); // an alpha file without a colour file
    ResourceManager manager(&host);
    Read(manager,
         "<Resources id=\"Good\">\n"
         "  <Image id=\"MASKED\" path=\"colour\" alphaimage=\"mask\" nopal=\"\"/>\n"
         "  <Image id=\"GRID\" path=\"colour\" variant=\"g\" alphagrid=\"cel\" rows=\"2\" cols=\"2\" "
         "nopal=\"\"/>\n"
         "  <Image id=\"GHOST\" path=\"ghost\" alphacolor=\"0x12AB34\" nopal=\"\"/>\n"
         "  <Image id=\"GHOST2\" path=\"ghost\" variant=\"2\" alphacolor=\"zz\" nopal=\"\"/>\n"
         "</Resources>\n"
         "<Resources id=\"Size\"><Image id=\"S\" path=\"colour\" variant=\"s\" "
         "alphaimage=\"small\"/></Resources>\n"
         "<Resources id=\"GridSize\"><Image id=\"GS\" path=\"colour\" variant=\"gs\" alphagrid=\"small\" "
         "cols=\"2\"/>"
         "</Resources>\n"
         "<Resources id=\"NoAlpha\"><Image id=\"N\" path=\"colour\" variant=\"n\" "
         "alphaimage=\"nosuch\"/></Resources>\n");
    ASSERT_TRUE(manager.LoadResources("Good")) << manager.GetErrorText();
    auto pixels = [&](const char* id)
    {
        Kavo::MemoryImage* image = manager.GetImageOrThrow(id).GetImage();
        std::vector<uint32_t> out;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                out.push_back(image->GetPixel(x, y));
        return out;
    };
    // Each alpha is the mask's blue byte over the unchanged colour: 0xFF123400 gives 00,
    // 0xFFFFFF80 gives 80.
    EXPECT_EQ(pixels("MASKED"), (std::vector<uint32_t>{0x00102030, 0x10405060, 0x80708090, 0xFFA0B0C0,
                                                       0x01010203, 0x02040506, 0x03070809, 0x040A0B0C}));
    // The 2 x 1 cel repeats over each 2 x 1 cel of the 2 x 2 grid: even columns take 00, odd ones
    // 7F.
    EXPECT_EQ(pixels("GRID"), (std::vector<uint32_t>{0x00102030, 0x7F405060, 0x00708090, 0x7FA0B0C0,
                                                     0x00010203, 0x7F040506, 0x00070809, 0x7F0A0B0C}));
    // With no colour file the colour comes from alphacolor, and alpha from _ghost's blue bytes 40
    // and C0.
    EXPECT_EQ(pixels("GHOST"), (std::vector<uint32_t>{0x4012AB34, 0xC012AB34}));
    EXPECT_EQ(pixels("GHOST2"), (std::vector<uint32_t>{0x40FFFFFF, 0xC0FFFFFF})); // not a number: the default
    // One compose colour per image in Good, in order: white by default and 0x12AB34 for GHOST.
    EXPECT_EQ(host.composeColors, (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0x12AB34, 0xFFFFFF}));
    EXPECT_EQ(ImageLib::gAlphaComposeColor, 0xFFFFFFu); // set back after each load

    EXPECT_FALSE(manager.LoadResources("Size"));
    // The alpha image must match the colour image: 3 x 2 against 4 x 2.
    EXPECT_EQ(manager.GetErrorText(),
              "AlphaImage size mismatch between " + folder + "colour and " + folder + "small");
    EXPECT_FALSE(manager.LoadResources("GridSize"));
    // The grid alpha must be one cel: 3 x 2 against 4 / 2 columns by 2 rows, 2 x 2.
    EXPECT_EQ(manager.GetErrorText(),
              "GridAlphaImage size mismatch between " + folder + "colour and " + folder + "small");
    EXPECT_FALSE(manager.LoadResources("NoAlpha"));
    // A missing alpha file fails with the alpha file's path.
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: " + folder + "nosuch");
}

} // namespace
