/*
 * Checks the shell's global OpenGL window against a scripted fake platform. The fake records each
 * call by name and answers with settings text, display modes, handles and failure flags. Before
 * each test the fixture resets g_window and the fake and opens a log in a temporary directory.
 * Assertions then compare three traces: the recorded calls, the log's lines and g_window's fields.
 * Creation is followed from mode listing and choice, through window, device context, pixel format
 * and GL context, and Release and SetActive are checked against what Create left. DisplayMode text
 * and VerticalFov are tested on their own.
 */
#include "shell/gl_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/error.h"
#include "shell/log.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace {

// "Найдено видеорежимов " and "Выбран видеорежим # " in Windows-1251
const std::string kModesFound = "\xCD\xE0\xE9\xE4\xE5\xED\xEE \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC\xEE\xE2 ";
const std::string kModeChosen = "\xC2\xFB\xE1\xF0\xE0\xED \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC # ";
// "Подходящий видеорежим не найден\n"
const std::string kNoMode =
    "\xCF\xEE\xE4\xF5\xEE\xE4\xFF\xF9\xE8\xE9 \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\n";

// g_window itself: the moves that the platform reports land in it through WindowProc.
class GLWindowTest : public ::testing::Test {
protected:
    // g_window is a process-wide global, so every test starts by undoing whatever an earlier test
    // left in it. The log is reopened in this test's own directory so that LogLines sees only this
    // test's output.
    GLWindowTest()
    {
        ResetWindow();
        fake.calls.clear();
        g_log.Open(dir.file("console.log").c_str());
    }
    // Closes the log and puts the threshold back to 1, so a later test starts from the same
    // logging state as this one.
    ~GLWindowTest() override
    {
        g_window.Release();
        ResetWindow();
        g_log.Close();
        g_log.threshold = 1;
    }
    // Clears every field that mode choice and centring read or write. Without this, modes from the
    // previous Create would add to the list, and an old position or outer size would leak into the
    // next expectations. The Release comes first so that handles are dropped before the fields are
    // zeroed.
    static void ResetWindow()
    {
        g_window.Release();
        g_window.modes.clear();
        g_window.fullscreen = false;
        g_window.active = false;
        g_window.selectedMode = 0;
        g_window.outerWidth = 0;
        g_window.outerHeight = 0;
        g_window.SetPosition(0, 0);
    }
    // The log's lines after "Log started", without their CR LF.
    std::vector<std::string> LogLines()
    {
        // The first line is dropped so that indexes in the tests count from the first line Create
        // writes.
        std::vector<std::string> lines = ReadLogLines(dir.file("console.log"));
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
    // The scripted answers back to their defaults: every step succeeds.
    void RestoreAnswers()
    {
        fake.calls.clear();
        fake.displaySwitchFails = false;
        fake.createWindowFails = false;
        // Non-null handles let the device context and GL context steps succeed; the failure cases
        // set them to null instead. Pixel format 1 is the value the expected "SetPixelFormat 1"
        // call reports.
        fake.deviceContext = reinterpret_cast<DeviceContext>(0x2000);
        fake.pixelFormat = 1;
        fake.setPixelFormatFails = false;
        fake.glContext = reinterpret_cast<GLContextHandle>(0x3000);
        fake.makeCurrentFails = false;
    }
    // Returns the text of the error that Create throws, or an empty string when Create returns
    // normally, so one EXPECT_EQ can check both that it failed and why.
    std::string CreateError()
    {
        try {
            g_window.Create(nullptr);
        } catch (const error& failure) {
            return failure.what();
        }
        return "";
    }
    // Gives the position of the first matching recorded call, or npos when it never happened.
    // Comparing two positions checks the order of calls.
    size_t CallIndex(const std::string& call) const
    {
        for (size_t i = 0; i < fake.calls.size(); ++i)
            if (fake.calls[i] == call)
                return i;
        return std::string::npos;
    }

    TempDir dir;
    FakePlatform fake;
};

// Type 1 gives the fullscreen text with bpp and Hz, type 0 gives "Windowed" with the size only,
// and any other type gives "none". The index is stored as given, whatever the type.
TEST(DisplayModeTest, DescriptionFollowsTheType)
{
    struct Case {
        int type;
        const char* description;
    };
    const Case cases[] = {
        {1, "Fullscreen 1024x768 32 bpp 75 Hz"},
        {0, "Windowed 1024x768"},
        {2, "none 1024x768"},
        {-1, "none 1024x768"},
    };
    for (const Case& c : cases) {
        const DisplayMode mode(4, c.type, 1024, 768, 32, 75);
        EXPECT_STREQ(mode.description, c.description);
        EXPECT_EQ(mode.index, 4);
    }
    // Four ten-digit numbers do not fit the 52 characters: the text is cut, still terminated.
    const DisplayMode huge(0, 1, -2000000000, -2000000000, -2000000000, -2000000000);
    EXPECT_EQ(std::strlen(huge.description), 51u);
    EXPECT_EQ(std::string(huge.description).rfind("Fullscreen -2000000000x-2000000000 -2000000000 b", 0), 0u);
}

TEST_F(GLWindowTest, ModeListAndChoiceFollowTheSettings)
{
    // Of these 14 entries, only the five named below become fullscreen modes. The others have too
    // small or too large a size, too few bits or too low a rate, or, for 1600x1200, are refused by
    // the fake. Indexes 0 to 2 are the three windowed sizes.
    const std::vector<DisplaySettings> display = {
        {1024, 768, 32, 75}, {800, 600, 32, 60},  {640, 480, 16, 85},   {1280, 1024, 8, 75},
        {1024, 768, 32, 75}, {639, 480, 32, 75},  {10000, 10000, 15, 70}, {10001, 768, 32, 75},
        {800, 479, 32, 75},  {800, 600, 14, 75},  {800, 600, 32, 69},   {-800, 600, 32, 75},
        {800, 600, 32, 70},  {1600, 1200, 24, 100},
    };
    // Listed: 1024x768x32@75 twice (3, 5), 640x480x16@85 (4), 10000x10000x15@70 (6),
    // 800x600x32@70 (7); 1600x1200x24@100 is refused by the display's test.
    struct Case {
        const char* settings;
        int selected;
        const char* description;
    };
    // Lowercase keys still count (window=0, width=10000). Window=5 gives a windowed mode like any
    // other non-zero value. An unmatched size such as 800x601 falls back to mode 0. Bpp and Freq
    // only matter when Window=0.
    const Case cases[] = {
        {"", 1, "Windowed 800x600"},
        {"[Video]\nWidth=1024\n", 2, "Windowed 1024x768"},
        {"[Video]\nWidth=1280\n", 0, "Windowed 640x480"},   // height default 960: no such mode
        {"[Video]\nWidth=640\nHeight=480\n", 0, "Windowed 640x480"},
        {"[Video]\nWidth=800\nHeight=601\n", 0, "Windowed 640x480"},
        {"[Video]\nWindow=0\nWidth=1024\nFreq=75\n", 3, "Fullscreen 1024x768 32 bpp 75 Hz"},
        {"[Video]\nWindow=0\nWidth=640\nBpp=16\nFreq=85\n", 4, "Fullscreen 640x480 16 bpp 85 Hz"},
        {"[Video]\nWindow=0\n", 7, "Fullscreen 800x600 32 bpp 70 Hz"},  // the defaults: 800x600, 32 bpp, 70 Hz
        {"[Video]\nwindow=0\nwidth=10000\nheight=10000\nbpp=15\n", 6, "Fullscreen 10000x10000 15 bpp 70 Hz"},
        {"[Video]\nWindow=5\nWidth=1024\nFreq=75\n", 2, "Windowed 1024x768"},
    };
    for (const Case& c : cases) {
        ResetWindow();
        fake.settings = c.settings;
        fake.displayModes = display;
        fake.refusedModes = {{1600, 1200, 24, 100}};
        g_window.Create(nullptr);
        // Eight modes means three windowed plus five fullscreen each time, because ResetWindow
        // clears the list before each Create.
        ASSERT_EQ(g_window.modes.size(), 8u) << c.settings;
        EXPECT_EQ(g_window.selectedMode, c.selected) << c.settings;
        EXPECT_STREQ(g_window.modes[static_cast<size_t>(c.selected)].description, c.description) << c.settings;
        const int width = g_window.modes[static_cast<size_t>(c.selected)].width;
        // The viewport takes the chosen mode's width whether the mode is windowed or fullscreen.
        EXPECT_EQ(g_window.viewportWidth, width) << c.settings;
    }
    for (size_t i = 0; i < g_window.modes.size(); ++i)
        EXPECT_EQ(g_window.modes[i].index, static_cast<int>(i));
    // The log is not reopened between cases, so its first two lines come from the first case: the
    // empty settings that chose mode 1.
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines[0], kModesFound + "8");
    EXPECT_EQ(lines[1], kModeChosen + "1: Windowed 800x600");
}

