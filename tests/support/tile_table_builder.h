#pragma once
// Writes terrain tile table entries byte by byte: a header of 48 bytes (packed size at 20,
// unpacked size at 40) or of 96 bytes (packed size at 68, unpacked size at 88), then the zlib
// stream. The unpacked table is 4 fill bytes, then 26-byte records (name in 20 bytes at 0,
// tileset group at 20, an unread u16 at 22, flags at 24). Bytes no reader interprets get a
// fill pattern, so a field read from the wrong offset shows.

#include <cstdint>
#include <string>
#include <vector>

struct TileBuilderRecord {
    std::string name;  // cut at 20 bytes; no NUL when it fills them
    uint16_t group = 0;
    uint16_t flags = 0;
};

// 4 fill bytes, then the records; the unread u16 of each record gets the fill too.
std::vector<uint8_t> BuildTileTableData(const std::vector<TileBuilderRecord>& records, uint8_t fill = 0xA5);

enum class TileTableForm {
    Short,  // 48-byte header of versions 6 and 7
    Long    // 96-byte header of version 8
};

// Every field written exactly as given, so that malformed entries can be made too.
struct TileTableLayout {
    TileTableForm form = TileTableForm::Short;
    uint32_t packedSize = 0;
    uint32_t unpackedSize = 0;
    std::vector<uint8_t> stream;  // written behind the header, whatever packedSize says
    uint8_t fill = 0xA5;          // every header byte but the two sizes
};

// A sound entry around the unpacked bytes.
TileTableLayout LayoutTileTable(TileTableForm form, const std::vector<uint8_t>& unpacked);

std::vector<uint8_t> WriteTileTable(const TileTableLayout& layout);

// WriteTileTable(LayoutTileTable(form, BuildTileTableData(records))).
std::vector<uint8_t> BuildTileTable(TileTableForm form, const std::vector<TileBuilderRecord>& records);
