/*
 * Builds PNG byte streams for tests. BuildPng writes the signature and then each chunk through
 * AppendPngChunk, which frames the payload with a big-endian length and a zlib CRC. packRows
 * checks the sample count and hands each stored row to packRow, in Adam7 pass order when
 * interlaced, before PackZlib packs the rows for IDAT. InsertPngChunkClaim splices a short chunk
 * into a finished file right behind IHDR.
 */
#include "tests/support/png_builder.h"

#include <zlib.h>

#include <stdexcept>

#include "tests/support/zlib_pack.h"

namespace {

// Most significant byte first, so 258 becomes 00 00 01 02.
void putBigU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

// Filter byte 0, then the samples of the pixels from column `first` on, `step` apart, packed
// from the most significant bit (16-bit samples big-endian), the last byte zero-padded.
void packRow(std::vector<uint8_t>& rows, const PngBuilderImage& image, const uint16_t* row, size_t first, size_t step)
{
    const auto channels = static_cast<size_t>(PngChannels(image.colourType));
    rows.push_back(0);
    unsigned bits = 0;
    unsigned used = 0;
    for (size_t x = first; x < image.width; x += step) {
        for (size_t c = 0; c < channels; ++c) {
            const uint16_t sample = row[x * channels + c];
            if (image.bitDepth == 16) {
                rows.push_back(static_cast<uint8_t>(sample >> 8));
                rows.push_back(static_cast<uint8_t>(sample & 0xFF));
                continue;
            }
            // Samples below 8 bits enter at the low end of an accumulator; at depth 2, the samples
            // 3, 1, 2 give 0b110110.
            bits = (bits << image.bitDepth) | (sample & ((1u << image.bitDepth) - 1));
            used += image.bitDepth;
            if (used == 8) {
                rows.push_back(static_cast<uint8_t>(bits));
                bits = 0;
                used = 0;
            }
        }
    }
    // An unfinished byte is shifted to the high end and zero-filled below it, so 0b110110 becomes
    // 0xD8.
    if (used > 0)
        rows.push_back(static_cast<uint8_t>(bits << (8 - used)));
}

std::vector<uint8_t> packRows(const PngBuilderImage& image)
{
    const size_t perRow = static_cast<size_t>(image.width) * static_cast<size_t>(PngChannels(image.colourType));
    // The count is checked before any row is packed, so a short vector throws instead of being
    // read past its end; declared sides play no part here.
    if (image.samples.size() != perRow * image.height)
        throw std::invalid_argument("BuildPng: wrong number of samples");
    std::vector<uint8_t> rows;
    if (!image.interlaced) {
        for (uint32_t y = 0; y < image.height; ++y)
            packRow(rows, image, image.samples.data() + y * perRow, 0, 1);
        return rows;
    }
    // Adam7: first row, first column, row step, column step of each pass; a pass without
    // pixels has no rows at all.
    const size_t passes[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                 {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    for (const auto& pass : passes) {
        // A pass whose first column is at or past the width adds no rows, not even filter bytes.
        // At width 3 the second pass is skipped, while the fourth still keeps one pixel per row.
        if (pass[1] >= image.width)
            continue;
        for (size_t y = pass[0]; y < image.height; y += pass[2])
            packRow(rows, image, image.samples.data() + y * perRow, pass[1], pass[3]);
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
    // The CRC covers the type and the data but not the length, hence the position just past the
    // length is kept.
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
    // A nonzero declared side replaces the real one in IHDR only; packRows still lays out the real
    // width and height.
    putBigU32(header, image.declaredWidth != 0 ? image.declaredWidth : image.width);
    putBigU32(header, image.declaredHeight != 0 ? image.declaredHeight : image.height);
    header.push_back(image.bitDepth);
    header.push_back(image.colourType);
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(image.interlaced ? 1 : 0);  // Adam7 or none
    AppendPngChunk(out, "IHDR", header);
    if (!image.palette.empty())
        AppendPngChunk(out, "PLTE", image.palette);
    if (!image.transparency.empty())
        AppendPngChunk(out, "tRNS", image.transparency);
    AppendPngChunk(out, "IDAT", PackZlib(packRows(image)));
    AppendPngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> InsertPngChunkClaim(const std::vector<uint8_t>& png, const std::string& type, uint32_t length)
{
    // The 8 signature bytes, then IHDR's length, type, 13 data bytes and CRC; BuildPng always
    // writes IHDR first.
    const size_t behindHeader = 8 + 12 + 13;  // the signature and the IHDR chunk
    if (png.size() < behindHeader || type.size() != 4)
        throw std::invalid_argument("InsertPngChunkClaim: no IHDR or a bad chunk type");
    std::vector<uint8_t> out(png.begin(), png.begin() + behindHeader);
    putBigU32(out, length);
    out.insert(out.end(), type.begin(), type.end());
    // Only these 3 bytes follow, whatever length says, and no CRC is added, so a reader that
    // trusts the length runs into the later chunks.
    out.insert(out.end(), {'k', 0, 'v'});
    out.insert(out.end(), png.begin() + behindHeader, png.end());
    return out;
}
