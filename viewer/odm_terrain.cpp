// The outdoor terrain: tile textures from the tile table, the 128 x 128 grid and its drawing
// around the camera in two passes (transition bases without depth writes, then the tiles).

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "resources/archive_set.h"
#include "resources/byte_reader.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "viewer/odm_map.h"
#include "viewer/tile_table.h"

namespace {

// Vertex i sits at i * 512 - 32768, so indices 0 to 127 span x from -32768 to 32256.
constexpr int kCellSize = 512;
constexpr int kHeightScale = 32;
// The last column and row of cells (index 126) are never drawn.
constexpr int kCellLimit = 126;

// A null texture binds name 0, the default texture, instead of dereferencing null.
void bindTexture(const std::shared_ptr<vxTexture>& texture)
{
    glBindTexture(GL_TEXTURE_2D, texture ? texture->glName : 0);
}

// Must be called between glBegin and glEnd; the texture coordinate has to come before the vertex
// it applies to.
void vertex(const TerrainVertex& point, float s, float t)
{
    glTexCoord2f(s, t);
    glVertex3f(point.x, point.y, point.z);
}

// A camera cell index from a world coordinate already divided by the cell size; coordinates
// far outside the grid (or not numbers) are pulled in so that the conversion stays defined.
int cellIndex(float cells)
{
    // The negated test also catches NaN, since every comparison with NaN is false. Keeping the
    // value within plus or minus one million keeps the cast to int defined; TerrainCells then
    // clamps the range to the grid.
    if (!(cells > -1.0e6f))
        return -1000000;
    if (cells > 1.0e6f)
        return 1000000;
    return static_cast<int>(cells);
}

}  // namespace

// Unpacks the tile table for this map's version and variant, reads the tileset refs from the map
// data header and loads each tile number's textures. It throws if the tile table is missing or
// cannot be unpacked.
void OdmMap::LoadTileTextures()
{
    const std::vector<uint8_t> unpacked = LoadTileTable(g_lods, TileTableSourceFor(version, tileTableVariant));
    const TileTable table(unpacked.data(), unpacked.size());
    const TilesetRefs refs = ReadTilesetRefs(ByteReader(data.data(), dataSize));
    const TileTextureChoice choice = ChooseTileTextures(table, refs);

    for (int t = 0; t < kTileCount; ++t) {
        const TileTextureNames& names = choice[static_cast<size_t>(t)];
        tileTextures[t] = g_textures.GetTexture(names.tile, kTextureCommon);
        glBindTexture(GL_TEXTURE_2D, tileTextures[t]->glName);
        // Nearest filtering keeps tile texels sharp up close. Minification still blends between
        // mipmap levels.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_NEAREST));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_NEAREST_MIPMAP_LINEAR));
        // Cleared first, so a tile with no base name keeps no base texture from an earlier load.
        transitionBaseTextures[t].reset();
        if (!names.base.empty())
            transitionBaseTextures[t] = g_textures.GetTexture(names.base, kTextureCommon);
    }
}

void OdmMap::BuildTerrainGrid()
{
    LoadTileTextures();
    FillTerrainGrid();
}

void OdmMap::FillTerrainGrid()
{
    // Without either map, the grid is left untouched and keeps whatever it held before.
    if (!heightMap || !tileMap)
        return;
    for (int i = 0; i < kTerrainSize; ++i) {
        for (int j = 0; j < kTerrainSize; ++j) {
            // The source maps are stored row by row (j), while the grid is indexed [i][j].
            const size_t at = static_cast<size_t>(j) * kTerrainSize + static_cast<size_t>(i);
            TerrainVertex& point = terrain[i][j];
            point.x = static_cast<float>(i * kCellSize - 32768);
            // y falls as j grows, so row 0 lies at y = 32768.
            point.y = static_cast<float>(32768 - j * kCellSize);
            point.z = static_cast<float>(heightMap[at] * kHeightScale);
            point.tile = tileMap[at];
        }
    }
}

// Example: camera x = 1000 gives 1000 / 512 + 64 = 65.95, so cx = 65. With g_viewDistance 4096, r
// = 8, i0 = 57 and i1 = 73. The loops stop before i1, so cells 57 to 72 are drawn.
TerrainCellRange OdmMap::TerrainCells(const Vector3& camera)
{
    const int cx = cellIndex(camera.x / static_cast<float>(kCellSize) + 64.0f);
    const int cy = cellIndex(64.0f - camera.y / static_cast<float>(kCellSize));
    const int r = g_viewDistance / kCellSize;
    TerrainCellRange range;
    range.i0 = std::max(0, cx - r);
    range.i1 = std::min(kCellLimit, cx + r);
    range.j0 = std::max(0, cy - r);
    range.j1 = std::min(kCellLimit, cy + r);
    return range;
}

void OdmMap::DrawTerrain()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Culling is off so cells show from either side. It is turned back on at the end.
    glDisable(GL_CULL_FACE);

    const TerrainCellRange range = TerrainCells(g_camera.origin);
    // The strip forms triangles (i+1,j),(i,j),(i+1,j+1) and (i,j),(i+1,j+1),(i,j+1), and the
    // texture spans the cell once. The cell reads vertex i+1 and j+1, which the range limit of 126
    // keeps inside the grid.
    auto drawCell = [this](int i, int j) {
        glBegin(GL_TRIANGLE_STRIP);
        vertex(terrain[i + 1][j], 1.0f, 0.0f);
        vertex(terrain[i][j], 0.0f, 0.0f);
        vertex(terrain[i + 1][j + 1], 1.0f, 1.0f);
        vertex(terrain[i][j + 1], 0.0f, 1.0f);
        glEnd();
        triangleCount += 2;
    };
    auto tileOf = [this](int i, int j) { return terrain[i][j].tile; };
    auto isTile = [](int32_t t) { return t >= 0 && t < kTileCount; };

    // Pass 1: the base ground under transition tiles, without writing depth.
    glDepthMask(GL_FALSE);
    // Rebinding only when the tile number changes saves calls across runs of equal tiles. The
    // value -1 matches no tile.
    int32_t lastBound = -1;
    for (int i = range.i0; i < range.i1; ++i) {
        for (int j = range.j0; j < range.j1; ++j) {
            const int32_t t = tileOf(i, j);
            // isTile keeps the index inside both texture arrays; a cell with any other value is
            // skipped.
            if (!isTile(t) || !transitionBaseTextures[t])
                continue;
            if (t != lastBound) {
                bindTexture(transitionBaseTextures[t]);
                lastBound = t;
            }
            drawCell(i, j);
        }
    }

    // Pass 2: every cell's own tile over it.
    glDepthMask(GL_TRUE);
    // Pass 1 left a base texture bound, so the tracker starts over.
    lastBound = -1;
    for (int i = range.i0; i < range.i1; ++i) {
        for (int j = range.j0; j < range.j1; ++j) {
            const int32_t t = tileOf(i, j);
            if (!isTile(t))
                continue;
            if (t != lastBound) {
                bindTexture(tileTextures[t]);
                lastBound = t;
            }
            drawCell(i, j);
        }
    }

    glEnable(GL_CULL_FACE);
}
