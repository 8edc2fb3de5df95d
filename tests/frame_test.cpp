// The overlay's texts and positions, apart from the drawing.

#include "viewer/frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The cases pin the counter text as "FPS " followed by the number right-aligned in four characters
// with spaces on the left. A five-digit number takes five characters and is not cut. The minus
// sign counts toward the width, so -5 gives two spaces then "-5".
TEST(FrameCounter, NumberRightAlignedInAtLeastFourCharacters)
{
    struct Case {
        int fps;
        const char* text;
    };
    const Case cases[] = {
        {72, "FPS   72"}, {1234, "FPS 1234"}, {12345, "FPS 12345"}, {0, "FPS    0"}, {-5, "FPS   -5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameCounterText(c.fps), c.text);
}

// Only the banner's length is fixed here, not its wording.
TEST(Banner, FortyTwoCharacters) { EXPECT_EQ(std::strlen(g_bannerText), 42u); }

// In the 800x600 case with fonts 18 and 12, the wanted numbers work out as follows. The crosshair
// arms reach 5 pixels either side of (400, 300). The heading line runs from (780, 50), 20 pixels
// along forward with y flipped, so (0, 1) ends at (780, 30). The counter sits at x 800 - 5*18 =
// 710, y 18. The banner sits at x 800 - 22*12 = 536, y 600 - 12/2 = 594.
TEST(OverlayLayout, PositionsFromScreenSizeForwardVectorAndFontSizes)
{
    struct Case {
        int w, h;
        float fx, fy;
        int large, small;
        OverlayLayout want;
    };
    const Case cases[] = {
        // yaw 90: the heading line points up
        {800, 600, 0.0f, 1.0f, 18, 12,
         {{395, 300, 405, 300}, {400, 295, 400, 305}, {780, 50, 780, 30}, 710, 18, 536, 594}},
        // odd sizes: halves truncated
        {801, 601, 1.0f, 0.0f, 18, 13,
         {{395, 300, 405, 300}, {400, 295, 400, 305}, {781, 50, 801, 50}, 711, 18, 515, 595}},
        // pitch 60: the horizontal part of forward is a half
        {1024, 768, 0.0f, 0.5f, 20, 10,
         {{507, 384, 517, 384}, {512, 379, 512, 389}, {1004, 50, 1004, 40}, 924, 20, 804, 763}},
    };
    // All four end coordinates must match in order, so a segment written end to start does not
    // count as the same.
    const auto same = [](const OverlayLayout::Segment& a, const OverlayLayout::Segment& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    };
    for (const Case& c : cases) {
        // Every case has a different screen size, so the size alone tells which case failed.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const OverlayLayout got = LayoutOverlay(c.w, c.h, c.fx, c.fy, c.large, c.small);
        EXPECT_TRUE(same(got.crosshairHorizontal, c.want.crosshairHorizontal));
        EXPECT_TRUE(same(got.crosshairVertical, c.want.crosshairVertical));
        EXPECT_TRUE(same(got.heading, c.want.heading));
        EXPECT_EQ(got.counterX, c.want.counterX);
        EXPECT_EQ(got.counterY, c.want.counterY);
        EXPECT_EQ(got.bannerX, c.want.bannerX);
        EXPECT_EQ(got.bannerY, c.want.bannerY);
    }
}

}  // namespace
