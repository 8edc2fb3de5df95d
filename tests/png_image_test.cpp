/*
 * Tests DecodePng, which turns PNG bytes or an open FILE into 8-bit RGBA rows, top row first. Each
 * file is produced by BuildPng from a description that the local image() helper fills in. Every
 * decode is checked for status, width, height, row length and pixel bytes. Damaged files must give
 * InvalidFormat without allocating anything sized from what their headers claim; in
 * AddressSanitizer builds LargestAllocation watches every allocation for this, and in other builds
 * only the output capacity is checked. Further tests cover extremely compressible images, Adam7
 * interlacing and reading through a FILE.
 */
#include "resources/png_image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "tests/support/png_builder.h"
#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under -fsanitize=address; Clang's __has_feature form is handled
// in the branch below.
#define VOSTREL_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOSTREL_HAS_ASAN 1
#endif
#endif

#ifdef VOSTREL_HAS_ASAN
// Declared by hand and supplied by the sanitizer runtime; the constructor treats a nonzero return
// as the hooks being installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// The largest single allocation anyone (libpng included) makes while one lives; measured
// through AddressSanitizer's malloc hook, so only in a sanitized build.
class LargestAllocation {
public:
    // Resetting the shared maximum and turning watching on starts a new measurement; the hooks
    // themselves are installed only once per process.
    LargestAllocation()
    {
        largest = 0;
        watching = true;
#ifdef VOSTREL_HAS_ASAN
        // The function-local static installs the hooks on the first construction only; later
        // instances copy its stored outcome into measured.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(record, forget) != 0;
        measured = installed;
#endif
    }
    // Stops recording but leaves the hooks installed, so later allocations are simply ignored.
    ~LargestAllocation() { watching = false; }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    bool Measured() const { return measured; }
    size_t Bytes() const { return largest; }

private:
    // Called by the sanitizer for each allocation in the process; it keeps only the largest size
    // seen while watching is on.
    static void record(const volatile void*, size_t size)
    {
        if (watching && size > largest)
            largest = size;
    }
    static void forget(const volatile void*) {}  // the sanitizer takes both hooks or none
    // The hooks are plain functions with no instance pointer, so watching and largest are static,
    // and only one LargestAllocation at a time gives a meaningful figure.
    static inline bool watching = false;
    static inline size_t largest = 0;
    // Stays false without AddressSanitizer, where Bytes() stays 0 and the test skips its
    // allocation check.
    bool measured = false;
};

using Pixels = std::vector<uint8_t>;

struct Case {
    const char* what;
    PngBuilderImage file;
    Pixels rgba;  // the decoded rows, top first
};

// Fills in the description BuildPng writes: one sample per channel per pixel, rows top first, with
// palette indices as the samples for colour type 3; palette and tRNS stay empty unless passed.
PngBuilderImage image(uint32_t width, uint32_t height, uint8_t colourType, uint8_t bitDepth,
                      std::vector<uint16_t> samples, std::vector<uint8_t> palette = {},
                      std::vector<uint8_t> transparency = {})
{
    PngBuilderImage png;
    png.width = width;
    png.height = height;
    png.colourType = colourType;
    png.bitDepth = bitDepth;
    png.samples = std::move(samples);
    png.palette = std::move(palette);
    png.transparency = std::move(transparency);
    return png;
}

// Every file is 2 pixels wide and 2 rows high unless it says otherwise; the rows are distinct
// so that a flip shows.
const std::vector<uint8_t> kPalette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210, 220};

