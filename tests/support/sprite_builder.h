#pragma once
// Writes archive sprite entries byte by byte: a 32-byte header (packed size at 12, width at
// 16, height at 18, palette number at 20, unpacked size at 28), one 8-byte span record per row
// from 32 (first column, last column, offset of the span's indices), then the zlib stream.
// Also writes the 816-byte palette entries (48 unread bytes, then 256 RGB colours). Bytes no
// reader interprets get a fill pattern, so a field read from the wrong offset shows.

#include <cstdint>
#include <vector>

struct SpriteLine {
    uint16_t first = 0;
    uint16_t last = 0;
    uint32_t offset = 0;
};

// Every field written exactly as given, so that malformed entries can be made too.
struct SpriteLayout {
    uint32_t packedSize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t palette = 0;
    uint32_t unpackedSize = 0;
    std::vector<SpriteLine> lines;  // written from 32, whatever height says
    std::vector<uint8_t> stream;    // written behind the lines, whatever packedSize says
    uint8_t fill = 0xA5;            // bytes 0-11 and 24-27
};

// One stored row: the span starts at `first` and holds `indices`; no indices gives the empty
// span 0xFFFF..0xFFFF.
struct SpriteRow {
    uint16_t first = 0;
    std::vector<uint8_t> indices;
};

// A sound entry: the rows' indices one after another in the unpacked data, in row order.
SpriteLayout LayoutSprite(uint16_t width, const std::vector<SpriteRow>& rows, int32_t palette);

std::vector<uint8_t> WriteSprite(const SpriteLayout& layout);

// WriteSprite(LayoutSprite(...)).
std::vector<uint8_t> BuildSprite(uint16_t width, const std::vector<SpriteRow>& rows, int32_t palette);

// A palette entry: 48 fill bytes, then the 768 bytes of colours as given (cut or zero-padded).
std::vector<uint8_t> BuildPaletteEntry(const std::vector<uint8_t>& colours, uint8_t fill = 0xA5);
