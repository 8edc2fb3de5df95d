/*
 * Tests LodBitmap decoding of bitmap entries built in memory. It covers the power-of-two check,
 * which stored mip levels are kept, the palette-to-RGBA conversion of each level, the transparency
 * rule for palette index 0, and the rejection of malformed headers and zlib streams. Entries are
 * written from a layout of header fields, packed stream and palette, so each case changes one
 * field and checks what Decode returns.
 */
#include "resources/bitmap_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/bitmap_builder.h"
#include "tests/support/zlib_pack.h"

namespace {

// The RGBA that MipIndices and RampPalette give at (x, y) of level k.
std::vector<uint8_t> expectedRampLevel(int width, int height, int k)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Example: level 1 at (2, 1) has i = 2 + 3 + 50 = 55, giving RGBA (55, 200, 34, 255).
            const int i = (x + 3 * y + 50 * k) & 0xFF;
            rgba.insert(rgba.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2 + 7), 255});
        }
    }
    return rgba;
}

TEST(IsPowerOfTwo, HoldsForPowersOnly)
{
    // 1 << 30 is the largest positive power of two an int32 holds.
    for (int32_t n : {1, 2, 4, 8, 256, 32768, 65536, 1 << 30})
        EXPECT_TRUE(IsPowerOfTwo(n)) << n;
    // Zero and every negative value are refused, INT32_MIN included, though its bit pattern has a
    // single bit set.
    for (int32_t n : {0, -1, -2, -4, 3, 6, 100, 65535, INT32_MAX, INT32_MIN})
        EXPECT_FALSE(IsPowerOfTwo(n)) << n;
}

TEST(LodBitmap, StoredLevelsAreTakenWhileTheyFitWhole)
{
    struct Case {
        uint16_t width, height;
        size_t indexCount;  // of the unpacked data
        std::vector<LodBitmap::Level> levels;
    };
    const Case cases[] = {
        // 4096 + 1024 + 256 + 64
        {64, 64, 5440, {{0, 64, 64}, {4096, 32, 32}, {5120, 16, 16}, {5376, 8, 8}}},
        {64, 64, 4096, {{0, 64, 64}}},
        // a level cut short is not taken, nor any after it
        {64, 64, 4096 + 1023, {{0, 64, 64}}},
        {128, 64, 8192 + 2048, {{0, 128, 64}, {8192, 64, 32}}},
        // the side that reaches 0 first ends the chain, whatever data is left
        {4, 1, 4 + 1 + 20, {{0, 4, 1}}},
        {4, 4, 16 + 4 + 1 + 30, {{0, 4, 4}, {16, 2, 2}, {20, 1, 1}}},
        // an unpacked size of 0 with a stream that yields nothing: sound, but no level
        {8, 8, 0, {}},
    };
    // Example: 4x4 with 51 indices keeps 4x4, 2x2 and 1x1 at offsets 0, 16 and 20; halving 1x1
    // reaches 0, so the 30 indices left over are ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " with " +
                     std::to_string(c.indexCount) + " indices");
        // resize cuts the generated indices, or pads them with index 9, to reach the unpacked size
        // the case wants.
        std::vector<uint8_t> indices = MipIndices(c.width, c.height, 16);
        indices.resize(c.indexCount, 9);
        const std::vector<uint8_t> entry = BuildBitmap(c.width, c.height, indices, RampPalette());
        LodBitmap bitmap;
        // Fewer whole levels than the data suggests still decode; only the levels list gets
        // shorter.
        ASSERT_TRUE(bitmap.Decode(entry.data(), entry.size()));
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        ASSERT_EQ(bitmap.levels.size(), c.levels.size());
        for (size_t k = 0; k < c.levels.size(); ++k) {
            EXPECT_EQ(bitmap.levels[k].offset, c.levels[k].offset) << "level " << k;
            EXPECT_EQ(bitmap.levels[k].width, c.levels[k].width) << "level " << k;
            EXPECT_EQ(bitmap.levels[k].height, c.levels[k].height) << "level " << k;
        }
    }
}

TEST(LodBitmap, EachLevelIsConvertedFromItsOwnIndicesInStoredRowOrder)
{
    // A 128x64 base with three levels: 128x64, 64x32 and 32x16, each expected to carry its own k
    // in the ramp.
    const std::vector<uint8_t> entry = BuildBitmap(128, 64, MipIndices(128, 64, 3), RampPalette());
    LodBitmap bitmap;
    ASSERT_TRUE(bitmap.Decode(entry.data(), entry.size()));
    ASSERT_EQ(bitmap.levels.size(), 3u);
    EXPECT_EQ(bitmap.LevelRgba(0), expectedRampLevel(128, 64, 0));
    EXPECT_EQ(bitmap.LevelRgba(1), expectedRampLevel(64, 32, 1));
    EXPECT_EQ(bitmap.LevelRgba(2), expectedRampLevel(32, 16, 2));
}

