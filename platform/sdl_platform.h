#pragma once
// The SDL implementation of the platform layer. Private to platform/: it includes SDL.

#include <SDL.h>

#include <string>

#include "platform/platform.h"

// Sets the X11 class of an SDL window (nothing on other window systems).
void SetX11WindowClass(SDL_Window* window, const char* className);

class SdlPlatformImpl final : public Platform {
public:
    ~SdlPlatformImpl() override;

    bool LockInstance(const char* name) override;
    void UnlockInstance() override;

    MessageBoxResult ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                    MessageBoxButtons buttons) override;

    int ReadProfileInt(const char* section, const char* key, int defaultValue) override;
    std::string ReadProfileString(const char* section, const char* key, const char* defaultValue) override;

    uint32_t Milliseconds() override;

    void WaitForInput(uint32_t timeoutMs) override;
    bool NextMessage(WindowMessage& message) override;
    void PostQuit() override;
    intptr_t DefaultWindowProc(const WindowMessage& message) override;

    std::vector<DisplaySettings> DisplayModes() override;
    bool TestDisplayMode(const DisplaySettings& mode) override;
    bool ChangeDisplayMode(const DisplaySettings* mode) override;

    void RegisterWindowClass(const char* className) override;
    void AdjustWindowRect(ScreenRect& rect, bool popup) override;
    WindowHandle CreateWindow(const WindowDescription& description) override;
    void DestroyWindow(WindowHandle window) override;
    void ShowWindow(WindowHandle window, ShowCommand command) override;
    void SetWindowPosition(WindowHandle window, int x, int y) override;
    bool MonitorBounds(WindowHandle window, ScreenRect& bounds) override;

    DeviceContext GetDeviceContext(WindowHandle window) override;
    void ReleaseDeviceContext(WindowHandle window, DeviceContext deviceContext) override;
    int ChoosePixelFormat(DeviceContext deviceContext, const PixelFormatRequest& request) override;
    bool SetPixelFormat(DeviceContext deviceContext, int format, const PixelFormatRequest& request) override;
    PixelFormatInfo DescribePixelFormat(DeviceContext deviceContext, int format) override;
    GLContextHandle CreateGLContext(DeviceContext deviceContext) override;
    bool MakeCurrent(DeviceContext deviceContext, GLContextHandle context) override;
    void DeleteGLContext(GLContextHandle context) override;
    bool SwapBuffers(DeviceContext deviceContext) override;

    void SetCursorPosition(int x, int y) override;
    void CursorPosition(int& x, int& y) override;
    void ShowCursor(bool show) override;
    void CaptureMouse(WindowHandle window) override;
    void ReleaseMouse() override;
    void ConfineCursor(const ScreenRect* rect) override;

    // sdl_map_dialog.cpp: Dear ImGui on SDL's software renderer, apart from the GL context.
    ListDialogOutcome RunListDialog(InstanceHandle instance, const char* title, const std::vector<std::string>& items,
                                    int selected, DialogPlacement place) override;

    // The window message an SDL event of the main window stands for; false for one that
    // stands for none. Modal loops of other windows use it to keep the main window fed.
    bool TranslateEvent(const SDL_Event& event, WindowMessage& message);

private:
    // SDL's video and event subsystems, started on first use.
    void EnsureStarted();

    bool started = false;
    int lockFd = -1;

    // The one main window and what belongs to it.
    bool ownEvent(uint32_t windowId) const;
    SDL_Window* mainWindow = nullptr;
    std::string windowClass;  // the X11 class the window gets
    SDL_GLContext pendingContext = nullptr;  // made to read the pixel format, handed out as the context
    bool fullscreenModeSet = false;          // fullscreenMode is the one the fullscreen window runs in
    SDL_DisplayMode fullscreenMode = {};
    uintptr_t buttonsDown = 0;  // MK_ flags of the mouse buttons held
};
