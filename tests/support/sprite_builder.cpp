/*
 * Turns rows of palette indices into sprite entry bytes. LayoutSprite works out each row's span
 * record and one zlib stream of all the indices, and WriteSprite places the layout's fields at
 * fixed offsets. A test can alter the layout between the two calls to make a malformed entry.
 */
#include "tests/support/sprite_builder.h"

#include <cstddef>

#include "tests/support/byte_writer.h"
#include "tests/support/zlib_pack.h"

SpriteLayout LayoutSprite(uint16_t width, const std::vector<SpriteRow>& rows, int32_t palette)
{
    SpriteLayout layout;
    layout.width = width;
    layout.height = static_cast<uint16_t>(rows.size());
    layout.palette = palette;
    std::vector<uint8_t> indices;
    for (const SpriteRow& row : rows) {
        SpriteLine line;
        if (row.indices.empty()) {
            // An empty row keeps offset 0 and adds nothing to the stream.
            line.first = 0xFFFF;
            line.last = 0xFFFF;
        } else {
            line.first = row.first;
            // A row from column 3 with 4 indices spans 3 to 6, and its offset is the number of
            // indices already stored for the rows above it.
            line.last = static_cast<uint16_t>(row.first + row.indices.size() - 1);
            line.offset = static_cast<uint32_t>(indices.size());
            indices.insert(indices.end(), row.indices.begin(), row.indices.end());
        }
        layout.lines.push_back(line);
    }
    layout.unpackedSize = static_cast<uint32_t>(indices.size());
    layout.stream = PackZlib(indices);
    layout.packedSize = static_cast<uint32_t>(layout.stream.size());
    return layout;
}

std::vector<uint8_t> WriteSprite(const SpriteLayout& layout)
{
    std::vector<uint8_t> out(32 + 8 * layout.lines.size(), layout.fill);
    PutU32(out, 12, layout.packedSize);
    PutU16(out, 16, layout.width);
    PutU16(out, 18, layout.height);
    // The signed palette number is stored as its 32-bit pattern, so -1 is written as 0xFFFFFFFF.
    PutU32(out, 20, static_cast<uint32_t>(layout.palette));
    PutU32(out, 28, layout.unpackedSize);
    size_t at = 32;
    for (const SpriteLine& line : layout.lines) {
        PutU16(out, at, line.first);
        PutU16(out, at + 2, line.last);
        PutU32(out, at + 4, line.offset);
        at += 8;
    }
    out.insert(out.end(), layout.stream.begin(), layout.stream.end());
    return out;
}

std::vector<uint8_t> BuildSprite(uint16_t width, const std::vector<SpriteRow>& rows, int32_t palette)
{
    return WriteSprite(LayoutSprite(width, rows, palette));
}

std::vector<uint8_t> BuildPaletteEntry(const std::vector<uint8_t>& colours, uint8_t fill)
{
    std::vector<uint8_t> out(48, fill);
    // Exactly 768 colour bytes follow the 48 fill bytes, so the entry is 816 bytes whatever the
    // size of colours.
    for (size_t i = 0; i < 768; ++i)
        out.push_back(i < colours.size() ? colours[i] : 0);
    return out;
}
