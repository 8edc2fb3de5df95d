/*
 * Drives WindowProc directly with the fake platform and checks its effect on the global window and
 * input state. Key messages become key events and held-key state, button messages are turned into
 * press and release events by comparing the button bits of wParam with those seen before, the
 * wheel gives a press and release pair, and moves set the window's position, clip rectangle and
 * centre. Activation switches both the window and the input and shows or minimises the window,
 * close asks first, destroy posts the quit, and other messages go to the default handling recorded
 * by the fake. The fixture's outer size of 806 by 629 is what the centre and clip expectations are
 * worked from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/entry_point.h"
#include "shell/gl_window.h"
#include "shell/input.h"
#include "tests/support/fake_platform.h"

namespace {

constexpr int kReleased = KEY_RELEASED;

// WindowProc on the global window and input state, with the fake platform.
class WindowProcTest : public ::testing::Test {
protected:
    WindowProcTest()
    {
        g_quit = false;
        g_window.window = fake.window;
        // The centre is the position plus half this size in whole numbers: 403 across and 314
        // down, since 629 / 2 truncates.
        g_window.outerWidth = 806;
        g_window.outerHeight = 629;
        ResetInput();
        // Cleared so calls made while setting up never count in a test.
        fake.calls.clear();
    }
    ~WindowProcTest() override
    {
        ResetInput();
        g_window.window = nullptr;
        g_window.active = false;
        g_quit = false;
    }
    // Switching input off then on again drops queued events and held keys, as the viewer tests
    // show for deactivation, then input is stopped.
    static void ResetInput()
    {
        g_input.SetActive(false);
        g_input.SetActive(true);
        g_input.Stop();
    }
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return WindowProc(fake.window, message, wParam, lParam);
    }
    static std::vector<int> Events()
    {
        std::vector<int> events;
        // PopEvent returns 0 on an empty queue, so this drains every event in the order it was
        // queued.
        for (int event = g_input.PopEvent(); event != 0; event = g_input.PopEvent())
            events.push_back(event);
        return events;
    }
    long Count(const std::string& call) const { return std::count(fake.calls.begin(), fake.calls.end(), call); }

    FakePlatform fake;
};

TEST_F(WindowProcTest, KeyMessagesBecomeKeyEventsWithoutDefaultHandling)
{
    struct Case {
        uint32_t message;
        intptr_t lParam;
        std::vector<int> events;
        int key;
        uint8_t down;
    };
    // KeyMessageParam builds lParam from a scan code and the extended flag; the key codes follow
    // the scan code whatever the message, so the right Alt, marked extended, is still ALT. Key-up
    // adds the previous-state and transition bits (30 and 31) and the system variants add the
    // context bit 29.
    const Case cases[] = {
        {WM_KEYDOWN, KeyMessageParam(0x1E, false), {'a'}, 'a', 1},
        {WM_KEYUP, KeyMessageParam(0x1E, false) | (intptr_t{3} << 30), {'a' | kReleased}, 'a', 0},
        // Alt with another key arrives as the system variants and is a key like any other
        {WM_SYSKEYDOWN, KeyMessageParam(0x38, false) | (intptr_t{1} << 29), {ALT}, ALT, 1},
        {WM_SYSKEYDOWN, KeyMessageParam(0x3E, false) | (intptr_t{1} << 29), {F4}, F4, 1},
        {WM_SYSKEYUP, KeyMessageParam(0x38, true), {ALT | kReleased}, ALT, 0},
        {WM_KEYDOWN, KeyMessageParam(0x01, false), {ESCAPE}, ESCAPE, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.message, 0, c.lParam), 0);
        EXPECT_EQ(Events(), c.events) << c.message;
        EXPECT_EQ(g_input.keys[c.key], c.down) << c.message;
    }
    EXPECT_EQ(fake.calls, std::vector<std::string>{});  // no default handling, so no menu either
}

TEST_F(WindowProcTest, MouseMessagesReportTheButtonsHeld)
{
    struct Step {
        uint32_t message;
        uintptr_t wParam;
        std::vector<int> events;
    };
    // Events come from the change in button bits, in order from MOUSE1 to MOUSE8, whatever the
    // message type: left is MOUSE1, right MOUSE2, middle MOUSE3, the two X buttons MOUSE4 and
    // MOUSE5, and the bits 0x80, 0x100 and 0x200 MOUSE6 to MOUSE8, while shift and control are
    // ignored.
    const Step steps[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, {MOUSE1}},
        // the middle button while the left is held: one MOUSE3 press, nothing for MOUSE1
        {WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, {MOUSE3}},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL, {}},
        {WM_LBUTTONUP, MK_MBUTTON, {MOUSE1 | kReleased}},
        {WM_RBUTTONDOWN, MK_MBUTTON | MK_RBUTTON, {MOUSE2}},
        {WM_XBUTTONDOWN, MK_MBUTTON | MK_RBUTTON | MK_XBUTTON2 | (uintptr_t{2} << 16), {MOUSE5}},
        // all eight bits, the three beyond the named flags included
        {WM_XBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2 | 0x80 | 0x100 | 0x200,
         {MOUSE1, MOUSE4, MOUSE6, MOUSE7, MOUSE8}},
        {WM_MOUSEMOVE, 0,
         {MOUSE1 | kReleased, MOUSE2 | kReleased, MOUSE3 | kReleased, MOUSE4 | kReleased, MOUSE5 | kReleased,
          MOUSE6 | kReleased, MOUSE7 | kReleased, MOUSE8 | kReleased}},
        {WM_MBUTTONUP, MK_SHIFT | MK_CONTROL, {}},
        {WM_RBUTTONUP, 0x400, {}},  // no ninth button
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Send(step.message, step.wParam), 0);
        EXPECT_EQ(Events(), step.events) << std::hex << step.message << " " << step.wParam;
    }
    EXPECT_EQ(fake.calls, std::vector<std::string>{});
}

TEST_F(WindowProcTest, WheelGivesOnePressAndReleasePerMessage)
{
    struct Case {
        int delta;
        int code;
    };
    // The high word is read as a signed delta: any positive value scrolls up, while 0 and every
    // negative value scroll down, so -32768, packed as 0x8000, is down.
    const Case cases[] = {{120, MWHEELUP}, {240, MWHEELUP}, {1, MWHEELUP}, {0, MWHEELDOWN},
                          {-120, MWHEELDOWN}, {-32768, MWHEELDOWN}, {32767, MWHEELUP}};
    for (const Case& c : cases) {
        // MK_LBUTTON in the low word yields no MOUSE1 event, so the wheel message does not take
        // part in the button comparison.
        const uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(c.delta)) << 16) | MK_LBUTTON;
        EXPECT_EQ(Send(WM_MOUSEWHEEL, wParam), 0);
        EXPECT_EQ(Events(), (std::vector<int>{c.code, c.code | kReleased})) << c.delta;
        // The wheel code is never left held between messages.
        EXPECT_EQ(g_input.keys[c.code], 0);
    }
}

TEST_F(WindowProcTest, MoveSetsPositionClipAndCentreFromSignedWords)
{
    struct Case {
        int x, y;
        int centerX, centerY;
    };
    // lParam is read as two signed 16-bit words; for 240, 212 the centre is 240 + 403 = 643 and
    // 212 + 314 = 526, and the low word 0x8000 reads as -32768.
    const Case cases[] = {
        {240, 212, 643, 526},
        {-1040, 24, -637, 338},
        {-32768, 32767, -32365, 33081},
    };
    for (const Case& c : cases) {
        const uint32_t packed = (static_cast<uint32_t>(c.x) & 0xFFFF) | (static_cast<uint32_t>(c.y) << 16);
        EXPECT_EQ(Send(WM_MOVE, 0, static_cast<intptr_t>(packed)), 0);
        EXPECT_EQ(g_window.x, c.x);
        EXPECT_EQ(g_window.y, c.y);
        EXPECT_EQ(g_window.clipRect.left, c.x);
        EXPECT_EQ(g_window.clipRect.top, c.y);
        EXPECT_EQ(g_window.clipRect.right, c.x + 806);
        EXPECT_EQ(g_window.clipRect.bottom, c.y + 629);
        EXPECT_EQ(g_window.centerX, c.centerX) << c.x;
        EXPECT_EQ(g_window.centerY, c.centerY) << c.y;
    }
}

TEST_F(WindowProcTest, ActivationFollowsTheLowWordOnly)
{
    struct Case {
        uintptr_t wParam;
        bool active;
        const char* show;
    };
    // Only the low word decides: WA_INACTIVE minimises without activating, and both WA_ACTIVE and
    // WA_CLICKACTIVE show the window normally, even with a set high word.
    const Case cases[] = {
        {WA_INACTIVE, false, "ShowWindow MinimizedNoActivate"},
        {WA_ACTIVE, true, "ShowWindow Normal"},
        {0x10000 | WA_INACTIVE, false, "ShowWindow MinimizedNoActivate"},  // minimised flag in the high word
        {0x10000 | WA_CLICKACTIVE, true, "ShowWindow Normal"},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        EXPECT_EQ(Send(WM_ACTIVATE, c.wParam), 0);
        EXPECT_EQ(g_window.active, c.active) << c.wParam;
        EXPECT_EQ(g_input.active, c.active) << c.wParam;
        EXPECT_EQ(Count(c.show), 1) << c.wParam;
    }
}

// While inactive, keys, buttons and the wheel leave no held key, no event and no remembered button
// bits.
TEST_F(WindowProcTest, InputOfAnInactiveWindowLeavesNoTrace)
{
    Send(WM_ACTIVATE, WA_INACTIVE);
    Send(WM_KEYDOWN, 0, KeyMessageParam(0x11, false));
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    Send(WM_MOUSEWHEEL, uintptr_t{120} << 16);
    EXPECT_EQ(g_input.keys[int{'w'}], 0);
    EXPECT_EQ(g_input.PopEvent(), 0);
    EXPECT_EQ(g_input.previousButtons, 0);
}

TEST_F(WindowProcTest, CloseAsksAndOnlyYesRequestsTheQuit)
{
    // The answers are taken in order: No keeps the program running, Yes requests the quit.
    fake.messageBoxAnswers = {MessageBoxResult::No, MessageBoxResult::Yes};
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_FALSE(g_quit);
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    const FakePlatform::MessageBoxCall& box = fake.messageBoxes[0];
    EXPECT_EQ(box.owner, fake.window);
    EXPECT_EQ(box.text, "Are you sure you want to quit?");
    EXPECT_EQ(box.caption, "Confirm Exit");
    EXPECT_EQ(box.buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_TRUE(g_quit);
    // The close only sets the quit flag; the window itself is left standing.
    EXPECT_EQ(Count("DestroyWindow"), 0);  // the window stays until the shutdown
}

TEST_F(WindowProcTest, DestroyPostsTheQuitMessage)
{
    EXPECT_EQ(Send(WM_DESTROY), 0);
    WindowMessage message;
    ASSERT_TRUE(fake.NextMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(WindowProcTest, SystemCommandsAndTheRestGoToTheDefaultHandling)
{
    struct Case {
        uint32_t message;
        uintptr_t wParam;
        bool toDefault;
    };
    // The screen saver and monitor power commands and WM_SYSCHAR are swallowed, WM_CREATE is
    // handled, and the rest, SC_CLOSE included, go to the default handling, recorded as the
    // message number in decimal.
    const Case cases[] = {
        {WM_SYSCOMMAND, SC_SCREENSAVE, false},
        {WM_SYSCOMMAND, SC_MONITORPOWER, false},
        {WM_SYSCOMMAND, SC_CLOSE, true},
        {WM_SYSCHAR, 'x', false},
        {WM_CREATE, 0, false},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, true},
        {WM_CHAR, 'a', true},
        {WM_NULL, 0, true},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        EXPECT_EQ(Send(c.message, c.wParam), 0);
        EXPECT_EQ(Count("DefaultWindowProc " + std::to_string(c.message)), c.toDefault ? 1 : 0)
            << std::hex << c.message << " " << c.wParam;
    }
    EXPECT_EQ(g_input.PopEvent(), 0);  // a double-click is no button message
}

TEST_F(WindowProcTest, PumpFeedsTheInputBeforeTheMotionIsGathered)
{
    // Position 100, 100 puts the centre at 100 + 403 = 503 and 100 + 314 = 414.
    g_window.SetPosition(100, 100);  // centre (503, 414)
    fake.Queue(WM_KEYDOWN, 0, KeyMessageParam(0x11, false));
    fake.Queue(WM_KEYUP, 0, KeyMessageParam(0x11, false));
    fake.Queue(WM_LBUTTONDOWN, MK_LBUTTON);
    fake.cursorX = 510;
    fake.cursorY = 400;
    // Poll dispatches every queued message before reading the cursor.
    g_input.Poll();
    // pressed and released between two frames: up now, yet both events wait, in order
    EXPECT_EQ(g_input.keys[int{'w'}], 0);
    EXPECT_EQ(Events(), (std::vector<int>{'w', 'w' | kReleased, MOUSE1}));
    int dx = 0;
    int dy = 0;
    g_input.GetMouseDelta(dx, dy);
    // The delta is cursor minus centre: 510 - 503 = 7 and 400 - 414 = -14.
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, -14);
    // The cursor is put back on the centre afterwards, as the last platform call.
    EXPECT_EQ(fake.calls.back(), "SetCursorPosition 503 414");
}

}  // namespace
