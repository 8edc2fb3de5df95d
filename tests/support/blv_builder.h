#pragma once
// Writes unpacked indoor map files (.blv) of versions 6, 7 and 8 byte by byte: a 136-byte
// header (face-data size at 104, sector-data size at 108, sector-light-data size at 112), then
// fifteen sections in order: vertices (u32 count, int16 x, y, z), faces (u32 count, records of
// 80 bytes in version 6, 96 in 7 and 8 with a float plane first), face data (per face six
// arrays of n + 1 int16: vertex indices, dx, dy, dz, u, v), face texture names (10-byte
// slots), faceparms (u32 count, 36-byte records), faceparm names (10-byte slots), sectors
// (u32 count; 116 or 120 bytes), sector data, sector light data, sprites (u32 word, u32 count;
// 28 or 32 bytes), sprite names (32-byte slots), lights (u32 count; 12, 16 or 20 bytes), Unk9
// (u32 count; 8 bytes), spawn records (u32 count; 20 or 24 bytes), outlines (u32 count; 12).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct BlvBuilderCorner {
    int16_t vertex = 0;
    int16_t u = 0;
    int16_t v = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    int16_t dz = 0;
};

struct BlvBuilderFace {
    std::string texture;              // its 10-byte slot; cut at 10 (no NUL when it fills the slot)
    std::vector<BlvBuilderCorner> corners;
    std::optional<uint8_t> vertexCount;  // body byte 77; the number of corners when unset
    std::array<float, 4> floatPlane{};   // versions 7, 8: normal x, y, z, distance before the body
    std::array<int32_t, 4> fixedPlane{}; // body 0..15: 16.16 normal x, y, z, distance
    std::array<int32_t, 3> unknown{};    // body 16, 20, 24
    uint32_t attributes = 0;             // body 28
    uint16_t faceparm = 0;               // body 56
    int16_t sector = 0;                  // body 60
    int16_t backSector = 0;              // body 62
    // body 64..75: min x, max x, min y, max y, min z, max z
    std::array<int16_t, 6> box{};
    // Bytes of the 80-byte body written last, over the fields above: (body offset, value).
    std::vector<std::pair<size_t, uint8_t>> bodyBytes;
};

struct BlvBuilderFaceparm {
    int16_t deltaU = 0;  // 20
    int16_t deltaV = 0;  // 22
    int32_t event = 0;   // 26, unaligned
    std::vector<std::pair<size_t, uint8_t>> bytes;  // written last: (record offset, value)
    std::string name;                               // its 10-byte slot
};

struct BlvLayout {
    int version = 6;  // selects the record sizes
    std::vector<std::array<int16_t, 3>> vertices;
    std::vector<BlvBuilderFace> faces;
    std::optional<uint32_t> faceDataSize;  // header 104; the faces' blocks' total when unset
    std::vector<BlvBuilderFaceparm> faceparms;
    // Sections of which only the size matters: counts (records written as a byte pattern).
    uint32_t sectorCount = 0;
    uint32_t sectorDataSize = 0;
    uint32_t sectorLightDataSize = 0;
    uint32_t spriteWord = 0;
    uint32_t spriteCount = 0;
    uint32_t lightCount = 0;
    uint32_t unk9Count = 0;
    uint32_t spawnCount = 0;
    uint32_t outlineCount = 0;
    // Count words written in place of the true ones (section number 1 to 15 → value).
    std::vector<std::pair<int, uint32_t>> countOverrides;
};

// The record sizes of a version: face, sector, sprite, light, spawn.
struct BlvBuilderSizes {
    size_t face, sector, sprite, light, spawn;
};
BlvBuilderSizes BlvSizesOf(int version);

std::vector<uint8_t> BuildBlv(const BlvLayout& layout);

// A face of the given corners (counter-clockwise seen from where `normal` points), appended to
// the layout's vertices: planes from the normal through the first corner, the box around the
// corners, u and v the corner's coordinates along the two axes the normal's largest axis leaves.
BlvBuilderFace BlvPolygon(BlvLayout& layout, const std::vector<std::array<int16_t, 3>>& corners,
                          const std::array<float, 3>& normal, const std::string& texture);

// A rectangle of four corners in the plane z = height, facing down (-z) or up (+z), spanning
// [x0, x1] × [y0, y1], with u, v from the corner's x, y; the vertices are appended to `layout`.
BlvBuilderFace BlvQuadZ(BlvLayout& layout, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t height, bool up,
                        const std::string& texture);
