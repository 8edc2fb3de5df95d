/*
 * Builds archive seeds from four entries, one empty and two whose names differ only in letter
 * case. The seeds are well-formed archives under three headers, one with no entries, and one with
 * a count of 1000 against four records. One more has a negative size, an offset near the 32-bit
 * limit and a 64-character name, and the last is cut to 300 bytes.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/lod_builder.h"

namespace {

// Copies the text without its terminating zero.
std::vector<uint8_t> bytesOf(const char* text) { return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)); }

const SeedRegistrar seeds("fuzz_lod_index", [] {
    const std::vector<LodBuilderEntry> entries = {
        {"D01.BLV", bytesOf("indoor")}, {"out01.odm", bytesOf("outdoor map")}, {"empty", {}}, {"d01.blv", bytesOf("x")}};

    LodLayout overCounted = LayoutLod("MMVII", "maps", entries);
    overCounted.entryCount = 1000;
    LodLayout badEntries = LayoutLod("MMVIII", "maps", entries);
    badEntries.index[0].size = -1;
    badEntries.index[1].offset = 0x7FFFFFF0;
    badEntries.index[2].name = std::string(64, 'n');

    std::vector<Seed> out = {
        BuildLod("MMVII", "maps", entries),
        BuildLod("MMVIII", "bitmaps", entries),
        BuildLod("MMVI", "icons", entries, 0),
        BuildLod("MMVII", "maps", {}),
        WriteLod(overCounted),
        WriteLod(badEntries),
    };
    Seed cut = BuildLod("MMVII", "maps", entries);  // the index cut short
    cut.resize(300);
    out.push_back(cut);
    return out;
});

}  // namespace
