/*
 * Runs WinMain end to end on the fake platform, in a fresh temporary working directory. The viewer
 * hooks are swapped for a small test viewer that pumps input, quits on Escape and counts its
 * frames. Each test queues messages or actions on the fake, runs, then checks the message boxes
 * shown, the console.log written, and the order of platform calls. The fixture puts back the real
 * hooks, g_quit and the frame timer afterwards, since all three are globals the next test reuses.
 */
#include "shell/entry_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "shell/error.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/timer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace {

// "Запуск игрового цикла.................." in Windows-1251
const std::string kLoopStarts =
    "\xC7\xE0\xEF\xF3\xF1\xEA \xE8\xE3\xF0\xEE\xE2\xEE\xE3\xEE \xF6\xE8\xEA\xEB\xE0..................";

// The run's own viewer: a frame timer, the input pumped every frame, Escape quits, and a count
// of the frames that reached their end.
int g_framesDrawn = 0;

void TestViewerInit()
{
    // The timer is a global that outlives the run, so the fixture's destructor resets it.
    g_timer = std::make_unique<vxTimer>();
    g_input.Start();
}

void TestViewerFrame()
{
    g_input.Poll();
    // Drains every queued input event. Event 27 is the one the Escape key press is expected to
    // produce, and it only requests a quit without leaving the frame early.
    for (int event = g_input.PopEvent(); event != 0; event = g_input.PopEvent())
        if (event == 27)
            RequestQuit();
    // Counted after any quit request, so the frame that sees Escape still counts as drawn.
    ++g_framesDrawn;
}

void TestViewerShutdown() { g_input.Stop(); }

// A whole run of WinMain in a fresh working directory on the fake platform.
class EntryPointTest : public ::testing::Test {
protected:
    // cwd is built from dir's path, so dir must be declared before it. Members are destroyed in
    // reverse order, so cwd goes before dir.
    EntryPointTest() : cwd(dir.path()), realViewer(g_viewerHooks)
    {
        g_viewerHooks = {TestViewerInit, TestViewerFrame, TestViewerShutdown};
        g_quit = false;
        g_framesDrawn = 0;
        fake.clockStep = 20;  // every frame-gate question finds 20 ms more
    }
    ~EntryPointTest() override
    {
        g_viewerHooks = realViewer;
        g_quit = false;
        g_timer.reset();
    }

    // Every test below expects WinMain to return 0, including the runs that fail.
    int Run() { return WinMain(reinterpret_cast<InstanceHandle>(0x400000), nullptr, "", 1); }
    std::string Log() const { return ReadFileText(dir.file("console.log")); }
    std::vector<std::string> BoxTexts(const char* caption) const
    {
        std::vector<std::string> texts;
        for (const auto& box : fake.messageBoxes)
            if (box.caption == caption)
                texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    WorkingDirectory cwd;
    ViewerHooks realViewer;
    FakePlatform fake;
};

TEST_F(EntryPointTest, SecondCopyIsRefusedWithoutTouchingTheLog)
{
    // instanceTaken makes the fake report another copy holding the instance lock, so the run stops
    // before the log is opened.
    fake.instanceTaken = true;
    WriteFileText(dir.file("console.log"), "the running copy's log\r\n");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BoxTexts("Game Error"), std::vector<std::string>{"Vostrel is already running on this system"});
    EXPECT_EQ(fake.messageBoxes[0].owner, nullptr);
    EXPECT_EQ(fake.messageBoxes[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(Log(), "the running copy's log\r\n");
    // It never held the lock, so it releases nothing of the running copy's.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "UnlockInstance"), 0);
}

TEST_F(EntryPointTest, QuitInTheFirstFrameRunsTheWholeShutdownInOrder)
{
    fake.QueueAction([] { RequestQuit(); });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_EQ(Log().substr(0, 13), "Log started\r\n");
    EXPECT_NE(Log().find(kLoopStarts + "\r\n"), std::string::npos);
    const std::string shutdown = "Log shutdown\r\n";
    EXPECT_EQ(Log().substr(Log().size() - shutdown.size()), shutdown);
    // Releasing the instance lock is expected to be the very last platform call of a run.
    EXPECT_EQ(fake.calls.back(), "UnlockInstance");
    EXPECT_FALSE(fake.instanceLocked);
}

TEST_F(EntryPointTest, EscapeFinishesItsFrameAndNoFurtherFrameRuns)
{
    fake.Queue(WM_KEYDOWN, 0, KeyMessageParam(0x01, false));  // Escape
    fake.Queue(WM_KEYUP, 0, KeyMessageParam(0x01, false));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(g_framesDrawn, 1);
    EXPECT_TRUE(fake.messageBoxes.empty());
}

TEST_F(EntryPointTest, QuitAlreadyRequestedRunsNoFrame)
{
    // With the quit already set, the loop never pumps, yet the line announcing the loop is still
    // logged.
    g_quit = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fake.pumpsEnded, 0);
    EXPECT_NE(Log().find(kLoopStarts), std::string::npos);
}

TEST_F(EntryPointTest, FailureInAFrameIsShownLoggedAndEndsTheRun)
{
    int framesAfter = 0;
    fake.QueueAction([] { throw error("cannot load map"); });
    fake.QueueAction([&] { ++framesAfter; });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BoxTexts("Game Error"), std::vector<std::string>{"cannot load map"});
    EXPECT_NE(Log().find("\r\nError: cannot load map\r\n"), std::string::npos);
    // The run ends at the failing frame, so the next queued action never runs.
    EXPECT_EQ(framesAfter, 0);
    EXPECT_EQ(fake.calls.back(), "UnlockInstance");
}

