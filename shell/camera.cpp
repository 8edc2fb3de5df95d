#include "shell/camera.h"

#include <cmath>

#include "shell/gl_window.h"

const int32_t g_viewDistance = 16392;

namespace {

constexpr float startPitch = 0.0f;
constexpr float startYaw = 90.0f;
constexpr float startRoll = 0.0f;
constexpr float rollLimit = 50.0f;

// The vertical field of view of a square viewport: the horizontal one, clamped as the
// projection clamps it. Stands in while the window has no viewport yet.
float squareViewportFov(float horizontalFov)
{
    if (horizontalFov < 5.0f)
        return 5.0f;
    if (horizontalFov > 130.0f)
        return 130.0f;
    return horizontalFov;
}

// 65536 steps per turn: the step count is truncated toward zero and its low 16 bits kept.
// fmod keeps the 16 bits exact for sums far beyond the range of a 32-bit count.
float quantiseYaw(float degrees)
{
    const double steps = std::trunc(degrees * 182.04444444444445);
    if (!std::isfinite(steps))
        return 0.0f;
    const int32_t low = static_cast<int32_t>(std::fmod(steps, 65536.0)) & 0xFFFF;
    return static_cast<float>(low * 0.0054931640625);
}

}  // namespace

vxCamera::vxCamera() : vxCamera(-70.0f, 80.0f, 90.0f) {}

vxCamera::vxCamera(float fieldOfView) : vxCamera(-70.0f, 80.0f, fieldOfView) {}

vxCamera::vxCamera(float minimumPitch, float maximumPitch, float fieldOfView)
    : angles{startPitch, startYaw, startRoll}, minPitch(minimumPitch), maxPitch(maximumPitch), fov(fieldOfView)
{
    AnglesToVectors(angles, &forward, &right, &up);
    // The global camera is built before the window (and before its viewport exists), so the
    // first frustum is that of a square viewport; the first Move or Rotate brings the real one.
    buildFrustum(squareViewportFov(fov));
}

void vxCamera::UpdateFrustum()
{
    if (g_window.viewportWidth > 0 && g_window.viewportHeight > 0)
        buildFrustum(g_window.VerticalFov(fov));
    else
        buildFrustum(squareViewportFov(fov));
}

void vxCamera::buildFrustum(float verticalFov)
{
    const float side = 90.0f - fov * 0.5f;
    RotatePointInFrame(planes[PlaneRight].normal, forward, up, right, forward, -side);
    RotatePointInFrame(planes[PlaneLeft].normal, forward, up, right, forward, side);
    const float tilt = 90.0f - verticalFov * 0.5f;
    RotatePointInFrame(planes[PlaneBottom].normal, forward, right, up, forward, tilt);
    RotatePointInFrame(planes[PlaneTop].normal, forward, right, up, forward, -tilt);
    planes[PlaneFar].normal = -forward;

    for (int i = PlaneRight; i <= PlaneTop; ++i)
        planes[i].dist = DotProduct(origin, planes[i].normal);
    const Vector3 farPoint = origin + forward * static_cast<float>(g_viewDistance);
    planes[PlaneFar].dist = DotProduct(farPoint, planes[PlaneFar].normal);

    for (Plane& plane : planes)
        plane.signbits = PlaneSignBits(plane.normal);
}

Vector3* vxCamera::Move(float forwardDistance, float rightDistance, float upDistance)
{
    origin = origin + (forward * forwardDistance + right * rightDistance + up * upDistance);
    UpdateFrustum();
    return &origin;
}

void vxCamera::applyAngles(float pitch, float yaw, float roll)
{
    if (maxPitch > minPitch) {
        if (pitch < minPitch)
            pitch = minPitch;
        else if (pitch > maxPitch)
            pitch = maxPitch;
    } else {
        pitch = minPitch;
    }
    if (roll < -rollLimit)
        roll = -rollLimit;
    else if (roll > rollLimit)
        roll = rollLimit;

    angles.pitch = pitch;
    angles.yaw = quantiseYaw(yaw);
    angles.roll = roll;
    AnglesToVectors(angles, &forward, &right, &up);
    UpdateFrustum();
}

void vxCamera::Rotate(float dyaw, float dpitch, float droll)
{
    applyAngles(angles.pitch + dpitch, angles.yaw + dyaw, angles.roll + droll);
}

void vxCamera::SetAngles(const ViewAngles& newAngles)
{
    applyAngles(newAngles.pitch, newAngles.yaw, newAngles.roll);
}

bool vxCamera::CullBox(const BoundingBox& box) const
{
    for (const Plane& plane : planes)
        if (BoxOnPlaneSide(box.mins, box.maxs, plane) == BoxBehind)
            return true;
    return false;
}

bool vxCamera::CullSphere(const Vector3& centre, float radius) const
{
    for (const Plane& plane : planes)
        if (DotProduct(plane.normal, centre) - plane.dist <= -radius)
            return true;
    return false;
}