TEST_F(GLWindowTest, FullscreenWithoutAMatchingModeFails)
{
    struct Case {
        const char* settings;
        std::vector<DisplaySettings> display;
    };
    // An empty display list leaves no fullscreen mode to choose. The 16 bpp request cannot match a
    // 32 bpp mode.
    const Case cases[] = {
        {"[Video]\nWindow=0\n", {}},
        // every listed mode needs at least 70 Hz, so 60 never matches
        {"[Video]\nWindow=0\nFreq=60\n", {{800, 600, 32, 60}}},
        // a display that reports its rate as unknown lists no fullscreen mode at all
        {"[Video]\nWindow=0\nFreq=0\n", {{800, 600, 32, 0}}},
        {"[Video]\nWindow=0\nBpp=16\n", {{800, 600, 32, 70}}},
    };
    for (const Case& c : cases) {
        ResetWindow();
        fake.calls.clear();
        fake.settings = c.settings;
        fake.displayModes = c.display;
        EXPECT_EQ(CreateError(), kNoMode) << c.settings;
        // The missing mode is reported before the window class is registered, so a failed choice
        // leaves nothing to release.
        EXPECT_EQ(CallIndex("RegisterWindowClass KelmoOpenGLWinClass"), std::string::npos);
    }
}

TEST_F(GLWindowTest, WindowedCreationLogsEveryStepInOrder)
{
    fake.settings = "[Video]\nzbuf=16\n";
    // The log reports this answer from the system (32 and 24), not the requested 16-bit depth.
    fake.pixelFormatInfo = PixelFormatInfo{32, 24};  // what the system really gave
    ASSERT_TRUE(g_window.Create(reinterpret_cast<InstanceHandle>(0x400000)));

    // "Found 3" counts only the three windowed modes, because this test gives the fake no display
    // modes.
    const std::vector<std::string> expected = {
        kModesFound + "3",
        kModeChosen + "1: Windowed 800x600",
        "Register window class..................",
        "Create Window..........................",
        "Get device context.....................",
        "Set pixel format.......................",
        "PixelFormat: bpp = 32 zbuf = 24",
        "Create GL render context...............",
        "Activate GL render context...............",
    };
    EXPECT_EQ(LogLines(), expected);

    // SetWindowPosition comes after GetDeviceContext and before the pixel format is chosen. A
    // windowed Create calls no ChangeDisplayMode.
    const std::vector<std::string> calls = {
        "RegisterWindowClass KelmoOpenGLWinClass",
        "CreateWindow",
        "GetDeviceContext",
        "SetWindowPosition 240 212",
        "ChoosePixelFormat",
        "SetPixelFormat 1",
        "CreateGLContext",
        "MakeCurrent",
        "ShowWindow Default",
    };
    EXPECT_EQ(fake.calls, calls);

    ASSERT_EQ(fake.createdWindows.size(), 1u);
    const WindowDescription& made = fake.createdWindows[0];
    EXPECT_STREQ(made.className, "KelmoOpenGLWinClass");
    EXPECT_STREQ(made.title, "Might&Magic6-8 map viewer by Kelmo");
    EXPECT_FALSE(made.popup);
    // A windowed window is created at the system's default position and moved later by
    // SetWindowPosition.
    EXPECT_EQ(made.x, CW_USEDEFAULT);
    EXPECT_EQ(made.width, 800);
    EXPECT_EQ(made.height, 600);
    // Windowed modes ask for 0 colour bits; the depth comes from "zbuf".
    EXPECT_EQ(made.pixelFormat.colorBits, 0);
    EXPECT_EQ(made.pixelFormat.depthBits, 16);
    // Both pixel format requests carry the same 0 colour bits and 16 depth bits as the window
    // description.
    ASSERT_EQ(fake.pixelFormatRequests.size(), 2u);
    for (const PixelFormatRequest& request : fake.pixelFormatRequests) {
        EXPECT_EQ(request.colorBits, 0);
        EXPECT_EQ(request.depthBits, 16);
    }

    EXPECT_TRUE(g_window.created);
    EXPECT_FALSE(g_window.fullscreen);
    EXPECT_EQ(g_window.instance, reinterpret_cast<InstanceHandle>(0x400000));
    EXPECT_EQ(g_window.viewportWidth, 800);
    EXPECT_EQ(g_window.viewportHeight, 600);
    EXPECT_FLOAT_EQ(g_window.aspect, 800.0f / 600.0f);
}

