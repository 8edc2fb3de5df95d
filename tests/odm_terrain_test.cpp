#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "viewer/odm_map.h"

namespace {

TEST(TerrainGrid, PositionsHeightsAndTilesFromTheByteMaps)
{
    // Byte j * 128 + i belongs to column i, row j; different formulas for the two maps and
    // for i and j make a swapped index or map show.
    std::vector<uint8_t> heights(128 * 128);
    std::vector<uint8_t> tiles(128 * 128);
    for (int j = 0; j < 128; ++j) {
        for (int i = 0; i < 128; ++i) {
            heights[static_cast<size_t>(j * 128 + i)] = static_cast<uint8_t>(i * 3 + j * 7);
            tiles[static_cast<size_t>(j * 128 + i)] = static_cast<uint8_t>(i + 2 * j + 11);
        }
    }
    heights[0] = 255;
    auto map = std::make_unique<OdmMap>(std::vector<uint8_t>(200));
    map->heightMap = heights.data();
    map->tileMap = tiles.data();
    map->FillTerrainGrid();

    const struct {
        int i, j;
        float x, y, z;
        int32_t tile;
    } cases[] = {
        {0, 0, -32768, 32768, 255 * 32, 11},
        {1, 0, -32256, 32768, 3 * 32, 12},
        {0, 1, -32768, 32256, 7 * 32, 13},
        {5, 3, -30208, 31232, 36 * 32, 22},
        {127, 0, 32256, 32768, ((127 * 3) & 0xFF) * 32, (127 + 11) & 0xFF},
        {0, 127, -32768, -32256, ((127 * 7) & 0xFF) * 32, (254 + 11) & 0xFF},
        {127, 127, 32256, -32256, ((127 * 10) & 0xFF) * 32, (127 * 3 + 11) & 0xFF},
    };
    for (const auto& c : cases) {
        const TerrainVertex& v = map->terrain[c.i][c.j];
        EXPECT_EQ(v.x, c.x) << c.i << "," << c.j;
        EXPECT_EQ(v.y, c.y) << c.i << "," << c.j;
        EXPECT_EQ(v.z, c.z) << c.i << "," << c.j;
        EXPECT_EQ(v.tile, c.tile) << c.i << "," << c.j;
    }
}

TEST(TerrainGrid, CellRangeAroundTheCamera)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y;
        int i0, i1, j0, j1;
    } cases[] = {
        {0, 0, 32, 96, 32, 96},
        // The movement clamp's edges: the last column and row (126) are never drawn.
        {32768, 32768, 96, 126, 0, 32},
        {-32768, -32768, 0, 32, 96, 126},
        // -64.5 + 64 truncates toward zero to 0, not down to -1.
        {-33024, 33024, 0, 32, 0, 32},
        {-40000, 0, 0, 18, 32, 96},
        // More than 32 cells beyond the grid: nothing.
        {50000, 0, 129, 126, 32, 96},
        {-50000, 0, 0, -1, 32, 96},
    };
    for (const auto& c : cases) {
        const TerrainCellRange r = OdmMap::TerrainCells({c.x, c.y, 0});
        EXPECT_EQ(r.i0, c.i0) << c.x << "," << c.y;
        EXPECT_EQ(r.i1, c.i1) << c.x << "," << c.y;
        EXPECT_EQ(r.j0, c.j0) << c.x << "," << c.y;
        EXPECT_EQ(r.j1, c.j1) << c.x << "," << c.y;
    }
    // Positions no camera move reaches still give a defined, empty range.
    for (const Vector3& far : {Vector3{nan, nan, 0}, Vector3{1.0e30f, -1.0e30f, 0}}) {
        const TerrainCellRange none = OdmMap::TerrainCells(far);
        EXPECT_GE(none.i0, none.i1);
        EXPECT_GE(none.j0, none.j1);
    }
}

}  // namespace
