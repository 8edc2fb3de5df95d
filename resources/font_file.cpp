/*
 * Reads the font file's header and glyph records through ByteReader into a map keyed by code;
 * FindGlyph then serves lookups, falling back to the default glyph.
 */
#include "resources/font_file.h"

#include "resources/byte_reader.h"

namespace {

void copyBytes(const ByteReader& in, size_t offset, uint8_t* out, size_t count)
{
    // Read one byte at a time through u8, so bytes past the end come out as 0.
    for (size_t i = 0; i < count; ++i)
        out[i] = in.u8(offset + i);
}

Glyph readGlyph(const ByteReader& record)
{
    Glyph g;
    g.code = record.i32(0);
    g.s0 = record.f32(4);
    g.t0 = record.f32(8);
    g.s1 = record.f32(12);
    g.t1 = record.f32(16);
    g.unused20 = record.i32(20);
    g.width = record.i32(24);
    g.height = record.i32(28);
    g.xOffset = record.i32(32);
    g.yOffset = record.i32(36);
    g.advance = record.i32(40);
    copyBytes(record, 44, g.unused44, sizeof g.unused44);
    return g;
}

}  // namespace

size_t ParseFontFile(const uint8_t* data, size_t size, FontHeader& header, GlyphMap& glyphs)
{
    const ByteReader in(data, size);
    // A short header reads as zeros past the end: such a file has no glyph records anyway.
    header = FontHeader();
    copyBytes(in, 0, header.leading, sizeof header.leading);
    header.pixelSize = in.i32(64);
    header.glyphCount = in.i32(68);
    copyBytes(in, 72, header.trailing, sizeof header.trailing);

    glyphs.clear();
    size_t read = 0;
    // Example: glyphCount 3 with only 200 bytes gives two glyphs, since the third record at offset
    // 200 would need 56 more bytes.
    for (int32_t i = 0; i < header.glyphCount; ++i) {
        const size_t offset = kFontHeaderSize + read * kGlyphRecordSize;
        if (!in.has(offset, kGlyphRecordSize))
            break;
        const Glyph g = readGlyph(in.sub(offset, kGlyphRecordSize));
        // A repeated code replaces the earlier record.
        glyphs[g.code] = g;
        ++read;
    }
    return read;
}

Glyph& FindGlyph(GlyphMap& glyphs, int code, int defaultCode)
{
    auto found = glyphs.find(code);
    if (found != glyphs.end())
        return found->second;
    // operator[] finds the default glyph, or adds an all-zero one under its code.
    return glyphs[defaultCode];
}
