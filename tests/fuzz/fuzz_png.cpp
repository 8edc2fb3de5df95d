// The PNG decoding (libpng with the viewer's transformations) on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "resources/png_image.h"
#include "resources/zlib_unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PngImage image;
    if (DecodePng(data, size, image) == PngStatus::Ok &&
        image.pixels.size() != image.rowBytes * static_cast<size_t>(image.height))
        __builtin_trap();
    // Whatever the header declares, the rows follow what the data can unpack to: at most 32
    // bytes of RGBA (8 one-bit pixels) for each unpacked byte.
    if (image.pixels.capacity() > 32 * DeflateOutputBound(size))
        __builtin_trap();
    return 0;
}
