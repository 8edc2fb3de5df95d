// One frame drawn into a real 800 x 600 context with no map: the overlay's lines and texts are
// read back from the framebuffer.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/font.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/timer.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "viewer/frame.h"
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
        // The sheets go while the context is current.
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
    // The brightest channel at overlay pixel (x, y), y down.
    int At(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
        return std::max({pixels[at], pixels[at + 1], pixels[at + 2]});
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

}  // namespace
