// Real X input through the SDL platform: xdotool presses keys and buttons in the real window,
// and the pump turns them into the input state's events. It needs the focus, so it runs on a
// display of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/gl_window.h"
#include "shell/input.h"
#include "shell/key_codes.h"
#include "shell/log.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs xdotool on the viewer's window (found by its title) with `actions`.
int xdotoolOnWindow(const std::string& actions)
{
    const std::string command =
        "id=$(xwininfo -root -tree | awk '/\"Might&Magic6-8 map viewer by Kelmo\"/ {print $1; exit}'); "
        "[ -n \"$id\" ] && xdotool windowfocus --sync $id " + actions;
    return std::system(command.c_str());
}

// Pumps for up to two seconds and gathers the events that arrive.
std::vector<int> pumpEvents(size_t wanted)
{
    std::vector<int> events;
    for (int i = 0; i < 200 && events.size() < wanted; ++i) {
        g_input.Poll();
        for (int e = g_input.PopEvent(); e != 0; e = g_input.PopEvent())
            events.push_back(e);
        ThePlatform().WaitForInput(10);
    }
    return events;
}

// The shell on the SDL platform, torn down in the program's own order (input, window, log,
// platform) also when an assertion ends the test early.
class SdlShell {
public:
    SdlShell()
    {
        SetPlatform(&SdlPlatform());
        g_log.Open("console.log");
    }
    ~SdlShell()
    {
        g_input.Stop();
        g_window.Release();
        g_log.Close();
        SetPlatform(nullptr);
    }
    SdlShell(const SdlShell&) = delete;
    SdlShell& operator=(const SdlShell&) = delete;
};

TEST(XInputTest, RealKeyAndButtonPressesBecomeKeyEvents)
{
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    const SdlShell shell;
    ASSERT_TRUE(g_window.Create(nullptr));
    pumpEvents(0);

    // The key with scan code 0x1E is 'a'; a click of the left button is MOUSE1.
    ASSERT_EQ(xdotoolOnWindow("key a"), 0);
    EXPECT_EQ(pumpEvents(2), (std::vector<int>{'a', 'a' | KEY_RELEASED}));
    ASSERT_EQ(xdotoolOnWindow("mousemove --window $id 100 100 click 1"), 0);
    EXPECT_EQ(pumpEvents(2), (std::vector<int>{MOUSE1, MOUSE1 | KEY_RELEASED}));
}

}  // namespace
