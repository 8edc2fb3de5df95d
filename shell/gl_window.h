#pragma once
// The one OpenGL window: display modes, creation, activation, projections, swap, release.

#include "platform/window_messages.h"

class GLWindow {
public:
    // Throws `error` on every failure.
    bool Create(InstanceHandle instance);
    void Release();
    void SetActive(bool active);
    // The vertical field of view in degrees for a horizontal one, from the viewport's shape.
    float VerticalFov(float horizontalFov) const;

    InstanceHandle instance = nullptr;
    WindowHandle window = nullptr;
    bool active = false;
    bool created = false;
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    float aspect = 0.0f;
};

extern GLWindow g_window;
