#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/archive_set.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "shell/error.h"
#include "tests/support/byte_writer.h"
#include "tests/support/font_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tile_table_builder.h"
#include "viewer/odm_map.h"

namespace {

constexpr int kSize = 64;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kClear = 0x00000000;

// The frame as 0xRRGGBBAA per pixel (alpha forced to 0xFF), rows top first.
std::vector<uint32_t> readFrame()
{
    glFinish();
    std::vector<uint8_t> raw(static_cast<size_t>(kSize) * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<uint32_t> frame(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* p = &raw[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4];
            frame[static_cast<size_t>(y) * kSize + x] =
                (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | 0xFF;
        }
    return frame;
}

GLint boundParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// A map object over a header, a height map and a tile map, ready for BuildTerrainGrid; the
// archives and textures are the global ones, restored afterwards.
class OdmTerrainTest : public ::testing::Test {
protected:
    OffscreenGLContext context{kSize, kSize};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
    std::map<std::string, LodEntry> savedEntries = g_lods.entries;
    vxCamera savedCamera = g_camera;
    std::unique_ptr<OdmMap> map;

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        std::filesystem::create_directories(dir.file("data/textures/common"));
    }
    void TearDown() override
    {
        map.reset();
        g_lods.entries = savedEntries;
        g_camera = savedCamera;
    }

    void addArchive(const std::string& directory, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        static int count = 0;
        const std::string path = dir.file("terrain" + std::to_string(++count) + ".lod");
        WriteFileBytes(path, BuildLod("MMVII", directory, {{name, bytes}}));
        ASSERT_TRUE(g_lods.AddLod(path));
    }

    // A 4 x 4 texture: the left half `left`, the right half `right`.
    void texture(const std::string& name, uint32_t left, uint32_t right)
    {
        SheetImage image(4, 4);
        image.Fill(0, 0, 2, 4, left);
        image.Fill(2, 0, 2, 4, right);
        ASSERT_TRUE(WriteSheetPng(dir.file("data/textures/common/" + name + ".png"), image));
    }

    // A 4 x 4 texture: the first two rows as stored `top`, the last two `bottom`.
    void textureRows(const std::string& name, uint32_t top, uint32_t bottom)
    {
        SheetImage image(4, 4);
        image.Fill(0, 0, 4, 2, top);
        image.Fill(0, 2, 4, 2, bottom);
        ASSERT_TRUE(WriteSheetPng(dir.file("data/textures/common/" + name + ".png"), image));
    }

    // Header (version 6 layout, refs at 160), height map, tile map; every tile `fill`.
    void makeMap(int32_t version, uint8_t variant, const std::vector<std::pair<uint16_t, uint16_t>>& refs,
                 uint8_t fill = 0)
    {
        const size_t header = version == 8 ? 180 : 176;
        std::vector<uint8_t> bytes(header + 2 * 16384, 0);
        PutU8(bytes, 95, variant);
        for (size_t k = 0; k < refs.size(); ++k) {
            PutU16(bytes, 160 + 4 * k, refs[k].first);
            PutU16(bytes, 162 + 4 * k, refs[k].second);
        }
        for (size_t at = 0; at < 16384; ++at)
            bytes[header + 16384 + at] = fill;
        map = std::make_unique<OdmMap>(std::move(bytes));
        map->version = version;
        map->tileTableVariant = variant;
        map->heightMap = map->data.data() + header;
        map->tileMap = map->data.data() + header + 16384;
    }

    void setTile(int i, int j, uint8_t tile) { const_cast<uint8_t*>(map->tileMap)[j * 128 + i] = tile; }
};

TEST_F(OdmTerrainTest, TileTexturesBasesAndFilters)
{
    texture("tt_red", kRed, kRed);
    texture("tt_half", kBlue, kClear);
    texture("tt_green", kGreen, kGreen);
    texture("tt_other", kBlue, kBlue);
    std::vector<TileBuilderRecord> records = {
        {"tt_red", 1, 0}, {"tt_half", 5, 0x300}, {"", 0, 0}, {"tt_green", 5, 0}, {"tt_other", 6, 0}};
    addArchive("icons", "dtile.bin", BuildTileTable(TileTableForm::Short, records));
    // Ref 0 (group 5) starts at record 3; tiles 90.. use refs 0, 1, 2, 3.
    makeMap(7, 1, {{5, 3}, {6, 4}, {9, 0}, {5, 1}});
    map->BuildTerrainGrid();

    const struct {
        int tile;
        const char* name;
        const char* base;
    } cases[] = {
        {0, "tt_red", nullptr},   {1, "tt_half", "tt_green"}, {2, "pending", nullptr},
        {3, "tt_green", nullptr}, {90, "tt_green", nullptr},  {126, "tt_other", nullptr},
        {162, "tt_red", nullptr}, {198, "tt_half", "tt_green"}, {199, "pending", nullptr},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<vxTexture>& tile = map->tileTextures[c.tile];
        ASSERT_TRUE(tile) << c.tile;
        EXPECT_EQ(tile->name, c.name) << c.tile;
        const std::shared_ptr<vxTexture>& base = map->transitionBaseTextures[c.tile];
        EXPECT_EQ(base ? base->name : std::string("(none)"), c.base ? c.base : "(none)") << c.tile;
    }
    // Textures are shared through the manager: same name, same texture.
    EXPECT_EQ(map->tileTextures[1], map->tileTextures[198]);
    EXPECT_EQ(map->transitionBaseTextures[1], map->tileTextures[3]);
    for (int t = 0; t < 256; ++t)
        ASSERT_TRUE(map->tileTextures[t]) << t;

    glBindTexture(GL_TEXTURE_2D, map->tileTextures[0]->glName);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);

    // The grid is filled after the tile table.
    EXPECT_EQ(map->terrain[3][5].x, -31232.0f);
    EXPECT_EQ(map->terrain[3][5].y, 30208.0f);
}

TEST_F(OdmTerrainTest, VersionEightReadsTheVariantsTable)
{
    texture("tt_lang2", kGreen, kGreen);
    addArchive("language", "dtile2.bin", BuildTileTable(TileTableForm::Long, {{"tt_lang2", 0, 0}}));
    addArchive("language", "dtile.bin", BuildTileTable(TileTableForm::Long, {{"tt_red", 0, 0}}));
    makeMap(8, 1, {});
    map->BuildTerrainGrid();
    EXPECT_EQ(map->tileTextures[0]->name, "tt_lang2");
    makeMap(8, 3, {});
    map->BuildTerrainGrid();
    EXPECT_EQ(map->tileTextures[0]->name, "tt_red");
}

TEST_F(OdmTerrainTest, TableFailuresRequestNoTexture)
{
    g_lods.entries.erase("icons/dtile.bin");
    std::vector<uint8_t> invalid = BuildTileTable(TileTableForm::Short, {{"tt_red", 0, 0}});
    invalid.pop_back();
    TileTableLayout broken = LayoutTileTable(TileTableForm::Long, BuildTileTableData({{"tt_red", 0, 0}}));
    broken.stream[2] ^= 0xFF;
    broken.stream.back() ^= 0xFF;

    const struct {
        int32_t version;
        const char* directory;
        const char* entry;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {6, nullptr, nullptr, {}, "Cannot load dtile.bin\n"},
        {7, "icons", "dtile.bin", invalid, "invalid dtile.bin file\n"},
        {8, "language", "dtile.bin", WriteTileTable(broken), "Cannot uncompress dtile.bin\n"},
    };
    for (const auto& c : cases) {
        if (c.directory)
            addArchive(c.directory, c.entry, c.bytes);
        makeMap(c.version, 0, {});
        map->terrain[1][1].x = 12345.0f;
        try {
            map->BuildTerrainGrid();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        for (int t = 0; t < 256; ++t)
            ASSERT_FALSE(map->tileTextures[t]) << c.message << t;
        EXPECT_EQ(map->terrain[1][1].x, 12345.0f) << "grid built after " << c.message;
    }
}

class OdmTerrainDrawTest : public OdmTerrainTest {
protected:
    void SetUp() override
    {
        OdmTerrainTest::SetUp();
        texture("tt_red", kRed, kRed);
        texture("tt_half", kBlue, kClear);
        texture("tt_green", kGreen, kGreen);
        textureRows("tt_rows", kRed, kBlue);
        // Tile 1 is a transition tile of group 5 over tt_green; tile 2 one whose group no ref has;
        // tile 4 red on its first rows, blue on its last.
        addArchive("icons", "dtile.bin",
                   BuildTileTable(TileTableForm::Short, {{"tt_red", 0, 0},
                                                         {"tt_half", 5, 0x300},
                                                         {"tt_half", 77, 0x300},
                                                         {"tt_green", 5, 0},
                                                         {"tt_rows", 0, 0}}));
        makeMap(6, 0, {{5, 3}, {0, 0}, {0, 0}, {0, 0}});
        map->BuildTerrainGrid();
    }

    // Looking straight down at x, y in [-1024, 1024]: cells i and j 62 to 65, 16 pixels each,
    // cell (62, 62) at the top left. The scene state the frame drawing leaves for the map.
    void drawFromAbove()
    {
        map->FillTerrainGrid();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1024, 1024, -1024, 1024, -10000, 10000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        map->triangleCount = 0;
        map->DrawTerrain();
    }

    static uint32_t at(const std::vector<uint32_t>& frame, int x, int y) { return frame[static_cast<size_t>(y) * kSize + x]; }

    struct Probe {
        int x, y;
        uint32_t colour;
        const char* what = "";
    };
    static void expectPixels(const std::vector<uint32_t>& frame, std::initializer_list<Probe> probes)
    {
        for (const Probe& p : probes)
            EXPECT_EQ(at(frame, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    }
};

TEST_F(OdmTerrainDrawTest, TransitionCellsShowTheirBaseThroughTheTile)
{
    g_camera.origin = {0, 0, 0};
    setTile(63, 63, 1);
    setTile(64, 64, 2);
    drawFromAbove();
    expectPixels(readFrame(), {
        {5, 5, kRed, "plain cell"},
        {60, 60, kRed, "plain cell"},
        {19, 23, kBlue, "opaque half of the transition tile"},
        {28, 23, kGreen, "base through the transparent half: pass 1 wrote no depth"},
        {35, 40, kBlue, "transition tile without a base"},
        {44, 40, kBlack, "no base beneath"},
    });

    // 64 x 64 cells around the camera, 2 triangles each, and 2 more for the cell with a base.
    EXPECT_EQ(map->triangleCount, 64 * 64 * 2 + 2);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OdmTerrainDrawTest, TextureRowsRunFromTheNorthEdgeSouth)
{
    // t = 0 on the cell's edge at grid row j (north, the top of the picture), t = 1 at row j + 1.
    g_camera.origin = {0, 0, 0};
    setTile(62, 62, 4);
    setTile(64, 63, 4);
    drawFromAbove();
    expectPixels(readFrame(), {
        {8, 1, kRed},   {8, 6, kRed},   {8, 9, kBlue},   {8, 14, kBlue},
        {40, 17, kRed}, {40, 22, kRed}, {40, 25, kBlue}, {40, 30, kBlue},
    });
}

TEST_F(OdmTerrainDrawTest, SecondPassBindsTheTileOfItsFirstCell)
{
    // The range starts at cell (62, 62), the only transition cell: pass 1 ends with its base
    // bound, and pass 2 must still bind the cell's own tile before drawing it.
    g_camera.origin = {15360, -15360, 0};
    ASSERT_EQ(OdmMap::TerrainCells(g_camera.origin).i0, 62);
    ASSERT_EQ(OdmMap::TerrainCells(g_camera.origin).j0, 62);
    setTile(62, 62, 1);
    drawFromAbove();
    expectPixels(readFrame(), {
        {3, 8, kBlue, "the tile's opaque half"},
        {12, 8, kGreen, "the base through the transparent half"},
        {8, 24, kRed, "the next cell"},
    });
    EXPECT_EQ(map->triangleCount, 64 * 64 * 2 + 2);
}

TEST_F(OdmTerrainDrawTest, HeightsLiftTheGroundTowardsTheViewer)
{
    // The depth buffer is the proof: a raised corner is nearer than the flat ground.
    g_camera.origin = {0, 0, 0};
    const_cast<uint8_t*>(map->heightMap)[64 * 128 + 64] = 255;
    drawFromAbove();
    float flat = 0, raised = 0;
    glReadPixels(5, kSize - 1 - 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &flat);
    glReadPixels(32, kSize - 1 - 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &raised);
    EXPECT_NEAR(flat, 0.5f, 1e-4);
    EXPECT_LT(raised, flat - 0.2f);
}

TEST_F(OdmTerrainDrawTest, CellsDrawnAndTrianglesCountedAroundTheCamera)
{
    setTile(100, 10, 1);  // a transition cell with a base, inside the second range only
    const struct {
        float x, y;
        int triangles;
    } cases[] = {
        {0, 0, 64 * 64 * 2},
        {32768, 32768, 30 * 32 * 2 + 2},  // columns 96 to 125, rows 0 to 31
        {-32768, 0, 32 * 64 * 2},
        {60000, 0, 0},
    };
    for (const auto& c : cases) {
        g_camera.origin = {c.x, c.y, 0};
        drawFromAbove();
        EXPECT_EQ(map->triangleCount, c.triangles) << c.x << "," << c.y;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << c.x << "," << c.y;
    }
    // Nothing in view from far away: the picture is untouched.
    const std::vector<uint32_t> frame = readFrame();
    EXPECT_EQ(at(frame, 32, 32), kBlack);
}

}  // namespace
