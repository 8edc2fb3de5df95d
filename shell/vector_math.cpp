/*
 * Implements the geometry helpers declared with Vector3. View angles become forward, right and up
 * axes through one sine-cosine helper. A point turns inside a frame by building the full 3×3
 * matrix. Boxes are tested against planes and rays. BoxOnPlaneSide relies on the plane's signbits
 * having been set to match its normal, and none of the functions keeps state between calls.
 */
#include "shell/vector_math.h"

#include <cmath>
#include <utility>

#include "shell/error.h"

namespace {

constexpr double pi = 3.141592653589793;

// A zero angle takes sine 0 and cosine 1 without calling the functions.
void sineCosine(float degrees, float& sine, float& cosine)
{
    // Only an exact zero takes this path; any other angle goes through the double-precision
    // functions and is rounded to float.
    if (degrees == 0.0f) {
        sine = 0.0f;
        cosine = 1.0f;
        return;
    }
    // degrees is widened to double before the multiply by pi, so the conversion runs in double.
    const double radians = degrees * pi / 180.0;
    sine = static_cast<float>(std::sin(radians));
    cosine = static_cast<float>(std::cos(radians));
}

}  // namespace

// Example: normal (-1, 0, -0.5) gives 1 | 4 = 5; a component of -0.0 is not less than 0, so it
// sets no bit.
int32_t PlaneSignBits(const Vector3& normal)
{
    int32_t bits = 0;
    if (normal.x < 0.0f)
        bits |= 1;
    if (normal.y < 0.0f)
        bits |= 2;
    if (normal.z < 0.0f)
        bits |= 4;
    return bits;
}

BoundingBox::BoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
    : mins{minX, minY, minZ}, maxs{maxX, maxY, maxZ}
{
    // Example: BoundingBox(5, 0, 0, 1, 2, 2) ends with mins.x 1 and maxs.x 5, the other axes
    // unchanged.
    if (mins.x > maxs.x)
        std::swap(mins.x, maxs.x);
    if (mins.y > maxs.y)
        std::swap(mins.y, maxs.y);
    if (mins.z > maxs.z)
        std::swap(mins.z, maxs.z);
}

