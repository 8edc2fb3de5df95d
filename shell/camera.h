#pragma once
// The free-flying viewer camera: view angles, position, axes, pitch limits, horizontal field
// of view and the five planes of its view volume; and the view range.

#include <cstdint>

#include "shell/vector_math.h"

class vxCamera {
public:
    enum PlaneIndex { PlaneRight = 0, PlaneLeft = 1, PlaneBottom = 2, PlaneTop = 3, PlaneFar = 4, PlaneCount = 5 };

    // Start pose: pitch 0, yaw 90 (looking along +y), roll 0, origin (0, 0, 0).
    vxCamera();  // pitch limits -70 and 80, fov 90
    explicit vxCamera(float fieldOfView);
    vxCamera(float minimumPitch, float maximumPitch, float fieldOfView);

    // Rebuilds the planes from the axes, the origin, fov and the window's viewport shape (a
    // viewport without area counts as square).
    void UpdateFrustum();
    // Moves along forward, right and up; returns the address of the origin.
    Vector3* Move(float forwardDistance, float rightDistance, float upDistance);
    // Pitch clamped to the limits (or held at the minimum when they are not in order), yaw
    // quantised to 65536 steps per turn, roll clamped to [-50, 50]; then axes and planes.
    void Rotate(float dyaw, float dpitch, float droll);
    // The same rules for absolute angles.
    void SetAngles(const ViewAngles& newAngles);
    // True when the box (or sphere) lies wholly outside the view volume.
    bool CullBox(const BoundingBox& box) const;
    bool CullSphere(const Vector3& centre, float radius) const;

    ViewAngles angles;  // pitch, yaw, roll in degrees
    Vector3 origin;
    Vector3 forward;
    Vector3 right;
    Vector3 up;
    float minPitch;
    float maxPitch;
    float fov;  // horizontal, degrees
    // Right side, left side, bottom, top, far; every normal points into the view volume.
    // The side planes pass through the origin: there is no near plane.
    Plane planes[PlaneCount];

private:
    void applyAngles(float pitch, float yaw, float roll);
    void buildFrustum(float verticalFov);
};

extern vxCamera g_camera;

// The view range: the far plane, five quarters of it the projection's far clip, the picking
// rays' length and the reach of terrain and sprites.
extern const int32_t g_viewDistance;
