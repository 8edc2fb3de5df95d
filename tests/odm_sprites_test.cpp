#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shell/camera.h"
#include "tests/support/byte_writer.h"
#include "viewer/odm_map.h"

namespace {

struct Decoration {
    std::string name;
    uint16_t flags;
    int32_t x, y, z;
};

// The camera is global: every test leaves it as it found it.
class OdmSpritesTest : public ::testing::Test {
protected:
    vxCamera saved = g_camera;
    std::unique_ptr<OdmMap> map = std::make_unique<OdmMap>(std::vector<uint8_t>(200));
    std::vector<uint8_t> records;
    std::vector<uint8_t> names;

    void TearDown() override { g_camera = saved; }

    // Decoration records of `recordSize` bytes (fill elsewhere) and their 32-byte name slots.
    void decorations(const std::vector<Decoration>& list, int32_t recordSize)
    {
        records.assign(list.size() * static_cast<size_t>(recordSize), 0x5A);
        names.assign(list.size() * 32, 0);
        for (size_t k = 0; k < list.size(); ++k) {
            const size_t at = k * static_cast<size_t>(recordSize);
            PutU16(records, at + 2, list[k].flags);
            PutI32(records, at + 4, list[k].x);
            PutI32(records, at + 8, list[k].y);
            PutI32(records, at + 12, list[k].z);
            PutText(names, k * 32, list[k].name, 32);
        }
        map->decorationCount = static_cast<int32_t>(list.size());
        map->decorationRecordSize = recordSize;
        map->decorationRecords = records.data();
        map->decorationNames = names.data();
    }

    // Looking along +y from the origin; the frustum brought up to date.
    static void lookAlongY(const Vector3& origin)
    {
        g_camera.origin = origin;
        g_camera.SetAngles({0, 90, 0});
    }

    void addSprite(float x, float y, float z, float radius)
    {
        SpriteInstance sprite;
        sprite.x = x;
        sprite.y = y;
        sprite.z = z;
        sprite.radius = radius;
        map->sprites.push_back(sprite);
    }
};

// Only hidden decorations and "Party Start" here: they request no texture, so no OpenGL.
TEST_F(OdmSpritesTest, PartyStartMovesTheCameraAndHiddenDecorationsAreSkipped)
{
    for (int32_t recordSize : {28, 32}) {
        g_camera.origin = {1, 2, 3};
        decorations({{"tree01", 1, 10, 20, 30},
                     {"Party Start", 0, 100, 200, 300},
                     {"rock01", 0x8000, 40, 50, 60},
                     {"Party Start", 0x0004, -5000, 7000, -20},  // flags do not matter here
                     {"Party start", 2, 900, 900, 900},          // other letter case: a decoration
                     {"Party Start ", 2, 901, 901, 901},         // trailing blank
                     {"Party", 2, 902, 902, 902}},
                    recordSize);
        map->sprites.clear();
        map->BuildSprites();
        EXPECT_TRUE(map->sprites.empty()) << recordSize;
        EXPECT_EQ(g_camera.origin.x, -5000.0f) << recordSize;
        EXPECT_EQ(g_camera.origin.y, 7000.0f) << recordSize;
        EXPECT_EQ(g_camera.origin.z, 80.0f) << recordSize;
    }
}

TEST_F(OdmSpritesTest, NoPartyStartLeavesTheCamera)
{
    g_camera.origin = {0, 0, 100};
    decorations({{"Party Start", 0, 1, 1, 1}}, 32);
    map->decorationCount = 0;
    map->BuildSprites();
    decorations({{"Party Startx", 1, 1, 1, 1}, {"party start", 1, 2, 2, 2}}, 28);
    map->BuildSprites();
    EXPECT_EQ(g_camera.origin.x, 0.0f);
    EXPECT_EQ(g_camera.origin.y, 0.0f);
    EXPECT_EQ(g_camera.origin.z, 100.0f);
    EXPECT_TRUE(map->sprites.empty());
}

TEST_F(OdmSpritesTest, CollectsInViewAndRangeFarToNear)
{
    lookAlongY({0, 0, 0});
    addSprite(0, 100, 0, 10);       // 0: near
    addSprite(0, 16392, 0, 10);     // 1: exactly at the view distance: kept
    addSprite(0, 16393, 0, 10);     // 2: just beyond, though inside the frustum
    addSprite(0, -500, 0, 10);      // 3: behind the camera
    addSprite(30, 5000, 40, 10);    // 4: a little off the axis
    addSprite(-3000, 300, 0, 10);   // 5: far outside the left side of the view
    addSprite(-320, 300, 0, 50);    // 6: centre outside, sphere reaching into the view
    addSprite(0, 2000, 0, 10);      // 7

    const size_t count = map->CollectSprites();
    const std::vector<SpriteDrawEntry>& list = OdmMap::SpriteDrawList();
    ASSERT_EQ(list.size(), map->sprites.size());
    const std::vector<size_t> expected = {1, 4, 7, 6, 0};
    ASSERT_EQ(count, expected.size());
    for (size_t n = 0; n < count; ++n) {
        const SpriteInstance* sprite = &map->sprites[expected[n]];
        EXPECT_EQ(list[n].sprite, sprite) << n;
        const float dx = sprite->x, dy = sprite->y, dz = sprite->z;
        EXPECT_FLOAT_EQ(list[n].distance, std::sqrt(dx * dx + dy * dy + dz * dz)) << n;
    }

    // The camera moves: distances are taken from its origin, and the list shrinks with the map.
    lookAlongY({0, 1000, 0});
    map->sprites.resize(2);
    EXPECT_EQ(map->CollectSprites(), 1u);  // sprite 0 now lies behind the camera
    EXPECT_EQ(OdmMap::SpriteDrawList().size(), 2u);
    EXPECT_EQ(OdmMap::SpriteDrawList()[0].sprite, &map->sprites[1]);
    EXPECT_FLOAT_EQ(OdmMap::SpriteDrawList()[0].distance, 15392.0f);
}

TEST_F(OdmSpritesTest, NoSpritesCollectsNothing)
{
    lookAlongY({0, 0, 0});
    EXPECT_EQ(map->CollectSprites(), 0u);
    EXPECT_TRUE(OdmMap::SpriteDrawList().empty());
}

}  // namespace
