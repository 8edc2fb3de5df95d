// The PNG decoding (libpng with the viewer's transformations) on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "resources/png_image.h"

namespace {
uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The rows are allocated from the header's sizes before the data is read; keep them small.
    if (size >= 24 && static_cast<uint64_t>(bigEndian(data + 16)) * bigEndian(data + 20) > (1u << 22))
        return 0;
    PngImage image;
    if (DecodePng(data, size, image) == PngStatus::Ok &&
        image.pixels.size() != image.rowBytes * static_cast<size_t>(image.height))
        __builtin_trap();
    return 0;
}
