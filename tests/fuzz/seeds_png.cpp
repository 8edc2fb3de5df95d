/*
 * Builds small PNG seeds for each colour type at several bit depths, with palette and transparency
 * data where the type takes them. It adds a header claiming a million by a million pixels, an
 * interlaced 16-bit RGB image, and an image carrying a text chunk that claims far more bytes than
 * follow.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/png_builder.h"

namespace {

// Every image is 5x3, so the sample count is 15 times the colour type's channel count. Each sample
// is its index times a fixed constant, reduced below 2 to the bit depth. Palette images instead
// reduce below 4, so every index falls within the four entries of the 12-byte palette. For
// example, index 1 at depth 2 gives 2654435761 % 4 = 1.
PngBuilderImage image(uint8_t colourType, uint8_t bitDepth, std::vector<uint8_t> palette = {},
                      std::vector<uint8_t> transparency = {})
{
    PngBuilderImage png;
    png.width = 5;
    png.height = 3;
    png.colourType = colourType;
    png.bitDepth = bitDepth;
    const size_t count = 15 * static_cast<size_t>(PngChannels(colourType));
    const unsigned limit = colourType == 3 ? 4u : (1u << bitDepth);
    for (size_t i = 0; i < count; ++i)
        png.samples.push_back(static_cast<uint16_t>((i * 2654435761u) % limit));
    png.palette = std::move(palette);
    png.transparency = std::move(transparency);
    return png;
}

const SeedRegistrar seeds("fuzz_png", [] {
    const std::vector<uint8_t> palette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    PngBuilderImage huge = image(6, 8);  // a header claiming far more pixels than the data holds
    huge.declaredWidth = 1000000;
    huge.declaredHeight = 1000000;
    PngBuilderImage adam7 = image(2, 16);
    adam7.interlaced = true;
    return std::vector<Seed>{
        BuildPng(huge),                  BuildPng(adam7),
        InsertPngChunkClaim(BuildPng(image(2, 8)), "tEXt", 0x7FFFFF00),  // 2 GiB of text
        BuildPng(image(0, 1)),           BuildPng(image(0, 4)),
        BuildPng(image(0, 8, {}, {0, 3})), BuildPng(image(0, 16)),
        BuildPng(image(2, 8)),           BuildPng(image(2, 16, {}, {0, 1, 0, 2, 0, 3})),
        BuildPng(image(3, 2, palette)),  BuildPng(image(3, 8, palette, {0, 128})),
        BuildPng(image(4, 8)),           BuildPng(image(4, 16)),
        BuildPng(image(6, 8)),           BuildPng(image(6, 16)),
    };
});

}  // namespace
