/*
 * Builds the bytes of a bitmap entry in two stages. LayoutBitmap derives every header field from
 * its inputs and compresses the indices with PackZlib. WriteBitmap then lays out a BitmapLayout
 * exactly as given, so a test can change any field in between. BuildBitmap chains the two, and
 * MipIndices and RampPalette make fixed, easily checked inputs.
 */
#include "tests/support/bitmap_builder.h"

#include <cstddef>

#include "tests/support/byte_writer.h"
#include "tests/support/zlib_pack.h"

BitmapLayout LayoutBitmap(uint16_t width, uint16_t height, const std::vector<uint8_t>& indices,
                          const std::vector<uint8_t>& palette)
{
    BitmapLayout layout;
    // Widened before multiplying so that 65535 x 65535 stays in range; it counts level 0 only,
    // while unpackedSize counts every level in `indices`.
    layout.imageSize = static_cast<uint32_t>(width) * height;
    layout.width = width;
    layout.height = height;
    layout.unpackedSize = static_cast<uint32_t>(indices.size());
    layout.stream = PackZlib(indices);
    layout.packedSize = static_cast<uint32_t>(layout.stream.size());
    layout.palette = palette;
    return layout;
}

std::vector<uint8_t> WriteBitmap(const BitmapLayout& layout)
{
    // Every header byte starts as the fill; the Put calls below overwrite only the field offsets.
    std::vector<uint8_t> out(48, layout.fill);
    PutU32(out, 16, layout.imageSize);
    PutU32(out, 20, layout.packedSize);
    PutU16(out, 24, layout.width);
    PutU16(out, 26, layout.height);
    PutU32(out, 40, layout.unpackedSize);
    out.insert(out.end(), layout.stream.begin(), layout.stream.end());
    out.insert(out.end(), layout.palette.begin(), layout.palette.end());
    return out;
}

std::vector<uint8_t> BuildBitmap(uint16_t width, uint16_t height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint8_t>& palette)
{
    return WriteBitmap(LayoutBitmap(width, height, indices, palette));
}

std::vector<uint8_t> MipIndices(uint16_t width, uint16_t height, int levels)
{
    std::vector<uint8_t> indices;
    uint32_t w = width;
    uint32_t h = height;
    // Halving stops once either side reaches 0: a 4x1 image with levels 3 yields only the 4
    // indices of level 0.
    for (int k = 0; k < levels && w > 0 && h > 0; ++k, w /= 2, h /= 2) {
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x)
                indices.push_back(static_cast<uint8_t>((x + 3 * y + 50 * static_cast<uint32_t>(k)) & 0xFF));
        }
    }
    return indices;
}

std::vector<uint8_t> RampPalette()
{
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<uint8_t>(i));
        palette.push_back(static_cast<uint8_t>(255 - i));
        palette.push_back(static_cast<uint8_t>(i / 2 + 7));
    }
    return palette;
}
