// One frame drawn into a real 800 x 600 context, with no map and with each kind of map: the
// scene and the overlay's lines and texts are read back from the framebuffer.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/archive_set.h"
#include "resources/font.h"
#include "resources/texture.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/timer.h"
#include "tests/support/blv_builder.h"
#include "tests/support/fake_platform.h"
#include "tests/support/font_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/odm_builder.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tile_table_builder.h"
#include "viewer/blv_map.h"
#include "viewer/frame.h"
#include "viewer/map_choice.h"
#include "viewer/odm_map.h"
#include "viewer/viewer.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class FrameTest : public ::testing::Test {
protected:
    FrameTest() : context(kWidth, kHeight), cwd(dir.path())
    {
        InstallOverlayFonts(dir.path());
        g_window.modes.emplace_back(0, DisplayMode::Windowed, kWidth, kHeight, 0, 0);
        g_window.selectedMode = 0;
        g_window.viewportWidth = kWidth;
        g_window.viewportHeight = kHeight;
        g_window.aspect = static_cast<float>(kWidth) / kHeight;
        g_camera = vxCamera();
        g_timer = std::make_unique<vxTimer>();
        g_timer->framesPerSecond = 72;
    }
    ~FrameTest() override
    {
        // The maps and sheets go while the context is current.
        g_blvMap.reset();
        g_odmMap.reset();
        g_lods.entries = savedEntries;
        g_overlayFontLarge.reset();
        g_overlayFontSmall.reset();
        g_timer.reset();
        g_camera = vxCamera();
        g_window.modes.clear();
        g_window.viewportWidth = 0;
        g_window.viewportHeight = 0;
        g_window.aspect = 0.0f;
    }

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        g_overlayFontLarge = std::make_unique<vxFont>("arial18");
        g_overlayFontSmall = std::make_unique<vxFont>("arial12");
        // As the start-up leaves it.
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }

    // Draws a frame and reads the back buffer, which the fake's swap leaves in place.
    void Draw()
    {
        RenderFrame();
        pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // The colour at overlay pixel (x, y), y down.
    std::array<int, 3> Rgb(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    // Its brightest channel.
    int At(int x, int y) const
    {
        const std::array<int, 3> c = Rgb(x, y);
        return std::max({c[0], c[1], c[2]});
    }
    // Lit within one pixel of (x, y): a line on a pixel boundary covers the pixels either side.
    bool Lit(int x, int y) const
    {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::max(best, At(x + dx, y + dy));
        return best > 60;
    }
    // Any pixel lit in [x0, x1) x [y0, y1).
    bool AnyLit(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) > 60)
                    return true;
        return false;
    }

    OffscreenGLContext context;
    TempDir dir;
    WorkingDirectory cwd;
    FakePlatform fake;
    std::vector<uint8_t> pixels;
    std::map<std::string, LodEntry> savedEntries = g_lods.entries;
};

TEST_F(FrameTest, CrosshairAtTheCentreAndHeadingLineUpForYaw90)
{
    Draw();
    for (const auto& [x, y] : {std::pair{396, 300}, {404, 300}, {400, 296}, {400, 304}})
        EXPECT_TRUE(Lit(x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{409, 300}, {391, 300}, {400, 309}, {400, 291}, {403, 303}})
        EXPECT_FALSE(Lit(x, y)) << x << "," << y;

    // From (780, 50) up to (780, 30).
    for (const int y : {32, 40, 48})
        EXPECT_TRUE(Lit(780, y)) << y;
    EXPECT_FALSE(Lit(780, 26));
    EXPECT_FALSE(Lit(780, 54));
    EXPECT_FALSE(Lit(790, 50));
    EXPECT_FALSE(Lit(100, 100));  // no map: the rest stays black
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "SwapBuffers"), fake.calls.end());
}

TEST_F(FrameTest, HeadingLineFollowsYawAndShortensWithPitch)
{
    g_camera.SetAngles(ViewAngles{0.0f, 0.0f, 0.0f});  // along +x: to the right
    Draw();
    EXPECT_TRUE(Lit(784, 50));
    EXPECT_TRUE(Lit(796, 50));
    EXPECT_FALSE(Lit(780, 40));

    g_camera.SetAngles(ViewAngles{60.0f, 90.0f, 0.0f});  // looking down: 10 pixels
    Draw();
    EXPECT_TRUE(Lit(780, 46));
    EXPECT_TRUE(Lit(780, 42));
    EXPECT_FALSE(Lit(780, 36));
}

TEST_F(FrameTest, CounterAndBannerStartWhereTheFontSizesPutThem)
{
    Draw();
    // "FPS   72" from x = 800 - 5 * 18 on the line y = 18.
    EXPECT_TRUE(AnyLit(710, 0, 725, 25));
    EXPECT_FALSE(AnyLit(0, 0, 706, 25));
    EXPECT_FALSE(AnyLit(710, 22, 770, 28));  // nothing of it below its line
    // The banner from x = 800 - 22 * 12 on the line y = 600 - 6.
    EXPECT_TRUE(AnyLit(536, 582, 550, 600));
    EXPECT_FALSE(AnyLit(0, 560, 533, 600));
    EXPECT_FALSE(AnyLit(536, 540, 800, 580));
}

