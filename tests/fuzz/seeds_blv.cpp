/*
 * Builds indoor-map seeds: a two-face room in versions 6, 7 and 8, and an empty default layout. It
 * adds a version-7 room whose first face claims 200 corners and sends one corner to vertex 30000.
 */
#include <vector>

#include "tests/fuzz/seed_registry.h"
#include "tests/support/blv_builder.h"

namespace {

// The room is a floor and a ceiling 256 units up over the same square, one textured "floor01" and
// one untextured. The ceiling has attribute 1 and a faceparm index past the two-entry table. Every
// other section gets a small count, so the walk passes through each of them.
BlvLayout Room(int version)
{
    BlvLayout layout;
    layout.version = version;
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 256, 256, 0, true, "floor01"));
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 256, 256, 256, false, ""));
    layout.faces[1].attributes = 1;
    layout.faces[1].faceparm = 7;  // past the table
    layout.faceparms.resize(2);
    layout.faceparms[1].deltaU = 16;
    layout.faceparms[1].name = "parm";
    layout.sectorCount = 1;
    layout.sectorDataSize = 4;
    layout.sectorLightDataSize = 2;
    layout.spriteCount = 1;
    layout.lightCount = 1;
    layout.unk9Count = 1;
    layout.spawnCount = 1;
    layout.outlineCount = 1;
    return layout;
}

const SeedRegistrar seeds("fuzz_blv", [] {
    std::vector<Seed> out;
    for (const int version : {6, 7, 8})
        out.push_back(BuildBlv(Room(version)));
    out.push_back(BuildBlv(BlvLayout{}));
    BlvLayout bad = Room(7);
    bad.faces[0].vertexCount = 200;  // more corners than its face data holds
    bad.faces[0].corners[2].vertex = 30000;
    out.push_back(BuildBlv(bad));
    return out;
});

}  // namespace
