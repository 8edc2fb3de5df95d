/*
 * Builds the frame gate from the profile's maxfps setting and the platform millisecond clock; Tick
 * compares the seconds elapsed since construction with the last admitted frame and counts admitted
 * frames per one-second window.
 */
#include "shell/timer.h"

#include "platform/platform.h"

uint32_t FrameLimitFor(uint32_t maxFps)
{
    if (maxFps == 0)
        return 0;
    // Settings from 1 to 30 become 30, and 0 leaves frames unlimited.
    return maxFps <= 30 ? 30 : maxFps;
}

vxTimer::vxTimer()
{
    const int maxFps = ThePlatform().ReadProfileInt("Game", "maxfps", 72);
    frameLimit = FrameLimitFor(static_cast<uint32_t>(maxFps));
    start = ThePlatform().Milliseconds();
}

double vxTimer::Elapsed() const
{
    const uint32_t elapsedMs = ThePlatform().Milliseconds() - start;  // modulo 2^32
    return static_cast<double>(elapsedMs) / 1000.0;
}

bool vxTimer::Tick()
{
    const double now = Elapsed();
    const double d = now - lastFrame;
    // Example: at limit 72 a frame is refused until 1/72 ≈ 0.0139 s have passed since the last
    // admitted one.
    if (frameLimit != 0 && 1.0 / frameLimit > d)
        return false;
    lastFrame = now;
    frameTime = d;
    if (now - secondStart >= 1.0) {
        framesPerSecond = framesCounted;
        secondStart = now;
        framesCounted = 0;
    }
    ++framesCounted;
    return true;
}
