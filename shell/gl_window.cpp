/*
 * Owns the viewer's single OpenGL window, from reading its settings to tearing it down. Create
 * reads the "Video" profile values and builds the mode list: three fixed windowed sizes, then each
 * listed fullscreen mode that passes the filter and a platform test. It picks the matching mode
 * and hands it to InitWindow, which switches the display, then makes the window, the pixel format
 * and the GL context in that order. The geometry fields (position, clip rectangle, centre,
 * viewport, aspect) are shared with the input capture and with Set3D and Set2D, which rebuild both
 * matrices on every call. Release undoes the steps in reverse.
 */
#include "shell/gl_window.h"

#include <GL/gl.h>

#include <cmath>

#include <boost/format.hpp>

#include "shell/camera.h"
#include "shell/error.h"
#include "shell/log.h"

namespace {

constexpr double kPi = 3.141592653589793;

constexpr char kClassName[] = "KelmoOpenGLWinClass";
constexpr char kTitle[] = "Might&Magic6-8 map viewer by Kelmo";

// "Найдено видеорежимов %d" in Windows-1251
constexpr char kModesFound[] = "\xCD\xE0\xE9\xE4\xE5\xED\xEE \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC\xEE\xE2 %d";
// "Выбран видеорежим # %d: %s"
constexpr char kModeChosen[] = "\xC2\xFB\xE1\xF0\xE0\xED \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC # %d: %s";
// "Подходящий видеорежим не найден\n"
constexpr char kNoMode[] =
    "\xCF\xEE\xE4\xF5\xEE\xE4\xFF\xF9\xE8\xE9 \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\n";

// The unsigned casts turn negative values into huge ones, so a width of -1 fails the upper bound.
// Kept modes have at least 15 bpp, a size from 640x480 up to 10000x10000, and 70 Hz or more.
bool listable(const DisplaySettings& mode)
{
    const auto u = [](int value) { return static_cast<uint32_t>(value); };
    return u(mode.bitsPerPixel) >= 15 && u(mode.width) >= 640 && u(mode.width) <= 10000 && u(mode.height) >= 480 &&
           u(mode.height) <= 10000 && u(mode.frequency) >= 70;
}

}  // namespace

GLWindow::~GLWindow()
{
    // At exit the platform may be gone already; the system frees the window with the process.
    if (created && InstalledPlatform())
        Release();
}

bool GLWindow::Create(InstanceHandle instanceHandle)
{
    instance = instanceHandle;
    Platform& platform = ThePlatform();
    const int wantedWidth = platform.ReadProfileInt("Video", "Width", 800);
    // 3 × Width / 4 always fits an int; the product alone may not.
    const int defaultHeight = static_cast<int>(int64_t{3} * wantedWidth / 4);
    const int wantedHeight = platform.ReadProfileInt("Video", "Height", defaultHeight);
    const int windowed = platform.ReadProfileInt("Video", "Window", 1);
    const int wantedFreq = platform.ReadProfileInt("Video", "Freq", 70);
    const int wantedBpp = platform.ReadProfileInt("Video", "Bpp", 32);

    // The windowed sizes take indices 0 to 2, and each fullscreen mode gets modes.size() as its
    // index. An index therefore always equals the mode's position in modes, which the indexing by
    // selectedMode depends on.
    modes.emplace_back(0, DisplayMode::Windowed, 640, 480, 0, 0);
    modes.emplace_back(1, DisplayMode::Windowed, 800, 600, 0, 0);
    modes.emplace_back(2, DisplayMode::Windowed, 1024, 768, 0, 0);
    for (const DisplaySettings& listed : platform.DisplayModes()) {
        if (listable(listed) && platform.TestDisplayMode(listed))
            modes.emplace_back(static_cast<int32_t>(modes.size()), DisplayMode::Fullscreen, listed.width,
                               listed.height, listed.bitsPerPixel, listed.frequency);
    }
    g_log.Write(1, (boost::format(kModesFound) % modes.size()).str());

    // With windowed settings, a size that matches no mode falls back to mode 0 (640x480). With
    // fullscreen settings, width, height, bpp and frequency must all match exactly, or Create
    // throws.
    selectedMode = 0;
    bool found = false;
    for (const DisplayMode& mode : modes) {
        const bool matches = windowed != 0
                                 ? mode.type == DisplayMode::Windowed && mode.width == wantedWidth &&
                                       mode.height == wantedHeight
                                 : mode.type == DisplayMode::Fullscreen && mode.width == wantedWidth &&
                                       mode.height == wantedHeight && mode.bpp == wantedBpp &&
                                       mode.freq == wantedFreq;
        if (matches) {
            selectedMode = mode.index;
            found = true;
            break;
        }
    }
    if (!found && windowed == 0)
        throw error(kNoMode);

    const DisplayMode& chosen = modes[static_cast<size_t>(selectedMode)];
    g_log.Write(1, (boost::format(kModeChosen) % chosen.index % chosen.description).str());

    if (!InitWindow())
        throw error("Can't Create GLWindow");
    return true;
}

