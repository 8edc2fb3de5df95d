// Renders a TrueType font with FreeType into the viewer's bitmap font format: a font file
// (88-byte header, 56-byte glyph records) and a power-of-two RGBA glyph sheet (white,
// coverage in alpha), for every code 32 to 255 with 128 to 255 read as Windows-1251.
//   fontgen <font.ttf> <pixel size> <out.dat> <out.png>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"

namespace {

// Unicode code points of the Windows-1251 bytes 0x80 to 0xBF; 0 where the code page has
// no character (0x98). 0xC0 to 0xFF are U+0410 to U+044F.
const uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Bytes below 0x80 pass through unchanged, 0x80 to 0xBF go through the table, and 0xC0 upward map
// linearly; for example, 0xC5 gives 0x0410 + 5 = 0x0415. A result of 0 means no character, which
// render turns into glyph index 0.
uint32_t codePoint(int code)
{
    if (code < 0x80)
        return static_cast<uint32_t>(code);
    if (code < 0xC0)
        return kCp1251High[code - 0x80];
    return static_cast<uint32_t>(0x0410 + (code - 0xC0));
}

// Filled in by render with FreeType's metrics and bitmap, then given a sheet position by pack;
// main writes both into the font file and onto the sheet.
struct RenderedGlyph {
    int code = 0;
    int width = 0;
    int height = 0;
    int left = 0;     // pen x to the bitmap's left column
    int top = 0;      // bitmap's top row above the baseline
    int advance = 0;
    std::vector<uint8_t> coverage;  // width * height, rows top first
    int x = 0;  // place on the sheet
    int y = 0;
};

constexpr int kPadding = 1;  // transparent texels around every glyph, against filtering bleed

// Shelf packing into `width` columns; returns the rows used, or -1 when a glyph is too wide.
int pack(std::vector<RenderedGlyph>& glyphs, int width)
{
    // Starting at kPadding leaves a padding border above and to the left of the first shelf.
    int x = kPadding;
    int y = kPadding;
    int rowHeight = 0;
    for (RenderedGlyph& g : glyphs) {
        // Glyphs with an empty bitmap, such as a space, take no sheet area and keep x = y = 0.
        if (g.width == 0 || g.height == 0)
            continue;
        if (g.width + 2 * kPadding > width)
            return -1;
        // A glyph that would pass the right padding starts a new shelf below the tallest glyph so
        // far. For example, with width 32, x = 20 and a glyph width of 12, 20 + 12 + 1 = 33 > 32,
        // so the glyph wraps.
        if (x + g.width + kPadding > width) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kPadding;
        if (g.height > rowHeight)
            rowHeight = g.height;
    }
    // The height includes the bottom padding; a single shelf 10 rows tall gives 1 + 10 + 1 = 12.
    return y + rowHeight + kPadding;
}

int nextPowerOfTwo(int n)
{
    // Returns 1 for any n of 1 or less; for example, 12 becomes 16.
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

bool writeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The fclose result is checked too, because buffered data is flushed on close. Success needs
    // both a complete write and a clean close.
    return std::fclose(file) == 0 && ok;
}

bool render(FT_Face face, int code, RenderedGlyph& out)
{
    const uint32_t cp = codePoint(code);
    // A code with no character here, or one the typeface lacks, gets the typeface's
    // missing-glyph box (glyph index 0).
    const FT_UInt index = cp ? FT_Get_Char_Index(face, cp) : 0;
    // Rendering turns the loaded glyph into a bitmap in face->glyph; FT_RENDER_MODE_NORMAL gives
    // 8-bit gray coverage.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only gray bitmaps are copied, at one byte per pixel; an empty bitmap is accepted whatever
    // its mode.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0 && bitmap.width != 0)
        return false;
    out.code = code;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The advance is in 26.6 fixed point, and adding 32 before the shift rounds to the nearest
    // pixel: 608 (9.5 px) + 32 = 640, which is 10.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (int row = 0; row < out.height; ++row) {
        // The pitch can exceed the width, so each row is read from its own start and only `width`
        // bytes are copied.
        const int pitch = bitmap.pitch;
        // A negative pitch stores the rows bottom first.
        const uint8_t* source = pitch >= 0 ? bitmap.buffer + row * pitch : bitmap.buffer + (out.height - 1 - row) * -pitch;
        std::memcpy(&out.coverage[static_cast<size_t>(row) * static_cast<size_t>(out.width)], source,
                    static_cast<size_t>(out.width));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen <font.ttf> <pixel size> <out.dat> <out.png>\n");
        return 2;
    }
    // atoi returns 0 for text that is not a number, and the range check rejects it.
    const int pixelSize = std::atoi(argv[2]);
    if (pixelSize <= 0 || pixelSize > 256) {
        std::fprintf(stderr, "fontgen: bad pixel size %s\n", argv[2]);
        return 2;
    }

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "fontgen: FreeType does not start\n");
        return 1;
    }
    FT_Face face;
    if (FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", argv[1]);
        FT_Done_FreeType(library);
        return 1;
    }
    std::vector<RenderedGlyph> glyphs;
    // A width of 0 tells FreeType to use the height for the width.
    bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    // The loop stops at the first failure; when every code renders, there are 224 entries, for
    // codes 32 to 255 in order.
    for (int code = 32; ok && code <= 255; ++code) {
        glyphs.emplace_back();
        ok = render(face, code, glyphs.back());
        if (!ok)
            std::fprintf(stderr, "fontgen: cannot render code %d\n", code);
    }
    // The family name is copied before FT_Done_Face, because the face owns the string.
    std::string family = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok)
        return 1;

    // The smallest power-of-two sheet, the squarer one among equal areas.
    int sheetWidth = 0;
    int sheetHeight = 0;
    // Each pack call overwrites the glyph positions, so after this loop they belong to the last
    // width tried; this is why pack runs again with the chosen width.
    for (int width = 32; width <= 2048; width *= 2) {
        const int rows = pack(glyphs, width);
        if (rows < 0)
            continue;
        const int height = nextPowerOfTwo(rows);
        const long area = static_cast<long>(width) * height;
        const long best = static_cast<long>(sheetWidth) * sheetHeight;
        // Among equal areas the squarer sheet wins; for example, 256x64 and 128x128 are both
        // 16384, and 128x128 is chosen.
        if (sheetWidth == 0 || area < best || (area == best && std::abs(width - height) < std::abs(sheetWidth - sheetHeight))) {
            sheetWidth = width;
            sheetHeight = height;
        }
    }
    // The loop caps the width but not the height, so a height above 2048 is rejected here.
    if (sheetWidth == 0 || sheetHeight > 2048) {
        std::fprintf(stderr, "fontgen: glyphs do not fit a sheet\n");
        return 1;
    }
    pack(glyphs, sheetWidth);

    // Every texel starts white with alpha 0; the glyphs write only alpha.
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetWidth) * static_cast<size_t>(sheetHeight) * 4, 0);
    for (size_t i = 0; i < sheet.size(); i += 4)
        sheet[i] = sheet[i + 1] = sheet[i + 2] = 255;
    for (const RenderedGlyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                const size_t at = (static_cast<size_t>(g.y + row) * static_cast<size_t>(sheetWidth) +
                                   static_cast<size_t>(g.x + col)) * 4;
                sheet[at + 3] = g.coverage[static_cast<size_t>(row) * static_cast<size_t>(g.width) + static_cast<size_t>(col)];
            }

    // The header stores the family name at offset 0, cut to 63 bytes so byte 63 stays zero, then
    // the pixel size at 64 and the glyph count at 68. The rest of the 88 bytes stays zero.
    std::vector<uint8_t> file(88 + 56 * glyphs.size(), 0);
    std::memcpy(file.data(), family.data(), family.size() < 63 ? family.size() : 63);
    PutI32(file, 64, pixelSize);
    PutI32(file, 68, static_cast<int32_t>(glyphs.size()));
    size_t at = 88;
    const auto sw = static_cast<float>(sheetWidth);
    const auto sh = static_cast<float>(sheetHeight);
    // Each record holds the code at 0, texture coordinates normalised by the sheet size at 4 to
    // 16, and width, height, left, top and advance at 24 to 40. For example, a glyph at x = 1 that
    // is 10 wide on a 128-wide sheet gets u from 1/128 to 11/128.
    for (const RenderedGlyph& g : glyphs) {
        PutI32(file, at + 0, g.code);
        PutF32(file, at + 4, static_cast<float>(g.x) / sw);
        PutF32(file, at + 8, static_cast<float>(g.y) / sh);
        PutF32(file, at + 12, static_cast<float>(g.x + g.width) / sw);
        PutF32(file, at + 16, static_cast<float>(g.y + g.height) / sh);
        PutI32(file, at + 24, g.width);
        PutI32(file, at + 28, g.height);
        PutI32(file, at + 32, g.left);
        PutI32(file, at + 36, g.top);
        PutI32(file, at + 40, g.advance);
        at += 56;
    }
    if (!writeFile(argv[3], file)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
        return 1;
    }

    png_image image;
    // The libpng simplified API needs a zeroed png_image with its version set before writing.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(sheetWidth);
    image.height = static_cast<png_uint_32>(sheetHeight);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive the stride from the width and the RGBA format; a zero
    // return means failure.
    const int written = png_image_write_to_file(&image, argv[4], 0, sheet.data(), 0, nullptr);
    png_image_free(&image);
    if (!written) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
