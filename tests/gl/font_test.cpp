/*
 * Tests the bitmap font by drawing into an offscreen context and reading the frame back.
 * FontDrawTest writes a synthetic 8x8 sheet of coloured texels and hand-built glyph files into a
 * temporary working directory. vxFont loads them, and Print's output is compared pixel by pixel
 * against black plus expected rectangles. OverlayFontTest copies the generated overlay fonts and
 * checks them loosely, by the extent and runs of their ink, since antialiased glyph pixels are not
 * fixed. The readback, screenshot and comparison helpers all use packed 0xRRGGBBAA words with row
 * 0 at the top.
 */
#include "resources/font.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/texture.h"
#include "shell/error.h"
#include "tests/support/gl_overlay.h"
#include "tests/support/font_builder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 64;

// Packed as 0xRRGGBBAA with alpha 0xFF, the same form readFrame produces, so pixels and
// expectations compare as plain integers.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00FF;
constexpr uint32_t kMagenta = 0xFF00FFFF;
constexpr uint32_t kCyan = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x000000FF;

// The frame as 0xRRGGBBAA per pixel, rows top first.
std::vector<uint32_t> readFrame(int width, int height)
{
    glFinish();
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // glReadPixels returns rows bottom first, so reading row height - 1 - y puts overlay
            // row 0 at the top. Alpha is forced to 0xFF so only colour is compared.
            const uint8_t* p = &raw[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            frame[static_cast<size_t>(y) * width + x] = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                                         (uint32_t{p[2]} << 8) | 0xFF;
        }
    return frame;
}

// Writes the frame as a PNG into $VOSTREL_SCREENSHOT_DIR when that is set.
void saveScreenshot(const std::vector<uint32_t>& frame, int width, int height, const std::string& name)
{
    const char* folder = std::getenv("VOSTREL_SCREENSHOT_DIR");
    if (!folder)
        return;
    SheetImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Fill(x, y, 1, 1, frame[static_cast<size_t>(y) * width + x]);
    WriteSheetPng(std::string(folder) + "/" + name + ".png", image);
}

struct Rect {
    int x, y, w, h;
    uint32_t colour;
};

