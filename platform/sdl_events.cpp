// The message pump's side of SDL: events of the main window become window messages, with the
// parameter layouts the window procedure expects; and the mouse cursor.

#include <algorithm>
#include <array>

#include "platform/sdl_platform.h"

namespace {

constexpr uint32_t kExtended = 0x100;

// USB HID keyboard usages (SDL's scancodes 0 to 231) to PC set-1 scan codes.
constexpr std::array<uint16_t, 232> buildUsageTable()
{
    std::array<uint16_t, 232> table{};
    // a to z
    constexpr uint16_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i)
        table[4 + i] = letters[i];
    // 1 to 9, then 0
    for (int i = 0; i < 10; ++i)
        table[30 + i] = static_cast<uint16_t>(0x02 + i);
    const uint16_t pairs[][2] = {
        {40, 0x1C},             // Return
        {41, 0x01},             // Escape
        {42, 0x0E},             // Backspace
        {43, 0x0F},             // Tab
        {44, 0x39},             // Space
        {45, 0x0C},             // - _
        {46, 0x0D},             // = +
        {47, 0x1A},             // [
        {48, 0x1B},             // ]
        {49, 0x2B},             // backslash
        {50, 0x2B},             // non-US # (same key position)
        {51, 0x27},             // ;
        {52, 0x28},             // '
        {53, 0x29},             // `
        {54, 0x33},             // ,
        {55, 0x34},             // .
        {56, 0x35},             // /
        {57, 0x3A},             // Caps Lock
        {68, 0x57},             // F11
        {69, 0x58},             // F12
        {70, 0x37 | kExtended}, // Print Screen
        {71, 0x46},             // Scroll Lock
        {72, 0x45},             // Pause
        {73, 0x52 | kExtended}, // Insert
        {74, 0x47 | kExtended}, // Home
        {75, 0x49 | kExtended}, // Page Up
        {76, 0x53 | kExtended}, // Delete
        {77, 0x4F | kExtended}, // End
        {78, 0x51 | kExtended}, // Page Down
        {79, 0x4D | kExtended}, // Right
        {80, 0x4B | kExtended}, // Left
        {81, 0x50 | kExtended}, // Down
        {82, 0x48 | kExtended}, // Up
        {83, 0x45 | kExtended}, // Num Lock
        {84, 0x35 | kExtended}, // keypad /
        {85, 0x37},             // keypad *
        {86, 0x4A},             // keypad -
        {87, 0x4E},             // keypad +
        {88, 0x1C | kExtended}, // keypad Enter
        {89, 0x4F},             // keypad 1 to 9, 0 and .
        {90, 0x50},
        {91, 0x51},
        {92, 0x4B},
        {93, 0x4C},
        {94, 0x4D},
        {95, 0x47},
        {96, 0x48},
        {97, 0x49},
        {98, 0x52},
        {99, 0x53},
        {100, 0x56},             // non-US backslash
        {101, 0x5D | kExtended}, // Application (menu)
        {102, 0x5E | kExtended}, // Power
        {103, 0x59},             // keypad =
        {104, 0x64},             // F13 to F23
        {105, 0x65},
        {106, 0x66},
        {107, 0x67},
        {108, 0x68},
        {109, 0x69},
        {110, 0x6A},
        {111, 0x6B},
        {112, 0x6C},
        {113, 0x6D},
        {114, 0x6E},
        {115, 0x76},             // F24
        {127, 0x20 | kExtended}, // Mute
        {128, 0x30 | kExtended}, // Volume Up
        {129, 0x2E | kExtended}, // Volume Down
        {133, 0x7E},             // keypad ,
        {135, 0x73},             // international 1 to 5
        {136, 0x70},
        {137, 0x7D},
        {138, 0x79},
        {139, 0x7B},
        {144, 0x72},             // language 1, 2
        {145, 0x71},
        {224, 0x1D},             // left Ctrl
        {225, 0x2A},             // left Shift
        {226, 0x38},             // left Alt
        {227, 0x5B | kExtended}, // left GUI
        {228, 0x1D | kExtended}, // right Ctrl
        {229, 0x36},             // right Shift
        {230, 0x38 | kExtended}, // right Alt
        {231, 0x5C | kExtended}, // right GUI
    };
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
    // F1 to F10
    for (int i = 0; i < 10; ++i)
        table[58 + i] = static_cast<uint16_t>(0x3B + i);
    return table;
}

constexpr std::array<uint16_t, 232> kUsageTable = buildUsageTable();

intptr_t packPoint(int x, int y)
{
    const uint32_t packed = (static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16);
    return static_cast<intptr_t>(packed);
}

// The MK_ flag of an SDL mouse button: left, middle, right, the two extra buttons, and three
// more for buttons 6 to 8; 0 for the rest.
uintptr_t buttonFlag(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_X1:
        return MK_XBUTTON1;
    case SDL_BUTTON_X2:
        return MK_XBUTTON2;
    case 6:
        return 0x80;
    case 7:
        return 0x100;
    case 8:
        return 0x200;
    default:
        return 0;
    }
}

