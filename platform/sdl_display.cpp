// Display modes and monitors on SDL: the modes of display 0, and fullscreen through the main
// window's display mode (the desktop's mode comes back when the window leaves fullscreen).

#include "platform/sdl_platform.h"

namespace {

DisplaySettings settingsOf(const SDL_DisplayMode& mode)
{
    return DisplaySettings{mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format) * 8), mode.refresh_rate};
}

// The listed mode equal to `wanted`; a wanted frequency of 0 takes any rate.
bool findListedMode(const DisplaySettings& wanted, SDL_DisplayMode& found)
{
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            return false;
        const DisplaySettings listed = settingsOf(mode);
        if (listed.width == wanted.width && listed.height == wanted.height &&
            listed.bitsPerPixel == wanted.bitsPerPixel && (wanted.frequency == 0 || listed.frequency == wanted.frequency)) {
            found = mode;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<DisplaySettings> SdlPlatformImpl::DisplayModes()
{
    EnsureStarted();
    std::vector<DisplaySettings> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            break;
        modes.push_back(settingsOf(mode));
    }
    return modes;
}

bool SdlPlatformImpl::TestDisplayMode(const DisplaySettings& mode)
{
    EnsureStarted();
    SDL_DisplayMode found;
    return findListedMode(mode, found);
}

bool SdlPlatformImpl::ChangeDisplayMode(const DisplaySettings* mode)
{
    EnsureStarted();
    if (!mode) {
        if (mainWindow)
            return SDL_SetWindowFullscreen(mainWindow, 0) == 0;
        fullscreenModeSet = false;
        return true;
    }
    SDL_DisplayMode found;
    if (!findListedMode(*mode, found))
        return false;
    fullscreenMode = found;
    fullscreenModeSet = true;
    if (!mainWindow)
        return true;  // the window takes it when it is made
    return SDL_SetWindowDisplayMode(mainWindow, &fullscreenMode) == 0 &&
           SDL_SetWindowFullscreen(mainWindow, SDL_WINDOW_FULLSCREEN) == 0;
}

bool SdlPlatformImpl::MonitorBounds(WindowHandle window, ScreenRect& bounds)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    int display = window ? SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window)) : -1;
    if (display < 0)
        display = 0;
    SDL_Rect area;
    if (SDL_GetDisplayBounds(display, &area) != 0)
        return false;
    bounds = ScreenRect{area.x, area.y, area.x + area.w, area.y + area.h};
    return true;
}
