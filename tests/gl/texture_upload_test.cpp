/*
 * Exercises the texture manager's GetTexture in a 64 x 64 offscreen context across its sources:
 * bitmaps with stored mipmap levels from archives, palette-indexed sprites, PNG files on disk
 * named after TextureKey, and the 2 x 2 cyan default when all of them fail. The fixture runs each
 * test in a temp working directory with console.log open at threshold 0, so tests can check both
 * the uploaded texels, read back with glGetTexImage, and the load lines in the order they were
 * written. Further tests cover sharing through the cache, its expired entries, and OpenGL errors
 * thrown as error naming the loader.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/archive_set.h"
#include "resources/texture.h"
#include "shell/error.h"
#include "shell/log.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/png_builder.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using Pixels = std::vector<uint8_t>;

// Archives go into the one global set for good; every test names its own entries.
class TextureUploadTest : public ::testing::Test {
protected:
    OffscreenGLContext context{64, 64};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
    vxTextureManager manager;

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        // Drains errors left by earlier GL calls, since the loaders check for an error after an
        // upload and a stale one would be blamed on them.
        while (glGetError() != GL_NO_ERROR) {
        }
        g_log.Open("console.log");
        // Threshold 0 writes the debug-level load lines the tests search for.
        g_log.threshold = 0;
    }
    void TearDown() override
    {
        // Empties the cache and puts the threshold back to 1 for the next test.
        manager.cache.clear();
        g_log.Close();
        g_log.threshold = 1;
    }

    std::string log() const { return ReadFileText(dir.file("console.log")); }

    void addArchive(const std::string& directory, const std::vector<LodBuilderEntry>& entries)
    {
        // The counter runs across all tests in the process, so each archive file gets a new name
        // even when a directory such as bitmaps is added again.
        static int count = 0;
        const std::string path = dir.file(directory + std::to_string(++count) + ".lod");
        WriteFileBytes(path, BuildLod("MMVIII", directory, entries));
        ASSERT_TRUE(g_lods.AddLod(path));
    }

    void writePng(const std::string& path, const PngBuilderImage& image) { WriteFileBytes(dir.file(path), BuildPng(image)); }
};

GLint texParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelParameter(GLint level, GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

Pixels texels(GLint level)
{
    // Sized from the level's own width and height, 4 bytes per RGBA texel.
    Pixels out(static_cast<size_t>(levelParameter(level, GL_TEXTURE_WIDTH)) *
               static_cast<size_t>(levelParameter(level, GL_TEXTURE_HEIGHT)) * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// The modes of the bound texture: wrap S, wrap T, magnification, minification.
std::vector<GLint> modes()
{
    return {texParameter(GL_TEXTURE_WRAP_S), texParameter(GL_TEXTURE_WRAP_T), texParameter(GL_TEXTURE_MAG_FILTER),
            texParameter(GL_TEXTURE_MIN_FILTER)};
}

Pixels expectedRampLevel(int width, int height, int k)
{
    Pixels rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Texel index (x + 3y + 50k) mod 256 becomes (i, 255 - i, i / 2 + 7, 255); for level
            // 1, texel (2, 1) is i = 2 + 3 + 50 = 55, giving (55, 200, 34, 255).
            const int i = (x + 3 * y + 50 * k) & 0xFF;
            rgba.insert(rgba.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2 + 7), 255});
        }
    }
    return rgba;
}

// An RGBA PNG whose pixel (x, y) is (x, y, 7, 200).
PngBuilderImage gradientPng(uint32_t width, uint32_t height)
{
    PngBuilderImage png;
    png.width = width;
    png.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            png.samples.insert(png.samples.end(), {uint16_t(x & 0xFF), uint16_t(y & 0xFF), 7, 200});
    }
    return png;
}

Pixels gradientPixels(uint32_t width, uint32_t height)
{
    Pixels out;
    // Each sample is below 256, so cutting it to a byte gives the 8-bit RGBA the upload should
    // hold.
    for (uint16_t sample : gradientPng(width, height).samples)
        out.push_back(static_cast<uint8_t>(sample));
    return out;
}

// Four opaque cyan texels, level 0 of the default texture.
const Pixels kCyan2x2 = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};

std::vector<uint8_t> paletteColours()
{
    std::vector<uint8_t> colours;
    // Entry i is (i, 2i wrapped to a byte, 255 - i): index 3 is (3, 6, 252), index 10 is (10, 20,
    // 245).
    for (int i = 0; i < 256; ++i)
        colours.insert(colours.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i)});
    return colours;
}

TEST_F(TextureUploadTest, ArchiveBitmapUploadsItsStoredLevelsOverTheGluChain)
{
    struct Case {
        TextureKind kind;
        const char* directory;
        const char* name;
        int storedLevels;
        GLint wrap;
    };
    // Kind 0 from bitmaps must repeat and kind 2 from icons must clamp; both take the file's
    // stored levels and let GLU fill the rest down to 1 x 1, which for 64 is level 6.
    const Case cases[] = {
        {0, "bitmaps", "Stone64", 4, GL_REPEAT},
        {2, "icons", "Panel64", 1, GL_CLAMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // index 0 is cyan-like, so the top-left texel of level 0 is transparent black
        std::vector<uint8_t> palette = RampPalette();
        palette[0] = 0, palette[1] = 255, palette[2] = 255;
        const std::vector<uint8_t> indices = MipIndices(64, 64, c.storedLevels);
        addArchive(c.directory, {{c.name, BuildBitmap(64, 64, indices, palette)}});

        const std::shared_ptr<vxTexture> texture = manager.GetTexture(c.name, c.kind);
        EXPECT_EQ(texture->width, 64);
        EXPECT_EQ(texture->height, 64);
        EXPECT_EQ(texture->components, 4);
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        EXPECT_EQ(modes(), (std::vector<GLint>{c.wrap, c.wrap, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR}));

        Pixels level0 = expectedRampLevel(64, 64, 0);
        // The first texel uses index 0 and must read back as all zero.
        std::fill(level0.begin(), level0.begin() + 4, 0);
        EXPECT_EQ(texels(0), level0);
        for (int k = 1; k < c.storedLevels; ++k)
            EXPECT_EQ(texels(k), expectedRampLevel(64 >> k, 64 >> k, k)) << "level " << k;
        // the levels the file lacks are the ones GLU built, down to 1x1
        EXPECT_EQ(levelParameter(c.storedLevels, GL_TEXTURE_WIDTH), 64 >> c.storedLevels);
        // A generated level differs from what the ramp would have stored at that depth, showing it
        // did not come from the file.
        EXPECT_NE(texels(c.storedLevels), expectedRampLevel(64 >> c.storedLevels, 64 >> c.storedLevels, c.storedLevels));
        EXPECT_EQ(levelParameter(6, GL_TEXTURE_WIDTH), 1);

        // The log line gives the stored level count, not the length of the full chain.
        const std::string line = std::string("vxTexture::LoadFromLod: Loading texture ") + c.directory + "/" + c.name +
                                 " w:64 h:64 " + std::to_string(c.storedLevels) + " mipmaps\r\n";
        EXPECT_NE(log().find(line), std::string::npos) << log();
    }
}

TEST_F(TextureUploadTest, SpriteIsFlippedAndScaledToPowerOfTwoSides)
{
    // The sprite refers to palette 7, so pal007 supplies its colours; 100 x 60 must be scaled up
    // to 128 x 64, while 64 x 128 is kept.
    addArchive("bitmaps", {{"pal007", BuildPaletteEntry(paletteColours())}});
    std::vector<SpriteRow> tall(128);
    tall[0] = {0, {0, 1, 2}};
    tall[127] = {60, {9, 9, 9, 10}};
    std::vector<SpriteRow> wide(60, SpriteRow{0, std::vector<uint8_t>(100, 3)});
    addArchive("sprites08", {{"Tall", BuildSprite(64, tall, 7)}, {"Wide", BuildSprite(100, wide, 7)}});

    const std::shared_ptr<vxTexture> wideTexture = manager.GetTexture("Wide", 1);
    EXPECT_EQ(wideTexture->width, 128);
    EXPECT_EQ(wideTexture->height, 64);
    glBindTexture(GL_TEXTURE_2D, wideTexture->glName);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 64);
    // Sprites clamp and minify with GL_LINEAR, so only level 0 is sampled.
    EXPECT_EQ(modes(), (std::vector<GLint>{GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_LINEAR}));
    // every stored pixel is index 3, so the scaled image is that colour throughout
    Pixels scaledWide;
    // Index 3 maps to (3, 6, 252), opaque, at every scaled texel.
    for (int i = 0; i < 128 * 64; ++i)
        scaledWide.insert(scaledWide.end(), {3, 6, 252, 255});
    EXPECT_EQ(texels(0), scaledWide);
    // the chain is built although only level 0 is sampled
    EXPECT_EQ(levelParameter(7, GL_TEXTURE_WIDTH), 1);
    EXPECT_NE(log().find("vxTexture::LoadSpriteFromLod: Loading sprite sprites08/Wide w:128 h:64 \r\n"),
              std::string::npos);

    const std::shared_ptr<vxTexture> tallTexture = manager.GetTexture("Tall", 1);
    EXPECT_EQ(tallTexture->width, 64);
    EXPECT_EQ(tallTexture->height, 128);
    glBindTexture(GL_TEXTURE_2D, tallTexture->glName);
    const Pixels image = texels(0);
    ASSERT_EQ(image.size(), 64u * 128 * 4);
    auto texel = [&](int x, int y) { return Pixels(image.begin() + (y * 64 + x) * 4, image.begin() + (y * 64 + x) * 4 + 4); };
    // the first stored row is the last uploaded row; index 0 keeps its colour with alpha 0
    EXPECT_EQ(texel(0, 127), (Pixels{0, 0, 255, 0}));
    // Index 2 at x 2 keeps its palette colour, opaque.
    EXPECT_EQ(texel(2, 127), (Pixels{2, 4, 253, 255}));
    // Past the row's three stored pixels the texel is transparent black.
    EXPECT_EQ(texel(3, 127), (Pixels{0, 0, 0, 0}));
    // The last stored row starts at x 60 with 9, 9, 9, 10, so x 59 is empty and x 63 holds index
    // 10, (10, 20, 245).
    EXPECT_EQ(texel(59, 0), (Pixels{0, 0, 0, 0}));
    EXPECT_EQ(texel(63, 0), (Pixels{10, 20, 245, 255}));
    // A row with no pixels stays transparent black.
    EXPECT_EQ(texel(10, 64), (Pixels{0, 0, 0, 0}));
}

TEST_F(TextureUploadTest, PngUploadDependsOnTheKind)
{
    struct Case {
        TextureKind kind;
        const char* name;
        uint32_t width, height;
        std::vector<GLint> modes;
        bool mipmapped;
    };
    // Kinds 0 and 1 get a mipmap chain, 0 repeating and 1 clamping; kinds 2 and 3 upload a single
    // level with linear minification.
    const Case cases[] = {
        {0, "Photo", 300, 200, {GL_REPEAT, GL_REPEAT, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR}, true},
        {1, "Flag", 300, 200, {GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR}, true},
        {1, "Banner", 32, 16, {GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR}, true},
        {2, "Button", 64, 32, {GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_LINEAR}, false},
        {3, "Sheet", 64, 32, {GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_LINEAR}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the file is named after the lower-cased key
        std::string file = TextureKey(c.name, c.kind) + ".png";
        writePng(file, gradientPng(c.width, c.height));
        const std::shared_ptr<vxTexture> texture = manager.GetTexture(c.name, c.kind);
        EXPECT_EQ(texture->width, static_cast<int32_t>(c.width));
        EXPECT_EQ(texture->height, static_cast<int32_t>(c.height));
        EXPECT_EQ(texture->components, 4);
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        EXPECT_EQ(modes(), c.modes);
        EXPECT_NE(log().find("vxTexture::LoadPNG: Loading texture " + file + "\r\n"), std::string::npos);
        if (c.mipmapped) {
            // x & (x - 1) is zero only for a power of two: 32 x 16 passes, 300 x 200 does not.
            const bool powerOfTwoSides = (c.width & (c.width - 1)) == 0 && (c.height & (c.height - 1)) == 0;
            if (powerOfTwoSides) {
                // level 0 is the file itself, top row first
                EXPECT_EQ(texels(0), gradientPixels(c.width, c.height));
            } else {
                // GLU scales the image to power-of-two sides and builds the chain from there
                const GLint width0 = levelParameter(0, GL_TEXTURE_WIDTH);
                // 300 may be scaled to either neighbouring power of two, so both are accepted.
                EXPECT_TRUE(width0 == 256 || width0 == 512) << width0;
            }
            EXPECT_GT(levelParameter(1, GL_TEXTURE_WIDTH), 0);
        } else {
            EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), static_cast<GLint>(c.width));
            // Width 0 at level 1 shows no further level was defined.
            EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0);
            // the file's top row is the first row uploaded
            EXPECT_EQ(texels(0), gradientPixels(c.width, c.height));
        }
    }
}

TEST_F(TextureUploadTest, EveryFailedSourceFallsThroughToTheNext)
{
    // Each source is tried in turn, archive then PNG then the 2 x 2 default, and every failure
    // must hand on to the next.
    const std::vector<uint8_t> bitmap = BuildBitmap(8, 8, MipIndices(8, 8, 1), RampPalette());
    std::vector<uint8_t> longBitmap = bitmap;
    longBitmap.push_back(0);
    std::vector<uint8_t> palette815 = BuildPaletteEntry(paletteColours());
    palette815.pop_back();
    // LongOne carries one byte more than its bitmap and pal811 one byte less than the palette, so
    // the PNG files written below must supply LongOne and ShortPal instead.
    addArchive("bitmaps", {{"LongOne", longBitmap}, {"pal811", palette815}});
    addArchive("sprites08", {{"ShortPal", BuildSprite(2, {{0, {1, 2}}}, 811)},
                             {"NoPal", BuildSprite(2, {{0, {1, 2}}}, 812)}});
    // a font sheet never comes from the archives
    addArchive("fonts", {{"Arial99", bitmap}});
    // Their sizes, 4 x 2 and 2 x 8, differ from the default, so the test can tell which source
    // won.
    writePng("data/textures/common/longone.png", gradientPng(4, 2));
    writePng("data/textures/sprite/shortpal.png", gradientPng(2, 8));

    struct Case {
        const char* name;
        TextureKind kind;
        int32_t width, height;  // 2 x 2: the default
        std::vector<std::string> lines;  // in this order in the log
    };
    const Case cases[] = {
        {"LongOne", 0, 4, 2, {"LoadPNG: Loading texture data/textures/common/longone.png"}},
        {"ShortPal", 1, 2, 8, {"LoadPNG: Loading texture data/textures/sprite/shortpal.png"}},
        {"NoPal", 1, 2, 2,
         {"LodFile::LoadFile: file bitmaps/pal812 not found\r\n",
          "vxTexture::LoadPNG: Loading texture data/textures/sprite/nopal.png\r\n",
          "Cannot Load texture data/textures/sprite/nopal generate default\r\n"}},
        {"Nowhere", 0, 2, 2,
         {"LodFile::LoadFile: file bitmaps/nowhere not found\r\n",
          "vxTexture::LoadPNG: Loading texture data/textures/common/nowhere.png\r\n",
          "Cannot Load texture data/textures/common/nowhere generate default\r\n"}},
        {"Arial99", 3, 2, 2,
         {"vxTexture::LoadPNG: Loading texture data/fonts/arial99.png\r\n",
          "Cannot Load texture data/fonts/arial99 generate default\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only log text written by this case is searched.
        const size_t start = log().size();
        const std::shared_ptr<vxTexture> texture = manager.GetTexture(c.name, c.kind);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        const std::string lines = log().substr(start);
        size_t at = 0;
        for (const std::string& line : c.lines) {
            // Each search starts at the previous match, so the lines must appear in the listed
            // order.
            at = lines.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << " in\n" << lines;
        }
        // Kind 3 must not consult the archives at all, even though fonts holds an Arial99 entry.
        if (c.kind == 3) {
            EXPECT_EQ(lines.find("LodFile::LoadFile"), std::string::npos) << lines;
        }
    }
}

// The names that are textures now, among the first `count`.
std::vector<GLuint> textureNames(GLuint count)
{
    // Probes every name from 1 to count with glIsTexture.
    std::vector<GLuint> names;
    for (GLuint name = 1; name <= count; ++name)
        if (glIsTexture(name))
            names.push_back(name);
    return names;
}

TEST_F(TextureUploadTest, AnOpenGlErrorAfterASpriteOrPngUploadThrowsWithItsLocation)
{
    addArchive("bitmaps", {{"pal009", BuildPaletteEntry(paletteColours())}});
    addArchive("sprites08", {{"Glitch", BuildSprite(3, {{0, {1, 2, 3}}}, 9)}});
    writePng("data/textures/common/glitch.png", gradientPng(4, 4));
    writePng("data/fonts/glitch.png", gradientPng(4, 4));
    struct Case {
        TextureKind kind;
        const char* message;
    };
    const Case cases[] = {
        {1, "glError: GL_INVALID_ENUM :vxTexture::LoadSpriteFromLod"},
        {0, "glError: GL_INVALID_ENUM :vxTexture::LoadPNG"},  // the mipmap chain
        {3, "glError: GL_INVALID_ENUM :vxTexture::LoadPNG"},  // the single level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Generating and deleting one name shows where fresh names start; the snapshot up to 64
        // past it covers the name a failed upload would make.
        GLuint probe = 0;
        glGenTextures(1, &probe);
        glDeleteTextures(1, &probe);
        const std::vector<GLuint> before = textureNames(probe + 64);
        glEnable(0xFFFF);  // GL_INVALID_ENUM, pending when the upload is checked
        try {
            // Must throw, with the loader that made the upload named in the message.
            manager.GetTexture("Glitch", c.kind);
            ADD_FAILURE() << "no error was thrown";
        } catch (const error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A failed load leaves no entry behind.
        EXPECT_TRUE(manager.cache.empty());
        // the name made for the failed upload is gone again
        EXPECT_EQ(textureNames(probe + 64), before);
    }
}

TEST_F(TextureUploadTest, DefaultTextureIsTwoLevelsOfOpaqueCyanThatRepeat)
{
    // No error check follows the default's upload: an error pending before it stays pending.
    glEnable(0xFFFF);
    const std::shared_ptr<vxTexture> texture = manager.GetTexture("Missing", 1);
    // The error set before the call is still the one reported.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->components, 4);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    // GL_REPEAT whatever the kind
    EXPECT_EQ(modes(), (std::vector<GLint>{GL_REPEAT, GL_REPEAT, GL_NEAREST, GL_LINEAR}));
    EXPECT_EQ(texels(0), kCyan2x2);
    // Level 1 is the single cyan texel.
    EXPECT_EQ(texels(1), (Pixels{0, 255, 255, 255}));
}

TEST_F(TextureUploadTest, AnInvalidPngFileIsReportedAndGivesTheDefault)
{
    WriteFileText(dir.file("data/textures/common/notes.png"), "plain text, not an image\n");
    const std::shared_ptr<vxTexture> texture = manager.GetTexture("Notes", 0);
    EXPECT_EQ(texture->width, 2);
    const std::string text = log();
    // The invalid file is reported first, then the fallback to the default.
    const size_t invalid = text.find("LoadPNG: data/textures/common/notes.png : Invalid PNG format\r\n");
    ASSERT_NE(invalid, std::string::npos) << text;
    EXPECT_NE(text.find("Cannot Load texture data/textures/common/notes generate default", invalid),
              std::string::npos);
}

TEST_F(TextureUploadTest, LiveTexturesAreSharedAndReleasedOnesLoadAgain)
{
    writePng("data/textures/common/wall01.png", gradientPng(8, 8));
    const std::string loading = "vxTexture::LoadPNG: Loading texture data/textures/common/wall01.png\r\n";
    auto loads = [&] {
        const std::string text = log();
        int n = 0;
        for (size_t at = text.find(loading); at != std::string::npos; at = text.find(loading, at + 1))
            ++n;
        return n;
    };

    // Keys ignore case, so Wall01 and wall01 share one texture and one load.
    std::shared_ptr<vxTexture> first = manager.GetTexture("Wall01", 0);
    std::shared_ptr<vxTexture> second = manager.GetTexture("wall01", 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(loads(), 1);
    // The kind picks the directory in the key, so the same name as a sprite is a separate entry.
    const std::shared_ptr<vxTexture> sprite = manager.GetTexture("Wall01", 1);
    EXPECT_NE(sprite, first);
    EXPECT_EQ(sprite->key, "data/textures/sprite/wall01");
    // The name keeps the spelling of the call that loaded it.
    EXPECT_EQ(first->name, "Wall01");
    EXPECT_EQ(manager.cache.size(), 2u);

    // The GL name is deleted only when the last shared_ptr goes; the cache keeps a weak entry that
    // then expires.
    const GLuint oldName = first->glName;
    first.reset();
    EXPECT_TRUE(glIsTexture(oldName));  // still held
    second.reset();
    // the last holder deleted the name, then logged
    EXPECT_FALSE(glIsTexture(oldName));
    EXPECT_NE(log().find("Remove texture data/textures/common/wall01\r\n"), std::string::npos);
    EXPECT_TRUE(manager.cache.at("data/textures/common/wall01").expired());

    // An expired entry is reloaded under the same key, so the cache still holds two entries and a
    // second load is logged.
    const std::shared_ptr<vxTexture> again = manager.GetTexture("WALL01", 0);
    EXPECT_EQ(loads(), 2);
    EXPECT_TRUE(glIsTexture(again->glName));
    EXPECT_EQ(again->name, "WALL01");
    EXPECT_EQ(manager.cache.size(), 2u);
}

TEST_F(TextureUploadTest, AnOpenGlErrorAfterTheUploadThrowsAndLeavesTheCacheAsItWas)
{
    addArchive("bitmaps", {{"Faulty", BuildBitmap(8, 8, MipIndices(8, 8, 1), RampPalette())}});
    glEnable(0xFFFF);  // GL_INVALID_ENUM, pending when the upload is checked
    try {
        manager.GetTexture("Faulty", 0);
        FAIL() << "no error was thrown";
    } catch (const error& e) {
        EXPECT_STREQ(e.what(), "glError: GL_INVALID_ENUM :vxTexture::LoadFromLod");
    }
    // The failed load left no entry.
    EXPECT_TRUE(manager.cache.empty());

    // an expired entry stays expired
    manager.GetTexture("Faulty", 0).reset();
    // The good load just released leaves an expired entry; a failing reload must not replace it,
    // so one expired entry remains.
    glEnable(0xFFFF);
    EXPECT_THROW(manager.GetTexture("Faulty", 0), error);
    ASSERT_EQ(manager.cache.size(), 1u);
    EXPECT_TRUE(manager.cache.begin()->second.expired());
}

}  // namespace
