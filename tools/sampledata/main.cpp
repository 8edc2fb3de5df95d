// sampledata <data-folder>: writes a small set of LOD archives for the demo and the end-to-end
// tests, under the names the viewer opens. Every image is drawn from fixed formulas, so the
// output is the same byte for byte on every run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/bitmap_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/temp_dir.h"

// tile_table.cpp: the terrain tile tables and the ground bitmaps they name.
std::vector<LodBuilderEntry> TileBitmapEntries();
std::vector<LodBuilderEntry> TileTableEntries(const std::string& directory);

// indoor_maps.cpp: the indoor maps, maps/*.blv.
std::vector<LodBuilderEntry> IndoorMapEntries();

// outdoor_maps.cpp: the outdoor maps, maps/*.odm.
std::vector<LodBuilderEntry> OutdoorMapEntries();

namespace {

// A repeatable stream of pseudo-random numbers.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    uint32_t next(uint32_t limit)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % limit;
    }

private:
    uint32_t state;
};

// A triangle wave from -amplitude to +amplitude over `period` steps: whole-number arithmetic,
// so no maths library can change a byte.
int wave(int t, int period, int amplitude)
{
    const int phase = ((t % period) + period) % period;
    return amplitude - 4 * amplitude * std::abs(phase - period / 2) / period;
}

struct Rgb {
    int r, g, b;
};

// 256 colours from `dark` to `light`; index 0 replaced by `zero` when given.
std::vector<uint8_t> gradientPalette(Rgb dark, Rgb light)
{
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<uint8_t>(dark.r + (light.r - dark.r) * i / 255));
        palette.push_back(static_cast<uint8_t>(dark.g + (light.g - dark.g) * i / 255));
        palette.push_back(static_cast<uint8_t>(dark.b + (light.b - dark.b) * i / 255));
    }
    return palette;
}

using Shade = std::function<int(int x, int y)>;  // 0..255 for level 0

// Level 0 from the shade, then each smaller level as the mean of 2x2 indices (the palettes are
// gradients, so that is a fair blend), down to `levels` levels.
std::vector<uint8_t> mipmappedIndices(int size, int levels, const Shade& shade)
{
    std::vector<uint8_t> level(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            level[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(std::max(0, std::min(255, shade(x, y))));
    }
    std::vector<uint8_t> all = level;
    for (int k = 1, side = size / 2; k < levels && side > 0; ++k, side /= 2) {
        std::vector<uint8_t> smaller(static_cast<size_t>(side) * side);
        const int previous = side * 2;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                auto at = [&](int dx, int dy) { return level[static_cast<size_t>(2 * y + dy) * previous + 2 * x + dx]; };
                smaller[static_cast<size_t>(y) * side + x] =
                    static_cast<uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
        }
        all.insert(all.end(), smaller.begin(), smaller.end());
        level = smaller;
    }
    return all;
}

LodBuilderEntry bitmap(const std::string& name, int size, Rgb dark, Rgb light, const Shade& shade)
{
    const std::vector<uint8_t> indices = mipmappedIndices(size, 4, shade);
    return {name, BuildBitmap(static_cast<uint16_t>(size), static_cast<uint16_t>(size), indices,
                              gradientPalette(dark, light))};
}

std::vector<LodBuilderEntry> bitmapEntries()
{
    std::vector<LodBuilderEntry> entries;
    Noise noise(1);
    // Stone blocks: mortar lines every 16 pixels, rows offset by half a block.
    entries.push_back(bitmap("stone01", 64, {40, 38, 36}, {190, 184, 170}, [&](int x, int y) {
        const int shift = (y / 16) % 2 ? 8 : 0;
        const bool mortar = y % 16 == 0 || (x + shift) % 16 == 0;
        return mortar ? 30 : 150 + static_cast<int>(noise.next(60));
    }));
    entries.push_back(bitmap("brick01", 64, {60, 20, 14}, {220, 120, 90}, [&](int x, int y) {
        const int shift = (y / 8) % 2 ? 16 : 0;
        const bool mortar = y % 8 == 0 || (x + shift) % 32 == 0;
        return mortar ? 230 : 90 + static_cast<int>(noise.next(50));
    }));
    entries.push_back(bitmap("grass01", 128, {20, 60, 10}, {120, 200, 60}, [&](int x, int y) {
        return 100 + wave(x, 32, 20) + wave(y, 40, 20) + static_cast<int>(noise.next(70));
    }));
    entries.push_back(bitmap("water01", 64, {10, 30, 90}, {90, 160, 230}, [](int x, int y) {
        return 128 + wave(x + 2 * y, 32, 90);
    }));
    entries.push_back(bitmap("wood01", 64, {60, 34, 16}, {200, 140, 80}, [&](int x, int y) {
        return 120 + wave(x + wave(y, 64, 4), 12, 60) + static_cast<int>(noise.next(20));
    }));
    entries.push_back(bitmap("floor01", 64, {30, 30, 34}, {210, 210, 200}, [](int x, int y) {
        return ((x / 32) + (y / 32)) % 2 ? 200 : 60;
    }));
    // A grate: index 0 is cyan, so its holes are transparent.
    std::vector<uint8_t> gratePalette = gradientPalette({20, 20, 20}, {160, 160, 170});
    gratePalette[0] = 0, gratePalette[1] = 255, gratePalette[2] = 255;
    std::vector<uint8_t> grate(64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            grate[static_cast<size_t>(y) * 64 + x] = (x % 16 < 4 || y % 16 < 4) ? static_cast<uint8_t>(120 + (x + y) % 40) : 0;
    }
    entries.push_back({"grate01", BuildBitmap(64, 64, grate, gratePalette)});
    return entries;
}

