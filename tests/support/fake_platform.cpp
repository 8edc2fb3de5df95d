/*
 * Implements the Platform interface from scripted state. Each call is appended to `calls` as text,
 * and its answers come from public fields or from queues the test fills beforehand. The window
 * message queue is a script of steps that NextMessage consumes one by one, and an action step lets
 * a test change state at a chosen frame. The object installs itself as the current platform while
 * it lives. SetWindowPosition feeds a WM_MOVE back through WindowProc.
 */
#include "tests/support/fake_platform.h"

#include <utility>

#include "platform/profile.h"

// Registers itself on construction; the destructor passes `previous`, which is set to null here,
// back to SetPlatform.
FakePlatform::FakePlatform() : previous(nullptr) { SetPlatform(this); }

FakePlatform::~FakePlatform() { SetPlatform(previous); }

void FakePlatform::Queue(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // WM_QUIT carries a null window; every other message carries the fake's own handle.
    script.push_back(Step{WindowMessage{message == WM_QUIT ? nullptr : window, message, wParam, lParam}, {}});
}

void FakePlatform::QueueAction(std::function<void()> action) { script.push_back(Step{{}, std::move(action)}); }

bool FakePlatform::LockInstance(const char*)
{
    calls.push_back("LockInstance");
    // The attempt is recorded even when it is refused, so tests can check that it was tried.
    if (instanceTaken)
        return false;
    instanceLocked = true;
    return true;
}

void FakePlatform::UnlockInstance()
{
    calls.push_back("UnlockInstance");
    instanceLocked = false;
}

MessageBoxResult FakePlatform::ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                              MessageBoxButtons buttons)
{
    calls.push_back(std::string("MessageBox ") + caption);
    messageBoxes.push_back(MessageBoxCall{owner, text, caption, buttons});
    // An Ok-only box answers Ok without taking a scripted answer; any other box takes the next
    // answer, or Yes when none is left.
    if (buttons == MessageBoxButtons::Ok)
        return MessageBoxResult::Ok;
    if (messageBoxAnswers.empty())
        return MessageBoxResult::Yes;
    const MessageBoxResult answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
}

int FakePlatform::ReadProfileInt(const char* section, const char* key, int defaultValue)
{
    return ReadProfileIntFrom(settings, section, key, defaultValue);
}

std::string FakePlatform::ReadProfileString(const char* section, const char* key, const char* defaultValue)
{
    return ReadProfileStringFrom(settings, section, key, defaultValue);
}

uint32_t FakePlatform::Milliseconds()
{
    // Returns the reading before stepping, so with clockStep 16 successive calls give 0, 16, 32.
    const uint32_t now = clock;
    clock += clockStep;
    return now;
}

void FakePlatform::WaitForInput(uint32_t timeoutMs) { calls.push_back("WaitForInput " + std::to_string(timeoutMs)); }

bool FakePlatform::NextMessage(WindowMessage& message)
{
    while (!script.empty()) {
        Step step = std::move(script.front());
        script.pop_front();
        // Actions are checked first, so an action step hands out no message.
        if (step.action) {
            // An action ends this pump: what it queues arrives at the next frame.
            step.action();
            ++pumpsEnded;
            return false;
        }
        message = step.message;
        return true;
    }
    // An empty script also ends the pump, so `pumpsEnded` counts every false return.
    ++pumpsEnded;
    return false;
}

void FakePlatform::PostQuit() { Queue(WM_QUIT); }

intptr_t FakePlatform::DefaultWindowProc(const WindowMessage& message)
{
    calls.push_back("DefaultWindowProc " + std::to_string(message.message));
    return 0;
}

namespace {

std::string describeMode(const DisplaySettings& mode)
{
    // Formats a mode as 1024x768x32@75, the form tests match in `calls`.
    return std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" + std::to_string(mode.bitsPerPixel) +
           "@" + std::to_string(mode.frequency);
}

bool sameMode(const DisplaySettings& a, const DisplaySettings& b)
{
    // Only these four fields decide whether a mode counts as refused.
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.frequency == b.frequency;
}

const char* showName(ShowCommand command)
{
    switch (command) {
    case ShowCommand::Default:
        return "Default";
    case ShowCommand::Normal:
        return "Normal";
    case ShowCommand::MinimizedNoActivate:
        return "MinimizedNoActivate";
    }
    return "?";
}

}  // namespace

std::vector<DisplaySettings> FakePlatform::DisplayModes() { return displayModes; }

bool FakePlatform::TestDisplayMode(const DisplaySettings& mode)
{
    calls.push_back("TestDisplayMode " + describeMode(mode));
    for (const DisplaySettings& refused : refusedModes)
        if (sameMode(refused, mode))
            return false;
    return true;
}

bool FakePlatform::ChangeDisplayMode(const DisplaySettings* mode)
{
    calls.push_back("ChangeDisplayMode " + (mode ? describeMode(*mode) : std::string("desktop")));
    // Going back to the desktop (null) always succeeds; only a specific mode can be made to fail.
    return mode == nullptr || !displaySwitchFails;
}

void FakePlatform::RegisterWindowClass(const char* className)
{
    calls.push_back(std::string("RegisterWindowClass ") + className);
}

void FakePlatform::AdjustWindowRect(ScreenRect& rect, bool popup)
{
    // A popup rect is left as is. Otherwise the rect grows by the frame borders: 0,0,640,480 with
    // borders 4,23,4,4 becomes -4,-23,644,484.
    if (popup)
        return;
    rect.left -= frameBorders.left;
    rect.top -= frameBorders.top;
    rect.right += frameBorders.right;
    rect.bottom += frameBorders.bottom;
}

