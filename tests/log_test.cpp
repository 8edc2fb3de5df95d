/*
 * Checks vxLog's file format and line rules by writing a temporary console.log and reading it
 * back. Open truncates the file and writes "Log started", Close writes "Log shutdown" once, and
 * every line ends in CR LF. A line is built either from streamed pieces ended by LogEnd or by one
 * Write call, and is kept only if its level reaches the threshold; LogDebug lowers the streamed
 * line to level 0 until its end. Write emits its line at once, ahead of any streamed line still
 * pending.
 */
#include "shell/log.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include "tests/support/temp_dir.h"

namespace {

// path is initialised from dir, which is declared first and so exists by then.
class LogTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("console.log");
};

TEST_F(LogTest, OpenWritesStartedAndCloseWritesShutdownWithCrLf)
{
    vxLog log(1);
    log.Open(path.c_str());
    log.Close();
    EXPECT_EQ(ReadFileText(path), "Log started\r\nLog shutdown\r\n");
}

TEST_F(LogTest, LinesPassTheThresholdByLevel)
{
    struct Case {
        int threshold;
        const char* expected;
    };
    const Case cases[] = {
        {1, "Log started\r\nnormal 1\r\nnormal 2\r\nLog shutdown\r\n"},
        {0, "Log started\r\ndebug 1\r\nnormal 1\r\nwrite debug\r\nnormal 2\r\nLog shutdown\r\n"},
    };
    for (const Case& c : cases) {
        vxLog log(1);
        log.Open(path.c_str());
        // threshold is set after Open, so "Log started" is written either way; 1 drops level-0
        // lines and 0 keeps them.
        log.threshold = c.threshold;
        log << LogDebug << "debug " << 1 << LogEnd;
        // the level falls back to normal after every end of line
        log << "normal " << 1 << LogEnd;
        log.Write(0, "write debug");
        log.Write(1, std::string("normal 2"));
        log.Close();
        EXPECT_EQ(ReadFileText(path), c.expected) << "threshold " << c.threshold;
    }
}

TEST_F(LogTest, StreamedValuesBuildOneLine)
{
    vxLog log(1);
    log.Open(path.c_str());
    const std::vector<int> three(3);
    // The unsigned char text holds a byte above 0x7F, which must reach the file unchanged.
    const unsigned char driver[] = "Mesa \xE9";
    log << "Added " << 5 << " files from " << "data/games.lod" << LogEnd;
    // three.size() is a size_t, so unsigned integers stream as numbers too.
    log << "n=" << -12 << " count=" << three.size() << LogEnd;
    log << boost::format(" w:%d h:%d %d mipmaps") % 64 % 32 % 4 << LogEnd;
    log << driver << std::string(" end") << LogEnd;
    log << LogEnd;  // nothing pending: an empty line
    log.Close();
    EXPECT_EQ(ReadFileText(path),
              "Log started\r\nAdded 5 files from data/games.lod\r\nn=-12 count=3\r\n w:64 h:32 4 mipmaps\r\n"
              "Mesa \xE9 end\r\n\r\nLog shutdown\r\n");
}

TEST_F(LogTest, WriteDuringAPendingLineComesFirst)
{
    vxLog log(1);
    log.Open(path.c_str());
    log << "pending";
    // Write goes straight to the file while "pending" waits for LogEnd, so "whole" lands first.
    log.Write(1, "whole");
    log << " line" << LogEnd;
    log.Close();
    EXPECT_EQ(ReadFileText(path), "Log started\r\nwhole\r\npending line\r\nLog shutdown\r\n");
}

TEST_F(LogTest, LineFeedsInsideATextAreStoredAsCrLf)
{
    vxLog log(1);
    log.Open(path.c_str());
    log.Write(1, "two\nlines");
    // The trailing \n becomes CR LF and LogEnd adds another; then "\n\nend" adds two empty lines,
    // giving four CR LF between "not found" and "end".
    log << "Error: " << "not found\n" << LogEnd;
    log.Write(1, std::string("\n\nend"));
    log.Close();
    EXPECT_EQ(ReadFileText(path),
              "Log started\r\ntwo\r\nlines\r\nError: not found\r\n\r\n\r\n\r\nend\r\nLog shutdown\r\n");
}

TEST_F(LogTest, NullTextStreamsAsNothingAndLaterLinesStillArrive)
{
    vxLog log(1);
    log.Open(path.c_str());
    const char* noText = nullptr;
    const unsigned char* noDriverText = nullptr;
    // Null text pointers of either char type add nothing and leave the stream usable, so "!" and
    // the next line still arrive.
    log << "GL_VENDOR: " << noDriverText << LogEnd;
    log << "GL_RENDERER: " << noText << "!" << LogEnd;
    log << "next " << 1 << LogEnd;
    log.Close();
    EXPECT_EQ(ReadFileText(path), "Log started\r\nGL_VENDOR: \r\nGL_RENDERER: !\r\nnext 1\r\nLog shutdown\r\n");
}

TEST_F(LogTest, CloseEndsPendingLineByItsLevelAndOnlyOnce)
{
    {
        vxLog log(1);
        log.Open(path.c_str());
        // The pending line keeps its debug level at Close and is dropped at threshold 1; the
        // second Close and the later Write add nothing.
        log << LogDebug << "dropped";
        log.Close();
        log.Close();
        log.Write(1, "after close");
        EXPECT_EQ(ReadFileText(path), "Log started\r\nLog shutdown\r\n");
        // the destructor closes again and writes nothing
    }
    EXPECT_EQ(ReadFileText(path), "Log started\r\nLog shutdown\r\n");

    vxLog log(1);
    log.Open(path.c_str());
    // A pending normal-level line is ended and written by Close.
    log << "kept";
    log.Close();
    EXPECT_EQ(ReadFileText(path), "Log started\r\nkept\r\nLog shutdown\r\n");
}

TEST_F(LogTest, EachWrittenLineIsFlushedAtOnce)
{
    vxLog log(1);
    log.Open(path.c_str());
    // "Log started" alone is not flushed; the first written line takes it along
    log.Write(0, "dropped");
    log.Write(1, "first");
    // The file is read while the log is still open, so this shows what reached the disk, not what
    // is buffered.
    EXPECT_EQ(ReadFileText(path), "Log started\r\nfirst\r\n");
}

TEST_F(LogTest, OpenFailureThrowsAndLeavesTheLogClosed)
{
    vxLog log(1);
    const std::string missing = dir.file("no/such/folder/console.log");
    try {
        log.Open(missing.c_str());
        FAIL() << "Open did not throw";
    } catch (const std::exception& e) {
        // The message names the path exactly as given to Open.
        EXPECT_EQ(std::string(e.what()), "vxLog:cannot open " + missing);
    }
    // After a failed Open, Write and Close throw nothing and no file gets opened.
    log.Write(1, "dropped");
    log.Close();
    EXPECT_FALSE(log.file.is_open());
}

TEST_F(LogTest, OpenTruncates)
{
    // Old contents longer than the new ones show that Open truncates rather than overwriting in
    // place.
    WriteFileText(path, "old contents that are longer than the new ones\r\n");
    vxLog log(1);
    log.Open(path.c_str());
    log.Close();
    EXPECT_EQ(ReadFileText(path), "Log started\r\nLog shutdown\r\n");
}

}  // namespace
