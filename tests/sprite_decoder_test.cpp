/*
 * Tests LodSprite, which decodes a sprite entry made of a header, span records and packed palette
 * indices, then renders it to RGBA through a palette entry; SpritePaletteName is tested as well.
 * BuildSprite makes a whole entry, while LayoutSprite followed by WriteSprite lets a test edit a
 * span or size field before the bytes are written. Decode must succeed before Render is called.
 * The tests check that rows come out flipped, that spans outside the width or the data leave their
 * row empty, and that malformed sizes and palettes are rejected.
 */
#include "resources/sprite_decoder.h"

#include <gtest/gtest.h>

#include "tests/support/sprite_builder.h"

namespace {

// Colour i of the test palette is (i, 2i, 255 - i).
std::vector<uint8_t> testColours()
{
    // Three bytes per colour, 768 in all; the green 2 * i wraps in uint8_t, so colour 200 has
    // green 400 & 0xFF = 144.
    std::vector<uint8_t> colours;
    for (int i = 0; i < 256; ++i)
        colours.insert(colours.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i)});
    return colours;
}

// What Render gives for a drawn pixel of index i: its palette colour with alpha 255.
std::vector<uint8_t> opaque(int i) { return {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i), 255}; }

std::vector<uint8_t> pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    // Rows are width * 4 bytes each; callers keep x and y inside the image.
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 4);
}

// A pixel that no span covers: all four bytes zero.
const std::vector<uint8_t> kClear = {0, 0, 0, 0};

TEST(LodSprite, SpansAreDrawnWithRowsFlippedAndIndexZeroKeepsItsColour)
{
    // Stored rows: 0 covers the whole row, 1 is empty, 2 holds index 0 and index 5 from column 1.
    const std::vector<uint8_t> entry = BuildSprite(4, {{0, {1, 2, 3, 4}}, {0, {}}, {1, {0, 5}}}, 7);
    const std::vector<uint8_t> palette = BuildPaletteEntry(testColours());
    LodSprite sprite;
    ASSERT_TRUE(sprite.Decode(entry.data(), entry.size()));
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_EQ(sprite.paletteNumber, 7);
    std::vector<uint8_t> rgba;
    // Four bytes per pixel: 4 * 3 * 4 = 48.
    ASSERT_TRUE(sprite.Render(palette.data(), palette.size(), rgba));
    ASSERT_EQ(rgba.size(), 4u * 3 * 4);

    // the file's first row is the image's last
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixelAt(rgba, 4, x, 2), opaque(x + 1)) << "column " << x;
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixelAt(rgba, 4, x, 1), kClear) << "column " << x;
    EXPECT_EQ(pixelAt(rgba, 4, 0, 0), kClear);
    EXPECT_EQ(pixelAt(rgba, 4, 1, 0), (std::vector<uint8_t>{0, 0, 255, 0}));  // index 0: colour kept, alpha 0
    EXPECT_EQ(pixelAt(rgba, 4, 2, 0), opaque(5));
    EXPECT_EQ(pixelAt(rgba, 4, 3, 0), kClear);
}

TEST(LodSprite, AnInvalidSpanLeavesOnlyItsRowEmpty)
{
    struct Case {
        const char* what;
        SpriteLine line;  // of stored row 0; the unpacked data holds 6 indices, 1 to 6
        std::vector<uint8_t> row;  // image row 1 (stored row 0) expected
    };
    const std::vector<uint8_t> full = [] {
        std::vector<uint8_t> r;
        for (int i = 1; i <= 4; ++i) {
            const std::vector<uint8_t> p = opaque(i);
            r.insert(r.end(), p.begin(), p.end());
        }
        return r;
    }();
    const std::vector<uint8_t> empty(16, 0);
    std::vector<uint8_t> lastTwo(8, 0);
    for (int i : {5, 6}) {
        const std::vector<uint8_t> p = opaque(i);
        lastTwo.insert(lastTwo.end(), p.begin(), p.end());
    }
    // A SpriteLine is first column, last column and offset into the unpacked indices: {2, 3, 4}
    // draws columns 2 and 3 from indices 5 and 6, the last two of the six, while {1, 3, 4} would
    // need a seventh.
    const Case cases[] = {
        {"first 0, last width - 1", {0, 3, 0}, full},
        {"last equals the width", {0, 4, 0}, empty},
        {"first above last", {3, 2, 0}, empty},
        {"first and last 0xFFFF", {0xFFFF, 0xFFFF, 0}, empty},
        {"ends exactly at the end of the data", {2, 3, 4}, lastTwo},
        {"one index past the end of the data", {1, 3, 4}, empty},
        {"offset far beyond the data", {0, 0, 0xFFFFFFFF}, empty},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case because both records are overwritten just below.
        SpriteLayout layout = LayoutSprite(4, {{0, {1, 2, 3, 4, 5, 6}}, {2, {}}}, 0);
        layout.lines[0] = c.line;
        // stored row 1 shares the data and stays drawn
        layout.lines[1] = {0, 3, 0};
        const std::vector<uint8_t> entry = WriteSprite(layout);
        const std::vector<uint8_t> palette = BuildPaletteEntry(testColours());
        LodSprite sprite;
        ASSERT_TRUE(sprite.Decode(entry.data(), entry.size())) << c.what;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(sprite.Render(palette.data(), palette.size(), rgba)) << c.what;
        // Bytes from 16 on are image row 1, the stored row under test; the first 16 are image row
        // 0, which must draw in full whatever happens to the other row.
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 16, rgba.end()), c.row) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 16), full) << c.what;
    }
}

