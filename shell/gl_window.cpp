#include "shell/gl_window.h"

#include <cmath>

bool GLWindow::Create(InstanceHandle instanceHandle)
{
    instance = instanceHandle;
    active = true;
    created = true;
    return true;
}

void GLWindow::Release() { created = false; }

void GLWindow::SetActive(bool isActive) { active = isActive; }

float GLWindow::VerticalFov(float horizontalFov) const
{
    constexpr double pi = 3.141592653589793;
    float h = horizontalFov;
    if (h < 5.0f)
        h = 5.0f;
    if (h > 130.0f)
        h = 130.0f;
    const double ratio = static_cast<double>(static_cast<float>(viewportHeight)) / static_cast<float>(viewportWidth);
    return static_cast<float>(std::atan(std::tan(h * pi / 360.0) * ratio) * 360.0 / pi);
}
