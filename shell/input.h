#pragma once
// Key-down states, the ring of key events and the mouse motion gathered per frame; the mouse
// capture while the viewer runs; the translation of keyboard scan codes into key codes.

#include <cstdint>

#include "shell/key_codes.h"

class vxInput {
public:
    vxInput() = default;
    ~vxInput();
    vxInput(const vxInput&) = delete;
    vxInput& operator=(const vxInput&) = delete;

    // Sets the key-down state and queues the event (the code, or the code | KEY_RELEASED).
    // Nothing while inactive.
    void KeyEvent(int code, bool down);
    // Drops the event, with a log line, when 255 already wait.
    void PushEvent(int event);
    // The oldest event, or 0 when none waits.
    int PopEvent();
    // Key events for the buttons whose bits changed since the last mask, in ascending order.
    void MouseButtons(int mask);
    // The motion gathered since the last call; both counts start again from 0.
    void GetMouseDelta(int& x, int& y);
    // Adds the cursor's offset from the window's centre to the motion and puts it back there.
    void Update();
    // Pumps the window messages, then Update.
    void Poll();
    void Capture(bool on);
    void Start();
    void Stop();
    // Follows the window's activation; deactivation forgets held keys, events and motion.
    void SetActive(bool isActive);

    static constexpr int kKeyCount = 248;
    static constexpr int kRingSize = 256;

    int32_t buttonCount = 8;
    int32_t previousButtons = 0;
    uint8_t keys[kKeyCount] = {};
    int32_t motionX = 0;
    int32_t motionY = 0;
    bool active = true;
    int32_t events[kRingSize] = {};
    int32_t readIndex = 0;
    int32_t writeIndex = 0;

private:
    // The capture is held: releasing touches the cursor only then.
    bool captured = false;
};

// The key code of a key message's lParam (scan code in bits 16-23; the extended bit is not
// consulted): 0 for scan codes above 127 and unmapped ones; keypad -, 5 and + give '-', '5', '+'.
int TranslateKey(intptr_t lParam);

extern vxInput g_input;
