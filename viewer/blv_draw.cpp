// The indoor map's drawing, picking and keys.

#include <GL/gl.h>

#include "resources/byte_reader.h"
#include "resources/texture.h"
#include "shell/camera.h"
#include "shell/key_codes.h"
#include "viewer/blv_map.h"
#include "viewer/textured_polygons.h"

namespace {

// Returns the cross product of a and b. PickBlvFace uses it to test which side of each polygon
// edge the hit point lies on.
Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Copies a corner's x, y and z into a Vector3 so the picking maths can use them.
Vector3 Position(const BlvFaceVertex& v) { return {v.x, v.y, v.z}; }

// One polygon of the face's corners; texture coordinates only while that array is enabled.
void DrawPolygon(const BlvFace& face)
{
    // An empty face is skipped, because &face.vertices[0] below would not be valid on an empty
    // vector.
    if (face.vertices.empty())
        return;
    // One stride for both pointers: each corner in the array gives three floats starting at x for
    // the position and two floats starting at u for the texture coordinates.
    const GLsizei stride = sizeof(BlvFaceVertex);
    glVertexPointer(3, GL_FLOAT, stride, &face.vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &face.vertices[0].u);
    // The corners are drawn as a single polygon in their stored order.
    glDrawArrays(GL_POLYGON, 0, static_cast<GLsizei>(face.vertices.size()));
}

// A face without a texture binds 0, so no texture from an earlier face stays bound.
void BindTexture(const BlvFace& face) { glBindTexture(GL_TEXTURE_2D, face.texture ? face.texture->glName : 0); }

}  // namespace

// A face counts as hidden when it has no texture name or when bit 0 of its record's attributes
// word is set. With no record, the reader is given a length of zero.
bool IsBlvFaceHidden(const BlvFace& face)
{
    if (face.textureName.empty())
        return true;
    const ByteReader body(face.record, face.record ? kBlvFaceBodySize : 0);
    return (body.u32(BlvFaceBody::kAttributes) & 1u) != 0;
}

// Casts a ray of length g_viewDistance from the camera along its forward direction and returns the
// nearest face it crosses, or nullptr if it crosses none. best holds the distance of that hit,
// range * t. For example, with range 1000 and t 0.3 the distance is 300.
const BlvFace* PickBlvFace(const std::vector<BlvFace>& faces, bool showHidden, const vxCamera& camera)
{
    const float range = static_cast<float>(g_viewDistance);
    const Vector3 origin = camera.origin;
    const Vector3 forward = camera.forward;
    // Scaling the ray to the full range puts every hit on the segment at a t between 0 and 1.
    const Vector3 ray = forward * range;
    const Vector3 end = origin + ray;

    const BlvFace* selected = nullptr;
    // best starts at the full range, so only hits within the view distance can be picked.
    float best = range;
    for (const BlvFace& face : faces) {
        const bool hidden = IsBlvFaceHidden(face);
        if (hidden && !showHidden)
            continue;
        const Vector3& normal = face.floatPlane.normal;
        // Visible faces only from the front; shown hidden faces from both sides.
        if (!hidden && DotProduct(forward, normal) >= 0.0f)
            continue;
        if (camera.CullBox(face.box))
            continue;
        if (face.vertices.empty())
            continue;
        // A zero denominator means the ray runs parallel to the face's plane, so it can never
        // cross it.
        const float denominator = DotProduct(normal, ray);
        if (denominator == 0.0f)
            continue;
        // The plane through the first corner; the stored distance is not used.
        const Vector3 first = Position(face.vertices[0]);
        // t is where the ray crosses the plane: ((first - origin) · n) / (n · ray). For example, a
        // plane 250 units ahead straight on, with range 1000, gives t = 0.25.
        const float t = DotProduct(first - origin, normal) / denominator;
        // A negative t lies behind the camera. A distance past best loses to a face already
        // picked.
        if (range * t > best || t < 0.0f)
            continue;
        const Vector3 hit = origin + ray * t;
        // end - hit and origin - hit point the same way only when the hit lies outside the
        // segment. This removes hits beyond the view distance, where t > 1.
        if (DotProduct(end - hit, origin - hit) > 0.0f)
            continue;
        const BoundingBox& box = face.box;
        // A cheap rejection by the face's box before the exact test against the polygon.
        if (hit.x < box.mins.x || hit.y < box.mins.y || hit.z < box.mins.z || hit.x > box.maxs.x ||
            hit.y > box.maxs.y || hit.z > box.maxs.z)
            continue;

        bool inside = true;
        const size_t n = face.vertices.size();
        if (n >= 2) {
            // reference is the turn of the first edge, corner 0 to corner 1, as seen from the hit.
            // Every later edge, with the last one wrapping back to corner 0, must turn the same
            // way. Otherwise the hit lies outside this convex polygon. A face with fewer than two
            // corners skips the test.
            const Vector3 reference = Cross(first - hit, Position(face.vertices[1]) - hit);
            for (size_t i = 1; i < n && inside; ++i) {
                const size_t j = (i + 1) % n;
                const Vector3 edge = Cross(Position(face.vertices[i]) - hit, Position(face.vertices[j]) - hit);
                if (DotProduct(edge, reference) < 0.0f)
                    inside = false;
            }
        }
        if (inside) {
            selected = &face;
            // The new best distance means a later face must be nearer to replace this one.
            best = range * t;
        }
    }
    return selected;
}

void BlvMap::Draw()
{
    BeginTexturedPolygons();

    // The tinted copy first: the white one at the same depth does not pass the depth test.
    if (selectedFace && !IsFaceHidden(*selectedFace)) {
        BindTexture(*selectedFace);
        // The selected face is tinted magenta.
        glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
        DrawPolygon(*selectedFace);
        // The colour goes back to white so the remaining faces draw without a tint.
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    for (const BlvFace& face : faces) {
        if (IsFaceHidden(face))
            continue;
        BindTexture(face);
        DrawPolygon(face);
    }

    // Both arrays are switched off here. DrawHiddenFaces turns on only the vertex array, so hidden
    // faces get no texture coordinates.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    DrawHiddenFaces();
}

// Does nothing unless showHidden is set. It draws every hidden face in flat magenta with culling
// off, so each one shows from both sides. A selected hidden face is drawn green first.
void BlvMap::DrawHiddenFaces()
{
    if (!showHidden)
        return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);

    if (selectedFace && IsFaceHidden(*selectedFace)) {
        if (selectedFace->texture)
            BindTexture(*selectedFace);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        DrawPolygon(*selectedFace);
        // Back to magenta for the rest of the hidden faces.
        glColor3f(1.0f, 0.0f, 1.0f);
    }
    for (const BlvFace& face : faces) {
        if (IsFaceHidden(face))
            DrawPolygon(face);
    }

    // Blending, culling and texturing are switched back on for whatever draws after the map.
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
}

// Selecting a face needs MOUSE2. The 'p' key turns the display of hidden faces on and off, and
// picking follows that setting as well.
void BlvMap::OnKey(int event)
{
    if (event == MOUSE2)
        PickFace();
    else if (event == 'p')
        showHidden = !showHidden;
}

// selectedFace points into faces, so it stays valid only while that vector is not rebuilt or
// cleared.
void BlvMap::PickFace() { selectedFace = PickBlvFace(faces, showHidden, g_camera); }
