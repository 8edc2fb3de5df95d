// The real window on SDL: a framebuffer the driver cannot give falls back to the closest one
// it has, and the log's pixel format line tells the bits the context really got.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "shell/gl_window.h"
#include "shell/log.h"
#include "tests/support/temp_dir.h"

namespace {

// Colour is the sum of the red, green, blue and alpha bits, the same total the log's bpp figure is
// compared with.
struct FramebufferBits {
    int color = 0;
    int depth = 0;
};

// Needs a current context; it reports the bits the context actually got, not those requested.
FramebufferBits currentBits()
{
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    return FramebufferBits{red + green + blue + alpha, depth};
}

TEST(SdlWindowTest, DepthBeyondTheDriverFallsBackAndIsLoggedAsObtained)
{
    // 48 and 64 exceed every driver here; 16 asks for less than it has.
    for (const char* zbuf : {"48", "64", "16"}) {
        TempDir dir;
        WorkingDirectory cwd(dir.path());
        // config.ini goes into the new working directory before Create runs, so each pass asks for
        // its own zbuf.
        WriteFileText(dir.file("config.ini"), std::string("[Video]\nzbuf=") + zbuf + "\n");
        SetPlatform(&SdlPlatform());
        g_log.Open("console.log");
        g_window.modes.clear();  // Create appends the modes it finds
        bool made = false;
        FramebufferBits bits;
        // An exception becomes a recorded failure instead of ending the test, so the release and
        // close below always run and no window or open log carries into the next value.
        try {
            made = g_window.Create(nullptr);
            bits = currentBits();
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "zbuf " << zbuf << ": " << failure.what();
        }
        g_window.Release();
        g_log.Close();
        SetPlatform(nullptr);
        // The checks come after cleanup, since a failing ASSERT returns at once and would
        // otherwise skip Release.
        ASSERT_TRUE(made) << zbuf;
        EXPECT_GT(bits.depth, 0) << zbuf;
        // The expected line is built from the bits the context reports, so the log must state what
        // was obtained rather than the zbuf asked for.
        const std::string line = "PixelFormat: bpp = " + std::to_string(bits.color) +
                                 " zbuf = " + std::to_string(bits.depth) + "\r\n";
        // Preceded by \r\n so it matches from the start of a log line.
        EXPECT_NE(ReadFileText(dir.file("console.log")).find("\r\n" + line), std::string::npos) << zbuf;
    }
}

// Colour bits beyond the driver's fall back too, at the nearest depth.
TEST(SdlWindowTest, ColourAndDepthBeyondTheDriverStillMakeAContext)
{
    struct Case {
        int color;
        int depth;
    };
    // Colour 64 and depth 48 go beyond the driver; each combination must still yield a context.
    const Case cases[] = {{64, 24}, {64, 48}, {24, 48}};
    Platform& platform = SdlPlatform();
    for (const Case& c : cases) {
        WindowDescription description;
        description.title = "sdl window test";
        description.width = 64;
        description.height = 64;
        description.pixelFormat = PixelFormatRequest{c.color, c.depth};
        // The platform steps run in the order they depend on: window, device context, choose then
        // set the format, describe it, create the context and make it current.
        const WindowHandle window = platform.CreateWindow(description);
        ASSERT_NE(window, nullptr) << c.color << " " << c.depth;
        const DeviceContext surface = platform.GetDeviceContext(window);
        const int format = platform.ChoosePixelFormat(surface, description.pixelFormat);
        EXPECT_TRUE(platform.SetPixelFormat(surface, format, description.pixelFormat));
        const PixelFormatInfo described = platform.DescribePixelFormat(surface, format);
        const GLContextHandle context = platform.CreateGLContext(surface);
        ASSERT_NE(context, nullptr) << c.color << " " << c.depth;
        ASSERT_TRUE(platform.MakeCurrent(surface, context));
        const FramebufferBits bits = currentBits();
        // The described format must match what the current context reports.
        EXPECT_EQ(described.colorBits, bits.color) << c.color << " " << c.depth;
        EXPECT_EQ(described.depthBits, bits.depth) << c.color << " " << c.depth;
        EXPECT_GT(bits.color, 0);
        EXPECT_GT(bits.depth, 0);
        // Unbinds the context before deleting it, then destroys the window, so the next case
        // starts with nothing current.
        platform.MakeCurrent(nullptr, nullptr);
        platform.DeleteGLContext(context);
        platform.DestroyWindow(window);
    }
}

}  // namespace
