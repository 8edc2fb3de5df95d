#include "platform/platform.h"
#include "shell/entry_point.h"

intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        OnActivate((wParam & 0xFFFF) != 0);
        return 0;
    case WM_DESTROY:
        ThePlatform().PostQuit();
        return 0;
    case WM_CLOSE:
        if (ThePlatform().ShowMessageBox(window, "Are you sure you want to quit?", "Confirm Exit",
                                         MessageBoxButtons::YesNo) == MessageBoxResult::Yes)
            RequestQuit();
        return 0;
    default:
        return ThePlatform().DefaultWindowProc(WindowMessage{window, message, wParam, lParam});
    }
}
