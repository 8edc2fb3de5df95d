// The window procedure of "KelmoOpenGLWinClass": activation, the close confirmation, moves,
// keys, mouse buttons and the wheel.

#include "platform/platform.h"
#include "shell/entry_point.h"
#include "shell/gl_window.h"
#include "shell/input.h"

namespace {

// The buttons of a mouse message's wParam as the input's button mask (bit i is MOUSE1 + i);
// the Shift and Control flags are left out.
int buttonMask(uintptr_t wParam)
{
    int mask = 0;
    if (wParam & MK_LBUTTON)
        mask |= 1 << 0;
    if (wParam & MK_RBUTTON)
        mask |= 1 << 1;
    if (wParam & MK_MBUTTON)
        mask |= 1 << 2;
    if (wParam & MK_XBUTTON1)
        mask |= 1 << 3;
    if (wParam & MK_XBUTTON2)
        mask |= 1 << 4;
    if (wParam & 0x80)
        mask |= 1 << 5;
    if (wParam & 0x100)
        mask |= 1 << 6;
    if (wParam & 0x200)
        mask |= 1 << 7;
    return mask;
}

int16_t lowWord(uintptr_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }
int16_t highWord(uintptr_t value) { return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF)); }

}  // namespace

intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_ACTIVATE:
        OnActivate((wParam & 0xFFFF) != 0);
        return 0;
    case WM_DESTROY:
        ThePlatform().PostQuit();
        return 0;
    case WM_CLOSE:
        // Only asks: the quit itself goes through the main loop.
        if (ThePlatform().ShowMessageBox(window, "Are you sure you want to quit?", "Confirm Exit",
                                         MessageBoxButtons::YesNo) == MessageBoxResult::Yes)
            RequestQuit();
        return 0;
    case WM_MOVE:
        g_window.SetPosition(lowWord(static_cast<uintptr_t>(lParam)), highWord(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        g_input.KeyEvent(TranslateKey(lParam), true);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        g_input.KeyEvent(TranslateKey(lParam), false);
        return 0;
    case WM_SYSCHAR:
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        g_input.MouseButtons(buttonMask(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        const int code = highWord(wParam) > 0 ? MWHEELUP : MWHEELDOWN;
        g_input.KeyEvent(code, true);
        g_input.KeyEvent(code, false);
        return 0;
    }
    default:
        break;
    }
    return ThePlatform().DefaultWindowProc(WindowMessage{window, message, wParam, lParam});
}
