#pragma once
// Writes bitmap font files byte by byte: an 88-byte header (pixel size at 64, record count
// at 68), then one 56-byte record per glyph (code at 0, sheet coordinates s0 t0 s1 t1 as
// floats at 4 to 16, width 24, height 28, x offset 32, y offset 36, advance 40). The bytes no
// reader interprets get a fill pattern, so a field read from the wrong offset shows.
// Also writes RGBA glyph sheets as PNG files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FontBuilderGlyph {
    int32_t code = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    int32_t width = 0, height = 0;
    int32_t xOffset = 0, yOffset = 0;
    int32_t advance = 0;
};

struct FontLayout {
    int32_t pixelSize = 0;
    std::optional<int32_t> glyphCount;  // the count written at 68; the number of glyphs when unset
    std::vector<FontBuilderGlyph> glyphs;
    uint8_t fill = 0xA5;  // the bytes at 0-63, 72-87 and, per record, 20-23 and 44-55
};

std::vector<uint8_t> BuildFontFile(const FontLayout& layout);

// An 8-bit RGBA image, rows top first.
struct SheetImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    SheetImage(int w, int h);
    // Fills [x, x + w) x [y, y + h) with one colour.
    void Fill(int x, int y, int w, int h, uint32_t rgba8888);
};

// False when the file cannot be written.
bool WriteSheetPng(const std::string& path, const SheetImage& image);
