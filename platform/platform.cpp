/*
 * Holds the installed Platform in one file-scope pointer; ThePlatform aborts with a message when
 * none is set.
 */
#include "platform/platform.h"

#include <cstdlib>
#include <cstdio>

namespace {
Platform* g_platform = nullptr;
}

Platform& ThePlatform()
{
    if (!g_platform) {
        std::fputs("no platform installed\n", stderr);
        std::abort();
    }
    return *g_platform;
}

void SetPlatform(Platform* platform) { g_platform = platform; }

Platform* InstalledPlatform() { return g_platform; }
