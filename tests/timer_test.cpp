#include "shell/timer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_platform.h"

namespace {

// A timer on the fake clock, which moves only when the test sets it.
class TimerTest : public ::testing::Test {
protected:
    vxTimer Build(const std::string& settings, uint32_t startMs = 1000)
    {
        fake.settings = settings;
        fake.clock = startMs;
        return vxTimer();
    }
    bool TickAt(vxTimer& timer, uint32_t ms)
    {
        fake.clock = ms;
        return timer.Tick();
    }

    FakePlatform fake;
};

TEST_F(TimerTest, MaxFpsSettingGivesTheFrameLimit)
{
    struct Case {
        const char* settings;
        uint32_t limit;
    };
    const Case cases[] = {
        {"", 72},
        {"[Game]\nmaxfps=0\n", 0},
        {"[Game]\nmaxfps=1\n", 30},
        {"[Game]\nmaxfps=10\n", 30},
        {"[Game]\nmaxfps=30\n", 30},
        {"[Game]\nmaxfps=31\n", 31},
        {"[Game]\nmaxfps=500\n", 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Build(c.settings).frameLimit, c.limit) << c.settings;
}

TEST_F(TimerTest, FramesAreAtLeastOneLimitPeriodApart)
{
    vxTimer timer = Build("", 1000);  // 72 per second: 13.9 ms
    EXPECT_EQ(timer.start, 1000u);
    EXPECT_FALSE(TickAt(timer, 1013));
    EXPECT_TRUE(TickAt(timer, 1014));
    EXPECT_DOUBLE_EQ(timer.frameTime, 0.014);
    EXPECT_FALSE(TickAt(timer, 1027));
    EXPECT_TRUE(TickAt(timer, 1028));
    EXPECT_DOUBLE_EQ(timer.lastFrame, 0.028);
}

TEST_F(TimerTest, ExactlyOnePeriodAllowsTheFrame)
{
    vxTimer timer = Build("[Game]\nmaxfps=40\n", 0);  // 25 ms
    EXPECT_FALSE(TickAt(timer, 24));
    EXPECT_TRUE(TickAt(timer, 25));
}

TEST_F(TimerTest, NoLimitAllowsEveryTick)
{
    vxTimer timer = Build("[Game]\nmaxfps=0\n", 500);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(TickAt(timer, 500));
    EXPECT_EQ(timer.framesCounted, 5);
    EXPECT_DOUBLE_EQ(timer.frameTime, 0.0);
}

TEST_F(TimerTest, RefusedTickChangesNothing)
{
    vxTimer timer = Build("", 0);
    ASSERT_TRUE(TickAt(timer, 20));
    const double frameTime = timer.frameTime;
    const double lastFrame = timer.lastFrame;
    const double secondStart = timer.secondStart;
    const int counted = timer.framesCounted;
    const int perSecond = timer.framesPerSecond;
    EXPECT_FALSE(TickAt(timer, 25));
    EXPECT_EQ(timer.frameTime, frameTime);
    EXPECT_EQ(timer.lastFrame, lastFrame);
    EXPECT_EQ(timer.secondStart, secondStart);
    EXPECT_EQ(timer.framesCounted, counted);
    EXPECT_EQ(timer.framesPerSecond, perSecond);
}

TEST_F(TimerTest, FramesPerSecondCountsTheLastCompletedInterval)
{
    vxTimer timer = Build("[Game]\nmaxfps=0\n", 0);
    // Frames at 0.1 s to 0.9 s fall into the interval that began when the timer was built.
    for (uint32_t ms = 100; ms <= 900; ms += 100) {
        ASSERT_TRUE(TickAt(timer, ms));
        EXPECT_EQ(timer.framesPerSecond, 0) << ms;
    }
    ASSERT_TRUE(TickAt(timer, 1000));  // 1.0 s after the interval began: it ends before this frame
    EXPECT_EQ(timer.framesPerSecond, 9);
    EXPECT_DOUBLE_EQ(timer.secondStart, 1.0);
    EXPECT_EQ(timer.framesCounted, 1);
    for (uint32_t ms = 1100; ms <= 1900; ms += 100)
        ASSERT_TRUE(TickAt(timer, ms));
    ASSERT_TRUE(TickAt(timer, 1999));
    EXPECT_EQ(timer.framesPerSecond, 9);  // 0.999 s: still the same interval
    ASSERT_TRUE(TickAt(timer, 2000));
    EXPECT_EQ(timer.framesPerSecond, 11);
}

TEST_F(TimerTest, FirstFrameTimeIsTheWholeTimeSinceBuilding)
{
    vxTimer timer = Build("", 5000);
    ASSERT_TRUE(TickAt(timer, 7500));
    EXPECT_DOUBLE_EQ(timer.frameTime, 2.5);
    EXPECT_EQ(timer.framesPerSecond, 0);  // the first interval began at 0 and this frame ended it
    EXPECT_EQ(timer.framesCounted, 1);
}

TEST_F(TimerTest, ClockWrapBetweenFramesKeepsTheRealDifference)
{
    vxTimer timer = Build("", 0xFFFFFF00u);  // 256 ms before the wrap
    ASSERT_TRUE(TickAt(timer, 0xFFFFFFF0u));
    EXPECT_DOUBLE_EQ(timer.lastFrame, 0.240);
    ASSERT_TRUE(TickAt(timer, 14));  // 30 ms later, across the wrap
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.270);
    EXPECT_NEAR(timer.frameTime, 0.030, 1e-12);
    EXPECT_FALSE(TickAt(timer, 20));  // 6 ms: still gated across the wrap
}

}  // namespace
