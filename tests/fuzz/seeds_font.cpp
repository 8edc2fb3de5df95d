/*
 * Builds font seeds from two glyphs, 'A' and the '?' used as the lookup fallback. The variants add
 * a second 'A' with another advance, give glyph counts of 1000 or -1 against two records, or cut
 * the last 20 bytes off.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/font_builder.h"

namespace {

// Every glyph gets the same texture corner, box and offsets; only code and advance vary, so two
// records for one code differ only in advance.
FontBuilderGlyph block(int32_t code, int32_t advance)
{
    FontBuilderGlyph g;
    g.code = code;
    g.s0 = 0.0f;
    g.t0 = 0.0f;
    g.s1 = 0.5f;
    g.t1 = 0.5f;
    g.width = 8;
    g.height = 10;
    g.xOffset = 1;
    g.yOffset = 9;
    g.advance = advance;
    return g;
}

const SeedRegistrar seeds("fuzz_font", [] {
    FontLayout two;
    two.pixelSize = 18;
    two.glyphs = {block('A', 9), block('?', 7)};

    FontLayout duplicate = two;
    duplicate.glyphs.push_back(block('A', 12));

    FontLayout overCounted = two;  // claims more records than it holds
    overCounted.glyphCount = 1000;

    FontLayout negative = two;
    negative.glyphCount = -1;

    std::vector<Seed> out = {BuildFontFile(two), BuildFontFile(duplicate), BuildFontFile(overCounted),
                             BuildFontFile(negative)};
    Seed cut = BuildFontFile(two);  // the last record cut short
    cut.resize(cut.size() - 20);
    out.push_back(cut);
    return out;
});

}  // namespace
