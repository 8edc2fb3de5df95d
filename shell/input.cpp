/*
 * Gathers keyboard and mouse input between frames into g_input. Window messages reach KeyEvent and
 * MouseButtons, which update the key states and push events into a fixed ring. Update turns the
 * cursor's drift from the window centre into accumulated motion and warps the cursor back.
 * SetActive ties the capture to window activation and clears the stored state when focus is lost,
 * so no key stays held across a switch.
 */
#include "shell/input.h"

#include "platform/platform.h"
#include "shell/entry_point.h"
#include "shell/gl_window.h"
#include "shell/log.h"

namespace {

// "Error: Переполнение очереди сообщений" in Windows-1251
constexpr char kRingFull[] = "Error: \xCF\xE5\xF0\xE5\xEF\xEE\xEB\xED\xE5\xED\xE8\xE5 \xEE\xF7\xE5\xF0\xE5\xE4\xE8 "
                             "\xF1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE9";

// PC set-1 scan codes 0 to 127; 0 where no key code is assigned.
constexpr int kScanCodes[128] = {
    0,       ESCAPE,   '1',     '2',        '3',     '4',       '5',        '6',          // 0
    '7',     '8',      '9',     '0',        '-',     '=',       BACKSPACE,  TAB,          // 8
    'q',     'w',      'e',     'r',        't',     'y',       'u',        'i',          // 16
    'o',     'p',      '[',     ']',        ENTER,   CTRL,      'a',        's',          // 24
    'd',     'f',      'g',     'h',        'j',     'k',       'l',        ';',          // 32
    '\'',    '`',      SHIFT,   '\\',       'z',     'x',       'c',        'v',          // 40
    'b',     'n',      'm',     ',',        '.',     '/',       SHIFT,      KP_STAR,      // 48
    ALT,     SPACE,    CAPSLOCK, F1,        F2,      F3,        F4,         F5,           // 56
    F6,      F7,       F8,      F9,         F10,     PAUSE,     SCRLCK,     HOME,         // 64
    UPARROW, PGUP,     KP_MINUS, LEFTARROW, KP_5,    RIGHTARROW, KP_PLUS,   END,          // 72
    DOWNARROW, PGDN,   INS,     DEL,        0,       0,         0,          F11,          // 80
    F12,     0,        0,       0,          0,       0,         0,          0,            // 88
    0,       0,        0,       0,          0,       0,         0,          0,            // 96
    0,       0,        0,       0,          0,       0,         0,          0,            // 104
    0,       0,        0,       0,          0,       0,         0,          0,            // 112
    0,       0,        0,       0,          0,       0,         0,          0,            // 120
};

// Wraps 255 back to 0. The ring keeps one slot empty, so readIndex == writeIndex can only mean
// empty, which leaves 255 usable slots.
int nextSlot(int index) { return index + 1 == vxInput::kRingSize ? 0 : index + 1; }

}  // namespace

int TranslateKey(intptr_t lParam)
{
    // The scan code sits in bits 16-23. For example, 0x001E0001 gives scan code 30, which maps to
    // 'a'.
    const unsigned scanCode = (static_cast<uint64_t>(lParam) >> 16) & 0xFF;
    if (scanCode > 127)
        return 0;
    const int code = kScanCodes[scanCode];
    switch (code) {
    case KP_MINUS:
        return '-';
    case KP_5:
        return '5';
    case KP_PLUS:
        return '+';
    default:
        return code;
    }
}

vxInput::~vxInput()
{
    // At exit the platform may be gone already; the system frees the cursor with the process.
    if (InstalledPlatform())
        Stop();
}

void vxInput::KeyEvent(int code, bool down)
{
    if (!active)
        return;
    // Every code the system makes is below 248; a stray one still queues its event.
    if (code >= 0 && code < kKeyCount)
        keys[code] = down ? 1 : 0;
    // A release sets the top bit, so it reads as a negative int while its low bits still carry the
    // key code.
    PushEvent(down ? code : static_cast<int>(static_cast<uint32_t>(code) | 0x80000000u));
}

void vxInput::PushEvent(int event)
{
    const int next = nextSlot(writeIndex);
    // When the ring is full, the new event is the one lost; the oldest is kept.
    if (next == readIndex) {
        g_log.Write(1, kRingFull);
        return;
    }
    events[writeIndex] = event;
    writeIndex = next;
}

int vxInput::PopEvent()
{
    if (readIndex == writeIndex)
        return 0;
    const int event = events[readIndex];
    readIndex = nextSlot(readIndex);
    return event;
}

void vxInput::MouseButtons(int mask)
{
    if (!active)
        return;
    // At most 32 bits are checked, because 1 << 32 would overflow an int. Only changed bits send
    // events: going from mask 0b01 to 0b10 sends MOUSE1 up, then MOUSE2 down.
    for (int i = 0; i < buttonCount && i < 32; ++i) {
        const int bit = 1 << i;
        if ((mask & bit) && !(previousButtons & bit))
            KeyEvent(MOUSE1 + i, true);
        else if (!(mask & bit) && (previousButtons & bit))
            KeyEvent(MOUSE1 + i, false);
    }
    previousButtons = mask;
}

void vxInput::GetMouseDelta(int& x, int& y)
{
    x = motionX;
    y = motionY;
    motionX = 0;
    motionY = 0;
}

void vxInput::Update()
{
    if (!active)
        return;
    Platform& platform = ThePlatform();
    int x = 0;
    int y = 0;
    platform.CursorPosition(x, y);
    // Motion keeps adding up across Updates until GetMouseDelta takes it. Warping the cursor back
    // to the centre each time keeps it away from the window's edge.
    motionX += x - g_window.centerX;
    motionY += y - g_window.centerY;
    platform.SetCursorPosition(g_window.centerX, g_window.centerY);
}

void vxInput::Poll()
{
    PumpMessages();
    // Messages are pumped first, so a deactivation arriving in this pump stops the cursor warp
    // straight away.
    Update();
}

void vxInput::Capture(bool on)
{
    // This is cleared in both directions, so after any capture change MouseButtons treats every
    // button as up and reports buttons held now as new presses.
    previousButtons = 0;
    if (on) {
        Platform& platform = ThePlatform();
        platform.SetCursorPosition(g_window.centerX, g_window.centerY);
        platform.ShowCursor(false);
        platform.CaptureMouse(g_window.window);
        platform.ConfineCursor(&g_window.clipRect);
        captured = true;
    } else if (captured) {
        Platform& platform = ThePlatform();
        platform.ShowCursor(true);
        platform.ReleaseMouse();
        platform.ConfineCursor(nullptr);
        captured = false;
    }
}

void vxInput::Start() { Capture(true); }

void vxInput::Stop() { Capture(false); }

void vxInput::SetActive(bool isActive)
{
    // A repeated notification changes nothing, so the ring and the motion survive it.
    if (isActive == active)
        return;
    active = isActive;
    Capture(isActive);
    if (!isActive) {
        for (uint8_t& key : keys)
            key = 0;
        readIndex = 0;
        writeIndex = 0;
        motionX = 0;
        motionY = 0;
    }
}