// Compares the whole frame with black plus the given rectangles; names the first few misses.
::testing::AssertionResult frameShows(const std::vector<uint32_t>& frame, const std::vector<Rect>& rects)
{
    // Later rectangles overwrite earlier ones where they overlap. Nothing is clipped, so every
    // rectangle must lie inside kWidth x kHeight.
    std::vector<uint32_t> expected(static_cast<size_t>(kWidth) * kHeight, kBlack);
    for (const Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                expected[static_cast<size_t>(y) * kWidth + x] = r.colour;
    int misses = 0;
    std::string where;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = static_cast<size_t>(y) * kWidth + x;
            // Every mismatch is counted, but because misses++ < 5 is only evaluated on a mismatch,
            // just the first five coordinates are named.
            if (frame[at] != expected[at] && misses++ < 5)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    if (misses == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << misses << " pixels differ, first at" << where;
}

// A tiny font whose glyphs are solid blocks on an 8x8 sheet. 'A' is a 2x2-texel compass
// (red, green / blue, white) stretched to an 8x6 quad, so that any swapped corner shows.
FontBuilderGlyph block(int32_t code, int texelX, int texelY, int texels, int32_t width, int32_t height,
                       int32_t xOffset, int32_t yOffset, int32_t advance)
{
    FontBuilderGlyph g;
    g.code = code;
    // Texel positions become sheet fractions by dividing by the sheet size 8. For kA, texels 0..2
    // give s0 = t0 = 0 and s1 = t1 = 0.25.
    g.s0 = static_cast<float>(texelX) / 8;
    g.t0 = static_cast<float>(texelY) / 8;
    g.s1 = static_cast<float>(texelX + texels) / 8;
    g.t1 = static_cast<float>(texelY + texels) / 8;
    g.width = width;
    g.height = height;
    g.xOffset = xOffset;
    g.yOffset = yOffset;
    g.advance = advance;
    return g;
}

// At pen (10, 20), kA's quad starts at x 10 + 1 and y 20 - 4, covering 8x6 pixels, and the pen
// then moves on by 12.
const FontBuilderGlyph kA = block('A', 0, 0, 2, 8, 6, 1, 4, 12);
const FontBuilderGlyph kB = block('B', 4, 0, 1, 4, 4, 0, 4, 6);
// '?' is the glyph the missing-code cases expect to see (magenta 3x2, advance 5). kHigh, at code
// 0xC0, checks that characters above 127 are looked up unsigned.
const FontBuilderGlyph kQuestion = block('?', 6, 0, 1, 3, 2, 0, 2, 5);
const FontBuilderGlyph kHigh = block(0xC0, 4, 4, 1, 2, 2, 0, 2, 3);

class FontDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        SheetImage sheet(8, 8);
        sheet.Fill(0, 0, 1, 1, kRed);
        sheet.Fill(1, 0, 1, 1, kGreen);
        sheet.Fill(0, 1, 1, 1, kBlue);
        sheet.Fill(1, 1, 1, 1, kWhite);
        sheet.Fill(4, 0, 1, 1, kYellow);
        sheet.Fill(6, 0, 1, 1, kMagenta);
        sheet.Fill(4, 4, 1, 1, kCyan);
        // The sheet is named in lower case while the glyph file is Tiny.dat; the first test relies
        // on the lower-cased sheet being found.
        ASSERT_TRUE(WriteSheetPng(dir.file("data/fonts/tiny.png"), sheet));
        ASSERT_TRUE(WriteSheetPng(dir.file("data/fonts/nodefault.png"), sheet));
        FontLayout tiny;
        tiny.pixelSize = 6;
        tiny.glyphs = {kA, kB, kQuestion, kHigh};
        WriteFileBytes(dir.file("data/fonts/Tiny.dat"), BuildFontFile(tiny));
        FontLayout noDefault;
        noDefault.pixelSize = 6;
        // NoDefault leaves out '?', so a missing code has no glyph to fall back on.
        noDefault.glyphs = {kA, kB};
        WriteFileBytes(dir.file("data/fonts/NoDefault.dat"), BuildFontFile(noDefault));
        BeginPixelOverlay(kWidth, kHeight);
    }

    // Members are built in order, so the context exists before SetUp uploads the sheet. cwd moves
    // into dir so the relative data/fonts paths resolve there.
    OffscreenGLContext context{kWidth, kHeight};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
};

// The compass glyph A drawn with its quad's top left at (x, y), then `more`.
std::vector<Rect> compassAt(int x, int y, std::vector<Rect> more = {})
{
    // Each of the compass's four texels fills a 4x3 quarter of the 8x6 quad.
    more.push_back({x, y, 4, 3, kRed});
    more.push_back({x + 4, y, 4, 3, kGreen});
    more.push_back({x, y + 3, 4, 3, kBlue});
    more.push_back({x + 4, y + 3, 4, 3, kWhite});
    return more;
}

TEST_F(FontDrawTest, QuadCornersTakeTheirSheetCornersAroundThePen)
{
    vxFont font("Tiny");
    EXPECT_EQ(font.sheet->width, 8);  // the lower-cased sheet, not the default texture
    EXPECT_EQ(font.PixelSize(), 6);
    font.Print(10, 20, "A", 0);
    // pen (10, 20): left edge 10 + 1, top edge 20 - 4, 8 x 6
    EXPECT_TRUE(frameShows(readFrame(kWidth, kHeight), compassAt(11, 16)));
}

