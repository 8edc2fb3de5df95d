/*
 * Tests OdmMap's version detection and its Walk over byte images from BuildOdmData, which also
 * reports in OdmOffsets where it placed each section, so each pointer the walk sets can be checked
 * against the builder's own offsets. walked and walks run DetectVersion and then Walk(false),
 * skipping the building steps. Other tests cut, pad or rewrite count fields to check that the walk
 * rejects any section reaching outside the data. The OdmConstruction fixture drives the
 * constructor that takes a packed entry, and checks each failure message and the one log line
 * every attempt writes.
 */
#include "viewer/odm_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/error.h"
#include "shell/log.h"
#include "tests/support/odm_builder.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// The walk without its building steps, which need OpenGL and the archives.
std::unique_ptr<OdmMap> walked(const std::vector<uint8_t>& bytes, bool& ok)
{
    // The && stops early, so Walk never runs when no version is detected. The map is returned even
    // on failure, so callers can inspect the partial state the walk left behind.
    auto map = std::make_unique<OdmMap>(bytes);
    ok = map->DetectVersion() && map->Walk(false);
    return map;
}

bool walks(const std::vector<uint8_t>& bytes)
{
    // Only the result matters here; the map is dropped at once.
    bool ok = false;
    walked(bytes, ok);
    return ok;
}

OdmBuilderModel oneFaceModel(const std::string& name)
{
    OdmBuilderModel model;
    model.name = name;
    // Both the node count and the single quad, which faces -y at y = 1000, are fixed, so every
    // model built here has the same layout sizes.
    model.nodeCount = 2;
    AddOdmQuad(model, {{{0, 1000, 0}, {100, 1000, 0}, {100, 1000, 100}, {0, 1000, 100}}}, {0, -1, 0}, "wall");
    return model;
}

// A map with something in every section.
OdmLayout fullLayout(int version)
{
    // Three blocks, two models, two decorations (one of them "Party Start"), five face ids and two
    // spawns. The cases below depend on these exact counts, for example "one spawn too many" sets
    // the field to 3 against 2 real spawns.
    OdmLayout layout;
    layout.version = version;
    layout.tileVariant = 1;
    layout.blockCount = 3;
    layout.models = {oneFaceModel("house"), oneFaceModel("tower")};
    layout.decorations = {{"tree", 0, 10, 20, 30}, {"Party Start", 0, 1, 2, 3}};
    layout.faceIdCount = 5;
    layout.spawnCount = 2;
    return layout;
}

