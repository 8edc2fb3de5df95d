#pragma once
// The SDL implementation of the platform layer. Private to platform/: it includes SDL.

#include <SDL.h>

#include "platform/platform.h"

class SdlPlatformImpl final : public Platform {
public:
    ~SdlPlatformImpl() override;

    bool LockInstance(const char* name) override;
    void UnlockInstance() override;

    MessageBoxResult ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                    MessageBoxButtons buttons) override;

    int ReadProfileInt(const char* section, const char* key, int defaultValue) override;
    std::string ReadProfileString(const char* section, const char* key, const char* defaultValue) override;

    uint32_t Milliseconds() override;

    void WaitForInput(uint32_t timeoutMs) override;
    bool NextMessage(WindowMessage& message) override;
    void PostQuit() override;
    intptr_t DefaultWindowProc(const WindowMessage& message) override;

private:
    // SDL's video and event subsystems, started on first use.
    void EnsureStarted();

    bool started = false;
    int lockFd = -1;
};
