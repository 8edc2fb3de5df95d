#pragma once
// The program's run: single-instance guard, log, window, viewer, main loop, shutdown.

#include <cstdint>

#include "platform/window_messages.h"

extern bool g_quit;
extern InstanceHandle g_hInstance;
extern const char* g_instanceName;
extern bool g_instanceLock;  // this copy holds the single-instance lock
extern bool g_wakeEvent;     // the inactive wait is ready

// The viewer's three hooks that the run calls; tests of the run alone put in their own.
struct ViewerHooks {
    void (*init)();
    void (*frame)();
    void (*shutdown)();
};
extern ViewerHooks g_viewerHooks;

int WinMain(InstanceHandle instance, InstanceHandle previous, const char* commandLine, int showCommand);

void AcquireSingleInstance();
void ReleaseInstanceHandles();
void WaitForInput(uint32_t timeoutMs);
void PumpMessages();
void OnActivate(bool active);
void RequestQuit();
