#pragma once
// Key-down states, the ring of key events and the mouse motion gathered per frame.

#include <cstdint>

class vxInput {
public:
    void Poll();
    void SetActive(bool isActive);
    void Start();
    void Stop();
    int PopEvent();

    bool active = true;
};

extern vxInput g_input;
