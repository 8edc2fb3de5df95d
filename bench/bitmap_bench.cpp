// A 256x256 archive bitmap with three stored mip levels: its conversion to RGBA against zlib's
// uncompress of the same stream. The conversion should add at most half the uncompress time.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "resources/bitmap_decoder.h"
#include "tests/support/bitmap_builder.h"

namespace {

// Indices shaped like a painted texture: broad bands with a little dither, every level its own.
std::vector<uint8_t> textureIndices()
{
    std::vector<uint8_t> indices;
    uint32_t noise = 12345;
    for (int size = 256, k = 0; k < 4; size /= 2, ++k) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int band = ((x + 2 * y) / 6 + (x * y) / 512 + 13 * k) & 63;
                indices.push_back(static_cast<uint8_t>(band * 4 + ((noise >> 16) & 3)));
            }
        }
    }
    return indices;
}

const std::vector<uint8_t>& entry()
{
    static const std::vector<uint8_t> bytes = BuildBitmap(256, 256, textureIndices(), RampPalette());
    return bytes;
}

void BM_Uncompress(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = entry();
    const uint32_t packed = bytes[20] | bytes[21] << 8 | bytes[22] << 16 | uint32_t(bytes[23]) << 24;
    std::vector<uint8_t> out(256 * 256 + 128 * 128 + 64 * 64 + 32 * 32);
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, bytes.data() + 48, packed) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Uncompress);

// What the upload does before OpenGL: decode (which unpacks) and convert every level into one
// work buffer.
void BM_DecodeAndConvert(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = entry();
    std::vector<uint8_t> work(256 * 256 * 4);
    for (auto _ : state) {
        LodBitmap bitmap;
        if (!bitmap.Decode(bytes.data(), bytes.size()) || bitmap.levels.size() != 4)
            state.SkipWithError("decode failed");
        for (size_t level = 0; level < bitmap.levels.size(); ++level) {
            bitmap.ConvertLevel(level, work.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_DecodeAndConvert);

// The conversion alone.
void BM_Convert(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = entry();
    LodBitmap bitmap;
    bitmap.Decode(bytes.data(), bytes.size());
    std::vector<uint8_t> work(256 * 256 * 4);
    for (auto _ : state) {
        for (size_t level = 0; level < bitmap.levels.size(); ++level) {
            bitmap.ConvertLevel(level, work.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_Convert);

}  // namespace

BENCHMARK_MAIN();