TEST(LodSprite, MalformedEntriesAndPalettesAreRejected)
{
    // A valid 3-wide, two-row layout that each case copies and breaks in one way.
    const SpriteLayout sound = LayoutSprite(3, {{0, {1, 2, 3}}, {1, {4}}}, 2);
    struct Case {
        const char* what;
        SpriteLayout layout;
        int sizeChange;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change, int sizeChange = 0) {
        SpriteLayout layout = sound;
        change(layout);
        cases.push_back({what, layout, sizeChange});
    };
    // The entry's size must equal packed size + 8 x height + 32 exactly, so one byte more or less
    // is enough to reject it.
    add("one byte more than packed size + 8 x height + 32", [](SpriteLayout&) {}, 1);
    add("one byte less", [](SpriteLayout&) {}, -1);
    add("height counting one record more than stored", [](SpriteLayout& l) { l.height = 3; });
    add("more data than the unpacked size", [](SpriteLayout& l) { l.unpackedSize = 3; });
    add("damaged stream", [](SpriteLayout& l) { l.stream[l.stream.size() - 1] ^= 0x55; });
    add("width 0", [](SpriteLayout& l) { l.width = 0; });
    for (const Case& c : cases) {
        std::vector<uint8_t> entry = WriteSprite(c.layout);
        // Resizing after WriteSprite changes only the length and leaves every header field as
        // written.
        entry.resize(static_cast<size_t>(static_cast<int>(entry.size()) + c.sizeChange), 0);
        LodSprite sprite;
        EXPECT_FALSE(sprite.Decode(entry.data(), entry.size())) << c.what;
    }
    const std::vector<uint8_t> entry = WriteSprite(sound);
    LodSprite sprite;
    // 31 is less than the 32 bytes the size rule counts before any records.
    EXPECT_FALSE(sprite.Decode(entry.data(), 31));

    ASSERT_TRUE(sprite.Decode(entry.data(), entry.size()));
    std::vector<uint8_t> palette = BuildPaletteEntry(testColours());
    std::vector<uint8_t> rgba;
    // The extra byte keeps a read of 817 inside the vector; only the exact size 816 is accepted,
    // and one byte more or less is refused.
    palette.push_back(0);
    EXPECT_FALSE(sprite.Render(palette.data(), 817, rgba));
    EXPECT_FALSE(sprite.Render(palette.data(), 815, rgba));
    EXPECT_TRUE(sprite.Render(palette.data(), 816, rgba));
}

TEST(LodSprite, PaletteEntryIsNamedByAllFourBytesOfTheNumber)
{
    struct Case {
        int32_t number;
        const char* name;
    };
    const Case cases[] = {
        {7, "bitmaps/pal007"}, {123, "bitmaps/pal123"}, {1234, "bitmaps/pal1234"}, {65543, "bitmaps/pal65543"},
    };
    for (const Case& c : cases) {
        // Width 1 and one row holding index 1; only the palette number changes between cases.
        const std::vector<uint8_t> entry = BuildSprite(1, {{0, {1}}}, c.number);
        LodSprite sprite;
        ASSERT_TRUE(sprite.Decode(entry.data(), entry.size()));
        // 65543 is 65536 + 7, so a name built from only the low two bytes would come out as
        // pal007; 1234 shows that a longer number is not cut to three digits.
        EXPECT_EQ(SpritePaletteName(sprite.paletteNumber), c.name);
    }
}

}  // namespace
