#pragma once
// The bitmap font file: an 88-byte header, then 56-byte glyph records, little-endian.
// Parsing and glyph lookup live here, apart from the drawing, so they run without OpenGL.

#include <cstddef>
#include <cstdint>
#include <map>

struct FontHeader {
    uint8_t leading[64] = {};   // offset 0, not interpreted
    int32_t pixelSize = 0;      // offset 64
    int32_t glyphCount = 0;     // offset 68; 0 or less means no records
    uint8_t trailing[16] = {};  // offset 72, not interpreted
};

struct Glyph {
    int32_t code = 0;  // offset 0
    float s0 = 0;      // sheet coordinates, t growing downward like screen y
    float t0 = 0;
    float s1 = 0;
    float t1 = 0;
    int32_t unused20 = 0;
    int32_t width = 0;  // offset 24: the drawn quad in pixels
    int32_t height = 0;
    int32_t xOffset = 0;  // pen x to the quad's left edge
    int32_t yOffset = 0;  // quad's top edge down to the pen's y (the baseline)
    int32_t advance = 0;  // offset 40
    uint8_t unused44[12] = {};
};

constexpr size_t kFontHeaderSize = 88;
constexpr size_t kGlyphRecordSize = 56;

using GlyphMap = std::map<int, Glyph>;

// Reads the header and up to glyphCount records from the bytes into an emptied map. Header bytes past the end
// read as zero; the records stop at the first one the bytes do not hold whole. A later
// record with a code already present replaces the earlier one. Returns the records read.
size_t ParseFontFile(const uint8_t* data, size_t size, FontHeader& header, GlyphMap& glyphs);

// The glyph for `code`, else the one under `defaultCode`; when that is missing too, an
// all-zero glyph is added under `defaultCode` and returned.
Glyph& FindGlyph(GlyphMap& glyphs, int code, int defaultCode);
