/*
 * Builds sprite seeds from a 20-wide sprite of 12 rows, where every fourth row is empty and the
 * rest hold 10 down to 6 pixels. It adds a 4-wide sprite of two short rows, and a sprite whose
 * line records point past their row and past the pixel data.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/sprite_builder.h"

namespace {

const SeedRegistrar seeds("fuzz_sprite", [] {
    std::vector<SpriteRow> rows;
    for (uint16_t i = 0; i < 12; ++i)
        rows.push_back(i % 4 == 3 ? SpriteRow{} : SpriteRow{i, std::vector<uint8_t>(10 - i % 5, uint8_t(i * 9))});
    std::vector<Seed> out = {BuildSprite(20, rows, 3), BuildSprite(4, {{0, {0, 1, 2, 3}}, {1, {5}}}, 65543)};
    SpriteLayout bad = LayoutSprite(6, {{0, {1, 2, 3}}, {2, {4, 5}}}, 1);
    bad.lines[0] = {4, 9, 0};  // past the row
    bad.lines[1] = {0, 1, 100};  // past the data
    out.push_back(WriteSprite(bad));
    return out;
});

}  // namespace
