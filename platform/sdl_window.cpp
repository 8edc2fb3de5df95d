// The main window and its OpenGL context on SDL. The window class is the window's X11 class;
// the framebuffer's attributes must be set before the window exists, so the window is made
// with them. SDL tells the framebuffer's real bits only through a current context, so the
// context is made when the pixel format is described and handed out by the next step.

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/sdl_platform.h"
#include "platform/windows1251.h"

namespace {

SDL_Window* asWindow(void* handle) { return static_cast<SDL_Window*>(handle); }

// The framebuffers to try, closest first. SDL takes the bits asked as a minimum, but the
// window wants the closest format the driver has: so the depth steps down through the common
// sizes below the one asked, and at each depth any colour depth follows the one asked.
std::vector<PixelFormatRequest> closestFormats(const PixelFormatRequest& asked)
{
    std::vector<int> depths = {asked.depthBits};
    for (const int depth : {32, 24, 16, 0})
        if (depth < asked.depthBits)
            depths.push_back(depth);
    std::vector<PixelFormatRequest> formats;
    for (const int depth : depths) {
        formats.push_back(PixelFormatRequest{asked.colorBits, depth});
        if (asked.colorBits != 0)
            formats.push_back(PixelFormatRequest{0, depth});
    }
    return formats;
}

void sendMove(SDL_Window* window, int x, int y)
{
    const uint32_t packed = (static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16);
    WindowProc(window, WM_MOVE, 0, static_cast<intptr_t>(packed));
}

}  // namespace

void SdlPlatformImpl::RegisterWindowClass(const char* className)
{
    windowClass = className;
    EnsureStarted();
}

void SdlPlatformImpl::AdjustWindowRect(ScreenRect& rect, bool popup)
{
    if (popup || !mainWindow)
        return;  // before a window exists SDL knows no frame sizes; the frame is then taken as none
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(mainWindow, &top, &left, &bottom, &right) != 0)
        return;
    rect.left -= left;
    rect.top -= top;
    rect.right += right;
    rect.bottom += bottom;
}

WindowHandle SdlPlatformImpl::CreateWindow(const WindowDescription& description)
{
    EnsureStarted();
    if (mainWindow)
        return nullptr;  // one window only
    // Without a display SDL falls back to drivers that show nothing: that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        SDL_Log("CreateWindow: no display (video driver %s)", driver ? driver : "none");
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (description.popup)
        flags |= SDL_WINDOW_BORDERLESS;
    const int x = description.x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : description.x;
    const std::string title = Utf8FromWindows1251(description.title);
    SDL_Window* window = nullptr;
    for (const PixelFormatRequest& format : closestFormats(description.pixelFormat)) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
        SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, format.colorBits);
        window = SDL_CreateWindow(title.c_str(), x, description.y, description.width, description.height, flags);
        if (window)
            break;
    }
    if (!window) {
        SDL_Log("CreateWindow: %s", SDL_GetError());
        return nullptr;
    }
    mainWindow = window;
    buttonsDown = 0;
    SetX11WindowClass(window, windowClass.c_str());
    if (description.popup && fullscreenModeSet) {
        SDL_SetWindowDisplayMode(window, &fullscreenMode);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    }
    SDL_DisableScreenSaver();
    // A new window reports where it was placed.
    int placedX = 0;
    int placedY = 0;
    SDL_GetWindowPosition(window, &placedX, &placedY);
    sendMove(window, placedX, placedY);
    return window;
}

void SdlPlatformImpl::DestroyWindow(WindowHandle window)
{
    if (!window || window != mainWindow)
        return;
    if (pendingContext) {
        SDL_GL_DeleteContext(pendingContext);
        pendingContext = nullptr;
    }
    SDL_DestroyWindow(mainWindow);
    mainWindow = nullptr;
    fullscreenModeSet = false;
    buttonsDown = 0;
    SDL_EnableScreenSaver();
}

