// The shell's global objects are destroyed at exit, after main() has returned and the platform
// may be gone: a captured mouse or a window left created must not make them reach for it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/platform.h"
#include "shell/gl_window.h"
#include "shell/input.h"
#include "tests/support/fake_platform.h"

namespace {

TEST(ShellTeardownTest, CapturedInputAndCreatedWindowOutliveThePlatform)
{
    auto input = std::make_unique<vxInput>();
    auto window = std::make_unique<GLWindow>();
    {
        FakePlatform platform;
        ASSERT_TRUE(window->Create(nullptr));
        input->Start();
        platform.calls.clear();
    }
    ASSERT_EQ(InstalledPlatform(), nullptr);
    // Without the guard each of these aborts with "no platform installed".
    input.reset();
    window.reset();
}

TEST(ShellTeardownTest, WithAPlatformTheDestructorsStillReleaseWhatTheyHold)
{
    FakePlatform platform;
    auto input = std::make_unique<vxInput>();
    auto window = std::make_unique<GLWindow>();
    ASSERT_TRUE(window->Create(nullptr));
    input->Start();
    platform.calls.clear();
    input.reset();
    window.reset();
    const auto called = [&platform](const char* name) {
        for (const std::string& call : platform.calls)
            if (call.rfind(name, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(called("ReleaseMouse"));
    EXPECT_TRUE(called("DestroyWindow"));
}

}  // namespace