TEST_F(FontDrawTest, PenMovesByAdvanceOrByAFixedSpacing)
{
    struct Case {
        const char* what;
        float x, y;
        const char* text;
        int spacing;
        std::vector<Rect> rects;
    };
    // Worked pens. Advance case: B starts at 10 + 12 = 22. Fixed spacing: 10 + 10 = 20. Negative:
    // 40, then 40 - 20 = 20. Unsigned: 0xC0 follows B at 50 + 6, and its top is 50 - 2. Missing:
    // '?' starts at 16 with its top at 18, then B at 16 + 5 = 21.
    const Case cases[] = {
        {"advance of A", 10, 20, "AB", 0, compassAt(11, 16, {{22, 16, 4, 4, kYellow}})},
        {"fixed spacing, whatever the advance", 10, 20, "AB", 10, compassAt(11, 16, {{20, 16, 4, 4, kYellow}})},
        {"negative spacing moves left", 40, 30, "BB", -20, {{40, 26, 4, 4, kYellow}, {20, 26, 4, 4, kYellow}}},
        {"codes above 127 are unsigned", 50, 50, "B\xC0", 0, {{50, 46, 4, 4, kYellow}, {56, 48, 2, 2, kCyan}}},
        {"a missing code draws the default glyph, which moves by its advance", 10, 20, "BZB", 0,
         {{10, 16, 4, 4, kYellow}, {16, 18, 3, 2, kMagenta}, {21, 16, 4, 4, kYellow}}},
        {"a line feed is just another missing code", 10, 20, "\nB", 0,
         {{10, 18, 3, 2, kMagenta}, {15, 16, 4, 4, kYellow}}},
    };
    vxFont font("Tiny");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame is cleared per case because frameShows checks the whole frame, not just the
        // expected rectangles.
        glClear(GL_COLOR_BUFFER_BIT);
        font.Print(c.x, c.y, c.text, c.spacing);
        EXPECT_TRUE(frameShows(readFrame(kWidth, kHeight), c.rects));
    }
}

TEST_F(FontDrawTest, WithoutADefaultGlyphAMissingCodeDrawsNothingAndKeepsThePen)
{
    vxFont font("NoDefault");
    ASSERT_EQ(font.glyphs.size(), 2u);
    font.Print(10, 20, "BZB", 0);
    EXPECT_TRUE(frameShows(readFrame(kWidth, kHeight), {{10, 16, 4, 4, kYellow}, {16, 16, 4, 4, kYellow}}));
    // The glyph count grows from 2 to 3: looking up 'Z' added a zero-width, zero-advance entry
    // under defaultCode. That is why the second B sits at 10 + 6 = 16.
    ASSERT_EQ(font.glyphs.size(), 3u);
    const Glyph& zero = font.glyphs.at(font.defaultCode);
    EXPECT_EQ(zero.width, 0);
    EXPECT_EQ(zero.advance, 0);
}

TEST_F(FontDrawTest, PrintLeavesTheSheetBoundAndTheMatrixAsItWas)
{
    vxFont font("Tiny");
    // A non-identity modelview, so a Print that reset the matrix instead of restoring it would
    // fail the comparison.
    glTranslatef(3, 4, 0);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    for (const char* text : {"", "AB\xC0Z"}) {
        SCOPED_TRACE(text);
        glClear(GL_COLOR_BUFFER_BIT);
        // Unbinding before each Print proves that Print itself binds the sheet, even for the empty
        // text.
        glBindTexture(GL_TEXTURE_2D, 0);
        font.Print(10, 20, text, 0);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), font.sheet->glName);
        GLfloat after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(before, before + 16, after));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // the empty text drew nothing: the last frame is the other text's
    glClear(GL_COLOR_BUFFER_BIT);
    font.Print(10, 20, "", 0);
    EXPECT_TRUE(frameShows(readFrame(kWidth, kHeight), {}));
}

TEST_F(FontDrawTest, TheFontFileIsNeededButTheSheetIsNot)
{
    // the font file's name keeps its case: only Tiny.dat exists
    for (const char* name : {"Missing", "TINY", "tiny"}) {
        SCOPED_TRACE(name);
        try {
            vxFont font(name);
            ADD_FAILURE() << "loaded";
        } catch (const error& e) {
            // The failure message carries the name exactly as given, so "TINY" and "tiny" fail
            // even though Tiny.dat exists.
            EXPECT_EQ(std::string(e.what()), std::string("vxFont:Cannot Load Font ") + name);
        }
        // the sheet taken before the font file was tried has been let go
        EXPECT_TRUE(g_textures.cache.at(TextureKey(name, kTextureFont)).expired());
    }
    // no sheet: the 2x2 default stands in and the glyphs still load
    std::filesystem::rename(dir.file("data/fonts/Tiny.dat"), dir.file("data/fonts/Sheetless.dat"));
    vxFont font("Sheetless");
    EXPECT_EQ(font.sheet->width, 2);
    EXPECT_EQ(font.glyphs.size(), 4u);
}

