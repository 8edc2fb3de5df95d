#pragma once
// One frame's drawing: the current map in the scene projection, then the overlay (crosshair,
// heading line, frame counter, banner line, the map's info overlay), then the swap.

#include <string>

void RenderFrame();

// The fixed banner line of the overlay: 42 characters.
extern const char* const g_bannerText;

// "FPS %4d": the number right-aligned in at least four characters.
std::string FrameCounterText(int framesPerSecond);

// Where the overlay's own items go on a screen of width x height pixels (origin top left, y
// down), for the camera's forward x and y and the fonts' pixel sizes.
struct OverlayLayout {
    struct Segment {
        float x0, y0, x1, y1;
    };
    Segment crosshairHorizontal;
    Segment crosshairVertical;
    Segment heading;
    float counterX, counterY;
    float bannerX, bannerY;
};
OverlayLayout LayoutOverlay(int width, int height, float forwardX, float forwardY, int largePixels, int smallPixels);