// A wall 128 units wide at x = 160, facing the camera at (0, 0, 1000) that looks along +x,
// its corners counter-clockwise as seen from there; its u runs over two widths of the texture.
constexpr std::array<std::array<int16_t, 3>, 4> kWall = {
    {{160, 64, 936}, {160, -64, 936}, {160, -64, 1064}, {160, 64, 1064}}};

std::unique_ptr<BlvMap> IndoorWall()
{
    BlvLayout layout;
    layout.version = 7;
    layout.faceparms.resize(1);
    layout.faces.push_back(BlvPolygon(layout, {kWall.begin(), kWall.end()}, {-1.0f, 0.0f, 0.0f}, "stripes"));
    const std::vector<uint8_t> entry = BuildPackedMap(BuildBlv(layout));
    return std::make_unique<BlvMap>(entry.data(), static_cast<int32_t>(entry.size()), "d01.blv");
}

std::unique_ptr<OdmMap> OutdoorWall()
{
    OdmBuilderModel wall;
    std::array<OdmPoint, 4> corners;
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = {kWall[i][0], kWall[i][1], kWall[i][2]};
    AddOdmQuad(wall, corners, {-1, 0, 0}, "stripes", 128, 64);
    wall.box = {160, -64, 936, 260, 64, 1064};
    OdmLayout layout;
    layout.heightMap = MakeOdmByteMap([](int, int) { return uint8_t{0}; });  // flat, below the view
    layout.models = {wall};
    const std::vector<uint8_t> entry = BuildPackedMap(BuildOdmData(layout));
    return std::make_unique<OdmMap>(entry.data(), static_cast<int32_t>(entry.size()), "out01.odm");
}

TEST_F(FrameTest, TheMapGoesUnderItsOverlayAndTheBoundTextureRepeats)
{
    // Half red, half blue along u.
    SheetImage stripes(64, 64);
    stripes.Fill(0, 0, 32, 64, 0xFF0000FF);
    stripes.Fill(32, 0, 32, 64, 0x0000FFFF);
    std::filesystem::create_directories(dir.file("data/textures/common"));
    ASSERT_TRUE(WriteSheetPng(dir.file("data/textures/common/stripes.png"), stripes));
    WriteFileBytes(dir.file("icons.lod"),
                   BuildLod("MMVII", "icons", {{"dtile.bin", BuildTileTable(TileTableForm::Short, {{"grass", 0, 0}})}}));
    ASSERT_TRUE(g_lods.AddLod("icons.lod"));
    g_camera.origin = Vector3{0.0f, 0.0f, 1000.0f};
    g_camera.SetAngles(ViewAngles{0.0f, 0.0f, 0.0f});

    for (const bool outdoor : {false, true}) {
        SCOPED_TRACE(outdoor ? "outdoor" : "indoor");
        // Installed as the map choice does, so the other holder is empty.
        if (outdoor)
            InstallMap(g_odmMap, OutdoorWall(), g_blvMap);
        else
            InstallMap(g_blvMap, IndoorWall(), g_odmMap);
        const vxTexture& texture =
            outdoor ? *g_odmMap->models.at(0).faces.at(0).texture : *g_blvMap->faces.at(0).texture;
        // Left bound from an earlier frame, clamped: the frame makes it repeat.
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        Draw();

        glBindTexture(GL_TEXTURE_2D, texture.glName);
        GLint wrapS = 0;
        GLint wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(wrapS, GL_REPEAT);
        EXPECT_EQ(wrapT, GL_REPEAT);

        // Across the wall above the crosshair: red and blue twice (clamped, the stripes would
        // show once), black on either side.
        std::string runs;
        for (int x = 0; x < kWidth; ++x) {
            const std::array<int, 3> c = Rgb(x, 280);
            const char kind = c[0] > 200 && c[1] < 60 && c[2] < 60   ? 'r'
                              : c[2] > 200 && c[0] < 60 && c[1] < 60 ? 'b'
                              : std::max({c[0], c[1], c[2]}) < 40  ? 'k'
                                                                    : '?';
            if (runs.empty() || runs.back() != kind)
                runs += kind;
        }
        EXPECT_TRUE(runs == "krbrbk" || runs == "kbrbrk") << runs;

        // The crosshair is blended over the wall: its smoothed white lifts every channel of the
        // red and the blue.
        const auto whitened = [this](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::array<int, 3> c = Rgb(x + dx, y + dy);
                    if (std::min({c[0], c[1], c[2]}) > 100)
                        return true;
                }
            return false;
        };
        for (const auto& [x, y] : {std::pair{397, 300}, {403, 300}, {400, 297}, {400, 303}})
            EXPECT_TRUE(whitened(x, y)) << x << "," << y;
        EXPECT_FALSE(whitened(390, 290));
        // The map's own overlay: its name line at the top left.
        EXPECT_TRUE(AnyLit(0, 0, 40, 22));
    }
}

}  // namespace
