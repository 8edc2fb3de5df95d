// The sample outdoor maps, maps/out01.odm to maps/out03.odm: a village on a grass plain with
// a dirt road, a stone square, a pond, hills around, houses and a tower, trees, rocks and a
// flag. One map per game version, in both storage forms:
//   out01.odm  version 6, 8-byte header
//   out02.odm  version 7, 16-byte header
//   out03.odm  version 8, 16-byte header, winter tile table (variant 1)
//   out04.odm  version 8, 8-byte header, desert tile table (variant 2)
// The textures they name are in bitmaps.lod and sprites.lod; the tile numbers follow the
// tile tables of tile_table.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/lod_builder.h"
#include "tests/support/odm_builder.h"
#include "tests/support/packed_map_builder.h"

std::vector<LodBuilderEntry> OutdoorMapEntries();

namespace {

// Tile numbers through the header's tileset references {1, 90}, {2, 126}, {3, 162}, {4, 198}.
constexpr uint8_t kGrass = 90;
constexpr uint8_t kDirt = 126;
constexpr uint8_t kWater = 162;
constexpr uint8_t kShore = 163;
constexpr uint8_t kStone = 198;

constexpr uint8_t kVillageHeight = 8;  // 256 world units
constexpr int32_t kGround = kVillageHeight * 32;

struct Point {
    double x, y, z;
};

Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point unit(const Point& a)
{
    const double length = std::sqrt(dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}

int32_t fixed(double value) { return static_cast<int32_t>(std::lround(value * 65536.0)); }

// A flat polygon whose corners run counter-clockwise seen from its front. Its texture runs
// along its first edge (u) and across it (v), one texel per two world units.
void addFace(OdmBuilderModel& model, const std::vector<OdmPoint>& corners, const std::string& texture)
{
    auto point = [](const OdmPoint& p) { return Point{double(p[0]), double(p[1]), double(p[2])}; };
    const Point p0 = point(corners[0]);
    const Point normal = unit(cross(point(corners[1]) - p0, point(corners[2]) - p0));
    const Point along = unit(point(corners[1]) - p0);
    const Point across = cross(normal, along);

    OdmBuilderFace face;
    face.plane = {fixed(normal.x), fixed(normal.y), fixed(normal.z), fixed(dot(normal, p0))};
    for (size_t axis = 0; axis < 3; ++axis) {
        int32_t low = corners[0][axis], high = corners[0][axis];
        for (const OdmPoint& c : corners) {
            low = std::min(low, c[axis]);
            high = std::max(high, c[axis]);
        }
        face.box[2 * axis] = static_cast<int16_t>(low);
        face.box[2 * axis + 1] = static_cast<int16_t>(high);
    }
    for (const OdmPoint& c : corners) {
        const Point offset = point(c) - p0;
        face.indices.push_back(static_cast<int16_t>(model.vertices.size()));
        model.vertices.push_back(c);
        face.u.push_back(static_cast<int16_t>(std::lround(dot(offset, along) / 2)));
        // texture rows run downwards: v grows against the "up" of the face
        face.v.push_back(static_cast<int16_t>(std::lround(-dot(offset, across) / 2)));
    }
    face.textureName = texture;
    face.ordering = static_cast<int16_t>(model.faces.size());
    face.event = static_cast<int32_t>(model.faces.size()) + 100;
    model.faces.push_back(face);
}

// A house: walls of `wall` from the ground up to `height`, a gable roof of `roof` along x.
OdmBuilderModel house(const std::string& name, int32_t x0, int32_t y0, int32_t width, int32_t depth, int32_t height,
                      const std::string& wall, const std::string& roof)
{
    OdmBuilderModel model;
    model.name = name;
    model.secondName = name + "_b";
    const int32_t x1 = x0 + width, y1 = y0 + depth;
    const int32_t z0 = kGround, z1 = kGround + height, ridge = z1 + depth / 2;
    const int32_t yMid = y0 + depth / 2;
    // Walls, each seen from outside.
    addFace(model, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, wall);                 // south
    addFace(model, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, wall);                 // east
    addFace(model, {{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}, wall);                 // north
    addFace(model, {{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}, wall);                 // west
    addFace(model, {{x1, y0, z1}, {x1, y1, z1}, {x1, yMid, ridge}}, wall);                           // east gable
    addFace(model, {{x0, y1, z1}, {x0, y0, z1}, {x0, yMid, ridge}}, wall);                           // west gable
    addFace(model, {{x0, y0, z1}, {x1, y0, z1}, {x1, yMid, ridge}, {x0, yMid, ridge}}, roof);       // south roof
    addFace(model, {{x1, y1, z1}, {x0, y1, z1}, {x0, yMid, ridge}, {x1, yMid, ridge}}, roof);       // north roof
    model.box = {x0, y0, z0, x1, y1, ridge};
    model.origin1 = {x0 + width / 2, yMid, z0};
    model.origin2 = {x0, y0, z0};
    model.nodeCount = 2;
    return model;
}

// A square tower with a flat top and a grate on its door side.
OdmBuilderModel tower(const std::string& name, int32_t cx, int32_t cy, int32_t half, int32_t height)
{
    OdmBuilderModel model;
    model.name = name;
    const int32_t x0 = cx - half, x1 = cx + half, y0 = cy - half, y1 = cy + half;
    const int32_t z0 = kGround, z1 = kGround + height;
    addFace(model, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, "stone01");
    addFace(model, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, "stone01");
    addFace(model, {{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}, "stone01");
    addFace(model, {{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}, "stone01");
    addFace(model, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, "floor01");
    // The gate stands a little in front of the south wall.
    const int32_t gate = y0 - 8;
    addFace(model, {{cx - 128, gate, z0}, {cx + 128, gate, z0}, {cx + 128, gate, z0 + 320}, {cx - 128, gate, z0 + 320}},
            "grate01");
    // A face without a texture: never drawn, still pickable from below the top.
    addFace(model, {{x0, y1, z1 - 64}, {x1, y1, z1 - 64}, {x1, y0, z1 - 64}, {x0, y0, z1 - 64}}, "");
    model.box = {x0, gate, z0, x1, y1, z1};
    model.origin1 = {cx, cy, z0};
    model.origin2 = {cx, cy, z1};
    model.nodeCount = 1;
    return model;
}

int cellOf(int32_t world) { return (world + 32768) / 512; }

// The ground: a flat village area, a pond north-east, hills rising outwards.
OdmLayout terrain(int version, uint8_t variant)
{
    OdmLayout layout;
    layout.version = version;
    layout.tileVariant = variant;
    layout.tilesets = {1, 90, 2, 126, 3, 162, 4, 198};
    auto pond = [](int i, int j) { return (i - 71) * (i - 71) + (j - 55) * (j - 55); };
    layout.heightMap = MakeOdmByteMap([&](int i, int j) {
        const int di = std::abs(i - 64), dj = std::abs(j - 62);
        const int distance = std::max(di, dj);
        if (pond(i, j) <= 9)
            return static_cast<uint8_t>(kVillageHeight - 2);
        if (distance < 14)
            return kVillageHeight;
        const int hill = (distance - 14) * 3 + ((i * 7 + j * 13) % 9) + (distance > 30 ? (distance - 30) * 4 : 0);
        return static_cast<uint8_t>(std::min(255, kVillageHeight + hill));
    });
    layout.tileMap = MakeOdmByteMap([&](int i, int j) {
        if (pond(i, j) <= 9)
            return kWater;
        if (pond(i, j) <= 16)
            return kShore;
        if (i >= 62 && i <= 65 && j >= 60 && j <= 63)
            return kStone;  // the square: x -1024 to 1024, y 0 to 2048
        if ((i == 64 || i == 63) && j >= 40 && j < 80)
            return kDirt;  // the road north and south: x -512 to 512
        return kGrass;
    });
    layout.thirdMap = MakeOdmByteMap([](int i, int j) { return static_cast<uint8_t>((i ^ j) & 3); });
    return layout;
}

OdmLayout village(int version, uint8_t variant)
{
    OdmLayout layout = terrain(version, variant);
    layout.blockCount = version == 6 ? 0 : 4;
    // Around the square north of the start.
    layout.models = {
        house("house01", -1900, 500, 640, 520, 300, "brick01", "wood01"),
        house("house02", 1200, 700, 600, 600, 280, "stone01", "wood01"),
        house("house03", -1700, 2800, 720, 480, 320, "wood01", "brick01"),
        tower("tower01", 1100, 3600, 256, 900),
    };
    layout.decorations = {
        {"Party Start", 0, 0, -1200, kGround},
        {"flag01", 0, 200, 1000, kGround},
        {"tree01", 0, -700, -300, kGround},
        {"tree01", 0, 800, -500, kGround},
        {"tree01", 0, -1000, 1800, kGround},
        {"tree01", 0, 2000, 2200, kGround},
        {"tree01", 0, -700, 4600, kGround},
        {"tree01", 0, 2100, 300, kGround},
        {"rock01", 0, -600, 200, kGround},
        {"rock01", 0, 700, 2600, kGround},
        {"tree01", 1, 0, 0, kGround},  // hidden: no sprite
    };
    // A few trees on the hills.
    for (int k = 0; k < 12; ++k) {
        const int32_t x = -6000 + k * 1100;
        const int32_t y = 7000 + (k % 3) * 600;
        const int i = std::clamp(cellOf(x), 0, 127), j = std::clamp((32768 - y) / 512, 0, 127);
        const uint8_t height = layout.heightMap[static_cast<size_t>(j) * 128 + static_cast<size_t>(i)];
        layout.decorations.push_back({k % 4 == 3 ? "rock01" : "tree01", 0, x, y, height * 32});
    }
    layout.faceIdCount = 6;
    layout.spawnCount = 3;
    return layout;
}

std::vector<uint8_t> packed(const OdmLayout& layout, bool longHeader)
{
    PackedMapOptions options;
    options.longHeader = longHeader;
    return BuildPackedMap(BuildOdmData(layout), options);
}

}  // namespace

std::vector<LodBuilderEntry> OutdoorMapEntries()
{
    return {
        {"out01.odm", packed(village(6, 0), false)},
        {"out02.odm", packed(village(7, 0), true)},
        {"out03.odm", packed(village(8, 1), true)},
        {"out04.odm", packed(village(8, 2), false)},
    };
}
