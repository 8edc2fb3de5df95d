// The font file parse and glyph lookup on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "resources/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FontHeader header;
    GlyphMap glyphs;
    const size_t read = ParseFontFile(data, size, header, glyphs);
    if (read > size / kGlyphRecordSize || glyphs.size() > read)
        __builtin_trap();
    // Every byte value once, as a printed text would look them up.
    for (int code = 0; code < 256; ++code)
        (void)FindGlyph(glyphs, code, '?');
    return 0;
}
