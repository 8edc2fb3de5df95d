#pragma once
// The one OpenGL window: "Video" settings, display modes, creation and release; activation,
// the scene and overlay projections and the buffer swap. WindowProc (window_proc.cpp) feeds it.

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "shell/display_mode.h"

class GLWindow {
public:
    GLWindow() = default;
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Reads the settings, lists and chooses the mode, makes window, pixel format and context.
    // Returns true; every failure throws `error`.
    bool Create(InstanceHandle instanceHandle);
    // False when a step fails; what earlier steps made stays for Release.
    bool InitWindow();
    // Returns true; failures throw `error`.
    bool PixelFormat();
    // Stores the position; the clip rectangle is the outer size there, the centre its middle.
    void SetPosition(int newX, int newY);
    // Windowed modes: the middle of the window's monitor.
    void CenterOnMonitor();
    // Context, device context and window, then the desktop's display mode; safe to repeat.
    void Release();

    // Activation: the display mode (fullscreen) and the window's show state follow it.
    void SetActive(bool isActive);
    // glFlush and the buffer swap; a failed swap is logged at debug level.
    void Swap();
    // The scene projection from g_camera, and the overlay's: pixels, origin top-left, y down.
    void Set3D();
    void Set2D();
    // The vertical field of view in degrees for a horizontal one, from the viewport's shape;
    // the horizontal one is clamped to [5, 130].
    float VerticalFov(float horizontalFov) const;

    InstanceHandle instance = nullptr;
    WindowHandle window = nullptr;
    GLContextHandle context = nullptr;
    DeviceContext deviceContext = nullptr;
    DisplaySettings fullscreenSettings;  // re-applied on every activation
    bool fullscreen = false;
    bool active = false;
    bool created = false;  // the context was made current
    int32_t selectedMode = 0;
    std::vector<DisplayMode> modes;
    int32_t centerX = 0;  // the cursor's home while captured
    int32_t centerY = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
    ScreenRect clipRect;
    int32_t viewportX = 0;
    int32_t viewportY = 0;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    float aspect = 0.0f;

private:
    // Colour bits of the selected mode, depth bits of "zbuf".
    PixelFormatRequest wantedPixelFormat() const;
};

extern GLWindow g_window;