void SdlPlatformImpl::ShowWindow(WindowHandle window, ShowCommand command)
{
    if (!window || window != mainWindow)
        return;
    switch (command) {
    case ShowCommand::Default:
        SDL_ShowWindow(mainWindow);
        SDL_RaiseWindow(mainWindow);
        break;
    case ShowCommand::Normal:
        SDL_RestoreWindow(mainWindow);
        SDL_ShowWindow(mainWindow);
        break;
    case ShowCommand::MinimizedNoActivate:
        SDL_MinimizeWindow(mainWindow);
        break;
    }
}

void SdlPlatformImpl::SetWindowPosition(WindowHandle window, int x, int y)
{
    if (!window || window != mainWindow)
        return;
    // SDL places the client area; (x, y) is the frame's corner.
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(mainWindow, &top, &left, nullptr, nullptr) != 0) {
        top = 0;
        left = 0;
    }
    SDL_SetWindowPosition(mainWindow, x + left, y + top);
    SDL_ShowWindow(mainWindow);
    int clientX = 0;
    int clientY = 0;
    SDL_GetWindowPosition(mainWindow, &clientX, &clientY);
    sendMove(mainWindow, clientX, clientY);
}

DeviceContext SdlPlatformImpl::GetDeviceContext(WindowHandle window)
{
    // The window itself is the surface OpenGL draws on.
    return window && window == mainWindow ? window : nullptr;
}

void SdlPlatformImpl::ReleaseDeviceContext(WindowHandle, DeviceContext) {}

int SdlPlatformImpl::ChoosePixelFormat(DeviceContext deviceContext, const PixelFormatRequest&)
{
    // The window was made with the framebuffer asked for: its one format is number 1.
    if (!deviceContext || deviceContext != mainWindow)
        return 0;
    return (SDL_GetWindowFlags(mainWindow) & SDL_WINDOW_OPENGL) ? 1 : 0;
}

bool SdlPlatformImpl::SetPixelFormat(DeviceContext deviceContext, int format, const PixelFormatRequest&)
{
    // The window got its framebuffer when it was made.
    return format == 1 && deviceContext && deviceContext == mainWindow;
}

PixelFormatInfo SdlPlatformImpl::DescribePixelFormat(DeviceContext deviceContext, int)
{
    PixelFormatInfo info;
    if (!deviceContext || deviceContext != mainWindow)
        return info;
    if (!pendingContext)
        pendingContext = SDL_GL_CreateContext(mainWindow);  // made current
    if (!pendingContext) {
        // No context, no bits: both stay 0, and the context step reports the failure.
        SDL_Log("DescribePixelFormat: %s", SDL_GetError());
        return info;
    }
    SDL_GL_GetAttribute(SDL_GL_BUFFER_SIZE, &info.colorBits);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &info.depthBits);
    return info;
}

GLContextHandle SdlPlatformImpl::CreateGLContext(DeviceContext deviceContext)
{
    if (!deviceContext || deviceContext != mainWindow)
        return nullptr;
    SDL_GLContext context = pendingContext ? pendingContext : SDL_GL_CreateContext(mainWindow);
    pendingContext = nullptr;
    if (!context)
        SDL_Log("CreateGLContext: %s", SDL_GetError());
    return context;
}

bool SdlPlatformImpl::MakeCurrent(DeviceContext deviceContext, GLContextHandle context)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return context == nullptr;
    if (!context)
        return SDL_GL_MakeCurrent(mainWindow, nullptr) == 0;
    return SDL_GL_MakeCurrent(asWindow(deviceContext), context) == 0;
}

void SdlPlatformImpl::DeleteGLContext(GLContextHandle context)
{
    if (context && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GL_DeleteContext(context);
}

bool SdlPlatformImpl::SwapBuffers(DeviceContext deviceContext)
{
    // SDL reports no failure of the swap itself; without a window or context there is nothing to swap.
    if (!deviceContext || deviceContext != mainWindow || !SDL_GL_GetCurrentContext())
        return false;
    SDL_GL_SwapWindow(mainWindow);
    return true;
}
