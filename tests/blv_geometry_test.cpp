// The indoor map's vertex table and faces, built without OpenGL from a stand-in texture source.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/log.h"
#include "tests/support/blv_builder.h"
#include "tests/support/temp_dir.h"
#include "viewer/blv_map.h"

namespace {

// sections and each face's record pointer point into data, so data must stay untouched once Build
// has run.
struct Built {
    std::vector<uint8_t> data;
    BlvSections sections;
    std::vector<Vector3> vertices;
    std::vector<BlvFace> faces;
    std::vector<std::string> requested;  // texture names asked for, in order
};

// Walks and builds; textures named "wide" are 128 x 32, every other one 64 x 64.
void Build(const BlvLayout& layout, Built& out)
{
    // An ASSERT in this helper returns from Build only; the calling test carries on with whatever
    // was filled so far.
    out.data = BuildBlv(layout);
    ASSERT_TRUE(DetectBlvVersion(out.data.data(), out.data.size(), out.sections));
    ASSERT_EQ(out.sections.version, layout.version);
    // The callback both records each requested name in order and supplies the texture size that
    // divides u and v.
    BuildBlvGeometry(out.data.data(), out.sections, out.vertices, out.faces, [&out](const std::string& name) {
        out.requested.push_back(name);
        BlvTextureInfo info;
        info.width = name == "wide" ? 128 : 64;
        info.height = name == "wide" ? 32 : 64;
        return info;
    });
}

TEST(BlvGeometry, VerticesPlanesBoxAndSectorsComeFromTheRecord)
{
    for (const int version : {6, 7, 8}) {
        SCOPED_TRACE(version);
        BlvLayout layout;
        layout.version = version;
        layout.vertices = {{-32768, 32767, -5}, {10, 20, 30}, {-1, 0, 1}};
        BlvBuilderFace face;
        face.texture = "stone";
        face.corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        face.fixedPlane = {65536, -32768, 1, -655360};  // 1, -0.5, 2^-16, -10
        face.floatPlane = {0.25f, 0.5f, -0.75f, 99.5f};
        face.box = {100, -100, -7, 7, 300, 200};  // x and z stored out of order
        face.sector = -2;
        face.backSector = 32767;
        face.faceparm = 1;
        layout.faces.push_back(face);
        layout.faceparms.resize(2);
        layout.sectorCount = 1;  // version 8 tells itself from 7 by its sector and light sizes
        layout.lightCount = 1;

        Built b;
        Build(layout, b);
        ASSERT_EQ(b.vertices.size(), 3u);
        // Vertices are int16 values turned into floats, so both int16 extremes come out exact.
        EXPECT_EQ(b.vertices[0].x, -32768.0f);
        EXPECT_EQ(b.vertices[0].y, 32767.0f);
        EXPECT_EQ(b.vertices[0].z, -5.0f);
        EXPECT_EQ(b.vertices[2].x, -1.0f);
        EXPECT_EQ(b.vertices[2].z, 1.0f);

        ASSERT_EQ(b.faces.size(), 1u);
        const BlvFace& f = b.faces[0];
        EXPECT_EQ(f.textureName, "stone");
        // Fixed-point plane values are divided by 65536: 65536 gives 1.0 and -655360 gives -10.
        EXPECT_EQ(f.fixedPlane.normal.x, 1.0f);
        EXPECT_EQ(f.fixedPlane.normal.y, -0.5f);
        EXPECT_EQ(f.fixedPlane.normal.z, 1.0f / 65536.0f);
        EXPECT_EQ(f.fixedPlane.dist, -10.0f);
        EXPECT_EQ(f.fixedPlane.signbits, 0);
        // Version 6 records carry no float plane, so it is the converted fixed plane; 7 and 8 use
        // their stored floats.
        if (version == 6) {
            EXPECT_EQ(f.floatPlane.normal.x, 1.0f);
            EXPECT_EQ(f.floatPlane.normal.y, -0.5f);
            EXPECT_EQ(f.floatPlane.dist, -10.0f);
        } else {
            EXPECT_EQ(f.floatPlane.normal.x, 0.25f);
            EXPECT_EQ(f.floatPlane.normal.y, 0.5f);
            EXPECT_EQ(f.floatPlane.normal.z, -0.75f);
            EXPECT_EQ(f.floatPlane.dist, 99.5f);
        }
        EXPECT_EQ(f.floatPlane.signbits, 0);
        // The built face keeps the box as stored, mins above maxs included.
        EXPECT_EQ(f.box.mins.x, 100.0f);
        EXPECT_EQ(f.box.maxs.x, -100.0f);
        EXPECT_EQ(f.box.mins.y, -7.0f);
        EXPECT_EQ(f.box.maxs.y, 7.0f);
        EXPECT_EQ(f.box.mins.z, 300.0f);
        EXPECT_EQ(f.box.maxs.z, 200.0f);
        EXPECT_EQ(f.sector, -2);
        EXPECT_EQ(f.backSector, 32767);
        EXPECT_EQ(f.faceparmIndex, 1);
        EXPECT_EQ(f.index, 0);
        // The body: the record itself in version 6, 16 bytes on in 7 and 8.
        EXPECT_EQ(f.record, b.sections.faces + (version == 6 ? 0 : 16));
        // dataOffset counts from the start of the file, and the first face's block starts the face
        // data section.
        EXPECT_EQ(f.dataOffset, b.sections.faceData - b.data.data());

        // A copy puts the box in order and keeps the rest.
        const BlvFace copy(f);
        EXPECT_EQ(copy.box.mins.x, -100.0f);
        EXPECT_EQ(copy.box.maxs.x, 100.0f);
        EXPECT_EQ(copy.box.mins.z, 200.0f);
        EXPECT_EQ(copy.box.maxs.z, 300.0f);
        EXPECT_EQ(copy.record, f.record);
        EXPECT_EQ(copy.vertices.size(), 3u);
        EXPECT_EQ(copy.textureName, "stone");
        // Assignment reorders the box just as the copy constructor does.
        BlvFace assigned;
        assigned = f;
        EXPECT_EQ(assigned.box.mins.x, -100.0f);
    }
}

TEST(BlvGeometry, CornersTakeFaceDataAndTextureSize)
{
    BlvLayout layout;
    layout.version = 7;
    layout.vertices = {{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {7, 8, 9}};
    layout.faceparms.resize(2);
    layout.faceparms[1].deltaU = 32;
    layout.faceparms[1].deltaV = -16;

    BlvBuilderFace textured;  // 128 x 32 texture, deltas (32, -16)
    textured.texture = "wide";
    textured.faceparm = 1;
    textured.corners = {{0, 0, 0, 1, 2, 3}, {1, 96, 16, -1, -2, -3}, {2, -32, 48, 0, 0, 5}};
    BlvBuilderFace empty;  // no corners: 12 bytes of face data all the same
    empty.texture = "wide";
    BlvBuilderFace plain;  // no name: no texture, u and v left in pixels
    plain.corners = {{3, 100, 200}, {0, -5, 7}};
    layout.faces = {textured, empty, plain};

    Built b;
    Build(layout, b);
    ASSERT_EQ(b.faces.size(), 3u);
    // "wide" is asked for once per named face; the nameless plain face asks for nothing.
    EXPECT_EQ(b.requested, (std::vector<std::string>{"wide", "wide"}));

    const std::vector<BlvFaceVertex>& t = b.faces[0].vertices;
    ASSERT_EQ(t.size(), 3u);
    struct Want {
        int index;
        float u, v, x, y, z, dx, dy, dz;
    };
    // u = (stored u + deltaU) / width and v = (stored v + deltaV) / height: corner 0 gives (0 +
    // 32) / 128 = 0.25 and (0 - 16) / 32 = -0.5, corner 2 gives (-32 + 32) / 128 = 0 and (48 - 16)
    // / 32 = 1.
    const Want want[] = {
        {0, 32.0f / 128, -16.0f / 32, 0, 0, 0, 1, 2, 3},
        {1, 128.0f / 128, 0.0f, 64, 0, 0, -1, -2, -3},
        {2, 0.0f, 32.0f / 32, 64, 0, 64, 0, 0, 5},
    };
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t[k].vertexIndex, want[k].index);
        EXPECT_FLOAT_EQ(t[k].u, want[k].u);
        EXPECT_FLOAT_EQ(t[k].v, want[k].v);
        EXPECT_EQ(t[k].x, want[k].x);
        EXPECT_EQ(t[k].y, want[k].y);
        EXPECT_EQ(t[k].z, want[k].z);
        EXPECT_EQ(t[k].dx, want[k].dx);
        EXPECT_EQ(t[k].dy, want[k].dy);
        EXPECT_EQ(t[k].dz, want[k].dz);
    }
    // The 12-byte block of a face without corners still yields no vertices.
    EXPECT_TRUE(b.faces[1].vertices.empty());

