/*
 * Installs the SDL platform, then hands control to WinMain with empty arguments.
 */
#include "platform/platform.h"
#include "shell/entry_point.h"

int main()
{
    SetPlatform(&SdlPlatform());
    return WinMain(nullptr, nullptr, nullptr, 0);
}