TEST_F(GLWindowTest, FullscreenCreationSwitchesTheDisplayAndStaysWhereItIs)
{
    fake.settings = "[Video]\nWindow=0\nWidth=1024\nFreq=75\n";
    fake.displayModes = {{1024, 768, 32, 75}};
    // These borders are set to show that a fullscreen window ignores them: no centring move
    // follows, and the centre is 1024/2 by 768/2.
    fake.frameBorders = ScreenRect{3, 26, 3, 3};  // a popup window has no frame
    ASSERT_TRUE(g_window.Create(nullptr));

    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], kModeChosen + "3: Fullscreen 1024x768 32 bpp 75 Hz");
    EXPECT_EQ(lines[2], "Register window class..................");
    EXPECT_EQ(lines[3], "ChangeDisplaySettings..................");
    EXPECT_EQ(lines[4], "Create Window..........................");

    // The display must already be in 1024x768x32@75 when the window is created, so the switch is
    // recorded first.
    EXPECT_LT(CallIndex("ChangeDisplayMode 1024x768x32@75"), CallIndex("CreateWindow"));
    EXPECT_EQ(CallIndex("SetWindowPosition 0 0"), std::string::npos);
    EXPECT_TRUE(g_window.fullscreen);
    EXPECT_TRUE(fake.createdWindows.at(0).popup);
    EXPECT_EQ(fake.createdWindows[0].width, 1024);
    // A fullscreen mode asks for its own 32 colour bits; depth keeps 24 here because no zbuf key
    // is given.
    EXPECT_EQ(fake.createdWindows[0].pixelFormat.colorBits, 32);
    EXPECT_EQ(fake.createdWindows[0].pixelFormat.depthBits, 24);
    EXPECT_EQ(g_window.centerX, 512);
    EXPECT_EQ(g_window.centerY, 384);

    // Release restores the desktop's mode, and again on a second call.
    fake.calls.clear();
    g_window.Release();
    g_window.Release();
    // The first Release frees context, device context and window, then restores the desktop. The
    // second Release finds no handles but still clears the current context and restores the
    // desktop mode again.
    const std::vector<std::string> calls = {
        "MakeCurrent none", "DeleteGLContext", "ReleaseDeviceContext", "DestroyWindow", "ChangeDisplayMode desktop",
        "MakeCurrent none", "ChangeDisplayMode desktop",
    };
    EXPECT_EQ(fake.calls, calls);
}

