/*
 * Draws one frame: the scene pass sets blending, texturing and a cleared depth buffer, then draws
 * whichever map holder is filled. The overlay pass switches to 2D and sizes everything from the
 * current display mode, the camera's forward vector and the overlay fonts. It draws the crosshair
 * and heading lines, the frame counter, the banner and the map's own info texts, then swaps.
 * LayoutOverlay and FrameCounterText only compute numbers and strings, so the overlay positions
 * can be worked out without a GL context.
 */
#include "viewer/frame.h"

#include <GL/gl.h>

#include <boost/format.hpp>

#include "resources/font.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/timer.h"
#include "viewer/blv_map.h"
#include "viewer/odm_map.h"
#include "viewer/viewer.h"

const char* const g_bannerText = "Vostrel map viewer for Might and Magic 6-8";

// The number is padded to four characters but never cut: 60 gives "FPS   60" and 12345 gives "FPS
// 12345".
std::string FrameCounterText(int framesPerSecond) { return (boost::format("FPS %4d") % framesPerSecond).str(); }

OverlayLayout LayoutOverlay(int width, int height, float forwardX, float forwardY, int largePixels, int smallPixels)
{
    const auto f = [](int value) { return static_cast<float>(value); };
    // Integer halves, so an odd size rounds down: a width of 1025 puts the crosshair at x 512.
    const int cx = width / 2;
    const int cy = height / 2;
    OverlayLayout layout{};
    layout.crosshairHorizontal = {f(cx - 5), f(cy), f(cx + 5), f(cy)};
    layout.crosshairVertical = {f(cx), f(cy - 5), f(cx), f(cy + 5)};
    // Map +x points right and +y up on the screen.
    layout.heading = {f(width - 20), 50.0f, f(width - 20) + 20.0f * forwardX, 50.0f - 20.0f * forwardY};
    // The counter starts five large-font sizes in from the right edge: width 800 with 16-pixel
    // fonts gives x 720, with y one font size down.
    layout.counterX = f(width - 5 * largePixels);
    layout.counterY = f(largePixels);
    // The banner starts 22 small-font sizes in from the right and half a small size above the
    // bottom: height 600 with 12-pixel fonts gives y 594.
    layout.bannerX = f(width - 22 * smallPixels);
    layout.bannerY = f(height - smallPixels / 2);
    return layout;
}

namespace {

// Emits the two ends of one line, so it only makes sense between glBegin(GL_LINES) and glEnd.
void segment(const OverlayLayout::Segment& s)
{
    glVertex2f(s.x0, s.y0);
    glVertex2f(s.x1, s.y1);
}

}  // namespace

void RenderFrame()
{
    g_window.Set3D();
    // The depth write mask also applies to glClear, so it is turned on first; a mask left off by
    // earlier drawing would keep the old depth values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glColor3f(1.0f, 1.0f, 1.0f);

    // InstallMap empties the other holder whenever a map is installed, so after a load only one of
    // these draws.
    if (g_blvMap)
        g_blvMap->Draw();
    if (g_odmMap)
        g_odmMap->Draw();

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);

    g_window.Set2D();
    // at() throws if the selected mode index is outside the list of modes.
    const DisplayMode& mode = g_window.modes.at(static_cast<size_t>(g_window.selectedMode));
    const int width = mode.width;
    const int height = mode.height;
    // A missing font gives a size of 0, which puts the counter at the right edge and the banner at
    // the bottom edge.
    const int largePixels = g_overlayFontLarge ? g_overlayFontLarge->PixelSize() : 0;
    const int smallPixels = g_overlayFontSmall ? g_overlayFontSmall->PixelSize() : 0;
    const OverlayLayout layout =
        LayoutOverlay(width, height, g_camera.forward.x, g_camera.forward.y, largePixels, smallPixels);

    // Texturing is off for the lines so that they are not modulated by whatever texture is still
    // bound.
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    segment(layout.crosshairHorizontal);
    segment(layout.crosshairVertical);
    segment(layout.heading);
    glEnd();

    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Without a timer the counter shows 0.
    const int framesPerSecond = g_timer ? g_timer->framesPerSecond : 0;
    if (g_overlayFontLarge)
        g_overlayFontLarge->Print(layout.counterX, layout.counterY, FrameCounterText(framesPerSecond), 0);
    if (g_overlayFontSmall)
        g_overlayFontSmall->Print(layout.bannerX, layout.bannerY, g_bannerText, 0);

    // The map's texts come after the viewer's own items and draw in the same 2D setup.
    if (g_blvMap)
        g_blvMap->DrawInfo(width, height);
    if (g_odmMap)
        g_odmMap->DrawInfo(width, height);

    g_window.Swap();
}
