#pragma once
// Writes archive bitmap entries byte by byte: a 48-byte header (image size at 16, packed size
// at 20, width at 24, height at 26, unpacked size at 40), the zlib stream from 48, then the
// palette of 256 RGB colours. The header bytes no reader interprets get a fill pattern, so a
// field read from the wrong offset shows.

#include <cstdint>
#include <vector>

// Every field written exactly as given, so that malformed entries can be made too.
struct BitmapLayout {
    uint32_t imageSize = 0;
    uint32_t packedSize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t unpackedSize = 0;
    std::vector<uint8_t> stream;   // written from 48, whatever packedSize says
    std::vector<uint8_t> palette;  // written behind the stream (768 bytes in a sound entry)
    uint8_t fill = 0xA5;           // bytes 0-15, 28-39 and 44-47
};

// A sound entry: `indices` holds level 0 (width x height, rows in order) and any smaller levels
// behind it; image size = width x height, unpacked size = the indices' count.
BitmapLayout LayoutBitmap(uint16_t width, uint16_t height, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& palette);

std::vector<uint8_t> WriteBitmap(const BitmapLayout& layout);

// WriteBitmap(LayoutBitmap(...)).
std::vector<uint8_t> BuildBitmap(uint16_t width, uint16_t height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint8_t>& palette);

// Indices of `levels` levels of a width x height image, each a quarter of the one before; the
// index at (x, y) of level k is (x + 3 y + 50 k) mod 256, so levels and rows differ.
std::vector<uint8_t> MipIndices(uint16_t width, uint16_t height, int levels);

// 768 bytes: colour i is (i, 255 - i, i / 2 + 7).
std::vector<uint8_t> RampPalette();