PixelFormatRequest GLWindow::wantedPixelFormat() const
{
    PixelFormatRequest request;
    request.colorBits = modes[static_cast<size_t>(selectedMode)].bpp;
    request.depthBits = ThePlatform().ReadProfileInt("Video", "zbuf", 24);
    return request;
}

bool GLWindow::InitWindow()
{
    Platform& platform = ThePlatform();
    const DisplayMode mode = modes[static_cast<size_t>(selectedMode)];
    const bool fullscreenMode = mode.type == DisplayMode::Fullscreen;

    g_log.Write(1, "Register window class..................");
    platform.RegisterWindowClass(kClassName);

    if (fullscreenMode) {
        g_log.Write(1, "ChangeDisplaySettings..................");
        fullscreenSettings = DisplaySettings{mode.width, mode.height, mode.bpp, mode.freq};
        if (!platform.ChangeDisplayMode(&fullscreenSettings))
            return false;
    }

    // The viewport and the aspect use the mode's own size. rect then goes through
    // AdjustWindowRect, and its result gives the outer size. The clipRect assigned here is
    // replaced by SetPosition, which recomputes it from that outer size.
    ScreenRect rect{0, 0, mode.width, mode.height};
    clipRect = rect;
    viewportX = 0;
    viewportY = 0;
    viewportWidth = mode.width;
    viewportHeight = mode.height;
    aspect = static_cast<float>(mode.width) / static_cast<float>(mode.height);

    fullscreen = fullscreenMode;
    platform.AdjustWindowRect(rect, fullscreen);
    outerWidth = rect.right - rect.left;
    outerHeight = rect.bottom - rect.top;
    SetPosition(rect.left, rect.top);

    g_log.Write(1, "Create Window..........................");
    WindowDescription description;
    description.className = kClassName;
    description.title = kTitle;
    description.popup = fullscreen;
    // The horizontal position is left to the system, while y takes the adjusted top. Windowed
    // modes are then moved to the monitor's centre, which has to come after CreateWindow because
    // it needs the window handle.
    description.x = CW_USEDEFAULT;
    description.y = rect.top;
    description.width = outerWidth;
    description.height = outerHeight;
    description.pixelFormat = wantedPixelFormat();
    window = platform.CreateWindow(description);
    if (!window)
        return false;

    g_log.Write(1, "Get device context.....................");
    deviceContext = platform.GetDeviceContext(window);
    if (!deviceContext)
        return false;

    if (!fullscreen)
        CenterOnMonitor();

    g_log.Write(1, "Set pixel format.......................");
    if (!PixelFormat())
        return false;

    g_log.Write(1, "Create GL render context...............");
    context = platform.CreateGLContext(deviceContext);
    if (!context)
        return false;

    g_log.Write(1, "Activate GL render context...............");
    // Unlike the steps above, which return false, this failure throws. Create turns either outcome
    // into an error.
    if (!platform.MakeCurrent(deviceContext, context))
        throw error("wglMakeCurrent failed");

    // created is set only here, so the destructor releases only a window that got this far. After
    // an earlier false return, WinMain's own Release call frees whatever was already made.
    created = true;
    platform.ShowWindow(window, ShowCommand::Default);
    return true;
}

bool GLWindow::PixelFormat()
{
    Platform& platform = ThePlatform();
    // The same request is passed to both choose and set. DescribePixelFormat then reports the bits
    // that were granted, for the log.
    const PixelFormatRequest request = wantedPixelFormat();
    const int format = platform.ChoosePixelFormat(deviceContext, request);
    if (format == 0)
        throw error("ChoosePixelFormat failed");
    if (!platform.SetPixelFormat(deviceContext, format, request))
        throw error("SetPixelFormat failed");
    const PixelFormatInfo info = platform.DescribePixelFormat(deviceContext, format);
    g_log << "PixelFormat: bpp = " << info.colorBits << " zbuf = " << info.depthBits << LogEnd;
    return true;
}

void GLWindow::SetPosition(int newX, int newY)
{
    x = newX;
    y = newY;
    // Example: at (100, 50) with an outer size of 816x639, the clip rectangle is (100, 50, 916,
    // 689) and the centre is (508, 369).
    clipRect = ScreenRect{x, y, x + outerWidth, y + outerHeight};
    centerX = (x + clipRect.right) / 2;
    centerY = (y + clipRect.bottom) / 2;
}

