/*
 * Checks the camera against values worked out separately in double precision. It covers the start
 * pose, the five frustum planes built from the forward, right and up axes, yaw rounded to 65536
 * steps per turn, the pitch and roll limits, movement along the axes, and box and sphere culling.
 * The fixture sets the shared window's viewport to 800 x 600, because the planes' vertical angle
 * comes from that shape. Plane normals point into the frustum, so a point is inside a plane when
 * normal · point - dist > 0.
 */
#include "shell/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shell/gl_window.h"
#include "tests/support/expect_vector.h"

namespace {

constexpr double pi = 3.141592653589793;
// One yaw step in degrees is 360/65536 = 0.0054931640625. Every multiple up to 65535 is exact in a
// float, which lets the yaw tests compare with EXPECT_EQ.
constexpr double stepDegrees = 360.0 / 65536.0;

// Returns a·p + b·q in double precision. The tests build expected plane normals from the camera's
// own axes with it, for example sin(h)·forward - cos(h)·right for the right side plane.
Expected Combine(double a, const Vector3& p, double b, const Vector3& q)
{
    return {a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z};
}

// Widens each float before multiplying, so the reference dot product adds no float rounding of its
// own.
double Dot(const Vector3& a, const Vector3& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

// What a plane's dist may differ from `point` · normal taken exactly: a float dot product's rounding.
double DistTolerance(const Vector3& point)
{
    // Allows an absolute 1e-5 plus about five float epsilons per unit of the point's coordinate
    // sum. For the far point (0, 16392, 0) that is about 0.0098.
    return 6e-7 * (std::fabs(point.x) + std::fabs(point.y) + std::fabs(point.z)) + 1e-5;
}

// The sign bits of a plane, worked out from its normal here rather than by the code under test.
void ExpectSignBitsMatch(const Plane& plane, const std::string& what)
{
    // Bit 0 is set for a negative x, bit 1 for y and bit 2 for z. The start camera's far normal
    // (0, -1, 0) gives 2, and (0, 0.6, -0.8) gives 4.
    const int32_t bits =
        (plane.normal.x < 0 ? 1 : 0) | (plane.normal.y < 0 ? 2 : 0) | (plane.normal.z < 0 ? 4 : 0);
    EXPECT_EQ(plane.signbits, bits) << what;
}

// The camera reads the viewport's shape from the window; these tests give it 800 x 600.
class CameraTest : public ::testing::Test {
protected:
    // g_window is one global shared by every test, so its viewport is saved here and restored in
    // TearDown. Without that, the 800 x 600 set below would leak into later tests.
    void SetUp() override
    {
        savedWidth = g_window.viewportWidth;
        savedHeight = g_window.viewportHeight;
        SetViewport(800, 600);
    }
    void TearDown() override { SetViewport(savedWidth, savedHeight); }
    static void SetViewport(int width, int height)
    {
        g_window.viewportWidth = width;
        g_window.viewportHeight = height;
    }

    int savedWidth = 0;
    int savedHeight = 0;
};

TEST_F(CameraTest, StartStateWithA4By3Viewport)
{
    vxCamera camera;
    camera.UpdateFrustum();
    EXPECT_EQ(camera.angles.pitch, 0.0f);
    EXPECT_EQ(camera.angles.yaw, 90.0f);
    EXPECT_EQ(camera.angles.roll, 0.0f);
    ExpectNear(camera.origin, {0, 0, 0}, 0, "origin");
    EXPECT_EQ(camera.minPitch, -70.0f);
    EXPECT_EQ(camera.maxPitch, 80.0f);
    EXPECT_EQ(camera.fov, 90.0f);
    ExpectNear(camera.forward, {0, 1, 0}, 1e-7, "forward");
    ExpectNear(camera.right, {1, 0, 0}, 1e-7, "right");
    ExpectNear(camera.up, {0, 0, 1}, 1e-7, "up");
    // g_viewDistance is the far plane's distance ahead of the origin, and every test below relies
    // on the value 16392.
    EXPECT_EQ(g_viewDistance, 16392);

    // h is sin 45° = cos 45°, the size of the side planes' components for a 90 degree horizontal
    // fov.
    const double h = std::sqrt(0.5);
    struct Case {
        Expected normal;
        double dist;
    };
    // Expected planes in index order are the two side planes, then the two built from up, then the
    // far plane. The up planes use a vertical half angle of atan(600/800) = 36.87°, whose sine is
    // 0.6 and cosine 0.8. All planes but the far one pass through the origin, so their dist is 0.
    // The far plane faces along -forward through (0, 16392, 0), so its dist is -16392.
    const Case cases[vxCamera::PlaneCount] = {
        {{-h, h, 0}, 0}, {{h, h, 0}, 0}, {{0, 0.6, 0.8}, 0}, {{0, 0.6, -0.8}, 0}, {{0, -1, 0}, -16392},
    };
    for (int i = 0; i < vxCamera::PlaneCount; ++i) {
        const std::string what = "plane " + std::to_string(i);
        ExpectNear(camera.planes[i].normal, cases[i].normal, 1e-6, what);
        EXPECT_FLOAT_EQ(camera.planes[i].dist, static_cast<float>(cases[i].dist)) << what;
        ExpectSignBitsMatch(camera.planes[i], what);
    }
}

TEST_F(CameraTest, VerticalPlanesFollowTheViewportAndAnEmptyOneCountsAsSquare)
{
    // A fresh camera has not asked the window yet (the global one is built before it exists).
    vxCamera fresh;
    // Its bottom normal is sin 45°·forward + cos 45°·up, the plane for a 90 degree vertical angle,
    // even though the viewport is already 800 x 600.
    ExpectNear(fresh.planes[vxCamera::PlaneBottom].normal, {0, std::sqrt(0.5), std::sqrt(0.5)}, 1e-6, "fresh");

    struct Case {
        int width, height;
        double vertical;
    };
    // The vertical angle is 2·atan(height/width · tan 45°), so 800 x 600 gives 73.74° and 600 x
    // 800 gives 106.26°. A zero width or height is expected to behave like a square viewport,
    // giving 90°.
    const Case cases[] = {
        {800, 600, 2 * std::atan(0.75) * 180 / pi},
        {600, 600, 90},
        {600, 800, 2 * std::atan(4.0 / 3.0) * 180 / pi},
        {0, 0, 90},
        {800, 0, 90},
        {0, 600, 90},
    };
    for (const Case& c : cases) {
        SetViewport(c.width, c.height);
        vxCamera camera;
        camera.UpdateFrustum();
        const std::string what = "viewport " + std::to_string(c.width) + "x" + std::to_string(c.height);
        const double half = c.vertical / 2 * pi / 180;
        for (const Plane& plane : camera.planes) {
            // Every plane must stay finite, including for zero-sized viewports, where the
            // height/width ratio cannot be taken directly.
            EXPECT_TRUE(std::isfinite(plane.normal.x) && std::isfinite(plane.normal.y) &&
                        std::isfinite(plane.normal.z) && std::isfinite(plane.dist))
                << what;
        }
        ExpectNear(camera.planes[vxCamera::PlaneBottom].normal,
                   Combine(std::sin(half), camera.forward, std::cos(half), camera.up), 1e-6, what + " bottom");
        ExpectNear(camera.planes[vxCamera::PlaneTop].normal,
                   Combine(std::sin(half), camera.forward, -std::cos(half), camera.up), 1e-6, what + " top");
        // The right side plane depends only on the 90 degree horizontal fov, so it is the same for
        // every viewport shape.
        ExpectNear(camera.planes[vxCamera::PlaneRight].normal, {-std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-6,
                   what + " right side keeps the horizontal fov");
    }
}

TEST_F(CameraTest, FrustumFollowsThePose)
{
    struct Case {
        float fov;
        ViewAngles angles;
        Vector3 origin;
    };
    const Case cases[] = {
        {90, {0, 90, 0}, {0, 0, 0}},
        {90, {30, 45, 0}, {100, -250, 40}},
        {60, {-40, 200, 25}, {-3000, 1200, 512}},
        {110, {75, 300, -50}, {7, 8, 9}},
        {150, {10, 10, 10}, {0, 0, 0}},  // the side planes keep 150, top and bottom use the clamped 130
        {2, {-5, 123.4f, 0}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        vxCamera camera(c.fov);
        camera.origin = c.origin;
        camera.SetAngles(c.angles);
        const std::string what = "fov " + std::to_string(c.fov) + " angles " + std::to_string(c.angles.pitch) + "," +
                                 std::to_string(c.angles.yaw) + "," + std::to_string(c.angles.roll);

        // h and v are the horizontal and vertical half angles in radians. v comes from the
        // window's own VerticalFov, so this test checks how the planes are built, not that
        // conversion.
        const double h = c.fov / 2 * pi / 180;
        const double v = g_window.VerticalFov(c.fov) / 2 * pi / 180;
        const Vector3& f = camera.forward;
        // Expected normals by plane index: the right and left sides lean from forward toward
        // -right and +right, the bottom and top toward +up and -up, and the far plane faces back
        // along -forward.
        const Expected normals[vxCamera::PlaneCount] = {
            Combine(std::sin(h), f, -std::cos(h), camera.right), Combine(std::sin(h), f, std::cos(h), camera.right),
            Combine(std::sin(v), f, std::cos(v), camera.up),     Combine(std::sin(v), f, -std::cos(v), camera.up),
            {-f.x, -f.y, -f.z},
        };
        for (int i = 0; i < vxCamera::PlaneCount; ++i) {
            const Plane& plane = camera.planes[i];
            const std::string which = what + " plane " + std::to_string(i);
            ExpectNear(plane.normal, normals[i], 2e-6, which);
            ExpectSignBitsMatch(plane, which);
            // Every plane passes through the camera origin except the far plane, which passes
            // through the point 16392 units along forward. Each dist must equal that point ·
            // normal.
            const Vector3 through = i == vxCamera::PlaneFar ? c.origin + f * 16392.0f : c.origin;
            EXPECT_NEAR(plane.dist, Dot(through, plane.normal), DistTolerance(through)) << which;
        }

        // A point straight ahead is inside every plane; one past the view range only outside the far plane.
        const Vector3 ahead = c.origin + f * 100.0f;
        // 16500 lies 108 units past the 16392 view distance.
        const Vector3 beyond = c.origin + f * 16500.0f;
        for (int i = 0; i < vxCamera::PlaneCount; ++i) {
            const Plane& plane = camera.planes[i];
            EXPECT_GT(DotProduct(plane.normal, ahead) - plane.dist, 0.0f) << what << " ahead, plane " << i;
            EXPECT_EQ(DotProduct(plane.normal, beyond) - plane.dist < 0.0f, i == vxCamera::PlaneFar)
                << what << " beyond, plane " << i;
        }
    }
}

TEST_F(CameraTest, YawIsQuantisedTo65536StepsByTruncation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float yaw;
        float dyaw;
        int steps;
        const char* name;
    };
    // Expected steps come from (yaw + dyaw) / stepDegrees, truncated toward zero, then wrapped
    // into 0..65535. So 90 + 0.004 is 16384.73 steps and stays 16384; 0 - 0.01 is -1.82, truncated
    // to -1 and wrapped to 65535; 0 - 0.004 is -0.73 and truncates to 0. The huge angles shed
    // whole turns: 1e9 degrees is 2777777 turns plus 280°, or 50972.4 steps, and -1e9 gives
    // -50972, wrapped to 14564. NaN and infinity end at step 0.
    const Case cases[] = {
        {90, 0, 16384, "no change"},
        {359.9945068359375f, 0.01f, 0, "last step wraps up to 0"},
        {0, -0.01f, 65535, "0 wraps down to the last step"},
        {90, 0.004f, 16384, "0.73 of a step up is dropped"},
        {90, -0.004f, 16383, "0.73 of a step down drops a whole step"},
        {0, -0.004f, 0, "below 0 by less than a step stays 0"},
        {0, 0.006f, 1, "1.09 steps"},
        {0, 810, 16384, "more than a turn"},
        {0, -450, 49152, "more than a turn backwards"},
        {0, 1e9f, 50972, "far beyond a 32-bit step count"},
        {0, -1e9f, 14564, "far below a 32-bit step count"},
        {90, nan, 0, "not a number"},
        {90, inf, 0, "infinite"},
    };
    for (const Case& c : cases) {
        vxCamera camera;
        camera.SetAngles({0, c.yaw, 0});
        camera.Rotate(c.dyaw, 0, 0);
        // steps * stepDegrees is exact in a float, so the yaw must match it bit for bit.
        const float expected = static_cast<float>(c.steps * stepDegrees);
        EXPECT_EQ(camera.angles.yaw, expected) << c.name;
        const double yaw = expected * pi / 180;
        // At pitch 0, forward lies level at the rounded yaw, so it must follow the rounding rather
        // than the requested angle.
        ExpectNear(camera.forward, {std::cos(yaw), std::sin(yaw), 0}, 1e-6, c.name);
    }
}

TEST_F(CameraTest, EveryStepSurvivesARotationByZero)
{
    vxCamera camera;
    // Sets each of the 65536 step angles and rotates by nothing, and the yaw must come back
    // unchanged. The loop stops at the first failure, so a broken rounding reports one line rather
    // than thousands.
    for (int steps = 0; steps < 65536; ++steps) {
        const float yaw = static_cast<float>(steps * stepDegrees);
        camera.SetAngles({0, yaw, 0});
        camera.Rotate(0, 0, 0);
        if (camera.angles.yaw != yaw) {
            ADD_FAILURE() << "step " << steps << " became " << camera.angles.yaw;
            break;
        }
    }
}

TEST_F(CameraTest, PitchAndRollAreClamped)
{
    struct Case {
        float minPitch, maxPitch;
        ViewAngles start;
        float dpitch, droll;
        float pitch, roll;
    };
    // Roll is expected to stay within -50..50 and pitch within minPitch..maxPitch, so a turn past
    // a limit stops at it: pitch 75 + 10 stops at 80 and roll 45 + 10 at 50. The reversed limits
    // 30..-30 also give minPitch, 30, after a turn of -5 from 0.
    const Case cases[] = {
        {-70, 80, {75, 90, 45}, 10, 10, 80, 50},
        {-70, 80, {-65, 90, -45}, -10, -10, -70, -50},
        {-70, 80, {10, 90, 20}, 5, 5, 15, 25},
        {-70, 80, {80, 90, 50}, 0, 0, 80, 50},
        {-20, 40, {0, 90, 0}, 60, 0, 40, 0},
        {10, 10, {0, 90, 0}, 25, 0, 10, 0},    // limits not in order: pitch held at the minimum
        {30, -30, {0, 90, 0}, -5, 0, 30, 0},
    };
    for (const Case& c : cases) {
        // The arguments are the two pitch limits and then the fov. The one-argument form at the
        // end takes only the fov and keeps -70..80.
        vxCamera camera(c.minPitch, c.maxPitch, 90);
        camera.SetAngles(c.start);
        camera.Rotate(0, c.dpitch, c.droll);
        const std::string what = "limits " + std::to_string(c.minPitch) + ".." + std::to_string(c.maxPitch) +
                                 " from " + std::to_string(c.start.pitch) + "," + std::to_string(c.start.roll);
        EXPECT_EQ(camera.angles.pitch, c.pitch) << what;
        EXPECT_EQ(camera.angles.roll, c.roll) << what;
        EXPECT_EQ(camera.angles.yaw, 90.0f) << what;
    }

    // SetAngles applies the same rules to absolute values.
    vxCamera camera;
    camera.SetAngles({100, -90.004f, -60});
    EXPECT_EQ(camera.angles.pitch, 80.0f);
    EXPECT_EQ(camera.angles.yaw, static_cast<float>(49152 * stepDegrees));  // -16384.7 steps truncate to -16384
    EXPECT_EQ(camera.angles.roll, -50.0f);
    camera.SetAngles({-100, 0, 60});
    EXPECT_EQ(camera.angles.pitch, -70.0f);
    EXPECT_EQ(camera.angles.roll, 50.0f);
    // Yaw is 0 here, so forward is (cos p, 0, -sin p). A negative pitch raises forward, giving z =
    // sin 70° > 0.
    const double p = -70 * pi / 180, r = 50 * pi / 180;
    ExpectNear(camera.forward, {std::cos(p), 0, -std::sin(p)}, 1e-6, "axes follow SetAngles");
    ExpectNear(camera.right, {-std::sin(r) * std::sin(p), -std::cos(r), -std::sin(r) * std::cos(p)}, 1e-6,
               "right follows the roll");

    vxCamera narrow(75);
    EXPECT_EQ(narrow.minPitch, -70.0f);
    EXPECT_EQ(narrow.maxPitch, 80.0f);
    EXPECT_EQ(narrow.fov, 75.0f);
}

TEST_F(CameraTest, MoveGoesAlongTheAxesAndRefreshesThePlanes)
{
    const double c50 = std::cos(50 * pi / 180), s50 = std::sin(50 * pi / 180);
    struct Case {
        ViewAngles angles;
        float f, r, u;
        Expected origin;
    };
    // Move adds f·forward + r·right + u·up to the origin. At yaw 90 the axes are +y, +x and +z, so
    // (10, 2, 3) lands at (2, 10, 3). At yaw 0, right is -y, giving (10, -2, 3). At pitch 90,
    // forward is -z.
    const Case cases[] = {
        {{0, 90, 0}, 10, 2, 3, {2, 10, 3}},
        {{0, 0, 0}, 10, 2, 3, {10, -2, 3}},
        {{0, 180, 0}, 1, 0, 0, {-1, 0, 0}},
        {{90, 0, 0}, 5, 0, 2, {2, 0, -5}},  // straight down: up points along +x
        {{0, 90, 50}, 0, 4, 1, {4 * c50 + s50, 0, -4 * s50 + c50}},
    };
    for (const Case& c : cases) {
        // Pitch limits of ±90 let the straight-down case reach 90 instead of stopping at the
        // default 80.
        vxCamera camera(-90, 90, 90);
        camera.SetAngles(c.angles);
        const std::string what = "angles " + std::to_string(c.angles.pitch) + "," + std::to_string(c.angles.yaw) +
                                 "," + std::to_string(c.angles.roll);
        const Vector3* result = camera.Move(c.f, c.r, c.u);
        // Move returns the address of the camera's own origin.
        EXPECT_EQ(result, &camera.origin) << what;
        ExpectNear(camera.origin, c.origin, 1e-5, what);
        // The far plane must already reflect the new origin, which shows that Move rebuilt the
        // planes.
        const Vector3 farPoint = camera.origin + camera.forward * 16392.0f;
        EXPECT_NEAR(camera.planes[vxCamera::PlaneFar].dist, Dot(farPoint, camera.planes[vxCamera::PlaneFar].normal),
                    DistTolerance(farPoint))
            << what;
    }

    vxCamera camera;
    camera.Move(10, 2, 3);
    EXPECT_EQ(camera.origin.x, 2.0f);
    EXPECT_EQ(camera.origin.y, 10.0f);
    EXPECT_EQ(camera.origin.z, 3.0f);
    // The far dist is -(10 + 16392) after a move of 10 along +y.
    EXPECT_FLOAT_EQ(camera.planes[vxCamera::PlaneFar].dist, -16402.0f);

    // A direct write of the origin leaves the planes behind until the next move, even by nothing.
    camera.origin = {100, 0, 0};
    EXPECT_FLOAT_EQ(camera.planes[vxCamera::PlaneFar].dist, -16402.0f);
    camera.Move(0, 0, 0);
    EXPECT_EQ(camera.origin.x, 100.0f);
    // The origin (100, 0, 0) has y = 0, so the far dist returns to -16392. The right side plane,
    // with normal (-h, h, 0), gets -100h ≈ -70.71.
    EXPECT_FLOAT_EQ(camera.planes[vxCamera::PlaneFar].dist, -16392.0f);
    EXPECT_NEAR(camera.planes[vxCamera::PlaneRight].dist, -100 * std::sqrt(0.5), 1e-4);
}

TEST_F(CameraTest, CullBoxRejectsBoxesWhollyOutsideOnePlane)
{
    vxCamera camera;
    camera.UpdateFrustum();
    struct Case {
        BoundingBox box;
        bool culled;
        const char* name;
    };
    // The start camera has side planes x = ±y, top and bottom planes z = ±0.75y, and a far plane
    // at y = 16392. A box is expected to be culled only when it lies wholly on the outer side of
    // one plane. For example, x 50..100 at y 10..20 is all past x = y, while x 40..60 at y 45..55
    // straddles it. A box that touches or ends on the far plane counts as inside.
    const Case cases[] = {
        {{-10, -100, -10, 10, -50, 10}, true, "behind the camera"},
        {{-5, 100, -5, 5, 120, 5}, false, "straight ahead"},
        {{-1, -1, -1, 1, 1, 1}, false, "around the camera"},
        {{40, 45, -1, 60, 55, 1}, false, "cut by the right side plane"},
        {{50, 10, -1, 100, 20, 1}, true, "right of the right side plane"},
        {{-100, 10, -1, -50, 20, 1}, true, "left of the left side plane"},
        {{-5, 10, 100, 5, 20, 200}, true, "above the top plane"},
        {{-5, 10, -200, 5, 20, -100}, true, "below the bottom plane"},
        {{-1, 16393, -1, 1, 16500, 1}, true, "beyond the view range"},
        {{-1, 16392, -1, 1, 16500, 1}, false, "touching the far plane"},
        {{-1, 16000, -1, 1, 16392, 1}, false, "ending at the far plane"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera.CullBox(c.box), c.culled) << c.name;
}

TEST_F(CameraTest, CullSphereRejectsSpheresAtLeastTheirRadiusBehindOnePlane)
{
    vxCamera camera;
    camera.UpdateFrustum();
    struct Case {
        Vector3 centre;
        float radius;
        bool culled;
        const char* name;
    };
    // A sphere is expected to be culled when its centre's signed distance to one plane is -radius
    // or less. Centre y 16400 is 8 past the far plane, equal to its radius, so it is culled; y
    // 16399 is only 7 past. The centre (200, 100, 0) is 100·√0.5 ≈ 70.7 outside the right side
    // plane, beyond a radius of 10 but within 80.
    const Case cases[] = {
        {{0, 16400, 0}, 8, true, "exactly its radius beyond the far plane"},
        {{0, 16399, 0}, 8, false, "less than its radius beyond"},
        {{0, -100, 0}, 10, true, "behind the camera"},
        {{0, -5, 0}, 10, false, "around the camera"},
        {{100, 100, 0}, 1, false, "centre on the right side plane"},
        {{200, 100, 0}, 10, true, "right of the right side plane"},
        {{200, 100, 0}, 80, false, "reaching across the right side plane"},
        {{0, 100, 0}, 0, false, "a point ahead"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera.CullSphere(c.centre, c.radius), c.culled) << c.name;
}

}  // namespace
