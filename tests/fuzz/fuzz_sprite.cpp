// The archive sprite decoding and rendering on arbitrary bytes, with a fixed palette entry.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/sprite_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The image is width x height x 4 bytes whatever the entry holds; keep it within memory.
    if (size >= 20 && static_cast<uint32_t>(data[16] | data[17] << 8) * (data[18] | data[19] << 8) > (1u << 22))
        return 0;
    LodSprite sprite;
    if (!sprite.Decode(data, size))
        return 0;
    static const std::vector<uint8_t> palette = [] {
        std::vector<uint8_t> p(kLodPaletteEntrySize);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<uint8_t>(i * 7);
        return p;
    }();
    std::vector<uint8_t> rgba;
    if (!sprite.Render(palette.data(), palette.size(), rgba))
        __builtin_trap();
    if (rgba.size() != static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height) * 4)
        __builtin_trap();
    (void)SpritePaletteName(sprite.paletteNumber);
    return 0;
}
