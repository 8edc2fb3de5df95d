// The terrain tile tables of the sample outdoor maps and the ground bitmaps they name:
// "icons/dtile.bin" (versions 6 and 7, 48-byte header) and "language/dtile.bin",
// "dtile2.bin" (winter) and "dtile3.bin" (desert) for version 8 (96-byte header).
//
// Tile numbers a sample map can use, with the map header's tileset references
// {1, 90}, {2, 126}, {3, 162}, {4, 198}:
//   0 / 90 grass, 1 / 126 dirt, 2 / 127 sand, 3 / 162 water, 4 / 198 stone road,
//   5 / 91 grass edge over dirt, 6 / 163 shore (water edge over dirt).
// The edges are transition tiles of the dirt group: their holes show the dirt beneath.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/bitmap_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/tile_table_builder.h"

std::vector<LodBuilderEntry> TileBitmapEntries();
std::vector<LodBuilderEntry> TileTableEntries(const std::string& directory);

namespace {

constexpr uint16_t kGrass = 1;
constexpr uint16_t kDirt = 2;
constexpr uint16_t kWater = 3;
constexpr uint16_t kRoad = 4;
constexpr uint16_t kTransition = 0x300;

// A triangle wave from -amplitude to +amplitude over `period` steps, in whole numbers.
int wave(int t, int period, int amplitude)
{
    const int phase = ((t % period) + period) % period;
    return amplitude - 4 * amplitude * std::abs(phase - period / 2) / period;
}

// A repeatable hash of a pixel, 0..limit-1.
int grain(int x, int y, int limit)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<uint32_t>(limit));
}

struct Rgb {
    int r, g, b;
};

// 256 colours from dark to light; index 0 cyan (transparent) when `holes` is set.
std::vector<uint8_t> palette(Rgb dark, Rgb light, bool holes)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(dark.r + (light.r - dark.r) * i / 255));
        out.push_back(static_cast<uint8_t>(dark.g + (light.g - dark.g) * i / 255));
        out.push_back(static_cast<uint8_t>(dark.b + (light.b - dark.b) * i / 255));
    }
    if (holes) {
        out[0] = 0;
        out[1] = 255;
        out[2] = 255;
    }
    return out;
}

// A 64 x 64 bitmap with three smaller levels; shade gives 0..255 (0 a hole when the palette
// has them). Each smaller level takes the top-left index of every 2 x 2 block, so holes stay
// holes.
template <typename Shade>
LodBuilderEntry ground(const std::string& name, Rgb dark, Rgb light, bool holes, Shade shade)
{
    constexpr int kSide = 64;
    std::vector<uint8_t> level(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            level[static_cast<size_t>(y * kSide + x)] = static_cast<uint8_t>(std::clamp(shade(x, y), 0, 255));
    std::vector<uint8_t> all = level;
    for (int side = kSide / 2; side >= kSide / 8; side /= 2) {
        std::vector<uint8_t> smaller(static_cast<size_t>(side * side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                smaller[static_cast<size_t>(y * side + x)] = level[static_cast<size_t>(2 * y * 2 * side + 2 * x)];
        all.insert(all.end(), smaller.begin(), smaller.end());
        level = smaller;
    }
    return {name, BuildBitmap(kSide, kSide, all, palette(dark, light, holes))};
}

// The shared table; `grass` is the name the variant uses for its grass.
std::vector<TileBuilderRecord> tableRecords(const std::string& grass)
{
    std::vector<TileBuilderRecord> records(200);
    const TileBuilderRecord named[] = {
        {grass, kGrass, 0},           {"dirt01", kDirt, 0},           {"sand01", kDirt, 0},
        {"water01", kWater, 0},       {"stone01", kRoad, 0},          {"grassedge", kDirt, kTransition},
        {"shore01", kDirt, kTransition},
    };
    for (size_t k = 0; k < std::size(named); ++k)
        records[k] = named[k];
    // The four tilesets, where the map header's references point.
    records[90] = {grass, kGrass, 0};
    records[91] = {"grassedge", kDirt, kTransition};
    records[126] = {"dirt01", kDirt, 0};
    records[127] = {"sand01", kDirt, 0};
    records[162] = {"water01", kWater, 0};
    records[163] = {"shore01", kDirt, kTransition};
    records[198] = {"stone01", kRoad, 0};
    return records;
}

}  // namespace

std::vector<LodBuilderEntry> TileBitmapEntries()
{
    return {
        ground("dirt01", {60, 40, 22}, {170, 130, 90}, false,
               [](int x, int y) { return 110 + wave(x + y, 24, 20) + grain(x, y, 60); }),
        ground("sand01", {150, 130, 80}, {240, 225, 170}, false,
               [](int x, int y) { return 140 + wave(2 * x + y, 32, 30) + grain(x, y, 40); }),
        ground("snow01", {170, 180, 200}, {255, 255, 255}, false,
               [](int x, int y) { return 170 + grain(x, y, 80); }),
        // Grass whose lower part is torn away in a wavy line.
        ground("grassedge", {20, 60, 10}, {120, 200, 60}, true,
               [](int x, int y) { return y > 36 + wave(x, 21, 9) ? 0 : 60 + grain(x, y, 150); }),
        // Water that ends in a wavy shore line on its left.
        ground("shore01", {10, 30, 90}, {90, 160, 230}, true,
               [](int x, int y) { return x < 24 + wave(y, 17, 7) ? 0 : 128 + wave(x + 2 * y, 32, 90); }),
        // The stand-in a tile record without a name points to: a magenta checkerboard.
        ground("pending", {60, 0, 60}, {255, 0, 255}, false,
               [](int x, int y) { return ((x / 8) + (y / 8)) % 2 ? 255 : 90; }),
    };
}

std::vector<LodBuilderEntry> TileTableEntries(const std::string& directory)
{
    if (directory == "icons")
        return {{"dtile.bin", BuildTileTable(TileTableForm::Short, tableRecords("grass01"))}};
    return {
        {"dtile.bin", BuildTileTable(TileTableForm::Long, tableRecords("grass01"))},
        {"dtile2.bin", BuildTileTable(TileTableForm::Long, tableRecords("snow01"))},
        {"dtile3.bin", BuildTileTable(TileTableForm::Long, tableRecords("sand01"))},
    };
}
