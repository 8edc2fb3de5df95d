#include "tests/support/png_builder.h"

#include <zlib.h>

#include <stdexcept>

#include "tests/support/zlib_pack.h"

namespace {

void putBigU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

// Filter byte 0, then the row's samples packed from the most significant bit (16-bit samples
// big-endian), the last byte zero-padded.
std::vector<uint8_t> packRows(const PngBuilderImage& image)
{
    const size_t perRow = static_cast<size_t>(image.width) * static_cast<size_t>(PngChannels(image.colourType));
    if (image.samples.size() != perRow * image.height)
        throw std::invalid_argument("BuildPng: wrong number of samples");
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const uint16_t* sample = image.samples.data() + y * perRow;
        if (image.bitDepth == 16) {
            for (size_t i = 0; i < perRow; ++i) {
                rows.push_back(static_cast<uint8_t>(sample[i] >> 8));
                rows.push_back(static_cast<uint8_t>(sample[i] & 0xFF));
            }
            continue;
        }
        unsigned bits = 0;
        unsigned used = 0;
        for (size_t i = 0; i < perRow; ++i) {
            bits = (bits << image.bitDepth) | (sample[i] & ((1u << image.bitDepth) - 1));
            used += image.bitDepth;
            if (used == 8) {
                rows.push_back(static_cast<uint8_t>(bits));
                bits = 0;
                used = 0;
            }
        }
        if (used > 0)
            rows.push_back(static_cast<uint8_t>(bits << (8 - used)));
    }
    return rows;
}

}  // namespace

int PngChannels(uint8_t colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: throw std::invalid_argument("PngChannels: unknown colour type");
    }
}

void AppendPngChunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data)
{
    putBigU32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBigU32(out, static_cast<uint32_t>(crc));
}

std::vector<uint8_t> BuildPng(const PngBuilderImage& image)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigU32(header, image.width);
    putBigU32(header, image.height);
    header.push_back(image.bitDepth);
    header.push_back(image.colourType);
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(0);  // not interlaced
    AppendPngChunk(out, "IHDR", header);
    if (!image.palette.empty())
        AppendPngChunk(out, "PLTE", image.palette);
    if (!image.transparency.empty())
        AppendPngChunk(out, "tRNS", image.transparency);
    AppendPngChunk(out, "IDAT", PackZlib(packRows(image)));
    AppendPngChunk(out, "IEND", {});
    return out;
}
