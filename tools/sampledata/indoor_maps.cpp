// The sample indoor maps: rooms of stone, brick and wood around the camera's start (the
// origin, looking along +y), one per game version, in both storage forms.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/blv_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/packed_map_builder.h"

std::vector<LodBuilderEntry> IndoorMapEntries();

namespace {

using Point = std::array<int16_t, 3>;

int16_t S(int value) { return static_cast<int16_t>(value); }

// A face of four corners facing along `normal`, wound counter-clockwise as seen from there
// whichever order the corners come in; u and v run one texel per two world units.
BlvBuilderFace Quad(BlvLayout& layout, std::vector<Point> corners, const std::array<float, 3>& normal,
                    const std::string& texture, uint16_t faceparm, int16_t sector)
{
    const auto sub = [](const Point& a, const Point& b) {
        return std::array<long, 3>{long{a[0]} - b[0], long{a[1]} - b[1], long{a[2]} - b[2]};
    };
    const std::array<long, 3> e1 = sub(corners[1], corners[0]);
    const std::array<long, 3> e2 = sub(corners[2], corners[0]);
    const double turn = normal[0] * double(e1[1] * e2[2] - e1[2] * e2[1]) +
                        normal[1] * double(e1[2] * e2[0] - e1[0] * e2[2]) +
                        normal[2] * double(e1[0] * e2[1] - e1[1] * e2[0]);
    if (turn < 0)
        corners = {corners[0], corners[3], corners[2], corners[1]};
    BlvBuilderFace face = BlvPolygon(layout, corners, normal, texture);
    for (BlvBuilderCorner& c : face.corners) {
        c.u = S(c.u / 2);
        c.v = S(-c.v / 2);  // image rows run down the wall
    }
    face.faceparm = faceparm;
    face.sector = sector;
    return face;
}

struct Box {
    int x0, y0, z0, x1, y1, z1;
};

struct Skin {
    std::string floor, ceiling, walls;
};

enum Side { Floor = 1, Ceiling = 2, SouthWall = 4, NorthWall = 8, WestWall = 16, EastWall = 32 };

// The sides of a box but those in `open`: facing in for a room, out for a pillar or a crate.
void AddBox(BlvLayout& layout, const Box& b, bool inward, const Skin& skin, int16_t sector, int open = 0)
{
    const float s = inward ? 1.0f : -1.0f;
    const int16_t x0 = S(b.x0), y0 = S(b.y0), z0 = S(b.z0), x1 = S(b.x1), y1 = S(b.y1), z1 = S(b.z1);
    const auto add = [&](Side side, std::vector<Point> corners, const std::array<float, 3>& normal,
                         const std::string& texture, uint16_t faceparm) {
        if (!(open & side))
            layout.faces.push_back(Quad(layout, std::move(corners), normal, texture, faceparm, sector));
    };
    add(Floor, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, s}, skin.floor, 0);
    add(Ceiling, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, -s}, skin.ceiling, 1);
    add(SouthWall, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, s, 0}, skin.walls, 2);
    add(NorthWall, {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, -s, 0}, skin.walls, 2);
    add(WestWall, {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {s, 0, 0}, skin.walls, 3);
    add(EastWall, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {-s, 0, 0}, skin.walls, 3);
}

void AddFaceparms(BlvLayout& layout)
{
    const char* names[] = {"floor", "ceiling", "wall y", "wall x", "trigger"};
    for (int i = 0; i < 5; ++i) {
        BlvBuilderFaceparm p;
        p.deltaU = S(i * 8);
        p.event = i == 4 ? 101 : 0;
        p.name = names[i];
        p.bytes = {{0, static_cast<uint8_t>(0x10 + i)}, {35, static_cast<uint8_t>(0xF0 + i)}};
        layout.faceparms.push_back(p);
    }
}

// The records the viewer only measures: a sector per room, a light, a spawn point.
void AddExtras(BlvLayout& layout, uint32_t sectors)
{
    layout.sectorCount = sectors;
    layout.sectorDataSize = 8 * sectors;
    layout.sectorLightDataSize = 4;
    layout.spriteCount = 2;
    layout.lightCount = 3;
    layout.unk9Count = 1;
    layout.spawnCount = 1;
    layout.outlineCount = 12;
}

