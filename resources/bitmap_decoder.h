#pragma once
// Archive bitmaps ("bitmaps/" and "icons/" entries): a 48-byte header, a zlib stream of palette
// indices holding level 0 and the smaller mip levels one after another, then a 768-byte
// palette. Decoding turns them into RGBA levels; uploading is vxTexture's job.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kLodBitmapHeaderSize = 48;
constexpr size_t kLodBitmapPaletteSize = 768;

class LodBitmap {
public:
    struct Level {
        size_t offset;  // of the level's first index in the unpacked data
        int32_t width;
        int32_t height;
    };

    // Checks the entry's sizes, unpacks its indices and finds the levels held whole. False
    // when the entry is not packed size + 816 bytes long, the unpacked size is neither 0 nor at
    // least the image size, the stream is damaged or a side is not a power of two.
    bool Decode(const uint8_t* entry, size_t size);

    // Writes level `level`'s width x height RGBA pixels to `rgba`.
    void ConvertLevel(size_t level, uint8_t* rgba) const;
    std::vector<uint8_t> LevelRgba(size_t level) const;

    int32_t width = 0;
    int32_t height = 0;
    std::vector<Level> levels;  // the levels that lie wholly inside the unpacked data, from 0

private:
    std::vector<uint8_t> indices;  // the unpacked data
    uint8_t colours[256][4] = {};  // palette index -> RGBA by the transparency rule
};

// True for 1, 2, 4, 8, ...; false for 0, negative numbers and everything else.
bool IsPowerOfTwo(int32_t n);

// The RGBA of one palette colour: only index 0 in magenta- or cyan-like colours is transparent
// (written as 0, 0, 0, 0).
void BitmapColour(uint8_t index, const uint8_t rgb[3], uint8_t rgba[4]);
