#pragma once
// The narrow layer that stands in for the operating system's services: single-instance
// lock, message boxes, settings file, clock, message queue, window, display and cursor.
// The program runs on the SDL implementation; unit tests install a scripted fake.

#include <cstdint>
#include <string>

#include "platform/window_messages.h"

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxResult { Ok, Yes, No };

class Platform {
public:
    virtual ~Platform() = default;

    // Single instance: an exclusive lock named after `name`, released with the process.
    // False when another running process holds it.
    virtual bool LockInstance(const char* name) = 0;
    virtual void UnlockInstance() = 0;

    // A modal box; `owner` may be nullptr. Yes/No boxes default to Yes.
    virtual MessageBoxResult ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                            MessageBoxButtons buttons) = 0;

    // Settings of "./config.ini" (see profile.h for the rules); nothing is ever written.
    virtual int ReadProfileInt(const char* section, const char* key, int defaultValue) = 0;
    virtual std::string ReadProfileString(const char* section, const char* key, const char* defaultValue) = 0;

    // 32-bit milliseconds that wrap.
    virtual uint32_t Milliseconds() = 0;

    // Returns when input is queued or the time-out passes; the input stays queued.
    virtual void WaitForInput(uint32_t timeoutMs) = 0;
    // Takes the next queued window message; false when the queue is empty.
    // WM_QUIT stands for the request to end the program.
    virtual bool NextMessage(WindowMessage& message) = 0;
    // Queues WM_QUIT.
    virtual void PostQuit() = 0;
    // What the system does with a message the window procedure does not handle.
    virtual intptr_t DefaultWindowProc(const WindowMessage& message) = 0;
};

// The platform the process runs on; set once by main() or by a test.
Platform& ThePlatform();
void SetPlatform(Platform* platform);

// The SDL implementation.
Platform& SdlPlatform();

// The window procedure the pump dispatches to (defined by the shell).
intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