// An invisible trigger plane across a doorway, seen only with hidden faces shown.
void AddTrigger(BlvLayout& layout, int y, int x0, int x1, int z0, int z1, bool textured)
{
    BlvBuilderFace face = Quad(layout, {{S(x0), S(y), S(z0)}, {S(x1), S(y), S(z0)}, {S(x1), S(y), S(z1)}, {S(x0), S(y), S(z1)}},
                               {0, -1, 0}, textured ? "grate01" : "", 4, 1);
    face.attributes = textured ? 1u : 0u;
    face.backSector = 2;
    layout.faces.push_back(face);
}

// Version 6: one stone hall with two pillars and a crate.
BlvLayout Hall()
{
    BlvLayout layout;
    layout.version = 6;
    AddFaceparms(layout);
    AddBox(layout, {-800, -400, -100, 800, 2000, 400}, true, {"floor01", "wood01", "stone01"}, 1);
    AddBox(layout, {-500, 600, -100, -380, 720, 400}, false, {"floor01", "wood01", "brick01"}, 1);
    AddBox(layout, {380, 600, -100, 500, 720, 400}, false, {"floor01", "wood01", "brick01"}, 1);
    AddBox(layout, {-120, 1100, -100, 120, 1340, 140}, false, {"wood01", "wood01", "wood01"}, 1);
    AddTrigger(layout, 1800, -800, 800, -100, 400, false);
    AddExtras(layout, 1);
    return layout;
}

// Version 7: a brick room opening onto a grated corridor.
BlvLayout Corridor()
{
    BlvLayout layout;
    layout.version = 7;
    AddFaceparms(layout);
    AddBox(layout, {-600, -300, -100, 600, 900, 300}, true, {"floor01", "stone01", "brick01"}, 1, NorthWall);
    // The north wall round a doorway into the corridor.
    const auto wall = [&](int x0, int x1, int z0, int z1) {
        layout.faces.push_back(Quad(layout, {{S(x0), 900, S(z0)}, {S(x1), 900, S(z0)}, {S(x1), 900, S(z1)}, {S(x0), 900, S(z1)}},
                                    {0, -1, 0}, "brick01", 2, 1));
    };
    wall(-600, -200, -100, 300);
    wall(200, 600, -100, 300);
    wall(-200, 200, 200, 300);
    AddBox(layout, {-200, 900, -100, 200, 2600, 200}, true, {"stone01", "grate01", "stone01"}, 2, SouthWall);
    AddTrigger(layout, 900, -200, 200, -100, 200, true);
    AddExtras(layout, 2);
    return layout;
}

// Version 8: a wooden store room with shelves of crates.
BlvLayout StoreRoom()
{
    BlvLayout layout;
    layout.version = 8;
    AddFaceparms(layout);
    AddBox(layout, {-700, -300, -100, 700, 1500, 350}, true, {"wood01", "wood01", "brick01"}, 1);
    for (int i = 0; i < 4; ++i) {
        const int y = 300 + 280 * i;
        AddBox(layout, {-650, y, -100, -450, y + 200, 60 + 40 * i}, false, {"wood01", "wood01", "wood01"}, 1);
        AddBox(layout, {450, y, -100, 650, y + 200, 220 - 40 * i}, false, {"wood01", "wood01", "wood01"}, 1);
    }
    AddTrigger(layout, 1400, -700, 700, -100, 350, true);
    AddExtras(layout, 3);
    return layout;
}

}  // namespace

std::vector<LodBuilderEntry> IndoorMapEntries()
{
    return {
        {"d01.blv", BuildPackedMap(BuildBlv(Hall()), PackedMapOptions(false))},
        {"d02.blv", BuildPackedMap(BuildBlv(Corridor()), PackedMapOptions(true))},
        {"d03.blv", BuildPackedMap(BuildBlv(StoreRoom()), PackedMapOptions(true))},
    };
}
