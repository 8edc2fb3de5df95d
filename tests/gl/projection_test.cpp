/*
 * Checks, in a real 800 x 600 offscreen OpenGL context, the projection, view matrix and render
 * state that g_window's Set3D and Set2D leave behind, and that Swap logs a failed buffer swap only
 * at debug level. The fixture sets the window fields Set3D reads and saves g_camera, restoring the
 * camera and zeroing the window fields on destruction. Each test poses the camera, calls Set3D or
 * Set2D, reads the matrices back with Read and pushes known points through them with Transform to
 * compare against hand-worked eye or clip coordinates.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/gl_test_context.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/log.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using Matrix = std::array<float, 16>;  // column-major, as OpenGL keeps it

// Index 12 to 14 of the returned column-major matrix hold the translation.
Matrix Read(GLenum which)
{
    Matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

struct Point {
    float x, y, z;
};

// Row r sums m[r], m[4 + r], m[8 + r] and m[12 + r] with w taken as 1; the w row is dropped, which
// leaves the final position for the modelview and for the orthographic overlay.
Point Transform(const Matrix& m, const Point& p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void ExpectPoint(const Point& got, const Point& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

GLint Integer(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

// An 800 x 600 window's projections in a real context.
class ProjectionTest : public ::testing::Test {
protected:
    // Set3D derives the viewport and frustum from these fields, so they are set before any test;
    // 800 / 600 is the 4 / 3 aspect behind the frustum numbers below.
    ProjectionTest() : context(800, 600)
    {
        saved = g_camera;
        g_window.viewportWidth = 800;
        g_window.viewportHeight = 600;
        g_window.aspect = 800.0f / 600.0f;
    }
    ~ProjectionTest() override
    {
        g_camera = saved;
        g_window.viewportWidth = 0;
        g_window.viewportHeight = 0;
        g_window.aspect = 0.0f;
    }
    void Pose(float pitch, float yaw, float roll, Point origin)
    {
        g_camera.angles = ViewAngles{pitch, yaw, roll};
        g_camera.origin = Vector3{origin.x, origin.y, origin.z};
    }

    OffscreenGLContext context;
    vxCamera saved;
};

TEST_F(ProjectionTest, SceneFrustumFromTheVerticalFieldOfView)
{
    ASSERT_TRUE(context.ok());
    g_camera.fov = 90.0f;
    g_window.Set3D();
    // glFrustum(-4, 4, -3, 3, 4, 20490): the vertical angle is 73.74 degrees, so y = 3 and x = 4.
    const Matrix p = Read(GL_PROJECTION_MATRIX);
    const double n = 4.0;
    const double f = 20490.0;  // (5 · 16392) / 4
    // 2n / (right - left) = 8 / 8 = 1 and 2n / (top - bottom) = 8 / 6, the scales of a half-width
    // of 4 and a half-height of 3 at near 4.
    EXPECT_NEAR(p[0], 2 * n / 8.0, 1e-5);
    EXPECT_NEAR(p[5], 2 * n / 6.0, 1e-5);
    EXPECT_NEAR(p[8], 0.0, 1e-6);
    EXPECT_NEAR(p[9], 0.0, 1e-6);
    // With n = 4 and f = 20490 the depth term is about -1.00039, and p[11] = -1 puts -z into w.
    EXPECT_NEAR(p[10], -(f + n) / (f - n), 1e-6);
    EXPECT_NEAR(p[11], -1.0, 1e-6);
    // p[14] is about -8.0016, so a looser tolerance allows for float rounding.
    EXPECT_NEAR(p[14], -2 * f * n / (f - n), 1e-3);
    EXPECT_NEAR(p[15], 0.0, 1e-6);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);

    // A field above 130 degrees is projected as 130.
    g_camera.fov = 130.0f;
    g_window.Set3D();
    const Matrix at130 = Read(GL_PROJECTION_MATRIX);
    g_camera.fov = 170.0f;
    g_window.Set3D();
    // 170 degrees must yield exactly the 130-degree matrix.
    EXPECT_EQ(Read(GL_PROJECTION_MATRIX), at130);
    EXPECT_GT(at130[5], 0.0f);
}

TEST_F(ProjectionTest, ViewMatrixTurnsTheCameraFrameIntoTheEyeFrame)
{
    ASSERT_TRUE(context.ok());
    struct Case {
        const char* name;
        float pitch, yaw, roll;
        Point origin;
        Point world;
        Point eye;
    };
    const Case cases[] = {
        // The start pose looks along +y: ahead is -z, right +x, up +y of the eye.
        {"ahead", 0, 90, 0, {10, 20, 30}, {10, 21, 30}, {0, 0, -1}},
        {"right", 0, 90, 0, {10, 20, 30}, {11, 20, 30}, {1, 0, 0}},
        {"up", 0, 90, 0, {10, 20, 30}, {10, 20, 31}, {0, 1, 0}},
        {"origin", 0, 90, 0, {10, 20, 30}, {10, 20, 30}, {0, 0, 0}},
        // Pitch 30 looks down: ahead is (cos 30, 0, -sin 30); world up leans back toward the eye.
        {"pitched ahead", 30, 0, 0, {0, 0, 0}, {0.8660254f, 0, -0.5f}, {0, 0, -1}},
        {"pitched up", 30, 0, 0, {0, 0, 0}, {0, 0, 1}, {0, 0.8660254f, 0.5f}},
        // Roll 90 at yaw 0: ahead stays ahead, the unrolled right (-y) points up, world up left.
        {"rolled ahead", 0, 0, 90, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {"rolled right", 0, 0, 90, {0, 0, 0}, {0, -1, 0}, {0, 1, 0}},
        {"rolled up", 0, 0, 90, {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}},
        // Roll turns about the pitched forward axis.
        {"pitched and rolled ahead", 30, 0, 90, {0, 0, 0}, {0.8660254f, 0, -0.5f}, {0, 0, -1}},
        {"pitched and rolled up", 30, 0, 90, {0, 0, 0}, {0, 0, 1}, {-0.8660254f, 0, 0.5f}},
        // Yaw after pitch: ahead at pitch -20, yaw 135 is still the eye's -z.
        {"turned ahead", -20, 135, 0, {5, -5, 2}, {5 - 0.6644630f, -5 + 0.6644630f, 2 + 0.3420201f}, {0, 0, -1}},
    };
    // Set3D rebuilds the modelview from each pose, so no case carries over into the next.
    for (const Case& c : cases) {
        Pose(c.pitch, c.yaw, c.roll, c.origin);
        g_window.Set3D();
        ExpectPoint(Transform(Read(GL_MODELVIEW_MATRIX), c.world), c.eye, c.name);
    }
}

TEST_F(ProjectionTest, SceneAndOverlayStates)
{
    ASSERT_TRUE(context.ok());
    // These are set first to see which states Set3D resets and which, like the depth mask, it
    // leaves alone.
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glDepthMask(GL_FALSE);
    g_window.Set3D();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);  // left as it was

    // Projection mode and a non-white colour beforehand show that Set2D itself returns to
    // modelview and resets the colour to white.
    glMatrixMode(GL_PROJECTION);
    glColor3f(0.2f, 0.3f, 0.4f);
    g_window.Set2D();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[1], 1.0f);
    EXPECT_FLOAT_EQ(color[2], 1.0f);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProjectionTest, OverlayIsPixelsFromTheTopLeft)
{
    ASSERT_TRUE(context.ok());
    Pose(10, 20, 30, {1, 2, 3});
    g_window.Set3D();
    g_window.Set2D();
    const Matrix p = Read(GL_PROJECTION_MATRIX);
    // y is flipped: clip y = 1 - 2 * y / 600, so pixel row 0 is the top.
    ExpectPoint(Transform(p, {0, 0, 0}), {-1, 1, 0}, "top left");
    ExpectPoint(Transform(p, {800, 600, 0}), {1, -1, 0}, "bottom right");
    // x 400 is mid-width, clip 0; y 150 gives 1 - 300 / 600 = 0.5.
    ExpectPoint(Transform(p, {400, 150, 0}), {0, 0.5f, 0}, "a pixel");
    // glOrtho's depth scale -2 / (far - near) for near -99999 and far 99999.
    EXPECT_NEAR(p[10], -2.0 / 199998.0, 1e-9);  // depth -99999 to 99999
    const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The pose applied by Set3D is dropped: Set2D loads identity.
    EXPECT_EQ(Read(GL_MODELVIEW_MATRIX), identity);
}

TEST_F(ProjectionTest, FailedSwapIsLoggedAtDebugLevelOnly)
{
    ASSERT_TRUE(context.ok());
    TempDir dir;
    FakePlatform fake;
    fake.swapFails = true;
    // Threshold 1 must keep the failure out of the log and 0 must write it; closing the log after
    // each swap lets the file be read.
    for (const int threshold : {1, 0}) {
        g_log.Open(dir.file("console.log").c_str());
        g_log.threshold = threshold;
        g_window.Swap();
        g_log.Close();
        const bool logged = ReadFileText(dir.file("console.log")).find("\r\nfailed SwapBuffers\r\n") != std::string::npos;
        EXPECT_EQ(logged, threshold == 0);
    }
    g_log.threshold = 1;
    // Both swaps reached the platform whatever the threshold.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"SwapBuffers", "SwapBuffers"}));
}

}  // namespace