uintptr_t modifierFlags()
{
    const SDL_Keymod mods = SDL_GetModState();
    uintptr_t flags = 0;
    if (mods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

}  // namespace

uint32_t ScanCodeForUsbUsage(uint32_t usage) { return usage < kUsageTable.size() ? kUsageTable[usage] : 0; }

bool SdlPlatformImpl::ownEvent(uint32_t windowId) const
{
    return mainWindow && (windowId == 0 || windowId == SDL_GetWindowID(mainWindow));
}

bool SdlPlatformImpl::TranslateEvent(const SDL_Event& event, WindowMessage& message)
{
    message = WindowMessage{mainWindow, WM_NULL, 0, 0};
    switch (event.type) {
    case SDL_QUIT:
        message.window = nullptr;
        message.message = WM_QUIT;
        return true;

    case SDL_WINDOWEVENT:
        if (!ownEvent(event.window.windowID))
            return false;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            message.message = WM_ACTIVATE;
            message.wParam = WA_ACTIVE;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            message.message = WM_ACTIVATE;
            message.wParam = WA_INACTIVE;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            message.message = WM_CLOSE;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            message.message = WM_MOVE;
            message.lParam = packPoint(event.window.data1, event.window.data2);
            return true;
        default:
            return false;
        }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!ownEvent(event.key.windowID))
            return false;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        const uint32_t scan = ScanCodeForUsbUsage(static_cast<uint32_t>(event.key.keysym.scancode));
        // repeat count 1, scan code, extended bit, Alt held, previous state, transition
        uint32_t param = 1u | ((scan & 0xFF) << 16);
        if (scan & kExtended)
            param |= 1u << 24;
        if (alt)
            param |= 1u << 29;
        if (!down || event.key.repeat)
            param |= 1u << 30;
        if (!down)
            param |= 1u << 31;
        if (down)
            message.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        else
            message.message = alt ? WM_SYSKEYUP : WM_KEYUP;
        message.lParam = static_cast<intptr_t>(param);
        return true;
    }

    case SDL_MOUSEMOTION:
        if (!ownEvent(event.motion.windowID))
            return false;
        message.message = WM_MOUSEMOVE;
        message.wParam = buttonsDown | modifierFlags();
        message.lParam = packPoint(event.motion.x, event.motion.y);
        return true;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!ownEvent(event.button.windowID))
            return false;
        const uintptr_t flag = buttonFlag(event.button.button);
        if (flag == 0)
            return false;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down)
            buttonsDown |= flag;
        else
            buttonsDown &= ~flag;
        uintptr_t xButton = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            message.message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message.message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message.message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        default:
            message.message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
            xButton = event.button.button == SDL_BUTTON_X1 ? 1 : (event.button.button == SDL_BUTTON_X2 ? 2 : 0);
            break;
        }
        message.wParam = buttonsDown | modifierFlags() | (xButton << 16);
        message.lParam = packPoint(event.button.x, event.button.y);
        return true;
    }

    case SDL_MOUSEWHEEL: {
        if (!ownEvent(event.wheel.windowID) || event.wheel.y == 0)
            return false;
        const int64_t steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -int64_t{event.wheel.y}
                                                                               : int64_t{event.wheel.y};
        const int64_t delta = std::clamp<int64_t>(steps * WHEEL_DELTA, -32768, 32767);
        message.message = WM_MOUSEWHEEL;
        message.wParam = ((static_cast<uintptr_t>(delta) & 0xFFFF) << 16) | buttonsDown | modifierFlags();
        // the wheel reports the cursor in screen pixels
        int windowX = 0;
        int windowY = 0;
        SDL_GetWindowPosition(mainWindow, &windowX, &windowY);
        message.lParam = packPoint(windowX + event.wheel.mouseX, windowY + event.wheel.mouseY);
        return true;
    }

    default:
        return false;
    }
}

bool SdlPlatformImpl::NextMessage(WindowMessage& message)
{
    EnsureStarted();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (TranslateEvent(event, message))
            return true;
    }
    return false;
}

void SdlPlatformImpl::PostQuit()
{
    EnsureStarted();
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The close request arrives as WM_CLOSE itself, so no system command needs turning into one.
intptr_t SdlPlatformImpl::DefaultWindowProc(const WindowMessage&) { return 0; }

void SdlPlatformImpl::SetCursorPosition(int x, int y)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WarpMouseGlobal(x, y);
}

void SdlPlatformImpl::CursorPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GetGlobalMouseState(&x, &y);
}

void SdlPlatformImpl::ShowCursor(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlPlatformImpl::CaptureMouse(WindowHandle window)
{
    // SDL captures for the window that has the mouse; it refuses when there is none.
    if (window && window == mainWindow)
        SDL_CaptureMouse(SDL_TRUE);
}

void SdlPlatformImpl::ReleaseMouse()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(SDL_FALSE);
}

void SdlPlatformImpl::ConfineCursor(const ScreenRect* rect)
{
    if (!mainWindow)
        return;
    // A confining rectangle, not a pointer grab: a message box over the window stays clickable.
    if (!rect) {
        SDL_SetWindowMouseRect(mainWindow, nullptr);
        return;
    }
    // SDL confines to a rectangle of the window's own pixels: the part of `rect` over them.
    int windowX = 0;
    int windowY = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(mainWindow, &windowX, &windowY);
    SDL_GetWindowSize(mainWindow, &width, &height);
    const SDL_Rect wanted = {rect->left - windowX, rect->top - windowY, rect->right - rect->left,
                             rect->bottom - rect->top};
    const SDL_Rect client = {0, 0, width, height};
    SDL_Rect area;
    if (SDL_IntersectRect(&wanted, &client, &area))
        SDL_SetWindowMouseRect(mainWindow, &area);
    else
        SDL_SetWindowMouseRect(mainWindow, nullptr);
}
