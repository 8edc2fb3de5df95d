/*
 * Exercises vxInput and its key translation helpers through the fake platform, the global log and
 * the global window. TranslateKey must read only the scan-code byte of a key message parameter,
 * and ScanCodeForUsbUsage must lead each USB usage to a scan code that translates to the expected
 * key code, with 0x100 marking extended keys. vxInput keeps a down/up byte per key plus a ring of
 * events that PopEvent drains until it returns 0; key events, mouse buttons, capture, activation
 * and cursor motion feed or reset that state. The InputTest fixture opens the log and places the
 * window before each test builds its own vxInput, and detaches the window before closing the log.
 */
#include "shell/input.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/gl_window.h"
#include "shell/log.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace {

// Release events are the key code with KEY_RELEASED ORed in; releasing 'w' (0x77) is expected to
// queue 0x80000077.
constexpr int kReleased = KEY_RELEASED;

// Drains the ring in order. A queued 0 looks the same as an empty ring here, so the drain stops at
// it and leaves any later events queued.
std::vector<int> PopAll(vxInput& input)
{
    std::vector<int> events;
    for (int event = input.PopEvent(); event != 0; event = input.PopEvent())
        events.push_back(event);
    return events;
}

// Scan code to key code, written out from the keyboard's rows.
std::map<unsigned, int> ExpectedScanCodes()
{
    std::map<unsigned, int> codes;
    // row gives consecutive scan codes to the characters of a string: row(2, "1234567890-=") sets
    // 2 to '1' and so on up to 13 for '='.
    const auto row = [&codes](unsigned first, const std::string& keys) {
        for (size_t i = 0; i < keys.size(); ++i)
            codes[first + static_cast<unsigned>(i)] = keys[i];
    };
    codes[1] = 27;
    row(2, "1234567890-=");
    codes[14] = 127;
    codes[15] = 9;
    row(16, "qwertyuiop[]");
    codes[28] = 13;
    codes[29] = 137;
    row(30, "asdfghjkl;'`");
    codes[42] = 138;
    codes[43] = '\\';
    row(44, "zxcvbnm,./");
    // Scan codes 42 and 54 both map to 138, so two keys share one key code.
    codes[54] = 138;
    codes[55] = 42;
    codes[56] = 136;
    codes[57] = 32;
    codes[58] = 128;
    // Scan codes 59 to 68 run in step with key codes 139 to 148.
    for (unsigned i = 0; i < 10; ++i)
        codes[59 + i] = 139 + static_cast<int>(i);
    const std::map<unsigned, int> rest = {
        {69, 131}, {70, 130}, {71, 155}, {72, 132}, {73, 154}, {74, '-'}, {75, 134}, {76, '5'},
        {77, 135}, {78, '+'}, {79, 156}, {80, 133}, {81, 153}, {82, 151}, {83, 152}, {87, 149}, {88, 150},
    };
    // insert keeps entries already present, but none of scan codes 69 to 88 were set above, so
    // every pair lands.
    codes.insert(rest.begin(), rest.end());
    return codes;
}

TEST(TranslateKeyTest, EveryScanCodeGivesItsKeyCode)
{
    // A scan code missing from the table must translate to 0, so all 256 values are checked, not
    // only the mapped ones.
    const std::map<unsigned, int> expected = ExpectedScanCodes();
    for (unsigned scan = 0; scan < 256; ++scan) {
        const auto found = expected.find(scan);
        const int code = found == expected.end() ? 0 : found->second;
        // The extended bit, repeat count, previous state, transition and bits above 31 change nothing.
        const intptr_t variants[] = {
            static_cast<intptr_t>(scan << 16),
            KeyMessageParam(scan, false),
            KeyMessageParam(scan, true),
            static_cast<intptr_t>(0xC0000001u | (scan << 16)),
            static_cast<intptr_t>(static_cast<int64_t>(0x7F00000000) | (scan << 16) | 0xFF00FFFFu),
        };
        // Example: scan 30 gives 0x1E0000 in the first variant, and all five variants must yield
        // 'a'.
        for (const intptr_t lParam : variants)
            EXPECT_EQ(TranslateKey(lParam), code) << "scan " << scan << " lParam " << std::hex << lParam;
    }
}

