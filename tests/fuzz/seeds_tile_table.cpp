/*
 * Builds tile-table seeds, each led by the 16 bytes of tileset references the target reads before
 * the entry. They are the same eight records in the short and long form, and a short form
 * declaring 100 more unpacked bytes than it holds.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/byte_writer.h"
#include "tests/support/tile_table_builder.h"

namespace {

// The four tileset references in front of the entry, as fuzz_tile_table reads them.
Seed withRefs(const std::vector<uint8_t>& entry)
{
    Seed seed;
    // Each reference is two 16-bit values at 4*k and 4*k+2, filling offsets 0 to 15. The last
    // reference has 0 as its second value.
    const uint16_t refs[4][2] = {{1, 2}, {2, 4}, {3, 6}, {1, 0}};
    for (size_t k = 0; k < 4; ++k) {
        PutU16(seed, 4 * k, refs[k][0]);
        PutU16(seed, 4 * k + 2, refs[k][1]);
    }
    seed.insert(seed.end(), entry.begin(), entry.end());
    return seed;
}

const SeedRegistrar seeds("fuzz_tile_table", [] {
    // The records mix an empty name and a 20-character name with second fields 1, 2, 3 and 9 and
    // third fields 0, 0x100 and 0x300.
    const std::vector<TileBuilderRecord> records = {
        {"grass", 1, 0}, {"", 1, 0}, {"dirt", 2, 0x300}, {"sand", 3, 0x300}, {"twentycharactername!", 2, 0},
        {"water", 3, 0x100}, {"rock", 1, 0x300}, {"snow", 9, 0x300},
    };
    std::vector<Seed> out = {withRefs(BuildTileTable(TileTableForm::Short, records)),
                             withRefs(BuildTileTable(TileTableForm::Long, records))};
    TileTableLayout roomy = LayoutTileTable(TileTableForm::Short, BuildTileTableData(records));
    roomy.unpackedSize += 100;
    out.push_back(withRefs(WriteTileTable(roomy)));
    return out;
});

}  // namespace