WindowHandle FakePlatform::CreateWindow(const WindowDescription& description)
{
    calls.push_back("CreateWindow");
    createdWindows.push_back(description);
    return createWindowFails ? nullptr : window;
}

void FakePlatform::DestroyWindow(WindowHandle) { calls.push_back("DestroyWindow"); }

void FakePlatform::ShowWindow(WindowHandle, ShowCommand command)
{
    calls.push_back(std::string("ShowWindow ") + showName(command));
}

void FakePlatform::SetWindowPosition(WindowHandle target, int x, int y)
{
    calls.push_back("SetWindowPosition " + std::to_string(x) + " " + std::to_string(y));
    const int clientX = x + frameBorders.left;
    const int clientY = y + frameBorders.top;
    // Packs client x into the low 16 bits and y into the high 16: x 240 and y 212 with left 3 and
    // top 22 borders give 243 | 234 << 16, and negative values keep only their low 16 bits.
    const uint32_t packed = (static_cast<uint32_t>(clientX) & 0xFFFF) | (static_cast<uint32_t>(clientY) << 16);
    // Sent synchronously, so the handler has seen the move before SetWindowPosition returns.
    WindowProc(target, WM_MOVE, 0, static_cast<intptr_t>(static_cast<int32_t>(packed)));
}

bool FakePlatform::MonitorBounds(WindowHandle, ScreenRect& bounds)
{
    // When monitorKnown is false, `bounds` is left untouched.
    if (!monitorKnown)
        return false;
    bounds = monitor;
    return true;
}

DeviceContext FakePlatform::GetDeviceContext(WindowHandle)
{
    calls.push_back("GetDeviceContext");
    return deviceContext;
}

void FakePlatform::ReleaseDeviceContext(WindowHandle, DeviceContext) { calls.push_back("ReleaseDeviceContext"); }

int FakePlatform::ChoosePixelFormat(DeviceContext, const PixelFormatRequest& request)
{
    calls.push_back("ChoosePixelFormat");
    pixelFormatRequests.push_back(request);
    // Returning 0 means no format. Both this and SetPixelFormat append their request, so
    // pixelFormatRequests holds them in call order.
    return pixelFormat;
}

bool FakePlatform::SetPixelFormat(DeviceContext, int format, const PixelFormatRequest& request)
{
    calls.push_back("SetPixelFormat " + std::to_string(format));
    pixelFormatRequests.push_back(request);
    return !setPixelFormatFails;
}

PixelFormatInfo FakePlatform::DescribePixelFormat(DeviceContext, int) { return pixelFormatInfo; }

GLContextHandle FakePlatform::CreateGLContext(DeviceContext)
{
    calls.push_back("CreateGLContext");
    return glContext;
}

bool FakePlatform::MakeCurrent(DeviceContext deviceContextToUse, GLContextHandle context)
{
    // Releasing (both null) is logged as "MakeCurrent none" and succeeds even when
    // makeCurrentFails is set.
    if (!deviceContextToUse && !context) {
        calls.push_back("MakeCurrent none");
        return true;
    }
    calls.push_back("MakeCurrent");
    return !makeCurrentFails;
}

void FakePlatform::DeleteGLContext(GLContextHandle) { calls.push_back("DeleteGLContext"); }

bool FakePlatform::SwapBuffers(DeviceContext)
{
    calls.push_back("SwapBuffers");
    return !swapFails;
}

void FakePlatform::SetCursorPosition(int x, int y)
{
    calls.push_back("SetCursorPosition " + std::to_string(x) + " " + std::to_string(y));
    cursorX = x;
    cursorY = y;
}

void FakePlatform::CursorPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
}

void FakePlatform::ShowCursor(bool show) { calls.push_back(std::string("ShowCursor ") + (show ? "1" : "0")); }

void FakePlatform::CaptureMouse(WindowHandle) { calls.push_back("CaptureMouse"); }

void FakePlatform::ReleaseMouse() { calls.push_back("ReleaseMouse"); }

void FakePlatform::ConfineCursor(const ScreenRect* rect)
{
    if (!rect) {
        calls.push_back("ConfineCursor none");
        return;
    }
    calls.push_back("ConfineCursor " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
                    std::to_string(rect->right) + " " + std::to_string(rect->bottom));
}

ListDialogOutcome FakePlatform::RunListDialog(InstanceHandle, const char* title, const std::vector<std::string>& items,
                                              int selected, DialogPlacement place)
{
    calls.push_back(std::string("RunListDialog ") + title);
    ListDialogCall call;
    call.title = title;
    call.items = items;
    call.selected = selected;
    // The placement callback gets the monitor's width and height and the dialog's outer size. Its
    // point is recorded before any answer is checked, so a dialog that fails still appears in
    // listDialogs.
    call.position = place(monitor.right - monitor.left, monitor.bottom - monitor.top, listDialogWidth, listDialogHeight);
    listDialogs.push_back(call);
    // With no answer queued, the dialog fails to open and selects -1.
    if (listDialogAnswers.empty())
        return ListDialogOutcome{ListDialogEnd::Failed, -1};
    const ListDialogAnswer answer = listDialogAnswers.front();
    listDialogAnswers.pop_front();
    // `during` runs before the outcome is returned, as if the dialog were still open.
    if (answer.during)
        answer.during();
    // An answer without `selected` keeps the preselected position.
    return ListDialogOutcome{answer.end, answer.selected.value_or(selected)};
}
