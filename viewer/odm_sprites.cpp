// The outdoor decorations: one camera-facing sprite per shown decoration, the "Party Start"
// decoration as the camera's start, and the drawing far to near.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "resources/byte_reader.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "viewer/odm_map.h"

namespace {

// Compared against the full decoration name read from its 32-byte field.
const char kPartyStart[] = "Party Start";

// The texture coordinate is set before the vertex, because glVertex3f emits the vertex with the
// current texture coordinate.
void vertex(const Vector3& p, float s, float t)
{
    glTexCoord2f(s, t);
    glVertex3f(p.x, p.y, p.z);
}

}  // namespace

// Returns without sprites when there are no decorations, no views, or no record size.
void OdmMap::BuildSprites()
{
    if (decorationCount <= 0 || !decorationRecords || !decorationNames || decorationRecordSize <= 0)
        return;
    const size_t recordSize = static_cast<size_t>(decorationRecordSize);
    for (size_t k = 0; k < static_cast<size_t>(decorationCount); ++k) {
        const ByteReader record(decorationRecords + k * recordSize, recordSize);
        const std::string decoration =
            ByteReader(decorationNames + k * kOdmDecorationNameSize, kOdmDecorationNameSize).text(0, kOdmDecorationNameSize);
        // The position comes from signed 32-bit values at offsets 4, 8 and 12.
        const float x = static_cast<float>(record.i32(4));
        const float y = static_cast<float>(record.i32(8));
        const float z = static_cast<float>(record.i32(12));

        // The start decoration places the camera 100 units above it and is never drawn; if there
        // are several, the last one wins.
        if (decoration == kPartyStart) {
            // The frustum follows with the next frame's camera update.
            g_camera.origin = {x, y, z + 100.0f};
            continue;
        }
        // A decoration with a nonzero 16-bit value at offset 2 gets no sprite.
        if (record.u16(2) != 0)
            continue;

        SpriteInstance sprite;
        sprite.sprite = g_textures.GetTexture(decoration, kTextureSprite);
        // The sizes are widened to 64 bits so the squares cannot overflow: w = 30, h = 40 gives a
        // radius of 50.
        const int64_t w = sprite.sprite->width;
        const int64_t h = sprite.sprite->height;
        sprite.x = x;
        sprite.y = y;
        sprite.z = z;
        sprite.radius = std::sqrt(static_cast<float>(w * w + h * h));
        sprites.push_back(std::move(sprite));
    }
}

// One static list is shared by every map and reused frame after frame.
std::vector<SpriteDrawEntry>& OdmMap::SpriteDrawList()
{
    static std::vector<SpriteDrawEntry> list;
    return list;
}

size_t OdmMap::CollectSprites()
{
    std::vector<SpriteDrawEntry>& list = SpriteDrawList();
    // Sized to all sprites, but only the first `count` entries are filled in this pass.
    list.resize(sprites.size());
    const Vector3& eye = g_camera.origin;
    const float range = static_cast<float>(g_viewDistance);
    size_t count = 0;
    for (SpriteInstance& sprite : sprites) {
        const Vector3 position{sprite.x, sprite.y, sprite.z};
        if (g_camera.CullSphere(position, sprite.radius))
            continue;
        const float dx = position.x - eye.x;
        const float dy = position.y - eye.y;
        const float dz = position.z - eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Sprites exactly at the view distance are kept.
        if (distance <= range)
            list[count++] = {&sprite, distance};
    }
    // Sorting by descending distance draws far to near, so blended near sprites cover far ones:
    // distances 100, 300 and 200 become 300, 200, 100.
    std::sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count),
              [](const SpriteDrawEntry& a, const SpriteDrawEntry& b) { return a.distance > b.distance; });
    return count;
}

void OdmMap::DrawSprites()
{
    const size_t count = CollectSprites();
    const std::vector<SpriteDrawEntry>& list = SpriteDrawList();

    // White combined with GL_MODULATE leaves the texture's colours unchanged.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With culling off, each quad shows whatever its winding; culling is switched back on after
    // the loop.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    const Vector3& right = g_camera.right;
    const Vector3& up = g_camera.up;
    for (size_t n = 0; n < count; ++n) {
        const SpriteInstance& sprite = *list[n].sprite;
        if (!sprite.sprite)
            continue;
        const int32_t w = sprite.sprite->width;
        const int32_t h = sprite.sprite->height;
        // Integer halving: a width of 31 gives 15, so the quad extends 15 units left and 16 right
        // of the position.
        const int32_t hw = w / 2;
        const Vector3 position{sprite.x, sprite.y, sprite.z};
        const Vector3 a = position - right * static_cast<float>(hw);  // bottom left
        const Vector3 b = a + up * static_cast<float>(h);              // top left
        const Vector3 c = b + right * static_cast<float>(w);           // top right
        const Vector3 d = a + right * static_cast<float>(w);           // bottom right

        glBindTexture(GL_TEXTURE_2D, sprite.sprite->glName);
        glBegin(GL_QUADS);
        // t = 0 is the bottom edge, where the sprite's position lies.
        vertex(a, 0.0f, 0.0f);
        vertex(b, 0.0f, 1.0f);
        vertex(c, 1.0f, 1.0f);
        vertex(d, 1.0f, 0.0f);
        glEnd();
    }

    // Only face culling is restored; blending and texturing stay enabled.
    glEnable(GL_CULL_FACE);
}
