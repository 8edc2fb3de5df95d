// The outdoor map's construction, version detection and section walk.

#include "viewer/odm_map.h"

#include <cstring>
#include <utility>

#include "resources/byte_reader.h"
#include "resources/font.h"
#include "resources/texture.h"
#include "shell/error.h"
#include "shell/log.h"
#include "viewer/packed_map_entry.h"

// A null name is logged and stored as an empty string.
OdmMap::OdmMap(const uint8_t* entry, int32_t size, const char* mapName)
{
    const char* shownName = mapName ? mapName : "";
    g_log.Write(1, std::string("Load ODM map ") + shownName);

    // The header kind chosen by `longHeader` picks which of the two format names the error message
    // uses.
    UnpackedMapEntry unpacked = UnpackMapEntry(entry, size);
    if (unpacked.result == UnpackResult::Invalid)
        throw error(unpacked.longHeader ? "invalid ODM7 file\n" : "invalid ODM6 file\n");
    if (unpacked.result == UnpackResult::CannotUncompress)
        throw error(unpacked.longHeader ? "Cannot uncompress ODM7\n" : "Cannot uncompress ODM6\n");
    // `dataSize` mirrors the buffer's size as a 32-bit value; the walk's bounds checks use it.
    data = std::move(unpacked.data);
    dataSize = static_cast<uint32_t>(data.size());

    if (!DetectVersion()) {
        // Swapping with an empty vector releases the buffer's memory before the throw.
        std::vector<uint8_t>().swap(data);
        throw error("Cannot detect ODM map version\n");
    }
    if (!Parse()) {
        std::vector<uint8_t>().swap(data);
        throw error("Cannot Load ODM map\n");
    }
    // The name and fonts are set only after a successful walk, so a throw leaves the map without
    // fonts.
    name = shownName;
    bigFont = std::make_unique<vxFont>("arial18");
    smallFont = std::make_unique<vxFont>("arial12");
}

// Runs no detection and no walk. The caller must call DetectVersion before Walk, since Walk
// refuses to run while the version is 0.
OdmMap::OdmMap(std::vector<uint8_t> unpacked) : data(std::move(unpacked)), dataSize(static_cast<uint32_t>(data.size()))
{
}

OdmMap::~OdmMap()
{
    // The data goes first; the members then go in the reverse of their order.
    std::vector<uint8_t>().swap(data);
}

// The header text is compared with its terminating zero, 18 bytes in each case. The checks run in
// order: version 6, then 7, then the all-zero block.
bool OdmMap::DetectVersion()
{
    static const char kVersion6[] = "MM6 Outdoor v1.11";
    static const char kVersion7[] = "MM6 Outdoor v7.00";
    static const uint8_t kNoText[16] = {};

    // Resetting the version first means a failed detection leaves Walk refusing to run.
    version = 0;
    const ByteReader file(data.data(), dataSize);
    // Both texts are compared with their terminating zero.
    if (file.has(kOdmVersionOffset, sizeof kVersion6) &&
        std::memcmp(file.data() + kOdmVersionOffset, kVersion6, sizeof kVersion6) == 0) {
        version = 6;
        decorationRecordSize = 28;
        spawnRecordSize = 20;
        return true;
    }
    if (file.has(kOdmVersionOffset, sizeof kVersion7) &&
        std::memcmp(file.data() + kOdmVersionOffset, kVersion7, sizeof kVersion7) == 0) {
        version = 7;
        decorationRecordSize = 32;
        spawnRecordSize = 24;
        return true;
    }
    // When neither text matches but the 16 bytes at that offset are all zero, version 8 is chosen
    // with the version 7 record sizes.
    if (file.has(kOdmVersionOffset, sizeof kNoText) &&
        std::memcmp(file.data() + kOdmVersionOffset, kNoText, sizeof kNoText) == 0) {
        version = 8;
        decorationRecordSize = 32;
        spawnRecordSize = 24;
        return true;
    }
    return false;
}

bool OdmMap::Parse()
{
    return Walk(true);
}

