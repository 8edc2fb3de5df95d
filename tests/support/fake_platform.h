#pragma once
// A scripted stand-in for the platform layer: settings from a text, a clock the test steps,
// a queue of window messages with actions to run when the pump reaches them, and a record
// of every message box and call.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class FakePlatform : public Platform {
public:
    struct MessageBoxCall {
        WindowHandle owner;
        std::string text;
        std::string caption;
        MessageBoxButtons buttons;
    };
    // One step of the script: a message to hand out, or an action to run when the pump asks.
    struct Step {
        WindowMessage message;
        std::function<void()> action;  // runs instead of delivering a message when set
    };

    FakePlatform();
    ~FakePlatform() override;

    // Settings file contents.
    std::string settings;
    // Another copy holds the single-instance lock.
    bool instanceTaken = false;
    bool instanceLocked = false;
    std::vector<std::string> calls;  // "LockInstance", "UnlockInstance", "WaitForInput 20", ...

    std::vector<MessageBoxCall> messageBoxes;
    std::deque<MessageBoxResult> messageBoxAnswers;  // Yes when empty

    uint32_t clock = 0;
    uint32_t clockStep = 0;  // added after every read

    // Scripted messages; NextMessage hands them out in order.
    std::deque<Step> script;
    int pumpsEnded = 0;  // times NextMessage reported an empty queue
    void Queue(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    void QueueAction(std::function<void()> action);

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

    WindowHandle window = reinterpret_cast<WindowHandle>(0x1000);

    // Display, window, OpenGL and cursor: scripted answers. Their calls go into `calls` too
    // ("RegisterWindowClass KelmoOpenGLWinClass", "ChangeDisplayMode 1024x768x32@75",
    // "ChangeDisplayMode desktop", "SetWindowPosition 240 212", "ShowCursor 0", ...).
    std::vector<DisplaySettings> displayModes;
    std::vector<DisplaySettings> refusedModes;  // listed, but TestDisplayMode says no
    bool displaySwitchFails = false;
    ScreenRect frameBorders;  // thickness of a captioned frame on each side
    bool createWindowFails = false;
    DeviceContext deviceContext = reinterpret_cast<DeviceContext>(0x2000);  // nullptr: none
    int pixelFormat = 1;                                                     // 0: none
    bool setPixelFormatFails = false;
    PixelFormatInfo pixelFormatInfo{24, 24};
    GLContextHandle glContext = reinterpret_cast<GLContextHandle>(0x3000);  // nullptr: none
    bool makeCurrentFails = false;
    bool swapFails = false;
    bool monitorKnown = true;
    ScreenRect monitor{0, 0, 1280, 1024};
    int cursorX = 0;
    int cursorY = 0;
    // What was asked.
    std::vector<WindowDescription> createdWindows;
    std::vector<PixelFormatRequest> pixelFormatRequests;  // ChoosePixelFormat and SetPixelFormat

    std::vector<DisplaySettings> DisplayModes() override;
    bool TestDisplayMode(const DisplaySettings& mode) override;
    bool ChangeDisplayMode(const DisplaySettings* mode) override;
    void RegisterWindowClass(const char* className) override;
    void AdjustWindowRect(ScreenRect& rect, bool popup) override;
    WindowHandle CreateWindow(const WindowDescription& description) override;
    void DestroyWindow(WindowHandle window) override;
    void ShowWindow(WindowHandle window, ShowCommand command) override;
    // Sends WM_MOVE with the client area's corner to WindowProc, as the system does.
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

    // The list dialog: what each one showed and where its placement put it ("RunListDialog
    // <title>" goes into `calls`), and scripted answers, taken in order; with none left the
    // dialog fails to open. The screen is `monitor`'s size, the dialog's outer size below.
    struct ListDialogCall {
        std::string title;
        std::vector<std::string> items;
        int selected = -1;
        ScreenPoint position;
    };
    struct ListDialogAnswer {
        ListDialogEnd end = ListDialogEnd::Ok;
        std::optional<int> selected;  // the preselected position when unset
        std::function<void()> during;  // runs while the dialog is open
    };
    std::vector<ListDialogCall> listDialogs;
    std::deque<ListDialogAnswer> listDialogAnswers;
    int listDialogWidth = 231;
    int listDialogHeight = 596;
    ListDialogOutcome RunListDialog(InstanceHandle instance, const char* title, const std::vector<std::string>& items,
                                    int selected, DialogPlacement place) override;

private:
    Platform* previous;
};