TEST(TranslateKeyTest, UsbKeysReachTheirKeyCodesThroughTheScanCodeTable)
{
    // usage is the USB usage id, code the key code it must reach, extended whether the returned
    // scan code carries bit 0x100.
    struct Case {
        uint32_t usage;
        int code;
        bool extended;
    };
    std::vector<Case> cases;
    // Usages 4 to 29 are the letters a to z and 30 to 38 the digits 1 to 9; usage 39 for '0' is in
    // the named table.
    for (uint32_t i = 0; i < 26; ++i)
        cases.push_back({4 + i, 'a' + static_cast<int>(i), false});
    for (uint32_t i = 0; i < 9; ++i)
        cases.push_back({30 + i, '1' + static_cast<int>(i), false});
    // Some key codes are reached twice, once plain and once extended: 13 from usage 40 and from
    // extended usage 88, '/' from 56 and from extended 84.
    const Case named[] = {
        {39, '0', false},  {40, 13, false},   {41, 27, false},   {42, 127, false},  {43, 9, false},
        {44, 32, false},   {45, '-', false},  {46, '=', false},  {47, '[', false},  {48, ']', false},
        {49, '\\', false}, {51, ';', false},  {52, '\'', false}, {53, '`', false},  {54, ',', false},
        {55, '.', false},  {56, '/', false},  {57, 128, false},  {58, 139, false},  {67, 148, false},
        {68, 149, false},  {69, 150, false},  {70, 42, true},    {71, 130, false},  {72, 131, false},
        {73, 151, true},   {74, 155, true},   {75, 154, true},   {76, 152, true},   {77, 156, true},
        {78, 153, true},   {79, 135, true},   {80, 134, true},   {81, 133, true},   {82, 132, true},
        {83, 131, true},   {84, '/', true},   {85, 42, false},   {86, '-', false},  {87, '+', false},
        {88, 13, true},    {89, 156, false},  {90, 133, false},  {91, 153, false},  {92, 134, false},
        {93, '5', false},  {94, 135, false},  {95, 155, false},  {96, 132, false},  {97, 154, false},
        {98, 151, false},  {99, 152, false},  {224, 137, false}, {225, 138, false}, {226, 136, false},
        {228, 137, true},  {229, 138, false}, {230, 136, true},
    };
    cases.insert(cases.end(), std::begin(named), std::end(named));
    for (const Case& c : cases) {
        // The result is split as a key message carries it: low byte as scan code, bit 0x100 as the
        // extended flag. Since TranslateKey ignores the extended bit, an extended key must come
        // with a plain scan code whose table entry is already the right key code.
        const uint32_t scan = ScanCodeForUsbUsage(c.usage);
        EXPECT_EQ((scan & 0x100) != 0, c.extended) << "usage " << c.usage;
        EXPECT_EQ(TranslateKey(KeyMessageParam(scan & 0xFF, (scan & 0x100) != 0)), c.code) << "usage " << c.usage;
    }
    // Usage 4 gives 0x1E, scan code 30, which the table above maps to 'a'.
    EXPECT_EQ(ScanCodeForUsbUsage(4), 0x1Eu);  // the a key's own scan code
    // Usages with no key, and values past 255, give scan code 0.
    for (const uint32_t none : {0u, 1u, 2u, 3u, 200u, 232u, 258u, 100000u})
        EXPECT_EQ(ScanCodeForUsbUsage(none), 0u) << none;
}

class InputTest : public ::testing::Test {
protected:
    // Outer size 800 x 600 at (240, 212) gives the centre as 240 + 800 / 2 = 640 and 212 + 600 / 2
    // = 512, the point the capture and motion tests expect.
    InputTest()
    {
        // The log is opened first so that overflow errors from the ring can be read back through
        // Log().
        g_log.Open(dir.file("console.log").c_str());
        g_window.window = fake.window;
        g_window.outerWidth = 800;
        g_window.outerHeight = 600;
        g_window.SetPosition(240, 212);  // centre (640, 512)
    }
    ~InputTest() override
    {
        // The window is detached before the log closes, undoing the global setup for the next
        // test.
        g_window.window = nullptr;
        g_log.Close();
    }
    std::string Log() const { return ReadFileText(dir.file("console.log")); }

    TempDir dir;
    FakePlatform fake;
};

TEST_F(InputTest, KeyEventsSetTheStateAndQueueInOrder)
{
    vxInput input;
    // keys holds 1 while a key is down, and each KeyEvent also queues one event, so state and
    // queue are checked separately.
    input.KeyEvent('w', true);
    EXPECT_EQ(input.keys[int{'w'}], 1);
    input.KeyEvent('w', false);
    input.KeyEvent(SHIFT, true);
    // w was pressed and released between two reads: up now, both events kept
    EXPECT_EQ(input.keys[int{'w'}], 0);
    EXPECT_EQ(input.keys[SHIFT], 1);
    EXPECT_EQ(PopAll(input), (std::vector<int>{'w', static_cast<int>(0x80000077u), SHIFT}));
    EXPECT_EQ(input.PopEvent(), 0);
}

