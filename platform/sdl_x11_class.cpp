// The X11 class of the main window (WM_CLASS), set on the window itself before it is shown.
// Kept apart: the X11 headers define macros (None, Bool, Status) that clash with other code.

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include "platform/sdl_platform.h"

void SetX11WindowClass(SDL_Window* window, const char* className)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    std::string name = className;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
    XFlush(info.info.x11.display);
}
