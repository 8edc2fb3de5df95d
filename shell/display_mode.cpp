/*
 * Builds one display mode and formats its printable text once, at construction, so later readers
 * of description never format it again. The type decides which of the three text shapes is
 * written, and any type other than the two named ones gets the "none" shape.
 */
#include "shell/display_mode.h"

#include <cstdio>

DisplayMode::DisplayMode(int32_t modeIndex, int32_t modeType, int32_t modeWidth, int32_t modeHeight, int32_t modeBpp,
                         int32_t modeFreq)
    : type(modeType), width(modeWidth), height(modeHeight), bpp(modeBpp), freq(modeFreq), index(modeIndex),
      description{}
{
    // Cut to the buffer: four ten-digit numbers would not fit.
    if (type == Fullscreen)
        std::snprintf(description, sizeof description, "Fullscreen %dx%d %d bpp %d Hz", width, height, bpp, freq);
    else if (type == Windowed)
        std::snprintf(description, sizeof description, "Windowed %dx%d", width, height);
    else
        std::snprintf(description, sizeof description, "none %dx%d", width, height);
}
