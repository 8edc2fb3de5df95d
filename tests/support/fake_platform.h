#pragma once
// A scripted stand-in for the platform layer: settings from a text, a clock the test steps,
// a queue of window messages with actions to run when the pump reaches them, and a record
// of every message box and call.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

class FakePlatform : public Platform {
public:
    struct MessageBoxCall {
        WindowHandle owner;
        std::string text;
        std::string caption;
        MessageBoxButtons buttons;
    };
    // One step of the script: a message to hand out, or an action to run when the pump asks.
    struct Step {
        WindowMessage message;
        std::function<void()> action;  // runs instead of delivering a message when set
    };

    FakePlatform();
    ~FakePlatform() override;

    // Settings file contents.
    std::string settings;
    // Another copy holds the single-instance lock.
    bool instanceTaken = false;
    bool instanceLocked = false;
    std::vector<std::string> calls;  // "LockInstance", "UnlockInstance", "WaitForInput 20", ...

    std::vector<MessageBoxCall> messageBoxes;
    std::deque<MessageBoxResult> messageBoxAnswers;  // Yes when empty

    uint32_t clock = 0;
    uint32_t clockStep = 0;  // added after every read

    // Scripted messages; NextMessage hands them out in order.
    std::deque<Step> script;
    int pumpsEnded = 0;  // times NextMessage reported an empty queue
    void Queue(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    void QueueAction(std::function<void()> action);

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

    WindowHandle window = reinterpret_cast<WindowHandle>(0x1000);

private:
    Platform* previous;
};
