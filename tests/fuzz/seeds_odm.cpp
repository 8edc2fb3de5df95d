/*
 * Builds outdoor-map seeds in versions 6, 7 and 8. Each holds two houses, two decorations, three
 * face ids and two spawns, with no blocks in version 6 and two otherwise. A last default layout
 * with one house is written one byte short.
 */
#include "tests/fuzz/seed_registry.h"
#include "tests/support/odm_builder.h"

namespace {

// The wall stands in the plane at x, 200 wide in y and 200 high, facing -x. The roof lies at
// height 200, reaching 200 units along +x and facing up. The box bounds both.
OdmBuilderModel house(int32_t x)
{
    OdmBuilderModel model;
    model.name = "house";
    model.nodeCount = 1;
    AddOdmQuad(model, {{{x, 100, 0}, {x, -100, 0}, {x, -100, 200}, {x, 100, 200}}}, {-1, 0, 0}, "wall");
    AddOdmQuad(model, {{{x, 100, 200}, {x, -100, 200}, {x + 200, -100, 200}, {x + 200, 100, 200}}}, {0, 0, 1}, "roof");
    model.box = {x, -100, 0, x + 200, 100, 200};
    return model;
}

const SeedRegistrar seeds("fuzz_odm", [] {
    std::vector<Seed> out;
    for (int version : {6, 7, 8}) {
        OdmLayout layout;
        layout.version = version;
        layout.blockCount = version == 6 ? 0 : 2;
        layout.models = {house(1000), house(-500)};
        layout.decorations = {{"tree", 0, 10, 20, 0}, {"Party Start", 0, 0, 0, 0}};
        layout.faceIdCount = 3;
        layout.spawnCount = 2;
        out.push_back(BuildOdmData(layout));
    }
    OdmLayout cut;
    cut.models = {house(0)};
    Seed shortened = BuildOdmData(cut);
    shortened.resize(shortened.size() - 1);
    out.push_back(shortened);
    return out;
});

}  // namespace