void GLWindow::CenterOnMonitor()
{
    Platform& platform = ThePlatform();
    ScreenRect monitor;
    if (!platform.MonitorBounds(window, monitor)) {
        g_log.Write(1, "Fails get monitor info");
        return;
    }
    // The move comes back as WM_MOVE, which sets position, clip rectangle and centre.
    platform.SetWindowPosition(window, (monitor.left + monitor.right - outerWidth) / 2,
                               (monitor.top + monitor.bottom - outerHeight) / 2);
}

void GLWindow::Release()
{
    Platform& platform = ThePlatform();
    // The context is made non-current before it is deleted. Each handle is nulled after it is
    // released, so a repeated call only repeats the display-mode restore when fullscreen.
    platform.MakeCurrent(nullptr, nullptr);
    if (context) {
        g_log.Write(1, "Release GL render context..............");
        platform.DeleteGLContext(context);
        context = nullptr;
    }
    // The device context is released before the window that owns it is destroyed.
    if (deviceContext && window) {
        g_log.Write(1, "Release device context.................");
        platform.ReleaseDeviceContext(window, deviceContext);
        g_log.Write(1, "Destroy window.........................");
        platform.DestroyWindow(window);
        deviceContext = nullptr;
        window = nullptr;
    }
    if (fullscreen) {
        g_log.Write(1, "Restore display settings...............");
        platform.ChangeDisplayMode(nullptr);
    }
    created = false;
}

void GLWindow::SetActive(bool isActive)
{
    Platform& platform = ThePlatform();
    active = isActive;
    // On deactivation, fullscreen restores the desktop mode and the window minimises without
    // taking activation. On activation, the stored mode is applied again before the window is
    // shown.
    if (isActive) {
        if (fullscreen)
            platform.ChangeDisplayMode(&fullscreenSettings);
        platform.ShowWindow(window, ShowCommand::Normal);
    } else {
        if (fullscreen)
            platform.ChangeDisplayMode(nullptr);
        platform.ShowWindow(window, ShowCommand::MinimizedNoActivate);
    }
}

void GLWindow::Swap()
{
    glFlush();
    if (!ThePlatform().SwapBuffers(deviceContext))
        g_log.Write(0, "failed SwapBuffers");
}

float GLWindow::VerticalFov(float horizontalFov) const
{
    float h = horizontalFov;
    if (h < 5.0f)
        h = 5.0f;
    if (h > 130.0f)
        h = 130.0f;
    // Keeps the viewport's tangent ratio: tan(v/2) = tan(h/2) × height / width. Example: h = 90 in
    // an 800x600 viewport gives 1 × 0.75 = 0.75, so v ≈ 73.7 degrees.
    const double slope = std::tan(h * kPi / 360.0) * static_cast<float>(viewportHeight) / static_cast<float>(viewportWidth);
    return static_cast<float>(std::atan(slope) * 360.0 / kPi);
}

void GLWindow::Set3D()
{
    glViewport(0, 0, viewportWidth, viewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float vertical = VerticalFov(g_camera.fov);
    // With the near plane at 4 units, top and right are the half-sizes of the near rectangle: 4 ×
    // tan(v/2), and aspect times that value.
    const double top = 4.0 * std::tan(vertical * kPi / 360.0);
    const double right = aspect * top;
    const int32_t farClip = (5 * g_viewDistance) / 4;
    glFrustum(-right, right, -top, top, 4.0, static_cast<double>(farClip));

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // World (x forward at yaw 0, z up) to the eye frame of OpenGL (-z forward, y up).
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    // OpenGL applies the last call first. A vertex is therefore moved by -origin, then rotated by
    // -yaw about z, -pitch about y and -roll about x, and only then swapped into the eye frame.
    glRotatef(-g_camera.angles.roll, 1.0f, 0.0f, 0.0f);
    glRotatef(-g_camera.angles.pitch, 0.0f, 1.0f, 0.0f);
    glRotatef(-g_camera.angles.yaw, 0.0f, 0.0f, 1.0f);
    glTranslatef(-g_camera.origin.x, -g_camera.origin.y, -g_camera.origin.z);

    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void GLWindow::Set2D()
{
    glViewport(0, 0, viewportWidth, viewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Swapping top and bottom makes y grow downwards in pixels. The wide depth range keeps any z
    // an overlay uses inside the clip volume.
    glOrtho(0.0, viewportWidth, viewportHeight, 0.0, -99999.0, 99999.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1.0f, 1.0f, 1.0f);
}
