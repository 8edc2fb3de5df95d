/*
 * Checks the vector math helpers against hand-worked cases and against references computed here in
 * double precision: BoundingBox ordering, AnglesToVectors, RotatePointInFrame, BoxOnPlaneSide and
 * RayBoxIntersect. Each test walks a table of cases and builds a label for every failure message.
 * ReferenceAxes and ReferenceSide are independent slow versions of AnglesToVectors and
 * BoxOnPlaneSide. ExpectSame demands bit-identical components where two calls must agree exactly,
 * while ExpectNear allows a tolerance where float results are compared with double references.
 */
#include "shell/vector_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/error.h"
#include "tests/support/expect_vector.h"

namespace {

// Kept in double so the reference frames and rotation expectations are worked out at higher
// precision than the float results they judge.
constexpr double pi = 3.141592653589793;

// Exact float equality, used only where two results come from the same computation and so must not
// differ by even one rounding step.
void ExpectSame(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    EXPECT_EQ(actual.x, expected.x) << what << " x";
    EXPECT_EQ(actual.y, expected.y) << what << " y";
    EXPECT_EQ(actual.z, expected.z) << what << " z";
}

TEST(BoundingBoxTest, EachAxisIsPutInOrder)
{
    struct Case {
        float values[6];
        Vector3 mins, maxs;
    };
    // The constructor orders each axis on its own: in the first case only x is swapped, giving
    // mins (1, 0, 0) and maxs (5, 2, 3); in the last, equal y values of 7 land in both mins and
    // maxs.
    const Case cases[] = {
        {{5, 0, 0, 1, 2, 3}, {1, 0, 0}, {5, 2, 3}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3}, {4, 5, 6}},
        {{4, 5, 6, 1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
        {{-1, 7, -3, -2, 7, -9}, {-2, 7, -9}, {-1, 7, -3}},
    };
    for (const Case& c : cases) {
        const float* v = c.values;
        const BoundingBox box(v[0], v[1], v[2], v[3], v[4], v[5]);
        const std::string what = "box " + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," +
                                 std::to_string(v[2]) + " / " + std::to_string(v[3]) + "," +
                                 std::to_string(v[4]) + "," + std::to_string(v[5]);
        ExpectSame(box.mins, c.mins, what + " mins");
        ExpectSame(box.maxs, c.maxs, what + " maxs");
    }
}

// forward from the view angles, right and up at roll 0, then roll turns both about forward.
void ReferenceAxes(const ViewAngles& a, Expected& f, Expected& r, Expected& u)
{
    // The view angles are in degrees; the reference converts them to radians before any
    // trigonometry.
    const double p = a.pitch * pi / 180, y = a.yaw * pi / 180, roll = a.roll * pi / 180;
    // Positive pitch looks down, since the z of forward is -sin(pitch): pitch 90 gives (0, 0, -1).
    f = {std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), -std::sin(p)};
    // At yaw 0, right is (0, -1, 0); at yaw 90 it is (1, 0, 0), matching the first table case
    // below.
    const Expected r0 = {std::sin(y), -std::cos(y), 0};
    const Expected u0 = {std::sin(p) * std::cos(y), std::sin(p) * std::sin(y), std::cos(p)};
    const double cr = std::cos(roll), sr = std::sin(roll);
    // Roll turns right toward -up and up toward right: at roll 90 and yaw 90, r0 = (1, 0, 0) and
    // u0 = (0, 0, 1), so right becomes (0, 0, -1) and up becomes (1, 0, 0), as the "rolled onto
    // the right side" case expects.
    r = {cr * r0.x - sr * u0.x, cr * r0.y - sr * u0.y, cr * r0.z - sr * u0.z};
    u = {cr * u0.x + sr * r0.x, cr * u0.y + sr * r0.y, cr * u0.z + sr * r0.z};
}

TEST(AnglesToVectorsTest, GivesTheAxesOfTheViewAngles)
{
    struct Case {
        ViewAngles angles;
        Expected forward, right, up;
    };
    // Hand-derived frames: straight down and straight up fold up onto the horizontal, and roll 90
    // swaps right and up with a sign change.
    const Case cases[] = {
        {{0, 90, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{90, 0, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}},     // straight down
        {{-90, 90, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},    // straight up
        {{0, 180, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 90}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},     // rolled onto the right side
        {{0, 90, -90}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string what = "angles " + std::to_string(c.angles.pitch) + "," + std::to_string(c.angles.yaw) +
                                 "," + std::to_string(c.angles.roll);
        Vector3 f, r, u;
        AnglesToVectors(c.angles, &f, &r, &u);
        ExpectNear(f, c.forward, 1e-7, what + " forward");
        ExpectNear(r, c.right, 1e-7, what + " right");
        ExpectNear(u, c.up, 1e-7, what + " up");
    }
}

TEST(AnglesToVectorsTest, MatchesTheReferenceFrameAtOddAnglesAndRightIsForwardCrossUp)
{
    // Angles with fractions, yaw past 180 and below 0, a tiny pitch and roll alone, where rounding
    // is more likely to show than in the table of whole angles above.
    const ViewAngles cases[] = {
        {30, 40, 0}, {-25, 200, 0}, {30, 40, 20}, {-61.5f, 311.25f, -47}, {79, -10, 3}, {1e-3f, 0, 0}, {0, 0, 12},
    };
    for (const ViewAngles& a : cases) {
        const std::string what =
            "angles " + std::to_string(a.pitch) + "," + std::to_string(a.yaw) + "," + std::to_string(a.roll);
        Expected ef, er, eu;
        ReferenceAxes(a, ef, er, eu);
        Vector3 f, r, u;
        AnglesToVectors(a, &f, &r, &u);
        ExpectNear(f, ef, 1e-6, what + " forward");
        ExpectNear(r, er, 1e-6, what + " right");
        ExpectNear(u, eu, 1e-6, what + " up");
        // forward x up in double; for pitch, yaw and roll 0 it is (1, 0, 0) x (0, 0, 1) = (0, -1,
        // 0), the right vector, so this fixes the frame's handedness.
        const Expected cross = {double(f.y) * u.z - double(f.z) * u.y, double(f.z) * u.x - double(f.x) * u.z,
                                double(f.x) * u.y - double(f.y) * u.x};
        ExpectNear(r, cross, 1e-6, what + " forward x up");
    }
}

// Each output asked for alone must match the full call exactly, so no output may depend on whether
// the others are requested.
TEST(AnglesToVectorsTest, AbsentOutputsLeaveTheOthersUnchanged)
{
    // One rolled and one unrolled case, so both ways right and up are built are checked.
    const ViewAngles cases[] = {{30, 40, 20}, {30, 40, 0}};
    for (const ViewAngles& a : cases) {
        const std::string what = "roll " + std::to_string(a.roll);
        Vector3 f, r, u;
        AnglesToVectors(a, &f, &r, &u);
        Vector3 only;
        AnglesToVectors(a, &only, nullptr, nullptr);
        ExpectSame(only, f, what + " forward alone");
        AnglesToVectors(a, nullptr, &only, nullptr);
        ExpectSame(only, r, what + " right alone");
        AnglesToVectors(a, nullptr, nullptr, &only);
        ExpectSame(only, u, what + " up alone");
    }
    AnglesToVectors({1, 2, 3}, nullptr, nullptr, nullptr);  // nothing wanted: no write anywhere
}

// Three frames: the plain x, y, z one and two orderings of the camera axes; rotation must follow
// the u and v given, whatever their order.
TEST(RotatePointInFrameTest, TurnsAboutTheAxisFromUTowardMinusV)
{
    Vector3 f, r, u;
    AnglesToVectors({30, 40, 20}, &f, &r, &u);
    struct Frame {
        Vector3 axis, u, v;
        const char* name;
    };
    const Frame frames[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, "xyz"},
        {u, r, f, "camera up, right, forward"},
        {r, u, f, "camera right, up, forward"},
    };
    const float anglesDeg[] = {0, 90, -90, 37, -143.5f, 180};
    for (const Frame& fr : frames) {
        for (float deg : anglesDeg) {
            const std::string what = std::string(fr.name) + " angle " + std::to_string(deg);
            // The expected rotation is worked in double from the angle converted to radians.
            const double a = deg * pi / 180, c = std::cos(a), s = std::sin(a);
            // p = 2u + 3v - axis turns to 2(c u - s v) + 3(s u + c v) - axis
            const Vector3 p = 2.0f * fr.u + 3.0f * fr.v - fr.axis;
            // Collecting the comment's terms: (2c + 3s) along u and (3c - 2s) along v; at 90
            // degrees that is 3u - 2v - axis.
            const double pu = 2 * c + 3 * s, pv = -2 * s + 3 * c;
            const Expected expected = {pu * fr.u.x + pv * fr.v.x - fr.axis.x, pu * fr.u.y + pv * fr.v.y - fr.axis.y,
                                       pu * fr.u.z + pv * fr.v.z - fr.axis.z};
            Vector3 out;
            const Vector3& result = RotatePointInFrame(out, p, fr.axis, fr.u, fr.v, deg);
            // RotatePointInFrame returns a reference to the output it was given, not to a copy.
            EXPECT_EQ(&result, &out) << what;
            ExpectNear(out, expected, 4e-6, what);

            Vector3 axisOut;
            // A point on the axis has no u or v part, so it must come back unchanged at every
            // angle.
            RotatePointInFrame(axisOut, fr.axis, fr.axis, fr.u, fr.v, deg);
            ExpectNear(axisOut, {fr.axis.x, fr.axis.y, fr.axis.z}, 1e-6, what + " axis stays");

            // Output and input alias here; the result must equal the separate-output result bit
            // for bit, so writing the output must not disturb reading the point.
            Vector3 inPlace = p;
            RotatePointInFrame(inPlace, inPlace, fr.axis, fr.u, fr.v, deg);
            ExpectSame(inPlace, out, what + " in place");
        }
    }

    // Quarter turn in the plain frame: u goes to -v, v to u, exactly.
    Vector3 out;
    RotatePointInFrame(out, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(out, {0, -1, 0}, 1e-7, "u at 90");
    RotatePointInFrame(out, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(out, {1, 0, 0}, 1e-7, "v at 90");
    // Angle 0 must return the point exactly, with no rounding at all.
    RotatePointInFrame(out, {3, -4, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0);
    ExpectSame(out, {3, -4, 5}, "angle 0");
}

// Brute force over all eight corners: the reference for the two-corner shortcut.
int32_t ReferenceSide(const Vector3& mins, const Vector3& maxs, const Plane& plane)
{
    // Start at the widest range so the first corner sets both bounds.
    float lowest = INFINITY, highest = -INFINITY;
    // Bits 0, 1 and 2 of the corner index pick maxs over mins on x, y and z, visiting all eight
    // corners once.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p = {(corner & 1) ? maxs.x : mins.x, (corner & 2) ? maxs.y : mins.y,
                           (corner & 4) ? maxs.z : mins.z};
        const float d = DotProduct(plane.normal, p);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    // Bit 1 means some corner is on or in front of the plane and bit 2 that some corner is
    // strictly behind; a corner exactly on the plane counts as in front, so a box touching from
    // the front still reads as front only.
    return (highest >= plane.dist ? 1 : 0) | (lowest < plane.dist ? 2 : 0);
}

TEST(BoxOnPlaneSideTest, EverySignCaseChoosesTheFarthestAndNearestCorner)
{
    // Integer normals and corners keep every dot product exact, so the touching cases are exact.
    const Vector3 mins = {1, -2, 3}, maxs = {4, 5, 7};
    // Every sign pattern: bit 0 negates x, bit 1 y, bit 2 z, and the assert pins PlaneSignBits to
    // exactly that mapping.
    for (int32_t bits = 0; bits < 8; ++bits) {
        Plane plane;
        plane.normal = {(bits & 1) ? -1.0f : 1.0f, (bits & 2) ? -2.0f : 2.0f, (bits & 4) ? -4.0f : 4.0f};
        plane.signbits = PlaneSignBits(plane.normal);
        ASSERT_EQ(plane.signbits, bits);
        // The far corner takes maxs where the normal is positive and mins where it is negative;
        // for bits 0 the normal is (1, 2, 4), far is (4, 5, 7) giving 42 and near is (1, -2, 3)
        // giving 9, so the cut case uses dist 25.5.
        const Vector3 farCorner = {(bits & 1) ? mins.x : maxs.x, (bits & 2) ? mins.y : maxs.y, (bits & 4) ? mins.z : maxs.z};
        const Vector3 nearCorner = {(bits & 1) ? maxs.x : mins.x, (bits & 2) ? maxs.y : mins.y, (bits & 4) ? maxs.z : mins.z};
        const float farthest = DotProduct(plane.normal, farCorner);
        const float nearest = DotProduct(plane.normal, nearCorner);

        struct Case {
            float dist;
            int32_t side;
            const char* name;
        };
        // The expected sides are checked against ReferenceSide as well, so both functions must
        // give the same value for each named side.
        const Case cases[] = {
            {nearest - 1, BoxInFront, "wholly in front"},
            {nearest, BoxInFront, "nearest corner on the plane"},
            {(nearest + farthest) / 2, BoxAcross, "cut by the plane"},
            {farthest, BoxAcross, "farthest corner on the plane"},
            {farthest + 1, BoxBehind, "wholly behind"},
        };
        for (const Case& c : cases) {
            plane.dist = c.dist;
            const std::string what = "signbits " + std::to_string(bits) + ", " + c.name;
            EXPECT_EQ(ReferenceSide(mins, maxs, plane), c.side) << what << " (reference)";
            EXPECT_EQ(BoxOnPlaneSide(mins, maxs, plane), c.side) << what;
        }
    }
}

// Unit normals from a turned camera, their negations and two with a zero component, against
// distances from well clear on one side to well clear on the other.
TEST(BoxOnPlaneSideTest, AgreesWithAllCornersForUnitNormals)
{
    const Vector3 mins = {-3.5f, 10, -1}, maxs = {2, 12.25f, 40};
    Vector3 f, r, u;
    AnglesToVectors({-20, 130, 15}, &f, &r, &u);
    const Vector3 normals[] = {f, r, u, -f, -r, -u, {0, 0.6f, 0.8f}, {0.6f, 0, -0.8f}};
    const float dists[] = {-50, -10, -1, 0, 3, 11, 25, 60};
    for (const Vector3& n : normals) {
        for (float d : dists) {
            Plane plane;
            plane.normal = n;
            plane.dist = d;
            plane.signbits = PlaneSignBits(n);
            EXPECT_EQ(BoxOnPlaneSide(mins, maxs, plane), ReferenceSide(mins, maxs, plane))
                << "normal " << n.x << "," << n.y << "," << n.z << " dist " << d;
        }
    }
}

// Values below zero are rejected too, not only those above seven, and the message text must match
// exactly.
TEST(BoxOnPlaneSideTest, SignBitsAboveSevenThrow)
{
    const Vector3 mins = {0, 0, 0}, maxs = {1, 1, 1};
    for (int32_t bits : {8, 15, -1, INT32_MIN}) {
        Plane plane;
        plane.normal = {1, 0, 0};
        plane.signbits = bits;
        try {
            BoxOnPlaneSide(mins, maxs, plane);
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << "no throw for signbits " << bits;
        } catch (const error& e) {
            EXPECT_STREQ(e.what(), "BoxOnPlaneSide:  Bad signbits") << bits;
        }
    }
}

TEST(BoxOnPlaneSideTest, SignBitsThatDoNotMatchTheNormalPickTheWrongCornersWithoutFailing)
{
    // normal +x with the bit of a negative x: the "farthest" corner is the nearest one, so a box
    // cut by the plane x = 0 reads as neither side.
    Plane plane;
    plane.normal = {1, 0, 0};
    plane.signbits = 1;
    // With signbits 1 the far corner has x = -1, dot -1, below dist 0, so bit 1 stays clear; the
    // near corner has x = 1, dot 1, not below 0, so bit 2 stays clear too.
    EXPECT_EQ(BoxOnPlaneSide({-1, -1, -1}, {1, 1, 1}, plane), 0);
}

// The function returns 1 or 0 and writes the entry distance only on a hit; t is a multiple of dir,
// so dir (2, 0, 0) reaches x = 10 at t = 5.
TEST(RayBoxIntersectTest, ReportsTheEntryDistance)
{
    const BoundingBox ahead(10, -1, -1, 20, 1, 1);
    struct Case {
        Vector3 origin, dir;
        BoundingBox box;
        int32_t hit;
        float t;
        const char* name;
    };
    // Edges and the entry face count as hits, an origin inside the box is a miss, and a zero
    // direction misses even from inside; for "slabs crossed at different times" x is inside over t
    // 10 to 20 but y over t 4 to 6, while the next case starts at y = -10, so y spans t 9 to 11
    // and entry is at t 10.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, ahead, 1, 10, "straight into the x face"},
        {{0, 0, 0}, {2, 0, 0}, ahead, 1, 5, "t is in units of dir"},
        {{30, 0, 0}, {-1, 0, 0}, ahead, 1, 10, "from the far side"},
        {{0, 0, 0}, {-1, 0, 0}, ahead, 0, 0, "box behind"},
        {{0, 0, 0}, {1, 0, 0}, BoundingBox(-5, -1, -1, 5, 1, 1), 0, 0, "origin inside"},
        {{0, 0, 0}, {0, 0, 1}, ahead, 0, 0, "parallel to the x slab, outside it"},
        {{15, -5, 0}, {0, 1, 0}, ahead, 1, 4, "into the y face"},
        {{10, -5, 0}, {0, 1, 0}, ahead, 1, 4, "sliding along the min x face"},
        {{15, 0, 9}, {0, 0, -2}, ahead, 1, 4, "into the z face, dir of length 2"},
        {{0, 1, 0}, {1, 0, 0}, ahead, 1, 10, "grazing the max y edge"},
        {{0, -1, -1}, {1, 0, 0}, ahead, 1, 10, "grazing the min y, min z edge"},
        {{0, 1.01f, 0}, {1, 0, 0}, ahead, 0, 0, "just past the edge"},
        {{10, 0, 0}, {1, 0, 0}, ahead, 1, 0, "origin on the entry face"},
        {{0, -5, 0}, {1, 1, 0}, ahead, 0, 0, "slabs crossed at different times"},
        {{0, -10, 0}, {1, 1, 0}, ahead, 1, 10, "diagonal through the y slab at the x face"},
        {{0, 0, 0}, {0, 0, 0}, ahead, 0, 0, "no direction, outside"},
        {{15, 0, 0}, {0, 0, 0}, ahead, 0, 0, "no direction, inside"},
    };
    for (const Case& c : cases) {
        // A sentinel start value shows that a miss leaves t untouched.
        float t = -12345.0f;
        EXPECT_EQ(RayBoxIntersect(c.origin, c.dir, c.box, t), c.hit) << c.name;
        EXPECT_EQ(t, c.hit ? c.t : -12345.0f) << c.name;
    }
}

}  // namespace
