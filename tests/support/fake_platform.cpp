#include "tests/support/fake_platform.h"

#include <utility>

#include "platform/profile.h"

FakePlatform::FakePlatform() : previous(nullptr) { SetPlatform(this); }

FakePlatform::~FakePlatform() { SetPlatform(previous); }

void FakePlatform::Queue(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    script.push_back(Step{WindowMessage{message == WM_QUIT ? nullptr : window, message, wParam, lParam}, {}});
}

void FakePlatform::QueueAction(std::function<void()> action) { script.push_back(Step{{}, std::move(action)}); }

bool FakePlatform::LockInstance(const char*)
{
    calls.push_back("LockInstance");
    if (instanceTaken)
        return false;
    instanceLocked = true;
    return true;
}

void FakePlatform::UnlockInstance()
{
    calls.push_back("UnlockInstance");
    instanceLocked = false;
}

MessageBoxResult FakePlatform::ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                                              MessageBoxButtons buttons)
{
    calls.push_back(std::string("MessageBox ") + caption);
    messageBoxes.push_back(MessageBoxCall{owner, text, caption, buttons});
    if (buttons == MessageBoxButtons::Ok)
        return MessageBoxResult::Ok;
    if (messageBoxAnswers.empty())
        return MessageBoxResult::Yes;
    const MessageBoxResult answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
}

int FakePlatform::ReadProfileInt(const char* section, const char* key, int defaultValue)
{
    return ReadProfileIntFrom(settings, section, key, defaultValue);
}

std::string FakePlatform::ReadProfileString(const char* section, const char* key, const char* defaultValue)
{
    return ReadProfileStringFrom(settings, section, key, defaultValue);
}

uint32_t FakePlatform::Milliseconds()
{
    const uint32_t now = clock;
    clock += clockStep;
    return now;
}

void FakePlatform::WaitForInput(uint32_t timeoutMs) { calls.push_back("WaitForInput " + std::to_string(timeoutMs)); }

bool FakePlatform::NextMessage(WindowMessage& message)
{
    while (!script.empty()) {
        Step step = std::move(script.front());
        script.pop_front();
        if (step.action) {
            // An action ends this pump: what it queues arrives at the next frame.
            step.action();
            ++pumpsEnded;
            return false;
        }
        message = step.message;
        return true;
    }
    ++pumpsEnded;
    return false;
}

void FakePlatform::PostQuit() { Queue(WM_QUIT); }

intptr_t FakePlatform::DefaultWindowProc(const WindowMessage& message)
{
    calls.push_back("DefaultWindowProc " + std::to_string(message.message));
    return 0;
}
