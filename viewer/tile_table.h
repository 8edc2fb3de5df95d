#pragma once
// The terrain tile table "dtile.bin": a packed entry (a 48- or 96-byte header, then one zlib
// stream) holding 4 unread bytes and 26-byte tile records. Parsing and the choice of each
// tile number's textures live here, apart from the texture requests, so they run without
// OpenGL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class LodFile;

// One of the four entries at offset 160 of the outdoor map header.
struct TilesetRef {
    uint16_t group = 0;
    uint16_t index = 0;  // the group's first record in the tile table
};
using TilesetRefs = std::array<TilesetRef, 4>;

constexpr size_t kTilesetRefsOffset = 160;

// The four entries from the map header; entries the header does not hold read as zero.
TilesetRefs ReadTilesetRefs(const ByteReader& header);

struct TileRecord {
    std::string name;    // offset 0, 20 bytes, up to the first NUL
    uint16_t group = 0;  // offset 20
    uint16_t flags = 0;  // offset 24
};

constexpr size_t kTileRecordsOffset = 4;
constexpr size_t kTileRecordSize = 26;
constexpr size_t kTileNameSize = 20;
constexpr uint16_t kTransitionTileFlags = 0x300;
constexpr int kTileCount = 256;

// Where a game version keeps its tile table and how its header is laid out.
struct TileTableSource {
    const char* name;
    size_t headerSize;
    size_t packedSizeAt;
    size_t unpackedSizeAt;
};

// Versions 6 and 7 read "icons/dtile.bin"; version 8 picks by the header's variant byte.
TileTableSource TileTableSourceFor(int32_t version, uint8_t variant);

enum class TileTableResult {
    Ok,
    Invalid,          // entry size is not header + packed size (or shorter than the header)
    CannotUncompress  // zlib failed, or the output does not fit the unpacked size
};

// The error texts of the loader.
extern const char* const kTileTableMissingMessage;       // "Cannot load dtile.bin\n"
extern const char* const kTileTableInvalidMessage;       // "invalid dtile.bin file\n"
extern const char* const kTileTableUncompressMessage;    // "Cannot uncompress dtile.bin\n"

// Unpacks the entry's stream into `out` (exactly the bytes zlib produced). Never reads past
// `size`.
TileTableResult UnpackTileTable(const uint8_t* entry, size_t size, const TileTableSource& source,
                                std::vector<uint8_t>& out);

// Reads the entry from the archive set (g_lods for a map) and unpacks it; throws `error` with
// one of the three texts.
std::vector<uint8_t> LoadTileTable(LodFile& lods, const TileTableSource& source);

// A view of the unpacked table; the bytes must outlive it.
class TileTable {
public:
    TileTable(const uint8_t* data, size_t size);

    // Whole records behind the leading 4 bytes.
    size_t RecordCount() const { return count; }
    // A record beyond the table reads as an empty one (no name, group 0, flags 0).
    TileRecord Record(size_t index) const;

private:
    const uint8_t* bytes;
    size_t length;
    size_t count;
};

// The record a tile number stands for: itself below 90, then three tilesets of 36 tiles from
// the first three refs, and the fourth ref from 198 on.
size_t TileRecordIndex(int tile, const TilesetRefs& refs);

// What one tile number is drawn with: its own texture and, for a transition tile, the base
// texture of its tileset (empty when it has none).
struct TileTextureNames {
    std::string tile;
    std::string base;
};
using TileTextureChoice = std::array<TileTextureNames, kTileCount>;

// An empty record name stands for "pending". A transition tile (flags exactly 0x300) takes
// the first ref of its group, and that ref's record name, if not empty, as its base.
TileTextureChoice ChooseTileTextures(const TileTable& table, const TilesetRefs& refs);
