#pragma once
// Archive sprites ("sprites08/" entries): a 32-byte header, one 8-byte span record per row,
// then a zlib stream of palette indices; the colours come from a separate 816-byte palette
// entry "bitmaps/palNNN". Decoding rebuilds the RGBA image; scaling and uploading are
// vxTexture's job.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kLodSpriteHeaderSize = 32;
constexpr size_t kLodSpriteLineSize = 8;
constexpr size_t kLodPaletteEntrySize = 816;
constexpr size_t kLodPaletteColoursOffset = 48;

class LodSprite {
public:
    // Reads the header and the span records and unpacks the indices. False when the entry is
    // not packed size + 8 x height + 32 bytes long, the stream is damaged, or a side is 0.
    bool Decode(const uint8_t* entry, size_t size);

    // Width x height RGBA pixels with the rows flipped (the first stored row is the image's
    // last); index 0 has alpha 0 but keeps its colour; uncovered pixels are 0, 0, 0, 0. A span
    // that reaches past its row or the unpacked data leaves its row empty. False when the
    // palette entry is not exactly 816 bytes.
    bool Render(const uint8_t* palette, size_t paletteSize, std::vector<uint8_t>& rgba) const;

    int32_t width = 0;
    int32_t height = 0;
    int32_t paletteNumber = 0;

private:
    std::vector<uint8_t> lines;    // the span records, 8 bytes a row
    std::vector<uint8_t> indices;  // the unpacked data
};

// "bitmaps/pal%03d" of the number.
std::string SpritePaletteName(int32_t paletteNumber);
