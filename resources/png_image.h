#pragma once
// PNG files decoded by libpng into 8-bit RGBA (or RGB) rows, top row first. Decoding only;
// uploading is vxTexture's job.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

enum class PngStatus {
    Ok,
    NoReader,       // libpng's read or info structure could not be made
    InvalidFormat,  // libpng reported an error: not a PNG file, damaged or truncated
    InvalidBpp,     // a channel count other than 3 or 4 after the transformations
};

struct PngImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;  // after the transformations; also set for InvalidBpp
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;  // height rows of rowBytes, the file's top row first
};

// Reads the whole file from its current position (the signature included).
PngStatus DecodePng(std::FILE* file, PngImage& image);
// The same from bytes in memory.
PngStatus DecodePng(const uint8_t* data, size_t size, PngImage& image);
