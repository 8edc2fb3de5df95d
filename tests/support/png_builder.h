#pragma once
// Writes PNG files chunk by chunk: the signature, IHDR, PLTE and tRNS when given, one IDAT
// (a zlib stream of the rows, each behind filter byte 0) and IEND, every chunk with its CRC.
// Any colour type with any bit depth it allows, plain or Adam7-interlaced.

#include <cstdint>
#include <string>
#include <vector>

struct PngBuilderImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    uint8_t bitDepth = 8;    // 1, 2, 4, 8 or 16, as the colour type allows
    // width x height x channels samples (1, 3, 1, 2 or 4 channels by colour type), rows top
    // first, each below 2^bitDepth; palette indices for colour type 3.
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette;       // PLTE: RGB triplets
    std::vector<uint8_t> transparency;  // tRNS, written as given when not empty
    bool interlaced = false;            // the rows in Adam7's seven passes
    // When not 0, the IHDR declares these sides while the data holds the real ones.
    uint32_t declaredWidth = 0;
    uint32_t declaredHeight = 0;
};

// Samples per pixel of a colour type.
int PngChannels(uint8_t colourType);

std::vector<uint8_t> BuildPng(const PngBuilderImage& image);

// The file with a damaged chunk behind its IHDR: a header claiming `length` bytes of `type`,
// then only 3 bytes ("k", 0, "v") and no CRC, then the rest of the file.
std::vector<uint8_t> InsertPngChunkClaim(const std::vector<uint8_t>& png, const std::string& type, uint32_t length);

// One chunk: length, type, data, CRC of type and data.
void AppendPngChunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data);