    const BlvFace& p = b.faces[2];
    EXPECT_FALSE(p.texture);
    ASSERT_EQ(p.vertices.size(), 2u);
    // Without a texture u and v stay in pixels, and faceparm 0 adds no delta here; vertex index 3
    // gives position (7, 8, 9).
    EXPECT_EQ(p.vertices[0].u, 100.0f);
    EXPECT_EQ(p.vertices[0].v, 200.0f);
    EXPECT_EQ(p.vertices[0].x, 7.0f);
    EXPECT_EQ(p.vertices[0].z, 9.0f);
    EXPECT_EQ(p.vertices[1].u, -5.0f);

    // Blocks of 12 (n + 1) bytes: 48, then 12 for the face without corners.
    const ptrdiff_t start = b.sections.faceData - b.data.data();
    EXPECT_EQ(b.faces[0].dataOffset, start);
    EXPECT_EQ(b.faces[1].dataOffset, start + 48);
    EXPECT_EQ(b.faces[2].dataOffset, start + 60);
    EXPECT_EQ(b.faces[2].index, 2);
}

TEST(BlvGeometry, OutOfRangeIndicesReadNothingOutside)
{
    BlvLayout layout;
    layout.version = 6;
    layout.vertices = {{1, 2, 3}};
    layout.faceparms.resize(1);
    layout.faceparms[0].deltaU = 1000;
    BlvBuilderFace face;
    face.texture = "x";
    face.faceparm = 1;  // equals the count: invalid, no deltas
    face.corners = {{1, 64, 0}, {-1, 0, 64}, {0, 0, 0}};
    BlvBuilderFace past;  // its block lies beyond the declared face data
    past.corners = {{0, 5, 5}};
    layout.faces = {face, past};
    // Three corners need 12 * (3 + 1) = 48 bytes, so the second face's block lies wholly outside
    // the section.
    layout.faceDataSize = 48;  // the first face's block only

    Built b;
    Build(layout, b);
    const std::vector<BlvFaceVertex>& v = b.faces[0].vertices;
    ASSERT_EQ(v.size(), 3u);
    // Faceparm index 1 equals the count of 1, so no delta is added and 64 / 64 gives 1.
    EXPECT_FLOAT_EQ(v[0].u, 1.0f);  // 64 / 64, no delta
    EXPECT_EQ(v[0].x, 0.0f);        // vertex 1 does not exist
    EXPECT_EQ(v[1].x, 0.0f);        // nor does -1
    EXPECT_EQ(v[2].x, 1.0f);
    ASSERT_EQ(b.faces[1].vertices.size(), 1u);
    EXPECT_EQ(b.faces[1].vertices[0].u, 1000.0f);  // beyond section 3 entries read 0; the delta stays
    EXPECT_EQ(b.faces[1].vertices[0].vertexIndex, 0);
}