TEST(LodBitmap, OnlyIndexZeroInCyanOrMagentaTonesIsTransparentBlack)
{
    struct Case {
        uint8_t r, g, b;
        bool transparent;
    };
    const Case cases[] = {
        {0, 251, 251, true},   {251, 0, 251, true},   {0, 255, 255, true},  {255, 0, 255, true},
        {0, 250, 255, false},  {0, 255, 250, false},  {250, 0, 255, false}, {251, 1, 251, false},
        {1, 251, 251, false},  {251, 251, 251, false}, {0, 0, 0, false},
    };
    // The cases bracket the rule: red 0 with green and blue from 251 up, or green 0 with red and
    // blue from 251 up; a 250, or a 1 where the 0 should be, keeps the pixel opaque.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        // Index 0 and index 1 share the colour: only index 0 may turn transparent.
        std::vector<uint8_t> palette = RampPalette();
        for (int i = 0; i < 2; ++i) {
            palette[3 * i] = c.r;
            palette[3 * i + 1] = c.g;
            palette[3 * i + 2] = c.b;
        }
        // A two-pixel image: index 0, then index 1.
        const std::vector<uint8_t> entry = BuildBitmap(2, 1, {0, 1}, palette);
        LodBitmap bitmap;
        ASSERT_TRUE(bitmap.Decode(entry.data(), entry.size()));
        const std::vector<uint8_t> opaque = {c.r, c.g, c.b, 255};
        // A transparent pixel becomes four zero bytes, so its colour is dropped as well.
        const std::vector<uint8_t> first = c.transparent ? std::vector<uint8_t>{0, 0, 0, 0} : opaque;
        std::vector<uint8_t> expected = first;
        expected.insert(expected.end(), opaque.begin(), opaque.end());
        EXPECT_EQ(bitmap.LevelRgba(0), expected);
    }
}

TEST(LodBitmap, MalformedEntriesAreRejected)
{
    const std::vector<uint8_t> indices = MipIndices(8, 8, 4);
    const BitmapLayout sound = LayoutBitmap(8, 8, indices, RampPalette());
    struct Case {
        const char* what;
        BitmapLayout layout;
        int sizeChange;  // bytes added to (or cut from) the end of the entry
    };
    std::vector<Case> cases;
    // Each case copies the sound layout, changes one thing, and can grow or cut the written entry.
    auto add = [&](const char* what, auto change, int sizeChange = 0) {
        BitmapLayout layout = sound;
        change(layout);
        cases.push_back({what, layout, sizeChange});
    };
    // The total length is checked exactly: one byte more or one byte less is refused.
    add("one byte more than packed size + 816", [](BitmapLayout&) {}, 1);
    add("one byte less than packed size + 816", [](BitmapLayout&) {}, -1);
    add("width not a power of two", [](BitmapLayout& l) { l.width = 100; });
    add("height 0", [](BitmapLayout& l) { l.height = 0; });
    add("width 0", [](BitmapLayout& l) { l.width = 0; });
    // An imageSize above unpackedSize is refused even though the stream itself is intact.
    add("unpacked size below image size", [](BitmapLayout& l) { l.imageSize = l.unpackedSize + 1; });
    add("unpacked size 0 with data in the stream", [](BitmapLayout& l) { l.unpackedSize = 0; });
    add("unpacked size 0 with one byte in the stream", [](BitmapLayout& l) {
        l.stream = PackZlib({7});
        l.packedSize = static_cast<uint32_t>(l.stream.size());
        l.unpackedSize = 0;
    });
    // The stream still yields the full data while unpackedSize is one lower; imageSize 0 keeps the
    // image-size check from refusing the entry first.
    add("more data than the unpacked size", [](BitmapLayout& l) { l.unpackedSize -= 1; l.imageSize = 0; });
    // Flipping bytes 2 and 3 damages the zlib stream without changing its length.
    add("damaged stream", [](BitmapLayout& l) { l.stream[2] ^= 0xFF; l.stream[3] ^= 0xFF; });
    add("truncated stream", [](BitmapLayout& l) {
        // packedSize follows the cut, so only the stream's own end is missing.
        l.stream.resize(l.stream.size() - 6);
        l.packedSize = static_cast<uint32_t>(l.stream.size());
    });
    for (const Case& c : cases) {
        std::vector<uint8_t> entry = WriteBitmap(c.layout);
        // Pads with zero bytes or drops the tail, by sizeChange.
        entry.resize(static_cast<size_t>(static_cast<int>(entry.size()) + c.sizeChange), 0);
        LodBitmap bitmap;
        EXPECT_FALSE(bitmap.Decode(entry.data(), entry.size())) << c.what;
    }

    // Shorter than the header, and nothing at all.
    const std::vector<uint8_t> entry = WriteBitmap(sound);
    LodBitmap bitmap;
    EXPECT_FALSE(bitmap.Decode(entry.data(), 47));
    // A null pointer with size 0 is refused rather than read.
    EXPECT_FALSE(bitmap.Decode(nullptr, 0));
}

}  // namespace
