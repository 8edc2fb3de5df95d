#pragma once
// Writes unpacked outdoor map data byte by byte, versions 6, 7 and 8:
//   header (176 bytes, 180 for version 8): version text at 64 (18 bytes with its NUL, or 16
//     zero bytes for version 8), tile-table variant at 95, four (u16 group, u16 index) at 160;
//   height map, tile map and third map of 128 x 128 bytes;
//   versions 7 and 8: i32 N, 131072 + 65536 bytes, N records of 12 bytes;
//   i32 M, M model records of 188 bytes (names at 0 and 32, i32 at 64, V at 68, F at 76, i32
//     at 80, B at 92, four i32 at 96, origin 1 at 112, box corners at 124 and 136, six i32 at
//     148, origin 2 at 172, i32 at 184);
//   per model: V vertices (3 x i32), F face records of 308 bytes (16.16 plane at 0, three i32
//     at 16, 20 x i16 vertex indices at 32, u at 72, v at 112, three value arrays at 152, 192,
//     232, two bytes at 272, delta u at 274, delta v at 276, box x1 x2 y1 y2 z1 z2 at 278,
//     event at 292, vertex count byte at 302), F i16 ordering values, F 10-byte texture names,
//     B 8-byte node records;
//   i32 D, D decoration records (28 bytes in version 6, else 32: flags u16 at 2, x y z i32 at
//     4, 8, 12), D names in 32-byte slots;
//   i32 K, K u16 face ids; the 65536-byte cell map; i32 S, S spawn records (20 or 24 bytes).
// Bytes no reader interprets get a fill pattern, so a field read from the wrong offset shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Byte patches written over a record after its fields: (offset in the record, value).
using OdmBytePatches = std::vector<std::pair<size_t, uint8_t>>;

struct OdmBuilderFace {
    std::array<int32_t, 4> plane{};        // 16.16: normal x, y, z, distance
    std::array<int32_t, 3> unknown10{};    // offset 16
    std::vector<int16_t> indices;          // vertex indices, at most 20 are written
    std::vector<int16_t> u, v;             // texels, one per index (missing ones are 0)
    std::vector<int16_t> values1, values2, values3;
    int16_t deltaU = 0;
    int16_t deltaV = 0;
    std::array<int16_t, 6> box{};          // x1, x2, y1, y2, z1, z2 as stored
    int32_t event = 0;
    std::optional<uint8_t> vertexCount;    // byte 302; the number of indices when unset
    std::string textureName;               // cut at 10 bytes; no NUL when it fills them
    int16_t ordering = 0;
    OdmBytePatches patches;
};

struct OdmBuilderModel {
    std::string name;        // cut at 32 bytes
    std::string secondName;
    int32_t value40 = 0;
    int32_t value50 = 0;
    std::array<int32_t, 4> values60{};
    std::array<int32_t, 3> origin1{};
    std::array<int32_t, 6> box{};          // first corner x, y, z, then the second corner
    std::array<int32_t, 6> values94{};
    std::array<int32_t, 3> origin2{};
    int32_t valueB8 = 0;
    std::vector<std::array<int32_t, 3>> vertices;
    std::vector<OdmBuilderFace> faces;
    int32_t nodeCount = 0;                 // node records are fill
    // The counts written at 68, 76 and 92 when they should differ from what is written.
    std::optional<uint32_t> vertexCountField, faceCountField, nodeCountField;
    OdmBytePatches patches;
};

struct OdmBuilderDecoration {
    std::string name;  // cut at 32 bytes
    uint16_t flags = 0;
    int32_t x = 0, y = 0, z = 0;
};

using OdmByteMap = std::vector<uint8_t>;  // 128 x 128, byte j * 128 + i for column i, row j

// A byte map from a formula of (column i, row j).
OdmByteMap MakeOdmByteMap(const std::function<uint8_t(int i, int j)>& value);

struct OdmLayout {
    int version = 6;  // the layout: header size, block of versions 7 and 8, record sizes
    std::optional<std::vector<uint8_t>> versionField;  // written at 64 in place of the version's text
    uint8_t tileVariant = 0;
    std::array<uint16_t, 8> tilesets{};  // group, index, four times
    OdmByteMap heightMap, tileMap, thirdMap;  // 16384 bytes each; an empty one is fill
    int32_t blockCount = 0;
    std::vector<OdmBuilderModel> models;
    std::vector<OdmBuilderDecoration> decorations;
    int32_t faceIdCount = 0;
    int32_t spawnCount = 0;
    // The counts written when they should differ from what is written.
    std::optional<uint32_t> blockCountField, modelCountField, decorationCountField, faceIdCountField,
        spawnCountField;
    uint8_t fill = 0xA5;
};

// Where the builder put each section, for cutting data inside one.
struct OdmOffsets {
    size_t heightMap = 0;
    size_t block = 0;        // the count of versions 7 and 8 (= the model count's offset in version 6)
    size_t modelCount = 0;
    size_t modelData = 0;
    std::vector<size_t> modelFaces;  // each model's face records
    size_t decorationCount = 0;
    size_t faceIdCount = 0;
    size_t cellMap = 0;
    size_t spawnCount = 0;
    size_t end = 0;
};

std::vector<uint8_t> BuildOdmData(const OdmLayout& layout, OdmOffsets* offsets = nullptr);

// The version texts of the header.
extern const char* const kOdmVersion6Text;  // "MM6 Outdoor v1.11"
extern const char* const kOdmVersion7Text;  // "MM6 Outdoor v7.00"

using OdmPoint = std::array<int32_t, 3>;

// Appends a four-cornered face to the model over four new vertices: its plane from the unit
// normal given (written in 16.16, distance = normal . first corner), its box from the corners,
// texture coordinates (0, 0), (width, 0), (width, height), (0, height) in texels.
OdmBuilderFace& AddOdmQuad(OdmBuilderModel& model, const std::array<OdmPoint, 4>& corners, const OdmPoint& normal,
                           const std::string& texture, int16_t width = 64, int16_t height = 64);