void AnglesToVectors(const ViewAngles& angles, Vector3* forward, Vector3* right, Vector3* up)
{
    float sy, cy, sp, cp;
    // Yaw and pitch come first because forward, right and up all use them.
    sineCosine(angles.yaw, sy, cy);
    sineCosine(angles.pitch, sp, cp);

    if (forward)
        *forward = {cp * cy, cp * sy, -sp};
    // Returning here skips the roll's sine and cosine when only forward is wanted.
    if (!right && !up)
        return;

    // With zero roll, sr is 0 and cr is 1, so the general formulas reduce to the short ones in the
    // else branch; both branches give the same vectors.
    if (angles.roll != 0.0f) {
        float sr, cr;
        sineCosine(angles.roll, sr, cr);
        if (right)
            *right = {-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp};
        if (up)
            *up = {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
    } else {
        if (right)
            *right = {sy, -cy, 0.0f};
        if (up)
            *up = {sp * cy, sp * sy, cp};
    }
}

Vector3& RotatePointInFrame(Vector3& out, const Vector3& p, const Vector3& axis, const Vector3& u,
                            const Vector3& v, float degrees)
{
    // R = M · Z · Mᵀ with the frame's vectors as the columns of M, every entry a float.
    const float m[3][3] = {{u.x, v.x, axis.x}, {u.y, v.y, axis.y}, {u.z, v.z, axis.z}};
    const double radians = degrees * pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    const float z[3][3] = {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};

    // mz = M · Z, each row of M mixed through the turn about the frame's third column.
    float mz[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mz[i][j] = m[i][0] * z[0][j] + m[i][1] * z[1][j] + m[i][2] * z[2][j];

    // r = mz · Mᵀ, so r[i][j] pairs row i of mz with row j of M.
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = mz[i][0] * m[j][0] + mz[i][1] * m[j][1] + mz[i][2] * m[j][2];

    // The result is built in a temporary first, so out may alias p without later reads seeing
    // partly written components.
    const Vector3 turned = {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z,
                            r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
                            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z};
    out = turned;
    return out;
}

int32_t BoxOnPlaneSide(const Vector3& mins, const Vector3& maxs, const Plane& plane)
{
    // dist1 from the corner farthest along the normal, dist2 from the nearest one.
    const Vector3& n = plane.normal;
    float dist1, dist2;
    // A set bit makes that axis take mins for dist1 and maxs for dist2. Example: signbits 5 (x and
    // z negative) reads mins.x, maxs.y, mins.z for dist1. The unsigned cast also sends a negative
    // signbits to default.
    switch (static_cast<uint32_t>(plane.signbits)) {
    case 0:
        dist1 = n.x * maxs.x + n.y * maxs.y + n.z * maxs.z;
        dist2 = n.x * mins.x + n.y * mins.y + n.z * mins.z;
        break;
    case 1:
        dist1 = n.x * mins.x + n.y * maxs.y + n.z * maxs.z;
        dist2 = n.x * maxs.x + n.y * mins.y + n.z * mins.z;
        break;
    case 2:
        dist1 = n.x * maxs.x + n.y * mins.y + n.z * maxs.z;
        dist2 = n.x * mins.x + n.y * maxs.y + n.z * mins.z;
        break;
    case 3:
        dist1 = n.x * mins.x + n.y * mins.y + n.z * maxs.z;
        dist2 = n.x * maxs.x + n.y * maxs.y + n.z * mins.z;
        break;
    case 4:
        dist1 = n.x * maxs.x + n.y * maxs.y + n.z * mins.z;
        dist2 = n.x * mins.x + n.y * mins.y + n.z * maxs.z;
        break;
    case 5:
        dist1 = n.x * mins.x + n.y * maxs.y + n.z * mins.z;
        dist2 = n.x * maxs.x + n.y * mins.y + n.z * maxs.z;
        break;
    case 6:
        dist1 = n.x * maxs.x + n.y * mins.y + n.z * mins.z;
        dist2 = n.x * mins.x + n.y * maxs.y + n.z * maxs.z;
        break;
    case 7:
        dist1 = n.x * mins.x + n.y * mins.y + n.z * mins.z;
        dist2 = n.x * maxs.x + n.y * maxs.y + n.z * maxs.z;
        break;
    default:
        throw error("BoxOnPlaneSide:  Bad signbits");
    }

    // Example: plane dist 0, dist1 2, dist2 -1 gives 1 | 2 = 3, across; when dist2 equals dist,
    // bit 2 stays clear and the result is 1.
    int32_t sides = 0;
    if (dist1 >= plane.dist)
        sides = 1;
    if (dist2 < plane.dist)
        sides |= 2;
    return sides;
}

int32_t RayBoxIntersect(const Vector3& origin, const Vector3& dir, const BoundingBox& box, float& t)
{
    // Each axis is a slab between two faces of the box; the loop returns at the first slab whose
    // entry face the ray hits within the other two axes' bounds.
    for (int i = 0; i < 3; ++i) {
        const float lo = box.mins[i] - origin[i];
        const float hi = box.maxs[i] - origin[i];
        // Example: box x from 2 to 4 and origin x 5 give lo -3 and hi -1, product 3 > 0, so a ray
        // parallel to this slab misses.
        if (dir[i] == 0.0f) {
            if (lo * hi > 0.0f)
                return 0;  // parallel to this slab and outside it
            continue;
        }
        const float t1 = lo / dir[i];
        const float t2 = hi / dir[i];
        if (t1 < 0.0f && t2 < 0.0f)
            return 0;  // the box lies behind on this axis
        if (!(t1 >= 0.0f && t2 >= 0.0f))
            continue;  // between the two faces of this slab (or no number at all)

        // The entry face of this slab: a hit when the point lies on the box's face.
        const float s = t1 < t2 ? t1 : t2;
        const float point[3] = {origin.x + s * dir.x, origin.y + s * dir.y, origin.z + s * dir.z};
        // j and k are the other two axes; for example i 2 gives j 0 and k 1.
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        if (box.mins[j] <= point[j] && point[j] <= box.maxs[j] && box.mins[k] <= point[k] &&
            point[k] <= box.maxs[k]) {
            t = s;
            return 1;
        }
    }
    return 0;
}
