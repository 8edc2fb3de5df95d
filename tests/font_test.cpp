/*
 * Checks ParseFontFile, which reads a font header and then fixed-size glyph records from a byte
 * buffer into a GlyphMap keyed by character code. It returns how many records it read, and its
 * inputs are built byte by byte by BuildFontFile. FindGlyph is tested for its fallback to a
 * default code. The last test parses the generated .dat files for sizes 18 and 12 and checks every
 * record against the PNG sheet it points into.
 */
#include "resources/font_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/font_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Every field other than the code and the advance keeps its FontBuilderGlyph default.
FontBuilderGlyph glyph(int32_t code, int32_t advance)
{
    FontBuilderGlyph g;
    g.code = code;
    g.advance = advance;
    return g;
}

struct Parsed {
    FontHeader header;
    GlyphMap glyphs;
    // The count ParseFontFile returns. It counts records read, so it can exceed glyphs.size() when
    // codes repeat.
    size_t read = 0;
};

Parsed parse(const std::vector<uint8_t>& bytes)
{
    Parsed p;
    p.read = ParseFontFile(bytes.data(), bytes.size(), p.header, p.glyphs);
    return p;
}

TEST(FontFile, ReadsEveryFieldAtItsOffsetAndKeepsTheUninterpretedBytes)
{
    FontLayout layout;
    layout.pixelSize = 18;
    FontBuilderGlyph a;
    a.code = 'A';
    a.s0 = 0.125f;
    a.t0 = 0.25f;
    a.s1 = 0.375f;
    a.t1 = 0.5f;
    a.width = 11;
    a.height = 13;
    a.xOffset = -2;
    a.yOffset = 12;
    a.advance = 9;
    layout.glyphs = {a, glyph(0xE0, 7)};
    // Every byte the builder leaves uninterpreted is set to 0x5C, so the test can see those bytes
    // copied into the header and glyph rather than zeroed.
    layout.fill = 0x5C;

    const Parsed p = parse(BuildFontFile(layout));
    EXPECT_EQ(p.header.pixelSize, 18);
    EXPECT_EQ(p.header.glyphCount, 2);
    for (uint8_t b : p.header.leading)
        EXPECT_EQ(b, 0x5C);
    for (uint8_t b : p.header.trailing)
        EXPECT_EQ(b, 0x5C);
    ASSERT_EQ(p.read, 2u);
    ASSERT_EQ(p.glyphs.size(), 2u);

    const Glyph& g = p.glyphs.at('A');
    EXPECT_EQ(g.code, 'A');
    EXPECT_FLOAT_EQ(g.s0, 0.125f);
    EXPECT_FLOAT_EQ(g.t0, 0.25f);
    EXPECT_FLOAT_EQ(g.s1, 0.375f);
    EXPECT_FLOAT_EQ(g.t1, 0.5f);
    EXPECT_EQ(g.unused20, 0x5C5C5C5C);
    EXPECT_EQ(g.width, 11);
    EXPECT_EQ(g.height, 13);
    EXPECT_EQ(g.xOffset, -2);
    EXPECT_EQ(g.yOffset, 12);
    EXPECT_EQ(g.advance, 9);
    for (uint8_t b : g.unused44)
        EXPECT_EQ(b, 0x5C);
    // a code above 127 is its own key, not a negative char
    EXPECT_EQ(p.glyphs.at(0xE0).advance, 7);
}

