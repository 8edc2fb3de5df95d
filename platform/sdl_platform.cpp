#include "platform/sdl_platform.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/profile.h"
#include "platform/windows1251.h"

namespace {
constexpr const char* kSettingsPath = "./config.ini";

// SDL's X11 box takes its fonts from the locale the environment names, and a locale that is
// not UTF-8 has no glyphs for most of our texts: while a box is up, such an environment
// names C.UTF-8 instead.
class Utf8BoxLocale {
public:
    Utf8BoxLocale()
    {
        if (environmentIsUtf8())
            return;
        if (const char* all = std::getenv("LC_ALL"))
            previous = all;
        changed = setenv("LC_ALL", "C.UTF-8", 1) == 0;
    }
    ~Utf8BoxLocale()
    {
        if (!changed)
            return;
        if (previous)
            setenv("LC_ALL", previous->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    Utf8BoxLocale(const Utf8BoxLocale&) = delete;
    Utf8BoxLocale& operator=(const Utf8BoxLocale&) = delete;

private:
    static bool environmentIsUtf8()
    {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        const std::string saved = current ? current : "C";
        const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::setlocale(LC_CTYPE, saved.c_str());
        return utf8;
    }
    std::optional<std::string> previous;
    bool changed = false;
};

}  // namespace

Platform& SdlPlatform()
{
    static SdlPlatformImpl platform;
    return platform;
}

SdlPlatformImpl::~SdlPlatformImpl()
{
    // Global objects destroyed after this one must not reach for it.
    if (InstalledPlatform() == this)
        SetPlatform(nullptr);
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
    // A click that activates a window is also delivered, as the system does. Without this SDL
    // drops a click read within 10 ms of the window's focus event, which on a busy machine
    // (focus and click read in one batch) loses the first click on a dialog.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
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
    const std::string shownText = Utf8FromWindows1251(text);
    const std::string shownCaption = Utf8FromWindows1251(caption);
    SDL_MessageBoxData data = {};
    data.flags = buttons == MessageBoxButtons::YesNo ? SDL_MESSAGEBOX_INFORMATION : 0;
    data.window = static_cast<SDL_Window*>(owner);
    data.title = shownCaption.c_str();
    data.message = shownText.c_str();
    if (buttons == MessageBoxButtons::YesNo) {
        data.numbuttons = 2;
        data.buttons = yesNoButtons;
    } else {
        data.numbuttons = 1;
        data.buttons = okButtons;
    }
    int pressed = -1;
    const Utf8BoxLocale locale;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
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