// Each case builds a map and checks that every section pointer and count set by Walk matches the
// builder's offsets. Empty and full cases are run for each of versions 6, 7 and 8.
TEST(OdmWalk, EverySectionOfEachVersionLandsInItsView)
{
    struct Case {
        const char* what;
        int version;
        int models;
        int decorations;
        int blockCount;
        int faceIds;
        int spawns;
    };
    const Case cases[] = {
        {"v6 empty", 6, 0, 0, 0, 0, 0},         {"v6 full", 6, 2, 3, 0, 4, 2},
        {"v7 empty", 7, 0, 0, 0, 0, 0},         {"v7 full", 7, 1, 2, 5, 1, 3},
        {"v8 empty", 8, 0, 0, 0, 0, 0},         {"v8 full", 8, 3, 1, 2, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OdmLayout layout;
        layout.version = c.version;
        layout.tileVariant = 2;
        layout.blockCount = c.blockCount;
        for (int m = 0; m < c.models; ++m)
            layout.models.push_back(oneFaceModel("m" + std::to_string(m)));
        for (int d = 0; d < c.decorations; ++d)
            layout.decorations.push_back({"deco" + std::to_string(d), 0, d, d, d});
        layout.faceIdCount = c.faceIds;
        layout.spawnCount = c.spawns;
        OdmOffsets at;
        const std::vector<uint8_t> bytes = BuildOdmData(layout, &at);

        bool ok = false;
        auto map = walked(bytes, ok);
        ASSERT_TRUE(ok);
        const uint8_t* base = map->data.data();
        // Version 6 uses 28-byte decoration records and 20-byte spawn records. Versions 7 and 8
        // use 32 and 24 bytes.
        const int32_t recordSize = c.version == 6 ? 28 : 32;
        EXPECT_EQ(map->version, c.version);
        EXPECT_EQ(map->decorationRecordSize, recordSize);
        EXPECT_EQ(map->spawnRecordSize, c.version == 6 ? 20 : 24);
        EXPECT_EQ(map->dataSize, bytes.size());
        EXPECT_EQ(map->tileTableVariant, 2);
        // This check pins the header size: the height map starts at byte 176, or at 180 in version
        // 8.
        EXPECT_EQ(at.heightMap, c.version == 8 ? 180u : 176u);
        EXPECT_EQ(map->heightMap, base + at.heightMap);
        // The height, tile and third maps lie back to back, 16384 bytes apart, so the third map
        // ends 49152 bytes after the height map.
        EXPECT_EQ(map->tileMap, base + at.heightMap + 16384);
        EXPECT_EQ(map->thirdMap, base + at.heightMap + 32768);
        EXPECT_EQ(map->blockCount, c.blockCount);
        // Version 6 has no block section, and Walk leaves its part pointers null.
        if (c.version == 6) {
            EXPECT_EQ(map->blockPart1, nullptr);
            EXPECT_EQ(map->blockPart3, nullptr);
        } else {
            // The three parts start after a 4-byte count, at offsets 0, 131072 and 196608 from
            // that point.
            EXPECT_EQ(map->blockPart1, base + at.block + 4);
            EXPECT_EQ(map->blockPart2, base + at.block + 4 + 131072);
            EXPECT_EQ(map->blockPart3, base + at.block + 4 + 196608);
        }
        EXPECT_EQ(map->modelCount, c.models);
        EXPECT_EQ(map->modelRecords, base + at.modelCount + 4);
        EXPECT_EQ(map->modelData, base + at.modelData);
        ASSERT_EQ(map->models.size(), static_cast<size_t>(c.models));
        for (int m = 0; m < c.models; ++m) {
            const BModel& model = map->models[static_cast<size_t>(m)];
            // Model records are 188 bytes apart, so model 2 starts 376 bytes after the first.
            EXPECT_EQ(model.record, map->modelRecords + 188 * m);
            EXPECT_EQ(model.name, "m" + std::to_string(m));
            EXPECT_EQ(model.faceRecords, base + at.modelFaces[static_cast<size_t>(m)]);
            // Each one-face model is laid out as 4 vertices of 12 bytes (48 bytes before the face
            // records), then one 308-byte face record, then one 2-byte ordering value, then one
            // 10-byte texture name, then the nodes.
            EXPECT_EQ(model.vertexData, model.faceRecords - 4 * 12);
            EXPECT_EQ(model.orderingValues, model.faceRecords + 308);
            EXPECT_EQ(model.textureNames, model.orderingValues + 2);
            EXPECT_EQ(model.nodeRecords, model.textureNames + 10);
            EXPECT_EQ(model.nodeCount, 2);
            EXPECT_FALSE(model.hidden);
        }
        EXPECT_EQ(map->decorationCount, c.decorations);
        EXPECT_EQ(map->decorationRecords, base + at.decorationCount + 4);
        EXPECT_EQ(map->decorationNames, map->decorationRecords + recordSize * c.decorations);
        EXPECT_EQ(map->faceIdCount, c.faceIds);
        EXPECT_EQ(map->faceIds, base + at.faceIdCount + 4);
        EXPECT_EQ(map->cellMap, base + at.cellMap);
        EXPECT_EQ(map->spawnCount, c.spawns);
        EXPECT_EQ(map->spawnRecords, base + at.spawnCount + 4);
        // A fresh walk selects and picks nothing, and builds no sprites.
        EXPECT_EQ(map->selectedModel, nullptr);
        EXPECT_EQ(map->pickedFace, nullptr);
        EXPECT_TRUE(map->sprites.empty());
    }
}

TEST(OdmWalk, VersionTextsAreComparedWhole)
{
    auto field = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    struct Case {
        const char* what;
        std::vector<uint8_t> versionField;
        int version;
    };
    // Sixteen zeros end at byte 80 and mark version 8. The 'x' that follows sits outside the field
    // and must not matter.
    std::vector<uint8_t> zerosThenText(16, 0);
    zerosThenText.push_back('x');  // byte 80 is no longer part of the field
    std::vector<uint8_t> zerosButOne(16, 0);
    zerosButOne[15] = 1;
    const Case cases[] = {
        {"v6", field(std::string("MM6 Outdoor v1.11", 18)), 6},
        {"v7", field(std::string("MM6 Outdoor v7.00", 18)), 7},
        {"v8", std::vector<uint8_t>(16, 0), 8},
        {"zeros, then text at 80", zerosThenText, 8},
        {"letter case", field(std::string("mm6 Outdoor v1.11", 18)), 0},
        {"trailing blank", field(std::string("MM6 Outdoor v1.11 ", 19)), 0},
        {"no terminating zero", field("MM6 Outdoor v7.00x"), 0},
        {"shorter text", field(std::string("MM6 Outdoor v1.1", 17)), 0},
        {"non-zero byte 79", zerosButOne, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OdmLayout layout;
        // Cases that expect no version still need a layout to build, so they use version 6 with
        // the version field overwritten.
        layout.version = c.version == 0 ? 6 : c.version;
        layout.versionField = c.versionField;
        OdmMap map(BuildOdmData(layout));
        // Matching is exact: case, trailing blanks, the terminating zero and the length all count.
        EXPECT_EQ(map.DetectVersion(), c.version != 0);
        EXPECT_EQ(map.version, c.version);
        if (c.version != 0)
            EXPECT_TRUE(map.Walk(false));
        else
            EXPECT_FALSE(map.Walk(false));  // no version, no walk
    }
}

TEST(OdmWalk, DataTooShortForTheHeaderNeverReadsPastIt)
{
    // A default layout is used here as the version 6 image.
    const std::vector<uint8_t> v6 = BuildOdmData(OdmLayout{});
    std::vector<uint8_t> v8Layout = BuildOdmData([] {
        OdmLayout layout;
        layout.version = 8;
        return layout;
    }());
    // Copies of exactly the size, so that any read past them shows under the sanitizer.
    for (size_t size : {0, 10, 64, 70, 81, 82, 95, 96, 175}) {
        SCOPED_TRACE(size);
        OdmMap map(std::vector<uint8_t>(v6.begin(), v6.begin() + static_cast<std::ptrdiff_t>(size)));
        // Version 6 text needs 18 bytes ending at byte 82, so detection succeeds from 82 bytes on.
        // Walk still fails, because every size is below the 176-byte header.
        EXPECT_EQ(map.DetectVersion(), size >= 82);
        EXPECT_FALSE(map.Walk(false));
    }
    for (size_t size : {79, 80, 100}) {
        SCOPED_TRACE(size);
        OdmMap map(std::vector<uint8_t>(v8Layout.begin(), v8Layout.begin() + static_cast<std::ptrdiff_t>(size)));
        // The version 8 field is 16 zeros ending at byte 80.
        EXPECT_EQ(map.DetectVersion(), size >= 80);
        EXPECT_FALSE(map.Walk(false));
    }
}

TEST(OdmWalk, SectionsOutsideTheDataFailTheWalk)
{
    struct Case {
        const char* what;
        int version;
        std::function<void(OdmLayout&)> change;
        std::function<void(std::vector<uint8_t>&, const OdmOffsets&)> cut;
    };
    auto none = [](OdmLayout&) {};
    auto keep = [](std::vector<uint8_t>&, const OdmOffsets&) {};
    // Drops `back` bytes from the end of the image.
    auto cutAt = [](size_t back) {
        return [back](std::vector<uint8_t>& bytes, const OdmOffsets&) { bytes.resize(bytes.size() - back); };
    };
    // Keeps the image only up to the given section's offset plus `plus` bytes.
    auto cutInside = [](size_t OdmOffsets::*section, size_t plus) {
        return [section, plus](std::vector<uint8_t>& bytes, const OdmOffsets& at) { bytes.resize(at.*section + plus); };
    };
    const Case cases[] = {
        {"one byte less", 7, none, cutAt(1)},
        {"one byte more", 7, none, [](std::vector<uint8_t>& b, const OdmOffsets&) { b.push_back(0); }},
        {"inside the header", 6, none, cutInside(&OdmOffsets::heightMap, 0 - size_t{1})},
        {"inside the third map", 8, none, cutInside(&OdmOffsets::heightMap, 3 * 16384 - 1)},
        {"inside the block", 7, none, cutInside(&OdmOffsets::block, 4 + 196608 + 12 * 3 - 1)},
        {"before the model count", 6, none, cutInside(&OdmOffsets::modelCount, 3)},
        {"inside the cell map", 6, none, cutInside(&OdmOffsets::cellMap, 100)},
        {"inside the spawn count", 8, none, cutInside(&OdmOffsets::spawnCount, 2)},
        {"negative block count", 7, [](OdmLayout& l) { l.blockCountField = 0xFFFFFFFF; }, keep},
        {"model count 2^31", 6, [](OdmLayout& l) { l.modelCountField = 0x80000000; }, keep},
        {"model count wrapping 32 bits", 6, [](OdmLayout& l) { l.modelCountField = 22845571; }, keep},
        {"face count wrapping 32 bits", 7, [](OdmLayout& l) { l.models[1].faceCountField = 13944700; }, keep},
        {"negative vertex count", 6, [](OdmLayout& l) { l.models[0].vertexCountField = 0xFFFFFFFC; }, keep},
        {"node count past the end", 8, [](OdmLayout& l) { l.models[1].nodeCountField = 1000000; }, keep},
        {"negative decoration count", 6, [](OdmLayout& l) { l.decorationCountField = 0xFFFFFFFF; }, keep},
        {"face-id count 2^31 - 1", 7, [](OdmLayout& l) { l.faceIdCountField = 0x7FFFFFFF; }, keep},
        {"spawn count wrapping", 6, [](OdmLayout& l) { l.spawnCountField = 0x0CCCCCCD; }, keep},
        {"one spawn too many", 8, [](OdmLayout& l) { l.spawnCountField = 3; }, keep},
        {"one spawn too few", 8, [](OdmLayout& l) { l.spawnCountField = 1; }, keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OdmLayout layout = fullLayout(c.version);
        c.change(layout);
        OdmOffsets at;
        std::vector<uint8_t> bytes = BuildOdmData(layout, &at);
        c.cut(bytes, at);
        // After the resize the capacity can still exceed the size, so the buffer is shrunk to let
        // reads past the end show under the sanitizer.
        bytes.shrink_to_fit();
        EXPECT_FALSE(walks(bytes));
    }
    // The unchanged maps walk.
    for (int version : {6, 7, 8})
        EXPECT_TRUE(walks(BuildOdmData(fullLayout(version)))) << version;
}

TEST(OdmWalk, ThreeThousandDecorationsAreTheMost)
{
    OdmLayout layout;
    // The default layout is version 6, with 3000 identical decorations.
    layout.decorations.assign(3000, OdmBuilderDecoration{"rock", 0, 1, 2, 3});
    bool ok = false;
    auto map = walked(BuildOdmData(layout), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(map->decorationCount, 3000);
    // One more fails, although all its sections are there.
    layout.decorations.push_back(layout.decorations.back());
    map = walked(BuildOdmData(layout), ok);
    EXPECT_FALSE(ok);
    // On failure the decoration section stays unset rather than half-filled.
    EXPECT_EQ(map->decorationRecords, nullptr);
}

TEST(OdmWalk, AFailureLeavesEarlierModelsBuilt)
{
    OdmLayout layout = fullLayout(7);
    OdmOffsets at;
    std::vector<uint8_t> bytes = BuildOdmData(layout, &at);
    // The first model's faces are complete, and the cut lands 100 bytes into the second model's
    // face records.
    bytes.resize(at.modelFaces[1] + 100);  // inside the second model's face records

    bool ok = true;
    auto map = walked(bytes, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(map->models.size(), 2u);
    const BModel& first = map->models[0];
    EXPECT_EQ(first.name, "house");
    ASSERT_EQ(first.faces.size(), 1u);
    EXPECT_EQ(first.faces[0].textureName, "wall");
    const BModel& second = map->models[1];
    // The second model got as far as its record, face count and vertex data. Its face records,
    // name and faces stay empty, so Walk sets the name only after a model's faces pass.
    EXPECT_EQ(second.record, map->modelRecords + 188);
    EXPECT_EQ(second.faceCount, 1);
    EXPECT_EQ(second.vertexData, map->data.data() + at.modelFaces[1] - 48);
    EXPECT_EQ(second.faceRecords, nullptr);
    EXPECT_TRUE(second.name.empty());
    EXPECT_TRUE(second.faces.empty());
}

// Construction steps that fail before anything needs OpenGL or the archives.
class OdmConstruction : public ::testing::Test {
protected:
    // dir is declared first, so it exists before cwd is constructed from its path. Members are
    // destroyed in reverse order, so cwd goes before dir.
    TempDir dir;
    WorkingDirectory cwd{dir.path()};

    // The log is opened after the working directory changes, so console.log lands in the temporary
    // directory read at the end of the test.
    void SetUp() override { g_log.Open("console.log"); }
    void TearDown() override { g_log.Close(); }

    // Builds an OdmMap from a packed entry and returns the message of the error it throws, or "no
    // failure" if it does not throw.
    std::string failure(const std::vector<uint8_t>& entry, const char* name)
    {
        try {
            OdmMap map(entry.data(), static_cast<int32_t>(entry.size()), name);
        } catch (const error& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(OdmConstruction, EachFailingStepThrowsItsMessage)
{
    const std::vector<uint8_t> map = BuildOdmData(OdmLayout{});
    auto form = [](bool longHeader) {
        PackedMapOptions options;
        options.longHeader = longHeader;
        return options;
    };
    // The real map is larger than 1000 bytes, so unpacking into a declared size of 1000 overruns
    // it.
    PackedMapOptions overfull = form(true);
    overfull.unpackedSize = 1000;
    std::vector<uint8_t> longOneMore = BuildPackedMap(map, form(true));
    longOneMore.push_back(0);
    std::vector<uint8_t> shortOneLess = BuildPackedMap(map, form(false));
    shortOneLess.pop_back();
    // Five bytes: too short for any header form.
    std::vector<uint8_t> tooShort = {1, 0, 0, 0, 9};
    std::vector<uint8_t> cutMap(map.begin(), map.begin() + 1000);

    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
        const char* message;
    };
    // Long-header entries report ODM7 and short-header entries report ODM6.
    const Case cases[] = {
        {"long form, a trailing byte", longOneMore, "invalid ODM7 file\n"},
        {"short form, a byte missing", shortOneLess, "invalid ODM6 file\n"},
        {"shorter than a header", tooShort, "invalid ODM6 file\n"},
        {"packed size wrapping", BuildPackedMapRaw({1, 2, 3}, false, 0xFFFFFFFB, 10), "invalid ODM6 file\n"},
        {"long form, not zlib", BuildPackedMapRaw({1, 2, 3, 4}, true, 4, 100), "Cannot uncompress ODM7\n"},
        {"short form, not zlib", BuildPackedMapRaw({1, 2, 3, 4}, false, 4, 100), "Cannot uncompress ODM6\n"},
        {"more than the unpacked size", BuildPackedMap(map, overfull), "Cannot uncompress ODM7\n"},
        {"no version", BuildPackedMap(std::vector<uint8_t>(200, 7), form(false)), "Cannot detect ODM map version\n"},
        {"walk fails before the terrain", BuildPackedMap(cutMap, form(true)), "Cannot Load ODM map\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.entry, "Out01.odm"), c.message) << c.what;

    // Each attempt, failed or not, writes exactly one "Load ODM map" line, so the count must equal
    // the 9 cases.
    const std::string log = ReadFileText(dir.file("console.log"));
    size_t lines = 0;
    for (size_t at = log.find("Load ODM map Out01.odm\r\n"); at != std::string::npos;
         at = log.find("Load ODM map Out01.odm\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, std::size(cases));
}

}  // namespace
