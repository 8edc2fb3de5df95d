#pragma once
// The frame gate: limits the frame rate to "maxfps" and measures frame time and frames per second.

#include <cstdint>
#include <memory>

class vxTimer {
public:
    vxTimer();

    // True when a frame may run now.
    bool Tick();
    // Seconds since the timer was built, across a wrap of the millisecond clock.
    double Elapsed() const;

    uint32_t start = 0;
    double frameTime = 0.0;
    double secondStart = 0.0;
    double lastFrame = 0.0;
    int32_t framesPerSecond = 0;
    int32_t framesCounted = 0;
    uint32_t frameLimit = 0;
};

// The frame limit for a "maxfps" setting.
uint32_t FrameLimitFor(uint32_t maxFps);

extern std::unique_ptr<vxTimer> g_timer;
