// The tile table's unpacking (both header forms), its records and the choice of every tile
// number's textures on arbitrary bytes. The first 16 bytes are the map header's four tileset
// references; the rest is the archive entry.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/byte_reader.h"
#include "viewer/tile_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    // ReadTilesetRefs reads them at offset 160 of a map header.
    std::vector<uint8_t> header(kTilesetRefsOffset, 0);
    header.insert(header.end(), data, data + 16);
    const TilesetRefs refs = ReadTilesetRefs(ByteReader(header.data(), header.size()));

    for (int version : {6, 8}) {
        const TileTableSource source = TileTableSourceFor(version, 0);
        std::vector<uint8_t> unpacked;
        if (UnpackTileTable(data + 16, size - 16, source, unpacked) != TileTableResult::Ok)
            continue;
        const TileTable table(unpacked.data(), unpacked.size());
        if (table.RecordCount() * kTileRecordSize > unpacked.size())
            __builtin_trap();
        for (const TileTextureNames& names : ChooseTileTextures(table, refs)) {
            if (names.tile.empty() || names.tile.size() > kTileNameSize || names.base.size() > kTileNameSize)
                __builtin_trap();
        }
    }
    return 0;
}
