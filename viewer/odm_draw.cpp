// The outdoor map's frame drawing, its building models, picking and keys.

#include <GL/gl.h>

#include "resources/texture.h"
#include "shell/camera.h"
#include "shell/key_codes.h"
#include "viewer/odm_map.h"
#include "viewer/textured_polygons.h"

namespace {

// The right-handed cross product a × b.
Vector3 crossProduct(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 faceVertex(const OdmFace& face, int k)
{
    return {face.vertices[k][0], face.vertices[k][1], face.vertices[k][2]};
}

void drawPolygon(const OdmFace& face)
{
    // Stride 0 means packed arrays: three floats per vertex and two per texture coordinate. The
    // client array state is switched off by DrawModels after its loop.
    glVertexPointer(3, GL_FLOAT, 0, face.vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, face.texCoords);
    glDrawArrays(GL_POLYGON, 0, face.vertexCount);
}

}  // namespace

void OdmMap::Draw()
{
    // The counter is reset each frame before the drawing passes add to it.
    triangleCount = 0;
    DrawTerrain();
    DrawModels();
    DrawSprites();
}

void OdmMap::DrawModels()
{
    BeginTexturedPolygons();

    // The highlight goes first: the face's own drawing later fails the less-than depth test
    // and leaves it magenta.
    if (pickedFace) {
        glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
        if (pickedFace->texture) {
            glBindTexture(GL_TEXTURE_2D, pickedFace->texture->glName);
            drawPolygon(*pickedFace);
        } else {
            // a face without a texture shows in plain magenta
            glDisable(GL_TEXTURE_2D);
            drawPolygon(*pickedFace);
            glEnable(GL_TEXTURE_2D);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    for (const BModel& model : models) {
        // Skips models that are hidden and models whose box the camera culls, along with all of
        // their faces.
        if (model.hidden || g_camera.CullBox(model.box))
            continue;
        for (const OdmFace& face : model.faces) {
            // Faces without a texture are skipped here, so a picked face of that kind appears only
            // through the plain-magenta highlight.
            if (!face.texture)
                continue;
            glBindTexture(GL_TEXTURE_2D, face.texture->glName);
            drawPolygon(face);
            // a face of fewer than three vertices draws no triangle
            if (face.vertexCount > 2)
                triangleCount += face.vertexCount - 2;
        }
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    // The box is drawn after the polygons. It is drawn only for a visible model, so hiding the
    // selection with 'h' also hides its box.
    if (selectedModel && !selectedModel->hidden)
        DrawModelBox(*selectedModel);
}

void OdmMap::DrawModelBox(const BModel& model)
{
    const float x0 = model.box.mins.x, y0 = model.box.mins.y, z0 = model.box.mins.z;
    const float x1 = model.box.maxs.x, y1 = model.box.maxs.y, z1 = model.box.maxs.z;

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // Depth writes and the depth test are both off, so the box shows through the scene and leaves
    // the depth buffer as it was.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const float sides[6][4][3] = {
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
        {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
        {{x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}},
        {{x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}},
        {{x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}},
    };
    // Six sides in translucent blue at alpha 0.2, then the twelve edges in yellow at alpha 0.5.
    glColor4f(0.0f, 0.0f, 1.0f, 0.2f);
    glBegin(GL_QUADS);
    for (const auto& side : sides)
        for (const auto& corner : side)
            glVertex3fv(corner);
    glEnd();

    const float edges[12][2][3] = {
        {{x0, y0, z0}, {x0, y0, z1}}, {{x0, y0, z0}, {x0, y1, z0}}, {{x0, y0, z0}, {x1, y0, z0}},
        {{x1, y1, z1}, {x1, y1, z0}}, {{x1, y1, z1}, {x1, y0, z1}}, {{x1, y1, z1}, {x0, y1, z1}},
        {{x0, y0, z1}, {x0, y1, z1}}, {{x0, y1, z1}, {x0, y1, z0}}, {{x1, y0, z0}, {x1, y1, z0}},
        {{x0, y0, z1}, {x1, y0, z1}}, {{x0, y1, z0}, {x1, y1, z0}}, {{x1, y0, z0}, {x1, y0, z1}},
    };
    glColor4f(1.0f, 1.0f, 0.0f, 0.5f);
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        glVertex3fv(edge[0]);
        glVertex3fv(edge[1]);
    }
    glEnd();

    // Texturing, depth writes, the depth test and face culling are all turned on again, whatever
    // their state was before the call.
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void OdmMap::OnKey(int event)
{
    switch (event) {
    case 'h':
        if (selectedModel)
            selectedModel->hidden = !selectedModel->hidden;
        break;
    case 'j':
        for (BModel& model : models)
            model.hidden = false;
        break;
    // A miss returns nullptr, which clears the selection.
    case MOUSE1: selectedModel = PickModel(static_cast<float>(g_viewDistance)); break;
    case MOUSE2: PickFace(); break;
    default: break;  // other keys and every release
    }
}

BModel* OdmMap::PickModel(float maxDistance)
{
    // Starting from maxDistance ignores hits that are farther away. Because the test is strict, of
    // two models at the same distance the earlier one is kept.
    float best = maxDistance;
    BModel* result = nullptr;
    for (BModel& model : models) {
        if (model.hidden)
            continue;
        float t = 0.0f;
        if (RayBoxIntersect(g_camera.origin, g_camera.forward, model.box, t) && t < best) {
            result = &model;
            best = t;
        }
    }
    return result;
}

void OdmMap::PickFace()
{
    const Vector3 origin = g_camera.origin;
    const Vector3 forward = g_camera.forward;
    const float length = static_cast<float>(g_viewDistance);
    // Scaling the ray to the view length makes t run from 0 at the camera to 1 at the ray's end;
    // best is kept in distance units, length * t.
    const Vector3 ray = forward * length;
    const Vector3 end = origin + ray;

    // Cleared first, so it stays null when no face is hit.
    pickedFace = nullptr;
    float best = length;
    for (BModel& model : models) {
        if (model.hidden || g_camera.CullBox(model.box))
            continue;
        for (OdmFace& face : model.faces) {
            if (face.vertexCount == 0 || g_camera.CullBox(face.box))
                continue;
            const Vector3& normal = face.plane.normal;
            // only faces that turn their front towards the camera
            if (DotProduct(normal, forward) >= 0.0f)
                continue;
            // Guards the division below; a zero length makes this zero.
            const float along = DotProduct(normal, ray);
            if (along == 0.0f)
                continue;
            // The ray parameter where it meets the face's plane, taken through the face's first
            // vertex.
            const float t = DotProduct(faceVertex(face, 0) - origin, normal) / along;
            // Rejects hits farther than the best so far and hits behind the camera. A hit at the
            // same distance passes, so the later face wins a tie.
            if (length * t > best || t < 0.0f)
                continue;
            const Vector3 hit = origin + ray * t;
            // The dot product is positive only when the hit lies outside the segment from origin
            // to end, which cuts off hits beyond the view length.
            if (DotProduct(end - hit, origin - hit) > 0.0f)
                continue;
            // A cheap rejection by the face's box before the edge test.
            if (hit.x < face.box.mins.x || hit.x > face.box.maxs.x || hit.y < face.box.mins.y ||
                hit.y > face.box.maxs.y || hit.z < face.box.mins.z || hit.z > face.box.maxs.z)
                continue;
            // Inside when every edge turns the same way around the hit point (zero counts as inside).
            const int n = face.vertexCount;
            bool inside = true;
            // With a single vertex there are no edges to test, so the face counts as inside.
            if (n > 1) {
                const Vector3 first = crossProduct(faceVertex(face, 0) - hit, faceVertex(face, 1) - hit);
                for (int i = 1; i < n && inside; ++i) {
                    // The modulo wraps the last edge back to vertex 0; each edge's turn is
                    // compared with that of the first edge.
                    const Vector3 turn = crossProduct(faceVertex(face, i) - hit, faceVertex(face, (i + 1) % n) - hit);
                    inside = DotProduct(turn, first) >= 0.0f;
                }
            }
            if (inside) {
                pickedFace = &face;
                best = length * t;
            }
        }
    }
}