TEST_F(GLWindowTest, FailedStepsThrowTheirMessages)
{
    struct Case {
        const char* name;
        void (*script)(FakePlatform&);
        const char* message;
        std::vector<std::string> lastLines;  // the log's last lines: the failed step's and what came before
    };
    // Each case breaks one step in the order Create runs them, so the log's tail shows the failed
    // step's line last. The two pixel format failures both end at "Set pixel format" but throw
    // different texts. The other four throw the general message.
    const Case cases[] = {
        {"display switch", [](FakePlatform& f) { f.displaySwitchFails = true; }, "Can't Create GLWindow",
         {"Register window class..................", "ChangeDisplaySettings.................."}},
        {"no window", [](FakePlatform& f) { f.createWindowFails = true; }, "Can't Create GLWindow",
         {"ChangeDisplaySettings..................", "Create Window.........................."}},
        {"no device context", [](FakePlatform& f) { f.deviceContext = nullptr; }, "Can't Create GLWindow",
         {"Create Window..........................", "Get device context....................."}},
        {"no context", [](FakePlatform& f) { f.glContext = nullptr; }, "Can't Create GLWindow",
         {"Set pixel format.......................", "PixelFormat: bpp = 24 zbuf = 24",
          "Create GL render context..............."}},
        {"no pixel format", [](FakePlatform& f) { f.pixelFormat = 0; }, "ChoosePixelFormat failed",
         {"Get device context.....................", "Set pixel format......................."}},
        {"pixel format refused", [](FakePlatform& f) { f.setPixelFormatFails = true; }, "SetPixelFormat failed",
         {"Get device context.....................", "Set pixel format......................."}},
        {"not current", [](FakePlatform& f) { f.makeCurrentFails = true; }, "wglMakeCurrent failed",
         {"Create GL render context...............", "Activate GL render context..............."}},
    };
    // Fullscreen settings let the display switch step run, so every step, including
    // ChangeDisplaySettings, can be broken.
    fake.settings = "[Video]\nWindow=0\n";
    fake.displayModes = {{800, 600, 32, 70}};
    for (const Case& c : cases) {
        ResetWindow();
        RestoreAnswers();
        c.script(fake);
        EXPECT_EQ(CreateError(), c.message) << c.name;
        // Whatever step fails, created stays false.
        EXPECT_FALSE(g_window.created) << c.name;
        const std::vector<std::string> lines = LogLines();
        ASSERT_GE(lines.size(), c.lastLines.size()) << c.name;
        // Only the tail is compared, because lines from earlier cases stay in the same log.
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.lastLines.size()), lines.end()),
                  c.lastLines)
            << c.name;
    }
}