// Moves a cursor `o` through the sections in file order; every section's start depends on the
// sizes of all sections before it. Any failed check returns false, leaving the views taken so far
// in place.
bool OdmMap::Walk(bool buildResources)
{
    if (version == 0)
        return false;

    const ByteReader file(data.data(), dataSize);
    size_t o = 0;
    // Takes a view of `count` records of `width` bytes at o and steps over them; false, with
    // the view untouched, when they do not all lie in the data. Counts are multiplied in 64 bits.
    auto section = [&](const uint8_t*& view, uint64_t count, uint64_t width) {
        if (!file.hasArray(o, count, width))
            return false;
        view = file.data() + o;
        o += static_cast<size_t>(count * width);
        return true;
    };
    // A count of the file: its four bytes must be there, and it is never negative.
    auto readCount = [&](int32_t& count) {
        if (!file.has(o, 4))
            return false;
        count = file.i32(o);
        o += 4;
        // A negative count fails the walk, so `count64` only ever widens non-negative values.
        return count >= 0;
    };
    auto count64 = [](int32_t count) { return static_cast<uint64_t>(count); };

    tileTableVariant = file.u8(kOdmTileVariantOffset);  // 0 when the data is that short

    // The first map's check also covers the header.
    o = version == 8 ? kOdmHeaderSizeV8 : kOdmHeaderSize;
    // Reads three 128 × 128 byte maps of 16384 bytes each. For version 6, they start at 176, 16560
    // and 32944, and end at 49328.
    if (!section(heightMap, 1, kOdmByteMapSize) || !section(tileMap, 1, kOdmByteMapSize) ||
        !section(thirdMap, 1, kOdmByteMapSize))
        return false;

    if (buildResources)
        BuildTerrainGrid();
    else
        FillTerrainGrid();

    // Only versions 7 and 8 have the block section: a count, two fixed parts of 131072 and 65536
    // bytes, then `blockCount` 12-byte records. Older versions clear these views.
    if (version >= 7) {
        if (!readCount(blockCount) || !section(blockPart1, 1, kOdmBlockPart1Size) ||
            !section(blockPart2, 1, kOdmBlockPart2Size) || !section(blockPart3, count64(blockCount), kOdmBlockRecordSize))
            return false;
    } else {
        blockCount = 0;
        blockPart1 = blockPart2 = blockPart3 = nullptr;
    }

    if (!readCount(modelCount) || !section(modelRecords, count64(modelCount), kBModelRecordSize))
        return false;
    // Points just past the model records, where the first model's vertex data begins.
    modelData = file.data() + o;
    // Sized before the loop, so `record` and `faces` are filled in place.
    models.resize(static_cast<size_t>(modelCount));

    for (int32_t m = 0; m < modelCount; ++m) {
        BModel& model = models[static_cast<size_t>(m)];
        model.record = modelRecords + static_cast<size_t>(m) * kBModelRecordSize;
        const ByteReader record(model.record, kBModelRecordSize);
        // The three counts come from offsets 68, 76 and 92 of each 188-byte record.
        model.vertexCount = record.i32(68);
        model.faceCount = record.i32(76);
        model.nodeCount = record.i32(92);
        if (model.vertexCount < 0 || model.faceCount < 0 || model.nodeCount < 0)
            return false;
        const uint64_t faces = count64(model.faceCount);
        // Each model's sections follow one another: vertices of 12 bytes, then face records of
        // 308, ordering values of 2 and texture names of 10 (each counted per face), then nodes of
        // 8.
        if (!section(model.vertexData, count64(model.vertexCount), kOdmVertexSize) ||
            !section(model.faceRecords, faces, kOdmFaceRecordSize) ||
            !section(model.orderingValues, faces, kOdmOrderingSize) ||
            !section(model.textureNames, faces, kOdmTextureNameSize) ||
            !section(model.nodeRecords, count64(model.nodeCount), kOdmNodeRecordSize))
            return false;
        // BuildModel runs only after all five of the model's views have been taken, because it
        // reads them.
        BuildModel(model, buildResources);
    }

    int32_t decorations = 0;
    // More than 3000 decorations fails the walk.
    if (!readCount(decorations) || decorations > kOdmMaxDecorations)
        return false;
    decorationCount = decorations;
    // The record width comes from DetectVersion: 28 bytes for version 6, 32 otherwise.
    if (!section(decorationRecords, count64(decorations), count64(decorationRecordSize)) ||
        !section(decorationNames, count64(decorations), kOdmDecorationNameSize))
        return false;

    if (buildResources)
        BuildSprites();

    // These are 2-byte face ids, the 65536-byte cell map, then the spawn count and its records of
    // 20 or 24 bytes.
    if (!readCount(faceIdCount) || !section(faceIds, count64(faceIdCount), 2) ||
        !section(cellMap, 1, kOdmCellMapSize) || !readCount(spawnCount) ||
        !section(spawnRecords, count64(spawnCount), count64(spawnRecordSize)))
        return false;

    // The walk succeeds only if it ends exactly at the data size; leftover or missing bytes fail
    // it.
    return o == file.size();
}