TEST(FontFile, RecordCountAndFileLength)
{
    struct Case {
        const char* what;
        int32_t glyphCount;
        int recordsWritten;
        size_t cutBytes;  // removed from the end of the file
        size_t expectedRead;
    };
    // The expected read count is the header's glyphCount when positive, capped at the number of
    // complete records in the file. A count of 0x7FFFFFFF over one record reads 1, and cutting one
    // byte off the second record also leaves 1.
    const Case cases[] = {
        {"count zero", 0, 2, 0, 0},
        {"count negative", -3, 2, 0, 0},
        {"count below the records: the rest is not read", 1, 2, 0, 1},
        {"count above the records: stops at the end", 5, 2, 0, 2},
        {"huge count on a short file", 0x7FFFFFFF, 1, 0, 1},
        {"last record cut short is dropped", 2, 2, 1, 1},
        {"header only", 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontLayout layout;
        layout.pixelSize = 12;
        layout.glyphCount = c.glyphCount;
        for (int i = 0; i < c.recordsWritten; ++i)
            layout.glyphs.push_back(glyph('a' + i, i + 1));
        std::vector<uint8_t> bytes = BuildFontFile(layout);
        bytes.resize(bytes.size() - c.cutBytes);

        const Parsed p = parse(bytes);
        EXPECT_EQ(p.header.pixelSize, 12);
        EXPECT_EQ(p.header.glyphCount, c.glyphCount);
        EXPECT_EQ(p.read, c.expectedRead);
        ASSERT_EQ(p.glyphs.size(), c.expectedRead);
        for (size_t i = 0; i < c.expectedRead; ++i)
            EXPECT_EQ(p.glyphs.at('a' + static_cast<int>(i)).advance, static_cast<int>(i) + 1);
    }
}

TEST(FontFile, ShortHeadersReadAsZerosAndGiveNoGlyphs)
{
    FontLayout layout;
    layout.pixelSize = 18;
    layout.glyphs = {glyph('A', 5)};
    const std::vector<uint8_t> full = BuildFontFile(layout);
    // 68 bytes is the shortest prefix expected to yield the pixel size. None of these prefixes
    // yields a glyph, and a null buffer of length 0 reads nothing.
    for (size_t length : {size_t{0}, size_t{40}, size_t{66}, size_t{70}, size_t{87}}) {
        SCOPED_TRACE(length);
        const Parsed p = parse(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(length)));
        EXPECT_EQ(p.header.pixelSize, length >= 68 ? 18 : 0);
        EXPECT_TRUE(p.glyphs.empty());
    }
    FontHeader header;
    GlyphMap glyphs;
    EXPECT_EQ(ParseFontFile(nullptr, 0, header, glyphs), 0u);
}

TEST(FontFile, ALaterRecordWithTheSameCodeReplacesTheEarlierOne)
{
    FontLayout layout;
    // Two records share 'A'. All three count as read, but the map keeps one entry for 'A', taken
    // from the later record.
    layout.glyphs = {glyph('A', 3), glyph('B', 4), glyph('A', 9)};
    const Parsed p = parse(BuildFontFile(layout));
    EXPECT_EQ(p.read, 3u);
    ASSERT_EQ(p.glyphs.size(), 2u);
    EXPECT_EQ(p.glyphs.at('A').advance, 9);
}

TEST(FontGlyphLookup, FallsBackToTheDefaultThenAddsAZeroGlyphUnderIt)
{
    FontLayout layout;
    FontBuilderGlyph a = glyph('A', 3);
    a.width = 5;
    layout.glyphs = {a, glyph('?', 6)};
    Parsed p = parse(BuildFontFile(layout));

    // 'Z' and 200 are missing, so both fall back to the '?' record, and the map does not grow
    // while that default exists.
    EXPECT_EQ(FindGlyph(p.glyphs, 'A', '?').advance, 3);
    EXPECT_EQ(FindGlyph(p.glyphs, 'Z', '?').advance, 6);
    EXPECT_EQ(FindGlyph(p.glyphs, 200, '?').code, '?');
    EXPECT_EQ(p.glyphs.size(), 2u);

    // with no default glyph either, a zero glyph appears under the default code
    GlyphMap onlyA = {{'A', p.glyphs.at('A')}};
    // The zero glyph is inserted under '?' and returned by reference. A second miss returns the
    // same object, and a code that is present is still found directly.
    Glyph& zero = FindGlyph(onlyA, 'Z', '?');
    EXPECT_EQ(zero.code, 0);
    EXPECT_EQ(zero.width, 0);
    EXPECT_EQ(zero.height, 0);
    EXPECT_EQ(zero.advance, 0);
    ASSERT_EQ(onlyA.size(), 2u);
    EXPECT_EQ(onlyA.count('?'), 1u);
    EXPECT_EQ(&FindGlyph(onlyA, 'Y', '?'), &zero);
    EXPECT_EQ(FindGlyph(onlyA, 'A', '?').width, 5);
}

// The overlay fonts that tools/fontgen renders at build time.
struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Uses libpng's simplified API. The struct must be zeroed and its version set before the header
// read, and asking for PNG_FORMAT_RGBA makes every texel four bytes with alpha at offset 3. A row
// stride of 0 means packed rows. Returns false if either read step fails.
bool readPng(const std::string& path, Sheet& sheet)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    sheet.width = static_cast<int>(image.width);
    sheet.height = static_cast<int>(image.height);
    sheet.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, sheet.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// n & (n - 1) clears the lowest set bit, leaving 0 only for powers of two: 64 & 63 = 0, but 48 &
