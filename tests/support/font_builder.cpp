/*
 * Builds font test files and glyph sheets in memory and on disk. BuildFontFile sizes one buffer
 * for the header plus a record per glyph, pre-fills it with the fill byte, then writes the header
 * fields and each record's fields at fixed offsets through the byte writer helpers. SheetImage
 * holds RGBA pixels that Fill paints, and WriteSheetPng hands them to libpng's simplified write
 * API.
 */
#include "tests/support/font_builder.h"

#include <png.h>

#include <cstring>
#include <filesystem>

#include "tests/support/byte_writer.h"

std::vector<uint8_t> BuildFontFile(const FontLayout& layout)
{
    // Every byte starts as layout.fill and only the written fields overwrite it; e.g. two glyphs
    // give 88 + 2 * 56 = 200 bytes.
    std::vector<uint8_t> out(88 + 56 * layout.glyphs.size(), layout.fill);
    PutI32(out, 64, layout.pixelSize);
    // An explicit glyphCount lets a test write a count that disagrees with the records actually
    // present.
    PutI32(out, 68, layout.glyphCount ? *layout.glyphCount : static_cast<int32_t>(layout.glyphs.size()));
    size_t at = 88;
    for (const FontBuilderGlyph& g : layout.glyphs) {
        PutI32(out, at + 0, g.code);
        PutF32(out, at + 4, g.s0);
        PutF32(out, at + 8, g.t0);
        PutF32(out, at + 12, g.s1);
        PutF32(out, at + 16, g.t1);
        PutI32(out, at + 24, g.width);
        PutI32(out, at + 28, g.height);
        PutI32(out, at + 32, g.xOffset);
        PutI32(out, at + 36, g.yOffset);
        PutI32(out, at + 40, g.advance);
        at += 56;
    }
    return out;
}

SheetImage::SheetImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

void SheetImage::Fill(int x, int y, int w, int h, uint32_t rgba8888)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            // Pixels are row-major at four bytes each, so the rectangle must lie inside the image.
            uint8_t* p = &rgba[(static_cast<size_t>(row) * width + col) * 4];
            // The colour is unpacked with red in the top byte: 0xFF000080 gives red 255, green 0,
            // blue 0, alpha 128.
            p[0] = static_cast<uint8_t>(rgba8888 >> 24);
            p[1] = static_cast<uint8_t>(rgba8888 >> 16);
            p[2] = static_cast<uint8_t>(rgba8888 >> 8);
            p[3] = static_cast<uint8_t>(rgba8888);
        }
}

bool WriteSheetPng(const std::string& path, const SheetImage& image)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Directory creation errors are discarded; a folder that could not be made shows up as the PNG
    // write failing.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive it from width and format (width * 4 here); a nonzero
    // return means the file was written.
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr);
    png_image_free(&png);
    return ok != 0;
}
