#include "viewer/viewer.h"

#include <memory>

#include "shell/entry_point.h"
#include "shell/input.h"
#include "shell/timer.h"

void ViewerInit()
{
    g_timer = std::make_unique<vxTimer>();
    g_input.Start();
}

void ViewerFrame()
{
    g_input.Poll();
    for (int event = g_input.PopEvent(); event != 0; event = g_input.PopEvent()) {
        if (event == 27)
            RequestQuit();
    }
}

void ViewerShutdown() { g_input.Stop(); }
