#include "viewer/viewer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "resources/archive_set.h"
#include "resources/font.h"
#include "shell/camera.h"
#include "shell/entry_point.h"
#include "shell/input.h"
#include "shell/key_codes.h"
#include "shell/log.h"
#include "shell/timer.h"
#include "viewer/blv_map.h"
#include "viewer/frame.h"
#include "viewer/map_choice.h"
#include "viewer/odm_map.h"

namespace {

constexpr float kMouseLook = 0.12f;  // degrees per mouse count
constexpr float kMoveSpeed = 1200.0f;  // map units per second
constexpr float kFastFactor = 3.0f;  // while Shift is held
constexpr float kOutdoorHorizontalBound = 32768.0f;
constexpr float kOutdoorVerticalBound = 8192.0f;

// Added in this order; for a name in several archives the later one wins.
const char* const kArchives[] = {
    "data/bitmaps.lod", "data/games.lod",    "data/icons.lod",     "data/events.lod",
    "data/sprites.lod", "data/EnglishD.lod", "data/EnglishT.lod",
};

// A driver string; none without a context.
const char* glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool keyDown(int code) { return g_input.keys[code] != 0; }

float truncateAndClamp(float value, float bound)
{
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(std::trunc(value), -bound, bound);
}

}  // namespace

void ViewerInit()
{
    g_timer = std::make_unique<vxTimer>();
    g_input.Start();
    for (const char* archive : kArchives)
        g_lods.AddLod(archive);
    InitScene();
}

void InitScene()
{
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    g_log << LogNormal << "Z-buffer : " << depthBits << " bits" << LogEnd;
    g_log << LogNormal << "GL_VENDOR: " << glText(GL_VENDOR) << LogEnd;
    g_log << LogNormal << "GL_RENDERER: " << glText(GL_RENDERER) << LogEnd;
    g_log << LogNormal << "GL_VERSION: " << glText(GL_VERSION) << LogEnd;
    g_log << LogNormal << "GL_EXTENSIONS: " << glText(GL_EXTENSIONS) << LogEnd;

    // Each font is whole before its holder takes it; a font that fails leaves the holder as it was.
    g_overlayFontLarge = std::make_unique<vxFont>("arial18");
    g_overlayFontSmall = std::make_unique<vxFont>("arial12");

    LoadMapFromConfig();

    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void ViewerFrame()
{
    g_input.Poll();
    ViewerUpdate();
    RenderFrame();
}

void ViewerUpdate()
{
    for (int event = g_input.PopEvent(); event != 0; event = g_input.PopEvent()) {
        if (event == ESCAPE)
            RequestQuit();
        else if (event == 'l')
            ChooseMap();  // may replace the map: the holders are read after it
        if (g_odmMap)
            g_odmMap->OnKey(event);
        if (g_blvMap)
            g_blvMap->OnKey(event);
    }

    int dx = 0;
    int dy = 0;
    g_input.GetMouseDelta(dx, dy);
    g_camera.Rotate(-kMouseLook * static_cast<float>(dx), kMouseLook * static_cast<float>(dy), 0.0f);

    float forward = (keyDown('w') ? kMoveSpeed : 0.0f) - (keyDown('s') ? kMoveSpeed : 0.0f);
    float side = (keyDown('d') ? kMoveSpeed : 0.0f) - (keyDown('a') ? kMoveSpeed : 0.0f);
    if (keyDown(SHIFT)) {
        forward *= kFastFactor;
        side *= kFastFactor;
    }
    const double frameTime = g_timer ? g_timer->frameTime : 0.0;
    g_camera.Move(static_cast<float>(forward * frameTime), static_cast<float>(side * frameTime), 0.0f);

    if (g_odmMap)
        ClampOutdoorPosition(g_camera.origin);
}

void ClampOutdoorPosition(Vector3& origin)
{
    origin.x = truncateAndClamp(origin.x, kOutdoorHorizontalBound);
    origin.y = truncateAndClamp(origin.y, kOutdoorHorizontalBound);
    origin.z = truncateAndClamp(origin.z, kOutdoorVerticalBound);
}

void ViewerShutdown()
{
    g_input.Stop();
    ShutdownScene();
}

void ShutdownScene()
{
    // reset() empties the holder before it deletes what it held.
    g_blvMap.reset();
    g_odmMap.reset();
    g_overlayFontLarge.reset();
    g_overlayFontSmall.reset();
}
