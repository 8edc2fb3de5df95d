/*
 * Decodes an archive bitmap entry. Decode checks the sizes, unpacks the palette indices, builds
 * the 256 RGBA colours and records the mip levels that the unpacked data holds whole. ConvertLevel
 * and LevelRgba then map one level's indices through those colours. Decode clears the levels
 * first, so after a failed call there is no level to convert.
 */
#include "resources/bitmap_decoder.h"

#include <cstring>

#include "resources/byte_reader.h"
#include "resources/zlib_unpack.h"

bool IsPowerOfTwo(int32_t n)
{
    // Held in 64 bits so that doubling cannot overflow. For n = 6 the loop stops at 8, which is
    // not 6; for 0 or negative n it never runs and 1 is returned.
    int64_t power = 1;
    while (power < n)
        power *= 2;
    return power == n;
}

void BitmapColour(uint8_t index, const uint8_t rgb[3], uint8_t rgba[4])
{
    const uint8_t r = rgb[0], g = rgb[1], b = rgb[2];
    const bool transparent = index == 0 && ((r == 0 && g > 250 && b > 250) || (r > 250 && g == 0 && b > 250));
    if (transparent) {
        std::memset(rgba, 0, 4);
        return;
    }
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = 255;
}

bool LodBitmap::Decode(const uint8_t* entry, size_t size)
{
    levels.clear();
    indices.clear();
    const ByteReader file(entry, size);
    if (!file.has(0, kLodBitmapHeaderSize))
        return false;
    const uint32_t imageSize = file.u32(16);
    const uint32_t packedSize = file.u32(20);
    const uint16_t fileWidth = file.u16(24);
    const uint16_t fileHeight = file.u16(26);
    const uint32_t unpackedSize = file.u32(40);

    // The entry must be exactly 48 + packed + 768 bytes, and the sum is worked in 64 bits.
    if (static_cast<uint64_t>(packedSize) + kLodBitmapHeaderSize + kLodBitmapPaletteSize != size)
        return false;
    if (unpackedSize != 0 && unpackedSize < imageSize)
        return false;
    // Checked before the unpacking, which the outcome does not depend on.
    if (!IsPowerOfTwo(fileWidth) || !IsPowerOfTwo(fileHeight))
        return false;
    const ByteReader stream = file.sub(kLodBitmapHeaderSize, packedSize);
    if (!UnpackZlibStream(stream.data(), stream.size(), unpackedSize, indices))
        return false;
    // Set only once the unpacking succeeds.
    width = fileWidth;
    height = fileHeight;

    const ByteReader palette = file.sub(kLodBitmapHeaderSize + packedSize, kLodBitmapPaletteSize);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t rgb[3] = {palette.u8(3 * i), palette.u8(3 * i + 1), palette.u8(3 * i + 2)};
        BitmapColour(static_cast<uint8_t>(i), rgb, colours[i]);
    }

    // Each level a quarter of the one before, for as long as the unpacked data holds it whole.
    size_t consumed = 0;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    int32_t levelWidth = width;
    int32_t levelHeight = height;
    // Example: a 64x64 image with 5120 unpacked indices gives level 0 (4096) and level 1 (1024); a
    // third level would need 256 more.
    while (consumed < indices.size() && levelWidth > 0 && levelHeight > 0 && count <= indices.size() - consumed) {
        levels.push_back(Level{consumed, levelWidth, levelHeight});
        consumed += count;
        count /= 4;
        levelWidth /= 2;
        levelHeight /= 2;
    }
    return true;
}

void LodBitmap::ConvertLevel(size_t level, uint8_t* rgba) const
{
    // No bounds check here: `level` must be below levels.size(), and `rgba` must hold width x
    // height x 4 bytes.
    const Level& l = levels[level];
    const size_t count = static_cast<size_t>(l.width) * static_cast<size_t>(l.height);
    const uint8_t* source = indices.data() + l.offset;
    for (size_t i = 0; i < count; ++i)
        std::memcpy(rgba + 4 * i, colours[source[i]], 4);
}

std::vector<uint8_t> LodBitmap::LevelRgba(size_t level) const
{
    // at() throws for a level out of range before anything is allocated.
    const Level& l = levels.at(level);
    std::vector<uint8_t> rgba(static_cast<size_t>(l.width) * static_cast<size_t>(l.height) * 4);
    ConvertLevel(level, rgba.data());
    return rgba;
}
