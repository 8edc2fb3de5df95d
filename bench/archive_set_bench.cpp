// AddLod of a 10,000-entry archive beside the floor it is measured against: a std::map of the
// same 10,000 keys built from memory. The archive should cost less than twice the map, which
// holds only while its index is read in one call and no entry is touched on the disk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "resources/archive_set.h"
#include "tests/support/lod_builder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kEntries = 10000;

std::string entryName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "Tex%05d.bmp", i);
    return name;
}

struct Fixture {
    TempDir dir;
    std::string path = dir.file("bitmaps.lod");
    std::vector<std::string> keys;

    Fixture()
    {
        std::vector<LodBuilderEntry> entries;
        for (int i = 0; i < kEntries; ++i) {
            entries.push_back({entryName(i), std::vector<uint8_t>(16, static_cast<uint8_t>(i))});
            keys.push_back(LodKey("bitmaps/" + entryName(i)));
        }
        WriteFileBytes(path, BuildLod("MMVII", "bitmaps", entries));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_AddLod10000(benchmark::State& state)
{
    const std::string& path = fixture().path;
    for (auto _ : state) {
        LodFile lods;
        if (!lods.AddLod(path) || lods.entries.size() != kEntries)
            state.SkipWithError("archive not added");
        benchmark::DoNotOptimize(lods.entries);
    }
}
BENCHMARK(BM_AddLod10000)->Unit(benchmark::kMicrosecond);

void BM_MapOf10000Keys(benchmark::State& state)
{
    const std::vector<std::string>& keys = fixture().keys;
    for (auto _ : state) {
        std::map<std::string, LodEntry> entries;
        int32_t offset = 0;
        for (const std::string& key : keys) {
            entries.insert_or_assign(key, LodEntry{0, offset, 16});
            offset += 16;
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_MapOf10000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
