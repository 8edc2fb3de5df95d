#pragma once
// The narrow layer that stands in for the operating system's services: single-instance
// lock, message boxes, settings file, clock, message queue, window, display and cursor.
// The program runs on the SDL implementation; unit tests install a scripted fake.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_messages.h"

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxResult { Ok, Yes, No };

using DeviceContext = void*;    // the window's drawing surface; nullptr is none
using GLContextHandle = void*;  // an OpenGL context; nullptr is none

// A rectangle of screen pixels; right and bottom lie just outside it.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One mode of the display: size, colour bits and refresh rate in Hz (0: unknown, or, when
// asking for a switch, whatever rate the display offers).
struct DisplaySettings {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int frequency = 0;
};

// The framebuffer asked of a window: double-buffered RGBA with these bits (colour 0: any).
struct PixelFormatRequest {
    int colorBits = 0;
    int depthBits = 0;
};
// The bits a framebuffer really has.
struct PixelFormatInfo {
    int colorBits = 0;
    int depthBits = 0;
};

// The x of a new window that the system places itself.
constexpr int CW_USEDEFAULT = INT_MIN;

struct WindowDescription {
    const char* className = "";
    const char* title = "";
    bool popup = false;  // no frame (a fullscreen window); otherwise a fixed-size captioned frame
    int x = CW_USEDEFAULT;
    int y = 0;
    int width = 0;  // outer size, frame included
    int height = 0;
    // The system needs the framebuffer's shape before the window exists.
    PixelFormatRequest pixelFormat;
};

enum class ShowCommand { Default, Normal, MinimizedNoActivate };

// A point of the screen, in pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// How a modal list dialog ended.
enum class ListDialogEnd {
    Ok,           // the OK button, or Enter
    DoubleClick,  // a double-click on an entry
    Cancel,       // the Cancel button, Escape, the close box, or a quit request
    Failed,       // the dialog could not be opened
};

struct ListDialogOutcome {
    ListDialogEnd end = ListDialogEnd::Failed;
    int selected = -1;  // the list's selected position when it ended; -1 when none
};

// The outer top-left corner of a dialog whose outer rectangle is width x height pixels on a
// screen of screenWidth x screenHeight pixels.
using DialogPlacement = ScreenPoint (*)(int screenWidth, int screenHeight, int width, int height);

class Platform {
public:
    virtual ~Platform() = default;

    // Single instance: an exclusive lock named after `name`, released with the process.
    // False when another running process holds it.
    virtual bool LockInstance(const char* name) = 0;
    virtual void UnlockInstance() = 0;

    // A modal box; `owner` may be nullptr. Yes/No boxes default to Yes.
    virtual MessageBoxResult ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                            MessageBoxButtons buttons) = 0;

    // Settings of "./config.ini" (see profile.h for the rules); nothing is ever written.
    virtual int ReadProfileInt(const char* section, const char* key, int defaultValue) = 0;
    virtual std::string ReadProfileString(const char* section, const char* key, const char* defaultValue) = 0;

    // 32-bit milliseconds that wrap.
    virtual uint32_t Milliseconds() = 0;

    // Returns when input is queued or the time-out passes; the input stays queued.
    virtual void WaitForInput(uint32_t timeoutMs) = 0;
    // Takes the next queued window message; false when the queue is empty.
    // WM_QUIT stands for the request to end the program.
    virtual bool NextMessage(WindowMessage& message) = 0;
    // Queues WM_QUIT.
    virtual void PostQuit() = 0;
    // What the system does with a message the window procedure does not handle.
    virtual intptr_t DefaultWindowProc(const WindowMessage& message) = 0;

    // Display modes, in the order the display lists them.
    virtual std::vector<DisplaySettings> DisplayModes() = 0;
    // True when the display can run in `mode` (a fullscreen switch would succeed).
    virtual bool TestDisplayMode(const DisplaySettings& mode) = 0;
    // Runs the display in `mode` for the fullscreen window; nullptr goes back to the desktop's mode.
    virtual bool ChangeDisplayMode(const DisplaySettings* mode) = 0;

    // Windows. The window's messages reach WindowProc through the pump; a move made by
    // SetWindowPosition and the destruction reach it at once, as WM_MOVE and WM_DESTROY.
    virtual void RegisterWindowClass(const char* className) = 0;
    // Widens a client rectangle to the whole window with its frame.
    virtual void AdjustWindowRect(ScreenRect& rect, bool popup) = 0;
    virtual WindowHandle CreateWindow(const WindowDescription& description) = 0;
    virtual void DestroyWindow(WindowHandle window) = 0;
    virtual void ShowWindow(WindowHandle window, ShowCommand command) = 0;
    // Moves the window's outer top-left corner to (x, y) and shows it.
    virtual void SetWindowPosition(WindowHandle window, int x, int y) = 0;
    // The whole rectangle of the monitor the window is on (the primary one when it is on none).
    virtual bool MonitorBounds(WindowHandle window, ScreenRect& bounds) = 0;

    // The OpenGL side of a window.
    virtual DeviceContext GetDeviceContext(WindowHandle window) = 0;
    virtual void ReleaseDeviceContext(WindowHandle window, DeviceContext deviceContext) = 0;
    // The number of the format closest to `request`; 0 when there is none.
    virtual int ChoosePixelFormat(DeviceContext deviceContext, const PixelFormatRequest& request) = 0;
    virtual bool SetPixelFormat(DeviceContext deviceContext, int format, const PixelFormatRequest& request) = 0;
    virtual PixelFormatInfo DescribePixelFormat(DeviceContext deviceContext, int format) = 0;
    virtual GLContextHandle CreateGLContext(DeviceContext deviceContext) = 0;
    // nullptr for both makes no context current.
    virtual bool MakeCurrent(DeviceContext deviceContext, GLContextHandle context) = 0;
    virtual void DeleteGLContext(GLContextHandle context) = 0;
    virtual bool SwapBuffers(DeviceContext deviceContext) = 0;

    // The mouse cursor, in screen pixels.
    virtual void SetCursorPosition(int x, int y) = 0;
    virtual void CursorPosition(int& x, int& y) = 0;
    virtual void ShowCursor(bool show) = 0;
    // Every mouse message goes to `window`, wherever the cursor is.
    virtual void CaptureMouse(WindowHandle window) = 0;
    virtual void ReleaseMouse() = 0;
    // Keeps the cursor inside `rect`; nullptr lets it go anywhere.
    virtual void ConfineCursor(const ScreenRect* rect) = 0;

    // A modal dialog without owner, titled `title`: a list of `items` in this order with
    // `selected` selected and focused, an OK button (the default) and a Cancel button. Once its
    // outer size is known it moves to the corner `place` gives and shows. While it runs, the
    // main window's messages still reach WindowProc; a quit request ends it as Cancel and
    // stays queued for the pump.
    virtual ListDialogOutcome RunListDialog(InstanceHandle instance, const char* title,
                                            const std::vector<std::string>& items, int selected,
                                            DialogPlacement place) = 0;
};

// The PC set-1 scan code of a key given by its USB HID keyboard usage, with 0x100 set for an
// extended (E0-prefixed) key; 0 for a usage that has none.
uint32_t ScanCodeForUsbUsage(uint32_t usage);

// The platform the process runs on; set once by main() or by a test.
Platform& ThePlatform();
void SetPlatform(Platform* platform);
// The installed platform, or nullptr when none is: the global objects' destructors, which may
// run after the platform is gone, ask this before they touch it.
Platform* InstalledPlatform();

// The SDL implementation.
Platform& SdlPlatform();

// The window procedure the pump dispatches to (defined by the shell).
intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