TEST(BlvGeometry, InvalidFaceparmIndexIsLoggedAtDebugLevel)
{
    BlvLayout layout;
    layout.faceparms.resize(12);
    for (int i = 0; i < 5; ++i) {
        BlvBuilderFace face;
        face.faceparm = static_cast<uint16_t>(i == 3 ? 12 : (i == 4 ? 11 : 0));
        layout.faces.push_back(face);
    }
    // No LogCapture here, so the threshold must be restored to 1 by hand.
    TempDir dir;
    g_log.Open(dir.file("console.log").c_str());
    g_log.threshold = 0;
    Built b;
    const std::vector<uint8_t> data = BuildBlv(layout);
    ASSERT_TRUE(DetectBlvVersion(data.data(), data.size(), b.sections));
    g_log.Close();
    // A separate log for the build keeps the walk's debug lines out of the file checked below.
    g_log.Open(dir.file("geometry.log").c_str());
    BuildBlvGeometry(data.data(), b.sections, b.vertices, b.faces, [](const std::string&) { return BlvTextureInfo{}; });
    g_log.Close();
    g_log.threshold = 1;
    // Face 4's index 11 is below the count of 12 and is not logged; only face 3's 12 is.
    EXPECT_EQ(ReadFileText(dir.file("geometry.log")),
              "Log started\r\nFace 3 has invalid fparm_index = 12\r\nLog shutdown\r\n");
}

}  // namespace
