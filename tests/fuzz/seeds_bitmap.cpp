/*
 * Gives the bitmap target three well-formed bitmaps with 4, 1 and 3 levels in square, small and
 * wide shapes. It adds one whose header states ten bytes less unpacked data than the stream holds
 * and an image size of zero.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/bitmap_builder.h"

namespace {

const SeedRegistrar seeds("fuzz_bitmap", [] {
    std::vector<Seed> out = {
        BuildBitmap(64, 64, MipIndices(64, 64, 4), RampPalette()),
        BuildBitmap(8, 8, MipIndices(8, 8, 1), RampPalette()),
        BuildBitmap(32, 8, MipIndices(32, 8, 3), RampPalette()),
    };
    BitmapLayout cut = LayoutBitmap(16, 16, MipIndices(16, 16, 3), RampPalette());
    cut.unpackedSize -= 10;  // the stream holds more than the header says
    cut.imageSize = 0;
    out.push_back(WriteBitmap(cut));
    return out;
});

}  // namespace
