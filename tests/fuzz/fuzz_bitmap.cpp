// The archive bitmap decoding and conversion of every level on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/bitmap_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LodBitmap bitmap;
    if (!bitmap.Decode(data, size))
        return 0;
    // one work buffer of level-0 size serves every level, as in the upload
    std::vector<uint8_t> work;
    if (!bitmap.levels.empty())
        work.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4);
    for (size_t level = 0; level < bitmap.levels.size(); ++level) {
        const LodBitmap::Level& l = bitmap.levels[level];
        if (l.width > bitmap.width || l.height > bitmap.height)
            __builtin_trap();
        bitmap.ConvertLevel(level, work.data());
    }
    return 0;
}
