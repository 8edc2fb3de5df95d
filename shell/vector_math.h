#pragma once
// The shared 3-D geometry: vectors, view angles, planes and boxes; view angles to axes, a
// vector turned inside a frame, the side of a plane a box lies on, a ray against a box.
// World frame: x and y span the ground, z points up. All arithmetic is in 32-bit floats.

#include <cstdint>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Axis 0 is x, 1 is y, 2 is z.
    float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, const Vector3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline float DotProduct(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// View angles in degrees: pitch (positive looks down), yaw (about z, 0 along +x, 90 along
// +y), roll; this order is the angle vector.
struct ViewAngles {
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};

// The points p with normal · p = dist. Whoever fills one for BoxOnPlaneSide sets signbits to
// match the normal (PlaneSignBits).
struct Plane {
    Vector3 normal;
    float dist = 0.0f;
    int32_t signbits = 0;  // bit 0: normal x < 0, bit 1: normal y < 0, bit 2: normal z < 0
};

int32_t PlaneSignBits(const Vector3& normal);

// Six floats: the three minima, then the three maxima.
struct BoundingBox {
    BoundingBox() = default;
    // Stores the values, then exchanges the two of any axis whose minimum exceeds its maximum.
    BoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);

    Vector3 mins;
    Vector3 maxs;
};

// Any of the three outputs may be nullptr; the roll is read only when right or up is wanted.
// At pitch 0, yaw 90, roll 0: forward (0, 1, 0), right (1, 0, 0), up (0, 0, 1).
void AnglesToVectors(const ViewAngles& angles, Vector3* forward, Vector3* right, Vector3* up);

// Turns p about `axis` of the orthonormal frame (u, v, axis) by `degrees`: u goes to
// cos a · u − sin a · v, v to sin a · u + cos a · v. out may be p itself. Returns out.
Vector3& RotatePointInFrame(Vector3& out, const Vector3& p, const Vector3& axis, const Vector3& u,
                            const Vector3& v, float degrees);

enum BoxSide : int32_t { BoxInFront = 1, BoxBehind = 2, BoxAcross = 3 };

// 1 the box lies in front of the plane (touching it from the front included), 2 wholly
// behind, 3 across. Two dot products, by the plane's sign bits; sign bits above 7 throw `error`.
int32_t BoxOnPlaneSide(const Vector3& mins, const Vector3& maxs, const Plane& plane);

// 1 when the ray origin + t · dir (dir of any length) enters the box at t >= 0, with t written;
// 0 otherwise, t untouched. A ray starting inside the box gives 0; t has no upper bound.
int32_t RayBoxIntersect(const Vector3& origin, const Vector3& dir, const BoundingBox& box, float& t);