// A sprite from a shape: inside(x, y) gives a palette index (0 for outside). Each row's span
// runs from its first to its last inside column; the file stores the rows top to bottom (the
// loader turns them so that the first stored row ends up at the top of the drawn sprite).
LodBuilderEntry sprite(const std::string& name, int width, int height, int32_t palette,
                       const std::function<int(int x, int y)>& inside)
{
    std::vector<SpriteRow> rows;
    for (int i = 0; i < height; ++i) {
        const int y = i;
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            if (inside(x, y) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        SpriteRow row;
        if (first >= 0) {
            row.first = static_cast<uint16_t>(first);
            for (int x = first; x <= last; ++x)
                row.indices.push_back(static_cast<uint8_t>(inside(x, y)));
        }
        rows.push_back(row);
    }
    return {name, BuildSprite(static_cast<uint16_t>(width), rows, palette)};
}

std::vector<LodBuilderEntry> spriteEntries()
{
    std::vector<LodBuilderEntry> entries;
    // A tree: a round crown (palette 101, greens) on a trunk (browns at the top of the palette).
    entries.push_back(sprite("tree01", 100, 120, 101, [](int x, int y) {
        const int dx = x - 50, dy = y - 45;
        if (dx * dx + dy * dy < 42 * 42)
            return 20 + (dx * dx + dy * dy) / 20 % 100;
        if (y >= 80 && x >= 44 && x < 56)
            return 200 + (x - 44) * 3;
        return 0;
    }));
    // A rock: a half ellipse of greys.
    entries.push_back(sprite("rock01", 48, 32, 102, [](int x, int y) {
        const int u = x - 24, v = 32 - y;
        return u * u * 900 + v * v * 576 < 576 * 900 ? 40 + (x * 3 + y * 5) % 180 : 0;
    }));
    // A flag on a pole: the pole spans the whole height, the cloth the upper third.
    entries.push_back(sprite("flag01", 30, 60, 101, [](int x, int y) {
        if (x < 3)
            return 210;
        return y < 20 ? 120 + (x + y) % 60 : 0;
    }));
    return entries;
}

std::vector<LodBuilderEntry> paletteEntries()
{
    std::vector<uint8_t> forest = gradientPalette({10, 40, 10}, {120, 220, 90});
    // the upper colours are browns for trunks and poles
    for (int i = 200; i < 256; ++i) {
        forest[3 * i] = static_cast<uint8_t>(90 + (i - 200));
        forest[3 * i + 1] = static_cast<uint8_t>(55 + (i - 200) / 2);
        forest[3 * i + 2] = 25;
    }
    return {
        {"pal101", BuildPaletteEntry(forest)},
        {"pal102", BuildPaletteEntry(gradientPalette({50, 48, 46}, {200, 196, 190}))},
    };
}

std::vector<LodBuilderEntry> iconEntries()
{
    return {bitmap("panel01", 64, {40, 30, 20}, {230, 210, 170}, [](int x, int y) {
        const int edge = std::min(std::min(x, 63 - x), std::min(y, 63 - y));
        return edge < 4 ? 250 - edge * 30 : 140;
    })};
}

void writeArchive(const std::string& folder, const std::string& file, const std::string& directory,
                  const std::vector<LodBuilderEntry>& entries)
{
    const std::string path = folder + "/" + file;
    const std::vector<uint8_t> bytes = BuildLod("MMVII", directory, entries);
    WriteFileBytes(path, bytes);
    if (ReadFileText(path).size() != bytes.size())
        throw std::runtime_error("cannot write " + path);
    std::printf("%s: %zu entries\n", path.c_str(), entries.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sampledata <data-folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        std::vector<LodBuilderEntry> bitmaps = bitmapEntries();
        for (LodBuilderEntry& palette : paletteEntries())
            bitmaps.push_back(std::move(palette));
        for (LodBuilderEntry& tile : TileBitmapEntries())
            bitmaps.push_back(std::move(tile));
        writeArchive(folder, "bitmaps.lod", "bitmaps", bitmaps);
        writeArchive(folder, "sprites.lod", "sprites08", spriteEntries());
        std::vector<LodBuilderEntry> icons = iconEntries();
        for (LodBuilderEntry& table : TileTableEntries("icons"))
            icons.push_back(std::move(table));
        writeArchive(folder, "icons.lod", "icons", icons);
        writeArchive(folder, "EnglishT.lod", "language", TileTableEntries("language"));
        std::vector<LodBuilderEntry> maps = IndoorMapEntries();
        for (LodBuilderEntry& map : OutdoorMapEntries())
            maps.push_back(std::move(map));
        writeArchive(folder, "games.lod", "maps", maps);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sampledata: %s\n", e.what());
        return 1;
    }
    return 0;
}
