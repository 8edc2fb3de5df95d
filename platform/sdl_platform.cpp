#include "platform/sdl_platform.h"

#include <cstdio>

#include "platform/profile.h"

namespace {
constexpr const char* kSettingsPath = "./config.ini";
}

Platform& SdlPlatform()
{
    static SdlPlatformImpl platform;
    return platform;
}

SdlPlatformImpl::~SdlPlatformImpl()
{
    UnlockInstance();
    if (started)
        SDL_Quit();
}

void SdlPlatformImpl::EnsureStarted()
{
    if (started)
        return;
    // Closing the window only asks; the quit comes from the confirmation.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    started = true;
}

MessageBoxResult SdlPlatformImpl::ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                                 MessageBoxButtons buttons)
{
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"},
    };
    SDL_MessageBoxData data = {};
    data.flags = buttons == MessageBoxButtons::YesNo ? SDL_MESSAGEBOX_INFORMATION : 0;
    data.window = static_cast<SDL_Window*>(owner);
    data.title = caption;
    data.message = text;
    if (buttons == MessageBoxButtons::YesNo) {
        data.numbuttons = 2;
        data.buttons = yesNoButtons;
    } else {
        data.numbuttons = 1;
        data.buttons = okButtons;
    }
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        pressed = -1;
    }
    if (buttons == MessageBoxButtons::Ok)
        return MessageBoxResult::Ok;
    return pressed == 1 ? MessageBoxResult::Yes : MessageBoxResult::No;
}

int SdlPlatformImpl::ReadProfileInt(const char* section, const char* key, int defaultValue)
{
    return ReadProfileIntFrom(LoadProfileText(kSettingsPath), section, key, defaultValue);
}

std::string SdlPlatformImpl::ReadProfileString(const char* section, const char* key, const char* defaultValue)
{
    return ReadProfileStringFrom(LoadProfileText(kSettingsPath), section, key, defaultValue);
}

uint32_t SdlPlatformImpl::Milliseconds()
{
    EnsureStarted();
    return SDL_GetTicks();
}

void SdlPlatformImpl::WaitForInput(uint32_t timeoutMs)
{
    EnsureStarted();
    // No event out: what arrives stays queued for the pump.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
}
