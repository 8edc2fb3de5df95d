/*
 * Packs one map with a single 64-unit floor face in several ways: both header forms, stored
 * blocks, and more or less room than the data needs. It adds a payload that is not zlib, and a
 * default packing with one zero byte after the stream.
 */
#include <vector>

#include "tests/fuzz/seed_registry.h"
#include "tests/support/blv_builder.h"
#include "tests/support/packed_map_builder.h"

namespace {

const SeedRegistrar seeds("fuzz_packed_map_entry", [] {
    BlvLayout layout;
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 64, 64, 0, true, "floor01"));
    const std::vector<uint8_t> map = BuildBlv(layout);
    std::vector<Seed> out = {
        BuildPackedMap(map, PackedMapOptions(true)),
        BuildPackedMap(map, PackedMapOptions(false)),
        BuildPackedMap(map, PackedMapOptions(true, 0)),                      // stored blocks
        BuildPackedMap(map, PackedMapOptions(true, 6, std::nullopt, 1000)),  // more room than needed
        BuildPackedMap(map, PackedMapOptions(false, 6, std::nullopt, 10)),   // too little room
        BuildPackedMapRaw({1, 2, 3, 4}, true, 4, 100),                       // not zlib
    };
    // The extra byte after a complete stream checks how unpacking treats data past the stream's
    // end.
    Seed trailing = BuildPackedMap(map);
    trailing.push_back(0);
    out.push_back(trailing);
    return out;
});

}  // namespace
