/*
 * Finds, unpacks and reads the terrain tile table, then maps each of the 256 tile numbers to its
 * texture names. TileTableSourceFor picks the archive entry and its header layout. LoadTileTable
 * reads that entry and unpacks it through UnpackTileTable, turning each failure into a thrown
 * error. TileTable reads records from the unpacked bytes, which must stay alive while it exists.
 * ChooseTileTextures combines those records with the map's tileset refs, using TileRecordIndex to
 * find each tile number's record.
 */
#include "viewer/tile_table.h"

#include <memory>

#include "resources/archive_set.h"
#include "resources/byte_reader.h"
#include "resources/zlib_unpack.h"
#include "shell/error.h"

const char* const kTileTableMissingMessage = "Cannot load dtile.bin\n";
const char* const kTileTableInvalidMessage = "invalid dtile.bin file\n";
const char* const kTileTableUncompressMessage = "Cannot uncompress dtile.bin\n";

TilesetRefs ReadTilesetRefs(const ByteReader& header)
{
    TilesetRefs refs;
    for (size_t k = 0; k < refs.size(); ++k) {
        const size_t at = kTilesetRefsOffset + 4 * k;
        // A header too short for this ref leaves it as group 0, index 0.
        if (header.has(at, 4))
            refs[k] = {header.u16(at), header.u16(at + 2)};
    }
    return refs;
}

TileTableSource TileTableSourceFor(int32_t version, uint8_t variant)
{
    // Any version other than 8 uses the 48-byte header layout, whatever the variant.
    if (version != 8)
        return {"icons/dtile.bin", 48, 20, 40};
    switch (variant) {
    case 1:
        return {"language/dtile2.bin", 96, 68, 88};
    case 2:
        return {"language/dtile3.bin", 96, 68, 88};
    default:
        return {"language/dtile.bin", 96, 68, 88};
    }
}

TileTableResult UnpackTileTable(const uint8_t* entry, size_t size, const TileTableSource& source,
                                std::vector<uint8_t>& out)
{
    out.clear();
    const ByteReader reader(entry, size);
    if (!reader.has(0, source.headerSize))
        return TileTableResult::Invalid;
    const uint32_t packed = reader.u32(source.packedSizeAt);
    const uint32_t unpacked = reader.u32(source.unpackedSizeAt);
    // 64-bit sum: a packed size near 2^32 must not wrap onto the entry size.
    if (static_cast<uint64_t>(source.headerSize) + packed != reader.size())
        return TileTableResult::Invalid;
    if (!UnpackZlibStream(reader.data() + source.headerSize, packed, unpacked, out))
        return TileTableResult::CannotUncompress;
    return TileTableResult::Ok;
}

std::vector<uint8_t> LoadTileTable(LodFile& lods, const TileTableSource& source)
{
    int32_t size = 0;
    const std::unique_ptr<uint8_t[]> entry = lods.LoadFile(source.name, size);
    if (!entry)
        throw error(kTileTableMissingMessage);
    std::vector<uint8_t> unpacked;
    // A negative size from the archive becomes 0, which then fails the header check as Invalid.
    switch (UnpackTileTable(entry.get(), size > 0 ? static_cast<size_t>(size) : 0, source, unpacked)) {
    case TileTableResult::Invalid:
        throw error(kTileTableInvalidMessage);
    case TileTableResult::CannotUncompress:
        throw error(kTileTableUncompressMessage);
    case TileTableResult::Ok:
        break;
    }
    return unpacked;
}

// Members are initialised in declaration order, so length is set before count reads it. Null data
// gives length 0 and no records. Example: 30 bytes hold (30 - 4) / 26 = 1 whole record; the 0
// leftover bytes would be ignored.
TileTable::TileTable(const uint8_t* data, size_t size)
    : bytes(data), length(data ? size : 0),
      count(length > kTileRecordsOffset ? (length - kTileRecordsOffset) / kTileRecordSize : 0)
{
}

TileRecord TileTable::Record(size_t index) const
{
    TileRecord record;
    if (index >= count)
        return record;
    const ByteReader reader(bytes, length);
    const size_t at = kTileRecordsOffset + index * kTileRecordSize;
    record.name = reader.text(at, kTileNameSize);
    record.group = reader.u16(at + 20);
    record.flags = reader.u16(at + 24);
    return record;
}

size_t TileRecordIndex(int tile, const TilesetRefs& refs)
{
    if (tile < 90)
        return static_cast<size_t>(tile);
    if (tile < 198) {
        // Example: tile 130 gives k = 40 / 36 = 1 and the record refs[1].index + 4; tile 197 gives
        // k = 2 and offset 35, the last of the third tileset.
        const int k = (tile - 90) / 36;
        return static_cast<size_t>(refs[static_cast<size_t>(k)].index) + static_cast<size_t>(tile - 90 - 36 * k);
    }
    // Example: tile 200 reads the record refs[3].index + 2.
    return static_cast<size_t>(refs[3].index) + static_cast<size_t>(tile - 198);
}

TileTextureChoice ChooseTileTextures(const TileTable& table, const TilesetRefs& refs)
{
    TileTextureChoice choice;
    for (int t = 0; t < kTileCount; ++t) {
        const TileRecord record = table.Record(TileRecordIndex(t, refs));
        TileTextureNames& names = choice[static_cast<size_t>(t)];
        names.tile = record.name.empty() ? "pending" : record.name;
        // Only flags exactly equal to 0x300 mark a transition tile; other bits set make it an
        // ordinary tile with no base.
        if (record.flags != kTransitionTileFlags)
            continue;
        for (const TilesetRef& ref : refs) {
            if (ref.group != record.group)
                continue;
            // The first ref of the group decides, even when its record has no name.
            names.base = table.Record(ref.index).name;
            break;
        }
    }
    return choice;
}