TEST_F(InputTest, RingHoldsAtMost255AndLogsTheOverflow)
{
    vxInput input;
    // Both ring indices wrap at 256, yet 255 pushes already fill it; no error is logged at that
    // point.
    for (int i = 1; i <= 255; ++i)
        input.PushEvent(i);
    EXPECT_EQ(Log().find("Error"), std::string::npos);
    input.KeyEvent('q', true);  // refused, yet its key-down state stays
    EXPECT_EQ(input.keys[int{'q'}], 1);
    // "Error: Переполнение очереди сообщений" in Windows-1251
    EXPECT_NE(Log().find("\r\nError: \xCF\xE5\xF0\xE5\xEF\xEE\xEB\xED\xE5\xED\xE8\xE5 \xEE\xF7\xE5\xF0\xE5\xE4\xE8 "
                         "\xF1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE9\r\n"),
              std::string::npos);
    EXPECT_EQ(input.PopEvent(), 1);
    input.PushEvent(1000);  // one slot free again
    // The refused 'q' never entered the ring, so after 1 is popped the rest come out in push order
    // with 1000 last.
    std::vector<int> expected;
    for (int i = 2; i <= 255; ++i)
        expected.push_back(i);
    expected.push_back(1000);
    EXPECT_EQ(PopAll(input), expected);
}

TEST_F(InputTest, RingWrapsAroundItsEnd)
{
    vxInput input;
    for (int round = 0; round < 3; ++round) {
        std::vector<int> pushed;
        for (int i = 0; i < 200; ++i) {
            // round * 1000 + i + 1 is never 0, so PopAll cannot stop early; each round of 200
            // moves both indices by 200, so the second round crosses index 256.
            const int event = round * 1000 + i + 1;
            input.PushEvent(event);
            pushed.push_back(event);
        }
        EXPECT_EQ(PopAll(input), pushed) << "round " << round;
    }
    // 600 events in all leave both indices at 600 % 256 = 88, equal because the ring is empty
    // again.
    EXPECT_EQ(input.readIndex, 600 % 256);
    EXPECT_EQ(input.writeIndex, 600 % 256);
}

TEST_F(InputTest, CodeZeroIsQueuedAndEndsAReaderThatPopsUntilZero)
{
    vxInput input;
    // Scan code 100 has no table entry, so it becomes key code 0.
    const int unmapped = TranslateKey(KeyMessageParam(100, false));
    ASSERT_EQ(unmapped, 0);
    input.KeyEvent('a', true);
    input.KeyEvent(unmapped, true);
    input.KeyEvent('b', true);
    input.KeyEvent(unmapped, false);
    // Queued: 'a', 0, 'b', 0 | kReleased. PopAll consumes the first 0 and stops, so a code-0 press
    // splits one frame's events from the next.
    EXPECT_EQ(PopAll(input), std::vector<int>{'a'});  // this frame ends at the 0
    EXPECT_EQ(input.PopEvent(), 'b');                 // the next one goes on behind it
    EXPECT_EQ(input.PopEvent(), kReleased);
    EXPECT_EQ(input.PopEvent(), 0);
    // Releasing code 0 clears its state like any other key.
    EXPECT_EQ(input.keys[0], 0);
}

TEST_F(InputTest, ButtonChangesGiveEventsInAscendingOrder)
{
    vxInput input;
    struct Step {
        int mask;
        std::vector<int> events;
    };
    // Each step's events come from the mask against the previous one, bit 0 as MOUSE1 upward: 0x03
    // to 0x06 releases bit 0, keeps bit 1 and presses bit 2. From 0x81, mask 0x100 has nothing in
    // the low eight bits, so bits 0 and 7 read as released, yet previousButtons stores all of
    // 0x100; the final 0x00 then changes none of the eight compared bits.
    const Step steps[] = {
        {0x03, {MOUSE1, MOUSE2}},
        {0x03, {}},
        {0x06, {MOUSE1 | kReleased, MOUSE3}},
        {0x81, {MOUSE1, MOUSE2 | kReleased, MOUSE3 | kReleased, MOUSE8}},
        {0x100, {MOUSE1 | kReleased, MOUSE8 | kReleased}},  // only eight buttons are compared
        {0x00, {}},
    };
    for (const Step& step : steps) {
        input.MouseButtons(step.mask);
        EXPECT_EQ(PopAll(input), step.events) << std::hex << step.mask;
        EXPECT_EQ(input.previousButtons, step.mask);
    }
    EXPECT_EQ(input.keys[MOUSE1], 0);

    // While inactive, MouseButtons neither queues nor records; reactivating queues nothing for the
    // change it skipped.
    input.SetActive(false);
    input.previousButtons = 0x04;
    input.MouseButtons(0x01);  // inactive: nothing, and the previous mask stays
    EXPECT_EQ(input.previousButtons, 0x04);
    input.SetActive(true);
    EXPECT_EQ(PopAll(input), std::vector<int>{});
}

