/*
 * Runs the program once. It takes the single-instance lock, opens the log, creates the window,
 * starts the viewer and then loops until g_quit is set. Any exception thrown during startup or
 * inside the loop is shown in a message box and logged. Shutdown then runs in the same order
 * whether the run succeeded or failed: the viewer hook, the window, the log, and finally the
 * instance lock.
 */
#include "shell/entry_point.h"

#include <exception>

#include "platform/platform.h"
#include "shell/error.h"
#include "shell/gl_window.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/timer.h"
#include "viewer/viewer.h"

bool g_quit = false;
InstanceHandle g_hInstance = nullptr;
const char* g_instanceName = "Vostrel";
bool g_instanceLock = false;
bool g_wakeEvent = false;
ViewerHooks g_viewerHooks = {ViewerInit, ViewerFrame, ViewerShutdown};

namespace {

// "Запуск игрового цикла.................." in Windows-1251
constexpr char kLoopStarts[] =
    "\xC7\xE0\xEF\xF3\xF1\xEA \xE8\xE3\xF0\xEE\xE2\xEE\xE3\xEE \xF6\xE8\xEA\xEB\xE0"
    "..................";

// While the window is inactive, each pass waits up to 20 ms in the platform's input wait, so a
// minimised viewer does not spin. A frame runs only on a pass where the timer reports a tick.
void RunMainLoop()
{
    while (!g_quit) {
        if (!g_window.active)
            WaitForInput(20);
        if (g_timer->Tick())
            g_viewerHooks.frame();
    }
}

void ShowGameError(const char* text)
{
    ThePlatform().ShowMessageBox(nullptr, text, "Game Error", MessageBoxButtons::Ok);
}

}  // namespace

void AcquireSingleInstance()
{
    g_instanceLock = ThePlatform().LockInstance(g_instanceName);
    if (!g_instanceLock)
        throw error("Vostrel is already running on this system");
    // The wait needs no object of its own here: the platform waits on its input queue.
    g_wakeEvent = true;
}

void ReleaseInstanceHandles()
{
    g_wakeEvent = false;
    if (g_instanceLock)
        ThePlatform().UnlockInstance();
    g_instanceLock = false;
}

void WaitForInput(uint32_t timeoutMs) { ThePlatform().WaitForInput(timeoutMs); }

void PumpMessages()
{
    Platform& platform = ThePlatform();
    WindowMessage message;
    while (platform.NextMessage(message)) {
        // Setting g_quit does not stop this loop. Messages queued after the quit message are still
        // drained and still reach WindowProc.
        if (message.message == WM_QUIT) {
            g_quit = true;
            continue;  // the quit message belongs to no window
        }
        WindowProc(message.window, message.message, message.wParam, message.lParam);
    }
}

void OnActivate(bool active)
{
    g_window.SetActive(active);
    g_input.SetActive(active);
}

void RequestQuit() { g_quit = true; }

int WinMain(InstanceHandle instance, InstanceHandle, const char*, int)
{
    g_hInstance = instance;
    try {
        AcquireSingleInstance();
        g_log.Open("console.log");
        // A nonzero debug value lowers the threshold to 0, so level-0 lines are written as well.
        if (ThePlatform().ReadProfileInt("Game", "debug", 0) != 0)
            g_log.threshold = 0;
        g_window.Create(instance);
        g_viewerHooks.init();
        g_log.Write(1, kLoopStarts);
        RunMainLoop();
    } catch (const std::exception& failure) {
        ShowGameError(failure.what());
        g_log << "Error: " << failure.what() << LogEnd;
    } catch (...) {
        ShowGameError("Unknown error");
        g_log.Write(1, "Error: Unknown error");
    }

    // This also runs when startup threw partway through, so the viewer's shutdown hook is called
    // even when init never ran. Release and ReleaseInstanceHandles check what exists before
    // freeing it.
    g_viewerHooks.shutdown();
    g_window.Release();
    g_log.Close();
    ReleaseInstanceHandles();
    return 0;
}