// 47 = 32.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(GeneratedFonts, EveryCodeHasARecordThatMapsOneTexelToOnePixelOnItsOwnInk)
{
    // Both sizes must hold 224 records, one for each code from 32 to 255, and each must have a
    // positive advance.
    for (const int size : {18, 12}) {
        const std::string base = std::string(VOSTREL_FONTS_DIR) + "/arial" + std::to_string(size);
        SCOPED_TRACE(base);
        const std::string dat = ReadFileText(base + ".dat");
        const Parsed p = parse(std::vector<uint8_t>(dat.begin(), dat.end()));
        Sheet sheet;
        ASSERT_TRUE(readPng(base + ".png", sheet));
        EXPECT_TRUE(isPowerOfTwo(sheet.width));
        EXPECT_TRUE(isPowerOfTwo(sheet.height));

        EXPECT_EQ(p.header.pixelSize, size);
        EXPECT_EQ(p.header.glyphCount, 224);
        ASSERT_EQ(p.glyphs.size(), 224u);
        EXPECT_EQ(p.glyphs.begin()->first, 32);
        EXPECT_EQ(p.glyphs.rbegin()->first, 255);

        // One flag per texel marks the texels claimed by a glyph box. It catches overlapping boxes
        // and, afterwards, any ink outside every box.
        std::vector<bool> covered(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), false);
        for (const auto& [code, g] : p.glyphs) {
            SCOPED_TRACE(code);
            EXPECT_GT(g.advance, 0);
            if (g.width == 0 || g.height == 0)
                continue;
            // Texture coordinates times the sheet size must land on whole texels and span exactly
            // the glyph's width and height, so each texel maps to one pixel on screen.
            const float x0 = g.s0 * static_cast<float>(sheet.width);
            const float y0 = g.t0 * static_cast<float>(sheet.height);
            EXPECT_FLOAT_EQ(x0, static_cast<float>(static_cast<int>(x0)));
            EXPECT_FLOAT_EQ(y0, static_cast<float>(static_cast<int>(y0)));
            EXPECT_FLOAT_EQ(g.s1 * static_cast<float>(sheet.width) - x0, static_cast<float>(g.width));
            EXPECT_FLOAT_EQ(g.t1 * static_cast<float>(sheet.height) - y0, static_cast<float>(g.height));
            const int left = static_cast<int>(x0);
            const int top = static_cast<int>(y0);
            ASSERT_GE(left, 0);
            ASSERT_GE(top, 0);
            ASSERT_LE(left + g.width, sheet.width);
            ASSERT_LE(top + g.height, sheet.height);
            int ink = 0;
            for (int y = top; y < top + g.height; ++y)
                for (int x = left; x < left + g.width; ++x) {
                    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x);
                    EXPECT_FALSE(covered[at]) << "glyph boxes overlap at " << x << "," << y;
                    covered[at] = true;
                    // Counts texels with any alpha. Every texel in the box must have red 255,
                    // whether it is ink or not.
                    ink += sheet.rgba[at * 4 + 3] > 0;
                    EXPECT_EQ(sheet.rgba[at * 4], 255);  // white ink: the caller's colour modulates it
                }
            EXPECT_GT(ink, 0);
        }
        // nothing drawn outside the glyph boxes
        for (size_t at = 0; at < covered.size(); ++at) {
            if (!covered[at]) {
                ASSERT_EQ(sheet.rgba[at * 4 + 3], 0) << "stray ink at texel " << at;
            }
        }

        // glyphs sit on the baseline: flat-bottomed capitals end on it, descenders go below
        const Glyph& capitalE = p.glyphs.at('E');
        // height - yOffset is how far a glyph reaches below the baseline: zero for 'E' and
        // positive for 'p'.
        EXPECT_EQ(capitalE.height - capitalE.yOffset, 0);
        EXPECT_GT(capitalE.yOffset, size / 2);
        EXPECT_LE(capitalE.yOffset, size);
        EXPECT_GT(p.glyphs.at('p').height - p.glyphs.at('p').yOffset, 0);
        // the Windows-1251 half: Cyrillic capital Zhe (0xC6), same cap height as E
        const Glyph& zhe = p.glyphs.at(0xC6);
        EXPECT_GT(zhe.width, capitalE.width);
        EXPECT_EQ(zhe.yOffset, capitalE.yOffset);
        // The space has an advance but no box, so the loop above skipped it.
        EXPECT_EQ(p.glyphs.at(' ').width, 0);
    }
}

}  // namespace
