#pragma once
// One selectable display mode of the window: windowed or fullscreen, with a printable text.

#include <cstdint>

class DisplayMode {
public:
    enum Type : int32_t { Windowed = 0, Fullscreen = 1 };

    // The text: "Fullscreen %dx%d %d bpp %d Hz", "Windowed %dx%d", or "none %dx%d" for another type.
    DisplayMode(int32_t modeIndex, int32_t modeType, int32_t modeWidth, int32_t modeHeight, int32_t modeBpp,
                int32_t modeFreq);

    int32_t type;
    int32_t width;
    int32_t height;
    int32_t bpp;   // 0 for the windowed modes
    int32_t freq;  // Hz; 0 for the windowed modes
    int32_t index;
    char description[52];
};