TEST_F(InputTest, CaptureHidesConfinesAndReleaseGivesBack)
{
    vxInput input;
    // previousButtons is made nonzero to show that Start and Stop both reset it to 0.
    input.previousButtons = 0x05;
    // Start centres the cursor, hides it, captures the mouse and confines it to the window's outer
    // rectangle: 240 + 800 = 1040 and 212 + 600 = 812.
    input.Start();
    const std::vector<std::string> captured = {
        "SetCursorPosition 640 512",
        "ShowCursor 0",
        "CaptureMouse",
        "ConfineCursor 240 212 1040 812",
    };
    EXPECT_EQ(fake.calls, captured);
    EXPECT_EQ(input.previousButtons, 0);

    fake.calls.clear();
    input.previousButtons = 0x05;
    input.Stop();
    const std::vector<std::string> released = {"ShowCursor 1", "ReleaseMouse", "ConfineCursor none"};
    EXPECT_EQ(fake.calls, released);
    EXPECT_EQ(input.previousButtons, 0);

    // Nothing is held any more: the second Stop (the one at exit) touches nothing.
    fake.calls.clear();
    input.Stop();
    EXPECT_EQ(fake.calls, std::vector<std::string>{});
    {
        // A started vxInput going out of scope releases the cursor with the same three calls as
        // Stop.
        vxInput started;
        started.Start();
        fake.calls.clear();
    }
    EXPECT_EQ(fake.calls, released);
}

TEST_F(InputTest, DeactivationForgetsKeysEventsAndMotion)
{
    vxInput input;
    input.Start();
    input.KeyEvent('w', true);
    input.KeyEvent('s', true);
    input.motionX = 12;
    input.motionY = -7;

    fake.calls.clear();
    input.SetActive(true);  // no change: nothing
    EXPECT_EQ(fake.calls, std::vector<std::string>{});

    // Deactivation releases the cursor like Stop, clears the key states, empties the ring back to
    // index 0 and zeroes the gathered motion.
    input.SetActive(false);
    EXPECT_FALSE(input.active);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ShowCursor 1", "ReleaseMouse", "ConfineCursor none"}));
    EXPECT_EQ(input.keys[int{'w'}], 0);
    EXPECT_EQ(input.keys[int{'s'}], 0);
    EXPECT_EQ(input.PopEvent(), 0);
    EXPECT_EQ(input.readIndex, 0);
    EXPECT_EQ(input.writeIndex, 0);
    EXPECT_EQ(input.motionX, 0);
    EXPECT_EQ(input.motionY, 0);

    // While inactive nothing is taken: no key, no motion, no cursor move.
    fake.calls.clear();
    input.KeyEvent('d', true);
    // The cursor is moved off the centre, so an Update that read it would show up as motion or as
    // a SetCursorPosition call.
    fake.cursorX = 700;
    input.Update();
    EXPECT_EQ(input.keys[int{'d'}], 0);
    EXPECT_EQ(input.PopEvent(), 0);
    EXPECT_EQ(input.motionX, 0);
    EXPECT_EQ(fake.calls, std::vector<std::string>{});

    fake.calls.clear();
    // Reactivation captures again with the same four calls as Start; key states are not restored.
    input.SetActive(true);
    EXPECT_EQ(fake.calls.front(), "SetCursorPosition 640 512");
    EXPECT_EQ(fake.calls.size(), 4u);
    EXPECT_EQ(input.keys[int{'w'}], 0);  // up until it is pressed again
    input.Stop();
}

TEST_F(InputTest, MotionGathersTheOffsetsFromTheCentreUntilRead)
{
    vxInput input;
    // Update adds the cursor's offset from the centre to the motion and puts the cursor back.
    // First offsets: 645 - 640 = 5 and 500 - 512 = -12; second: 630 - 640 = -10 and 515 - 512 = 3.
    fake.cursorX = 645;
    fake.cursorY = 500;
    input.Update();
    EXPECT_EQ(fake.cursorX, 640);  // put back at the centre
    EXPECT_EQ(fake.cursorY, 512);
    fake.cursorX = 630;
    fake.cursorY = 515;
    input.Update();
    EXPECT_EQ(input.motionX, 5 - 10);
    EXPECT_EQ(input.motionY, -12 + 3);

    int dx = 0;
    int dy = 0;
    // GetMouseDelta hands out the totals and zeroes them, so a second call yields 0, 0.
    input.GetMouseDelta(dx, dy);
    EXPECT_EQ(dx, -5);
    EXPECT_EQ(dy, -9);
    input.GetMouseDelta(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    // A window moved to a monitor left of the primary one: the centre is negative.
    g_window.SetPosition(-1040, 24);
    fake.cursorX = -700;
    fake.cursorY = 300;
    input.Update();
    EXPECT_EQ(input.motionX, -700 - (-640));
    EXPECT_EQ(input.motionY, 300 - 324);
}

}  // namespace