TEST_F(GLWindowTest, ReleaseUndoesWhatAFailedCreationLeft)
{
    struct Case {
        const char* name;
        void (*script)(FakePlatform&);
        std::vector<std::string> releaseCalls;
        std::vector<std::string> releaseLines;
    };
    // A refused switch leaves nothing to undo except clearing the current context, and it logs
    // nothing. Once the display was switched, Release restores the desktop. When only activation
    // failed, Release undoes every earlier step in reverse.
    const Case cases[] = {
        {"refused switch", [](FakePlatform& f) { f.displaySwitchFails = true; }, {"MakeCurrent none"}, {}},
        {"no device context",
         [](FakePlatform& f) { f.deviceContext = nullptr; },
         {"MakeCurrent none", "ChangeDisplayMode desktop"},
         {"Restore display settings..............."}},
        {"not current",
         [](FakePlatform& f) { f.makeCurrentFails = true; },
         {"MakeCurrent none", "DeleteGLContext", "ReleaseDeviceContext", "DestroyWindow", "ChangeDisplayMode desktop"},
         {"Release GL render context..............", "Release device context.................",
          "Destroy window.........................", "Restore display settings..............."}},
    };
    fake.settings = "[Video]\nWindow=0\n";
    fake.displayModes = {{800, 600, 32, 70}};
    for (const Case& c : cases) {
        ResetWindow();
        RestoreAnswers();
        c.script(fake);
        // Create's result is ignored; only the state it leaves behind matters here.
        CreateError();
        fake.calls.clear();
        // Counting the lines first lets the comparison below see only what Release wrote.
        const size_t linesBefore = LogLines().size();
        g_window.Release();
        EXPECT_EQ(fake.calls, c.releaseCalls) << c.name;
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(linesBefore), lines.end()),
                  c.releaseLines)
            << c.name;
    }
}

TEST_F(GLWindowTest, WindowedReleaseLogsItsStepsOnceAndRestoresNoMode)
{
    g_window.Create(nullptr);
    const size_t linesBefore = LogLines().size();
    fake.calls.clear();
    g_window.Release();
    g_window.Release();
    // A windowed Release restores no display mode and logs no "Restore display settings" line. The
    // second call only clears the current context and logs nothing.
    const std::vector<std::string> calls = {
        "MakeCurrent none", "DeleteGLContext", "ReleaseDeviceContext", "DestroyWindow", "MakeCurrent none",
    };
    EXPECT_EQ(fake.calls, calls);
    const std::vector<std::string> lines = LogLines();
    const std::vector<std::string> expected = {
        "Release GL render context..............",
        "Release device context.................",
        "Destroy window.........................",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(linesBefore), lines.end()), expected);
    EXPECT_FALSE(g_window.created);
    EXPECT_EQ(g_window.window, nullptr);
}

