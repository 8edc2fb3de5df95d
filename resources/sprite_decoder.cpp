/*
 * Decodes archive sprite entries in two steps. Decode checks the entry's length against its
 * header, unpacks the index stream and keeps the span records; it sets width, height and palette
 * number only on success. Render then takes the palette entry named by SpritePaletteName and
 * paints each row's span as RGBA, reading only what Decode left in lines and indices.
 */
#include "resources/sprite_decoder.h"

#include <cstdio>

#include "resources/byte_reader.h"
#include "resources/zlib_unpack.h"

std::string SpritePaletteName(int32_t paletteNumber)
{
    // 32 bytes hold the prefix and any int; 5 gives "bitmaps/pal005", and numbers above 999 keep
    // all their digits.
    char name[32];
    std::snprintf(name, sizeof name, "bitmaps/pal%03d", static_cast<int>(paletteNumber));
    return name;
}

bool LodSprite::Decode(const uint8_t* entry, size_t size)
{
    // Cleared first, so a failed decode leaves no earlier entry's data for Render.
    lines.clear();
    indices.clear();
    const ByteReader file(entry, size);
    if (!file.has(0, kLodSpriteHeaderSize))
        return false;
    const uint32_t packedSize = file.u32(12);
    const uint16_t fileWidth = file.u16(16);
    const uint16_t fileHeight = file.u16(18);
    const int32_t palette = file.i32(20);
    const uint32_t unpackedSize = file.u32(28);

    const uint64_t linesSize = static_cast<uint64_t>(fileHeight) * kLodSpriteLineSize;
    // Every byte must be accounted for: with height 10 and packed size 500, only a 612-byte entry
    // passes (500 + 80 + 32), and the stream then starts at offset 112.
    if (static_cast<uint64_t>(packedSize) + linesSize + kLodSpriteHeaderSize != size)
        return false;
    // An empty image would leave nothing to scale up to power-of-two sides.
    if (fileWidth == 0 || fileHeight == 0)
        return false;
    const size_t streamOffset = kLodSpriteHeaderSize + static_cast<size_t>(linesSize);
    const ByteReader stream = file.sub(streamOffset, packedSize);
    if (!UnpackZlibStream(stream.data(), stream.size(), unpackedSize, indices))
        return false;
    width = fileWidth;
    height = fileHeight;
    paletteNumber = palette;
    const ByteReader records = file.sub(kLodSpriteHeaderSize, static_cast<size_t>(linesSize));
    lines.assign(records.data(), records.data() + records.size());
    return true;
}

bool LodSprite::Render(const uint8_t* palette, size_t paletteSize, std::vector<uint8_t>& rgba) const
{
    // The colours are the 768 bytes after offset 48, three per index.
    if (paletteSize != kLodPaletteEntrySize)
        return false;
    const ByteReader colours = ByteReader(palette, paletteSize).sub(kLodPaletteColoursOffset, 256 * 3);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    rgba.assign(rowBytes * static_cast<size_t>(height), 0);

    const ByteReader spans(lines.data(), lines.size());
    for (int32_t row = 0; row < height; ++row) {
        const size_t record = static_cast<size_t>(row) * kLodSpriteLineSize;
        const uint16_t first = spans.u16(record);
        const uint16_t last = spans.u16(record + 2);
        const uint32_t offset = spans.u32(record + 4);
        // Spans are inclusive: first 3 and last 7 cover x 3 to 7, so five indices are read from
        // offset. A reversed span or one past the right edge leaves the row transparent black.
        if (first > last || last >= width)
            continue;
        const size_t count = static_cast<size_t>(last - first) + 1;
        if (offset > indices.size() || count > indices.size() - offset)
            continue;
        // the file's first row becomes the image's last row
        uint8_t* pixel = rgba.data() + static_cast<size_t>(height - 1 - row) * rowBytes + static_cast<size_t>(first) * 4;
        const uint8_t* source = indices.data() + offset;
        for (size_t j = 0; j < count; ++j, pixel += 4) {
            const uint8_t index = source[j];
            pixel[0] = colours.u8(3u * index);
            pixel[1] = colours.u8(3u * index + 1);
            pixel[2] = colours.u8(3u * index + 2);
            // Index 0 is the transparent colour.
            pixel[3] = index == 0 ? 0 : 255;
        }
    }
    return true;
}