// The generated overlay fonts.
class OverlayFontTest : public ::testing::Test {
protected:
    static constexpr int kFrameWidth = 256;
    static constexpr int kFrameHeight = 64;

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        std::filesystem::create_directories(dir.file("data/fonts"));
        for (const char* file : {"arial18.dat", "arial18.png", "arial12.dat", "arial12.png"})
            std::filesystem::copy_file(std::string(VOSTREL_FONTS_DIR) + "/" + file, dir.file("data/fonts/") + file);
        BeginPixelOverlay(kFrameWidth, kFrameHeight);
    }

    OffscreenGLContext context{kFrameWidth, kFrameHeight};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
};

TEST_F(OverlayFontTest, FrameCounterSitsOnItsBaselineInSeparateCharacters)
{
    for (const int size : {18, 12}) {
        const std::string name = "arial" + std::to_string(size);
        SCOPED_TRACE(name);
        vxFont font(name);
        ASSERT_EQ(font.PixelSize(), size);
        const float penX = 20;
        const float penY = 40;
        glClear(GL_COLOR_BUFFER_BIT);
        font.Print(penX, penY, "FPS   72", 0);
        const std::vector<uint32_t> frame = readFrame(kFrameWidth, kFrameHeight);
        saveScreenshot(frame, kFrameWidth, kFrameHeight, "font_" + name);

        // The bounds start outside the frame so the first inked pixel sets them; an inkBottom of
        // -1 means nothing was drawn.
        int inkTop = kFrameHeight, inkBottom = -1, inkLeft = kFrameWidth, inkRight = -1;
        std::vector<bool> inkColumn(kFrameWidth, false);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                const uint32_t p = frame[static_cast<size_t>(y) * kFrameWidth + x];
                const int grey = static_cast<int>((p >> 24) & 0xFF);
                // Requiring red to equal green catches any tint on white text. Pixels under 96 are
                // treated as faint antialiasing, not ink.
                EXPECT_EQ((p >> 16) & 0xFF, static_cast<uint32_t>(grey));  // white text stays grey
                if (grey < 96)
                    continue;
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkColumn[static_cast<size_t>(x)] = true;
            }
        ASSERT_GE(inkBottom, 0) << "nothing drawn";
        // digits and capitals: bottom on the baseline row above y = 40, cap height under the size
        EXPECT_GE(inkBottom, 38);
        EXPECT_LE(inkBottom, 39);
        EXPECT_GE(inkTop, 40 - size);
        EXPECT_LE(inkTop, 40 - size / 2);
        EXPECT_GE(inkLeft, 20);
        int penEnd = 20;
        // penEnd sums the advances of all eight characters from pen x 20; every inked column must
        // fall before it.
        for (const char c : std::string("FPS   72"))
            penEnd += font.GetGlyph(c).advance;
        EXPECT_LT(inkRight, penEnd);

        // five runs of inked columns, F P S 7 2, with the three blanks as the widest gap
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < kFrameWidth; ++x) {
            if (!inkColumn[static_cast<size_t>(x)])
                continue;
            // A column that is not adjacent to the previous run's last column starts a new run.
            if (runs.empty() || runs.back().second != x - 1)
                runs.push_back({x, x});
            else
                runs.back().second = x;
        }
        ASSERT_EQ(runs.size(), 5u);
        // runs[2] is S and runs[3] is 7, so this gap spans the three blanks. Every other gap must
        // be under half its width.
        const int blanks = runs[3].first - runs[2].second;
        for (size_t i = 1; i < runs.size(); ++i) {
            if (i != 3) {
                EXPECT_GT(blanks, 2 * (runs[i].first - runs[i - 1].second));
            }
        }
        // The gap is measured between inked columns, so it also includes the side bearings of S
        // and 7, besides the three space advances.
        EXPECT_GE(blanks, 3 * font.GetGlyph(' ').advance);
    }
}

}  // namespace