TEST_F(EntryPointTest, UnknownFailureIsReportedAsSuch)
{
    // A thrown int is not a std::exception, so no message can be taken from it.
    fake.QueueAction([] { throw 42; });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BoxTexts("Game Error"), std::vector<std::string>{"Unknown error"});
    EXPECT_NE(Log().find("\r\nError: Unknown error\r\n"), std::string::npos);
}

TEST_F(EntryPointTest, LogThatCannotBeCreatedIsShownAndTheRunEnds)
{
    std::filesystem::create_directory(dir.file("console.log"));  // not a file: cannot be opened
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BoxTexts("Game Error"), std::vector<std::string>{"vxLog:cannot open console.log"});
    // No pump ends, so the loop is never entered, but the instance lock is still released last.
    EXPECT_EQ(fake.pumpsEnded, 0);
    EXPECT_EQ(fake.calls.back(), "UnlockInstance");
}

TEST_F(EntryPointTest, DebugSettingLowersTheThreshold)
{
    struct Case {
        const char* settings;
        bool debugWritten;
    };
    // Debug lines reach the log only when the [Game] debug value is non-zero. An empty settings
    // file or debug=0 leaves the threshold at 1.
    const Case cases[] = {
        {"", false},
        {"[Game]\r\ndebug=0\r\n", false},
        {"[Game]\r\ndebug=5\r\n", true},
    };
    for (const Case& c : cases) {
        // g_quit and g_log.threshold are globals left changed by the previous run, so each case
        // resets them. The threshold is reset once more after the loop for later tests.
        g_quit = false;
        g_log.threshold = 1;
        fake.settings = c.settings;
        fake.QueueAction([] {
            g_log << LogDebug << "a debug line" << LogEnd;
            RequestQuit();
        });
        Run();
        EXPECT_EQ(Log().find("a debug line") != std::string::npos, c.debugWritten) << c.settings;
    }
    g_log.threshold = 1;
}

TEST_F(EntryPointTest, InactiveWindowWaitsBeforeEveryPass)
{
    int frames = 0;
    fake.QueueAction([] { OnActivate(false); });
    fake.QueueAction([&] { ++frames; });
    fake.QueueAction([] { RequestQuit(); });
    Run();
    EXPECT_EQ(frames, 1);  // frames still run while inactive
    // An inactive window is expected to wait 20 ms for input before each pass of the loop, and
    // this run makes at least two passes.
    const auto waits = std::count(fake.calls.begin(), fake.calls.end(), "WaitForInput 20");
    EXPECT_GE(waits, 2);
}

TEST_F(EntryPointTest, QuitMessageEndsTheLoopAfterThePumpDrainsTheQueue)
{
    fake.Queue(WM_QUIT);
    fake.Queue(WM_CLOSE);  // behind the quit message: still dispatched in the same pump
    // The No answer stops WM_CLOSE from quitting, so g_quit can only come from WM_QUIT.
    fake.messageBoxAnswers.push_back(MessageBoxResult::No);
    Run();
    EXPECT_TRUE(g_quit);
    EXPECT_EQ(BoxTexts("Confirm Exit"), std::vector<std::string>{"Are you sure you want to quit?"});
    EXPECT_EQ(fake.pumpsEnded, 1);
}

}  // namespace
