/*
 * Walks version 7 maps built from one or two models and checks how the walk turns each raw model
 * and face record into BModel and OdmFace fields. It covers fixed-point conversion, reordering of
 * box corners, bounds on vertex counts and indices, and names that fill their slots with no
 * terminating zero. walkModels does the common setup and expects both the version detection and
 * the walk to succeed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/odm_builder.h"
#include "viewer/odm_map.h"

namespace {

// Walks a version-7 map of the given models without the building steps of OpenGL.
std::unique_ptr<OdmMap> walkModels(const std::vector<OdmBuilderModel>& models)
{
    // No terrain, decorations or spawns, so the model section is all that varies.
    OdmLayout layout;
    layout.version = 7;
    layout.models = models;
    auto map = std::make_unique<OdmMap>(BuildOdmData(layout));
    EXPECT_TRUE(map->DetectVersion());
    EXPECT_TRUE(map->Walk(false));
    return map;
}

TEST(OdmModels, OneModelOfOneFaceTakesEveryField)
{
    OdmBuilderModel model;
    model.name = "castle";
    model.secondName = "castle2";
    model.value40 = -40;
    model.value50 = 50;
    model.values60 = {1, 2, 3, 4};
    model.origin1 = {100, -200, 300};
    model.origin2 = {-7, 8, -9};
    // The model box is stored as two corners. The walk sorts each axis, so (500, -600, 700) and
    // (-500, 600, 70) become mins (-500, -600, 70) and maxs (500, 600, 700).
    model.box = {500, -600, 700, -500, 600, 70};  // x and z given high corner first
    model.values94 = {11, 12, 13, 14, 15, -16};
    model.valueB8 = 0x0B8;
    // Index 0 is the origin. The others are distinct, so each face vertex shows which index it
    // came from.
    model.vertices = {{0, 0, 0}, {1000, 2000, 3000}, {-10, -20, -30}, {7, 8, 9}};
    model.nodeCount = 3;
    OdmBuilderFace face;
    // Plane values are 16.16 fixed point. 65536 gives 1.0, -32768 gives -0.5, 49152 gives 0.75 and
    // 100 × 65536 gives a distance of 100.
    face.plane = {65536, -32768, 3 * 65536 / 4, 100 * 65536};
    // Face vertices follow these indices in this order, so they come out as vertex 1, then 3, then
    // 2.
    face.indices = {1, 3, 2};
    face.u = {10, 20, 30};
    face.v = {-5, 0, 5};
    face.values1 = {1, 2, 3};
    face.values2 = {4, 5, 6};
    face.values3 = {7, 8, -9};
    face.deltaU = 3;
    face.deltaV = -4;
    // The face box pairs each axis as (first, second): x (50, -50), y (60, 70), z (90, 80). Each
    // pair is sorted into mins and maxs.
    face.box = {50, -50, 60, 70, 90, 80};  // x2 < x1 and z2 < z1
    face.event = 42;
    // With an empty texture name no texture is looked up, so no OpenGL is needed.
    face.textureName = "";
    face.ordering = -12;
    model.faces = {face};

    auto map = walkModels({model});
    const BModel& m = map->models.at(0);
    EXPECT_EQ(m.record, map->modelRecords);
    EXPECT_EQ(m.vertexCount, 4);
    EXPECT_EQ(m.faceCount, 1);
    EXPECT_EQ(m.nodeCount, 3);
    EXPECT_EQ(m.name, "castle");
    EXPECT_EQ(m.secondName, "castle2");
    EXPECT_EQ(m.box.mins.x, -500.0f);
    EXPECT_EQ(m.box.mins.y, -600.0f);
    EXPECT_EQ(m.box.mins.z, 70.0f);
    EXPECT_EQ(m.box.maxs.x, 500.0f);
    EXPECT_EQ(m.box.maxs.y, 600.0f);
    EXPECT_EQ(m.box.maxs.z, 700.0f);
    EXPECT_EQ(m.origin1.x, 100.0f);
    EXPECT_EQ(m.origin1.y, -200.0f);
    EXPECT_EQ(m.origin1.z, 300.0f);
    EXPECT_EQ(m.origin2.x, -7.0f);
    EXPECT_EQ(m.origin2.z, -9.0f);
    EXPECT_EQ(m.values94[0], 11);
    EXPECT_EQ(m.values94[5], -16);
    EXPECT_EQ(m.valueB8, 0x0B8);
    EXPECT_FALSE(m.hidden);

    ASSERT_EQ(m.faces.size(), 1u);
    const OdmFace& f = m.faces[0];
    EXPECT_EQ(f.record, m.faceRecords);
    EXPECT_EQ(f.textureName, "");
    EXPECT_EQ(f.texture, nullptr);
    EXPECT_EQ(f.plane.normal.x, 1.0f);
    EXPECT_EQ(f.plane.normal.y, -0.5f);
    EXPECT_EQ(f.plane.normal.z, 0.75f);
    EXPECT_EQ(f.plane.dist, 100.0f);
    EXPECT_EQ(f.plane.signbits, 0);
    EXPECT_EQ(f.box.mins.x, -50.0f);
    EXPECT_EQ(f.box.maxs.x, 50.0f);
    EXPECT_EQ(f.box.mins.y, 60.0f);
    EXPECT_EQ(f.box.maxs.y, 70.0f);
    EXPECT_EQ(f.box.mins.z, 80.0f);
    EXPECT_EQ(f.box.maxs.z, 90.0f);
    EXPECT_EQ(f.deltaU, 3.0f);
    EXPECT_EQ(f.deltaV, -4.0f);
    EXPECT_EQ(f.ordering, -12);
    ASSERT_EQ(f.vertexCount, 3);
    const float vertices[3][3] = {{1000, 2000, 3000}, {7, 8, 9}, {-10, -20, -30}};
    // No texture: the coordinates stay in texels, deltas added.
    const float coords[3][2] = {{13, -9}, {23, -4}, {33, 1}};
    for (int k = 0; k < 3; ++k) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(f.vertices[k][axis], vertices[k][axis]) << k << " " << axis;
        EXPECT_EQ(f.texCoords[k][0], coords[k][0]) << k;
        EXPECT_EQ(f.texCoords[k][1], coords[k][1]) << k;
    }
    EXPECT_EQ(f.values1[2], 3.0f);
    EXPECT_EQ(f.values2[0], 4.0f);
    EXPECT_EQ(f.values3[2], -9.0f);
    // Slots behind the count stay zero.
    EXPECT_EQ(f.vertices[3][0], 0.0f);
    EXPECT_EQ(f.texCoords[3][0], 0.0f);
}

TEST(OdmModels, VertexCountsAndIndicesStayInsideTheirArrays)
{
    struct Case {
        const char* what;
        std::vector<int16_t> indices;
        std::optional<uint8_t> countByte;
        int vertexCount;
    };
    // Twenty indices cycling 0 to 3, all valid for the model's four vertices.
    std::vector<int16_t> twenty;
    for (int16_t k = 0; k < 20; ++k)
        twenty.push_back(static_cast<int16_t>(k % 4));
    // The expected count stops at 20 even when the count byte says 200. It also stops before the
    // first index that falls outside 0 to 3: index 4 at position 2 gives 2, and -1 at position 1
    // gives 1.
    const Case cases[] = {
        {"no vertices", {}, std::nullopt, 0},
        {"twenty vertices", twenty, std::nullopt, 20},
        {"a count byte above twenty", twenty, uint8_t{200}, 20},
        {"an index past the model's vertices", {0, 1, 4, 2}, std::nullopt, 2},
        {"a negative index", {3, -1, 0}, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OdmBuilderModel model;
        // Vertex i has every coordinate equal to i + 1, so a face vertex's x tells which index it
        // came from.
        model.vertices = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
        OdmBuilderFace face;
        face.indices = c.indices;
        face.vertexCount = c.countByte;
        // u[k] = k, so each texture coordinate shows which slot it was read from.
        for (size_t k = 0; k < c.indices.size(); ++k)
            face.u.push_back(static_cast<int16_t>(k));
        model.faces = {face};
        auto map = walkModels({model});
        const OdmFace& f = map->models.at(0).faces.at(0);
        ASSERT_EQ(f.vertexCount, c.vertexCount);
        for (int k = 0; k < c.vertexCount; ++k) {
            EXPECT_EQ(f.vertices[k][0], static_cast<float>(c.indices[static_cast<size_t>(k)] + 1)) << k;
            EXPECT_EQ(f.texCoords[k][0], static_cast<float>(k)) << k;
        }
    }
}

TEST(OdmModels, NamesAreCutAtTheirSlots)
{
    OdmBuilderModel model;
    // A 32-byte name fills its whole slot with no zero byte, and reading must stop at the slot's
    // end.
    model.name = std::string(32, 'n');  // fills the slot: no zero byte
    model.secondName = "second";
    model.vertices = {{0, 0, 0}};
    OdmBuilderFace full;
    // Ten bytes fill the texture name slot exactly.
    full.textureName = "abcdefghij";  // all ten bytes
    OdmBuilderFace shorter;
    shorter.textureName = "wall";
    model.faces = {full, shorter};
    auto map = walkModels({model, OdmBuilderModel{}});
    const BModel& m = map->models.at(0);
    EXPECT_EQ(m.name, std::string(32, 'n'));
    EXPECT_EQ(m.secondName, "second");
    EXPECT_EQ(m.faces.at(0).textureName, "abcdefghij");
    EXPECT_EQ(m.faces.at(1).textureName, "wall");
    // An empty model still builds.
    const BModel& empty = map->models.at(1);
    EXPECT_TRUE(empty.faces.empty());
    EXPECT_EQ(empty.record, map->modelRecords + 188);
}

}  // namespace