TEST(DecodePng, EveryColourTypeAndDepthBecomesEightBitRgba)
{
    // Expected bytes follow from scaling each depth to 8 bits. For 4-bit grey, 5 becomes 5 * 255 /
    // 15 = 85 and 10 becomes 170. 16-bit samples keep their high byte, so 0x1234 gives 0x12. A
    // grey tRNS of 7 makes only pixels of grey 7 transparent.
    const Case cases[] = {
        {"palette, 8 bits, no tRNS", image(2, 2, 3, 8, {0, 1, 2, 3}, kPalette),
         {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 200, 210, 220, 255}},
        // entries beyond the tRNS list stay opaque
        {"palette, 8 bits, tRNS", image(2, 2, 3, 8, {0, 1, 2, 3}, kPalette, {0, 128}),
         {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 200, 210, 220, 255}},
        {"palette, 2 bits", image(3, 1, 3, 2, {3, 0, 2}, kPalette),
         {200, 210, 220, 255, 10, 20, 30, 255, 70, 80, 90, 255}},
        {"grey, 1 bit", image(2, 2, 0, 1, {0, 1, 1, 0}),
         {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey, 4 bits", image(2, 2, 0, 4, {0, 5, 10, 15}),
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey, 8 bits, tRNS of grey 7", image(2, 1, 0, 8, {7, 8}, {}, {0, 7}), {7, 7, 7, 0, 8, 8, 8, 255}},
        {"grey, 16 bits", image(2, 1, 0, 16, {0x1234, 0xFF01}), {0x12, 0x12, 0x12, 255, 0xFF, 0xFF, 0xFF, 255}},
        {"grey + alpha, 8 bits", image(2, 1, 4, 8, {9, 0, 200, 77}), {9, 9, 9, 0, 200, 200, 200, 77}},
        {"RGB, 8 bits", image(1, 2, 2, 8, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGB, 16 bits", image(1, 2, 2, 16, {0x0102, 0x0304, 0x0506, 0xA0B0, 0xC0D0, 0xE0F0}),
         {1, 3, 5, 255, 0xA0, 0xC0, 0xE0, 255}},
        {"RGBA, 8 bits", image(2, 1, 6, 8, {1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"RGBA, 16 bits", image(1, 1, 6, 16, {0x1100, 0x2200, 0x3300, 0x44FF}), {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = BuildPng(c.file);
        PngImage decoded;
        ASSERT_EQ(DecodePng(bytes.data(), bytes.size(), decoded), PngStatus::Ok) << c.what;
        EXPECT_EQ(decoded.width, static_cast<int32_t>(c.file.width)) << c.what;
        EXPECT_EQ(decoded.height, static_cast<int32_t>(c.file.height)) << c.what;
        EXPECT_EQ(decoded.channels, 4) << c.what;
        // rowBytes must equal width * 4, so the output rows carry no padding.
        EXPECT_EQ(decoded.rowBytes, c.file.width * 4) << c.what;
        EXPECT_EQ(decoded.pixels, c.rgba) << c.what;
    }
}

TEST(DecodePng, DamagedFilesAreInvalidFormat)
{
    // A well-formed 2 x 2 RGB file from which the cut and damaged cases are derived.
    const std::vector<uint8_t> sound = BuildPng(image(2, 2, 2, 8, std::vector<uint16_t>(12, 100)));
    std::vector<uint8_t> badCrc = sound;
    // 8 + 8 + 13 = 29 skips the signature, the chunk's length and type fields and its 13 data
    // bytes, landing on the first CRC byte.
    badCrc[8 + 8 + 13] ^= 0x01;  // the IHDR's CRC
    std::vector<uint8_t> noPalette = BuildPng(image(2, 1, 3, 8, {0, 1}));
    // huge and tall hold only 2 x 2 pixels of real data but declare far larger sizes, so a decoder
    // that allocated from the header alone would reserve enormous buffers.
    PngBuilderImage huge = image(2, 2, 6, 8, std::vector<uint16_t>(16, 7));
    huge.declaredWidth = 1000000;  // libpng's own limit on each side
    huge.declaredHeight = 1000000;
    PngBuilderImage tall = image(2, 2, 6, 8, std::vector<uint16_t>(16, 7));
    tall.declaredHeight = 1000000;
    tall.interlaced = true;
    const std::string text = "this is not a PNG file, only text of the right name\n";
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Cutting at 33 keeps the 8-byte signature and the whole IHDR chunk (4 + 4 + 13 + 4 = 25
    // bytes) and nothing after it.
    const Bad cases[] = {
        {"a text file", std::vector<uint8_t>(text.begin(), text.end())},
        {"empty", {}},
        {"cut inside the image data", std::vector<uint8_t>(sound.begin(), sound.end() - 20)},
        {"cut after the header chunk", std::vector<uint8_t>(sound.begin(), sound.begin() + 33)},
        {"header CRC wrong", badCrc},
        {"palette image without PLTE", noPalette},
        {"declares 10^6 x 10^6 pixels over 2 x 2 of data", BuildPng(huge)},
        {"interlaced, declares 10^6 rows over 2 of data", BuildPng(tall)},
        {"a text chunk claims 2 GiB of an 82-byte file", InsertPngChunkClaim(sound, "tEXt", 0x7FFFFF00)},
    };
    TempDir dir;
    for (const Bad& c : cases) {
        // A fresh LargestAllocation for each case resets the maximum, so the bound covers only
        // that case's two decodes.
        const LargestAllocation largest;
        PngImage decoded;
        EXPECT_EQ(DecodePng(c.bytes.data(), c.bytes.size(), decoded), PngStatus::InvalidFormat) << c.what;
        // No rows larger than the 2 x 2 images these files hold are ever allocated.
        EXPECT_LE(decoded.pixels.capacity(), 16u) << c.what;

        // The same bytes are decoded again through a FILE, so the stream path is held to the same
        // status and the same bounds.
        const std::string path = dir.file("damaged.png");
        WriteFileBytes(path, c.bytes);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        PngImage fromFile;
        EXPECT_EQ(DecodePng(file, fromFile), PngStatus::InvalidFormat) << c.what << ", from a file";
        std::fclose(file);
        EXPECT_LE(fromFile.pixels.capacity(), 16u) << c.what << ", from a file";
        // Nor does any buffer, libpng's own included, grow with what a damaged header claims.
        if (largest.Measured()) {
            // 256 KiB is far below any buffer sized from 10^6 rows or a 2 GiB chunk, while leaving
            // room for ordinary decoder overhead.
            EXPECT_LE(largest.Bytes(), 256u * 1024) << c.what;
        }
    }
}

TEST(DecodePng, ImagesPackedAsTightlyAsZlibGoesDecode)
{
    // A flat 1-bit image: 129 bytes a row unpacked, about a thousandth of that packed.
    for (const bool interlaced : {false, true}) {
        // All-zero 1-bit samples: each row is 1024 / 8 = 128 bytes plus one filter byte, which
        // gives the 129.
        PngBuilderImage flat = image(1024, 1024, 0, 1, std::vector<uint16_t>(1024 * 1024, 0));
        flat.interlaced = interlaced;
        const std::vector<uint8_t> bytes = BuildPng(flat);
        // The file must be under 1024 * 129 / 500 = 264 bytes, so the decoder really faces a ratio
        // above 500 to 1.
        ASSERT_LT(bytes.size(), 1024u * 129 / 500);
        PngImage decoded;
        ASSERT_EQ(DecodePng(bytes.data(), bytes.size(), decoded), PngStatus::Ok) << interlaced;
        ASSERT_EQ(decoded.pixels.size(), 1024u * 1024 * 4);
        // The last pixel is opaque black: alpha 255, blue 0.
        EXPECT_EQ(decoded.pixels[decoded.pixels.size() - 1], 255);
        EXPECT_EQ(decoded.pixels[decoded.pixels.size() - 2], 0);
    }
}

TEST(DecodePng, InterlacedRowsComeOutAsThePlainOnes)
{
    // 5 x 9 is not a multiple of 8 either way, so Adam7's passes cover partial blocks; samples i *
    // 37 % 256 differ from their neighbours, so a misplaced pixel shows.
    std::vector<uint16_t> samples;
    for (uint16_t i = 0; i < 5 * 9 * 3; ++i)
        samples.push_back(static_cast<uint16_t>(i * 37 % 256));
    PngBuilderImage plain = image(5, 9, 2, 8, samples);
    PngBuilderImage adam7 = plain;
    adam7.interlaced = true;
    const std::vector<uint8_t> plainBytes = BuildPng(plain);
    const std::vector<uint8_t> adam7Bytes = BuildPng(adam7);
    PngImage a;
    PngImage b;
    ASSERT_EQ(DecodePng(plainBytes.data(), plainBytes.size(), a), PngStatus::Ok);
    ASSERT_EQ(DecodePng(adam7Bytes.data(), adam7Bytes.size(), b), PngStatus::Ok);
    // Only equality with the plain decode is checked here; the plain path's exact bytes are
    // covered by the first test.
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(DecodePng, ReadsFromAnOpenFile)
{
    TempDir dir;
    const std::string path = dir.file("picture.png");
    // A 1 x 2 RGB file, so the result shows both the alpha filled with 255 and the top-first order
    // of the rows.
    WriteFileBytes(path, BuildPng(image(1, 2, 2, 8, {1, 2, 3, 4, 5, 6})));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    PngImage decoded;
    EXPECT_EQ(DecodePng(file, decoded), PngStatus::Ok);
    std::fclose(file);
    EXPECT_EQ(decoded.pixels, (Pixels{1, 2, 3, 255, 4, 5, 6, 255}));
}

}  // namespace