TEST_F(GLWindowTest, CenteredWindowTakesItsPositionFromTheMove)
{
    struct Case {
        ScreenRect monitor;
        int moveX, moveY;      // the frame's corner asked for
        int x, y;              // the client corner the move reports
        int centerX, centerY;  // middle of the outer size placed at (x, y)
    };
    // 800 x 600 with a frame of 3, 26, 4, 3: outer 807 x 629.
    const Case cases[] = {
        {{0, 0, 1280, 1024}, 236, 197, 239, 223, 642, 537},
        // a monitor left of and above the primary one; the divisions go toward zero
        {{-1280, -200, 0, 824}, -1043, -2, -1040, 24, -636, 338},
        {{-1600, -1200, -800, -600}, -1603, -1214, -1600, -1188, -1196, -873},
    };
    for (const Case& c : cases) {
        ResetWindow();
        fake.calls.clear();
        fake.frameBorders = ScreenRect{3, 26, 4, 3};
        fake.monitor = c.monitor;
        g_window.Create(nullptr);
        EXPECT_NE(CallIndex("SetWindowPosition " + std::to_string(c.moveX) + " " + std::to_string(c.moveY)),
                  std::string::npos);
        EXPECT_EQ(g_window.outerWidth, 807);
        EXPECT_EQ(g_window.outerHeight, 629);
        EXPECT_EQ(g_window.x, c.x);
        EXPECT_EQ(g_window.y, c.y);
        // The clip rectangle starts at the client corner but spans the outer size, 807 by 629.
        EXPECT_EQ(g_window.clipRect.left, c.x);
        EXPECT_EQ(g_window.clipRect.top, c.y);
        EXPECT_EQ(g_window.clipRect.right, c.x + 807);
        EXPECT_EQ(g_window.clipRect.bottom, c.y + 629);
        EXPECT_EQ(g_window.centerX, c.centerX);
        EXPECT_EQ(g_window.centerY, c.centerY);
        g_window.Release();
    }
}

TEST_F(GLWindowTest, UnknownMonitorLeavesTheWindowWhereItIs)
{
    fake.monitorKnown = false;
    fake.frameBorders = ScreenRect{3, 26, 3, 3};
    g_window.Create(nullptr);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], "Get device context.....................");
    // A monitor that cannot be found is logged and skipped, not treated as an error, so creation
    // goes on to the pixel format.
    EXPECT_EQ(lines[5], "Fails get monitor info");
    EXPECT_EQ(lines[6], "Set pixel format.......................");
    EXPECT_TRUE(g_window.created);
    // still at the corner of the adjusted rectangle
    EXPECT_EQ(g_window.x, -3);
    EXPECT_EQ(g_window.y, -26);
    EXPECT_EQ(g_window.centerX, (-3 + 803) / 2);
    EXPECT_EQ(g_window.centerY, (-26 + 603) / 2);
    EXPECT_EQ(fake.createdWindows.at(0).y, -26);
}

TEST_F(GLWindowTest, ActivationMinimisesAndRestoresAndSwitchesFullscreenModes)
{
    struct Case {
        const char* settings;
        std::vector<std::string> calls;
    };
    // Going inactive minimises without activating; in fullscreen the desktop mode is restored
    // first. Going active switches back to the chosen mode before the window is shown normally.
    const Case cases[] = {
        {"", {"ShowWindow MinimizedNoActivate", "ShowWindow Normal"}},
        {"[Video]\nWindow=0\n",
         {"ChangeDisplayMode desktop", "ShowWindow MinimizedNoActivate", "ChangeDisplayMode 800x600x32@70",
          "ShowWindow Normal"}},
    };
    for (const Case& c : cases) {
        ResetWindow();
        fake.settings = c.settings;
        fake.displayModes = {{800, 600, 32, 70}};
        g_window.Create(nullptr);
        fake.calls.clear();
        g_window.SetActive(false);
        EXPECT_FALSE(g_window.active);
        g_window.SetActive(true);
        EXPECT_TRUE(g_window.active);
        EXPECT_EQ(fake.calls, c.calls) << c.settings;
    }
}

TEST(VerticalFovTest, FollowsTheViewportShapeWithTheFieldClamped)
{
    GLWindow window;
    window.viewportWidth = 800;
    window.viewportHeight = 600;
    // 2 · atan(tan(45°) · 3/4)
    EXPECT_NEAR(window.VerticalFov(90.0f), 73.7397953f, 1e-4);
    // Horizontal fields are clamped to the range 5 to 130: 200 acts like 130 and 1 like 5, while
    // 129 stays below the limit.
    EXPECT_EQ(window.VerticalFov(200.0f), window.VerticalFov(130.0f));
    EXPECT_EQ(window.VerticalFov(1.0f), window.VerticalFov(5.0f));
    EXPECT_NE(window.VerticalFov(129.0f), window.VerticalFov(130.0f));
    // 2 · atan(tan(65°) · 3/4)
    EXPECT_NEAR(window.VerticalFov(130.0f), 116.2580f, 1e-3);
    // With a square viewport the ratio is 1, so the vertical field equals the horizontal one.
    window.viewportWidth = 600;
    EXPECT_NEAR(window.VerticalFov(60.0f), 60.0f, 1e-4);
}

}  // namespace
