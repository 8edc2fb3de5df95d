/*
 * Exercises OdmMap against packed maps built in memory, in a 64 x 64 offscreen context. It covers
 * loading every version in both header forms together with face texture lookup, the failure
 * messages for truncated data, and model drawing with triangle counting. It also covers the key
 * and mouse actions that select a model, hide it and pick a face. The fixture changes shared
 * globals (the archive set, the camera, the window size and the log) and restores them in TearDown
 * so each test starts alike. Textures and tile tables go into a temporary working directory or
 * into added archives before load builds the map, and drawModels sets the scene state and returns
 * the centre pixel.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/archive_set.h"
#include "resources/font.h"
#include "resources/texture.h"
#include "shell/camera.h"
#include "shell/error.h"
#include "shell/gl_window.h"
#include "shell/key_codes.h"
#include "shell/log.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/font_builder.h"
#include "tests/support/lod_builder.h"
#include "tests/support/odm_builder.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tile_table_builder.h"
#include "viewer/odm_map.h"

namespace {

// Used for both framebuffer dimensions; pixel turns a top-down y into a GL row as kSize - 1 - y.
constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

Rgb pixel(int x, int y)
{
    glFinish();
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult near(const Rgb& got, const Rgb& want)
{
    // A tolerance of 3 per channel absorbs rounding from blending and texture sampling.
    if (std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << "), wanted ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

using Quad = std::array<OdmPoint, 4>;

// A wall across the x axis at `x` facing -x: seen from a camera looking along +x (whose
// right is -y), its corners run counter-clockwise.
Quad wall(int32_t x, int32_t half)
{
    return {{{x, half, -half}, {x, -half, -half}, {x, -half, half}, {x, half, half}}};
}

OdmBuilderModel wallModel(const std::string& name, int32_t x, const std::string& texture, int32_t half = 3000)
{
    OdmBuilderModel model;
    model.name = name;
    // The normal points along -x, toward a camera that looks along +x from x below the wall.
    AddOdmQuad(model, wall(x, half), {-1, 0, 0}, texture, 8, 16);
    // The box spans the wall and extends 100 units behind it; one test replaces it to move the box
    // behind the wall.
    model.box = {x, -half, -half, x + 100, half, half};
    return model;
}

// Full outdoor maps in a real context: fonts, a tile table and face textures from the working
// directory and the global archive set, both restored afterwards.
class OdmMapGLTest : public ::testing::Test {
protected:
    OffscreenGLContext context{kSize, kSize};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
    // Copies are taken when the fixture is constructed, before SetUp adds archives, and written
    // back in TearDown.
    std::map<std::string, LodEntry> savedEntries = g_lods.entries;
    vxCamera savedCamera = g_camera;
    std::unique_ptr<OdmMap> map;

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        // Pending errors are drained so the later glGetError checks see only this test's errors.
        while (glGetError() != GL_NO_ERROR) {
        }
        g_log.Open("console.log");
        InstallOverlayFonts(dir.path());
        std::filesystem::create_directories(dir.file("data/textures/common"));
        // Two flat 8 x 16 pictures, white and green, where the wall colour identifies which model
        // covers the centre.
        colourTexture("white", 8, 16, 0xFFFFFFFF);
        colourTexture("green", 8, 16, 0x00FF00FF);
        // The tile table goes into two archives, in short form under icons and long form under
        // language; removing the icons entry makes the load fail with its own message.
        const std::vector<uint8_t> tiles = BuildTileTable(TileTableForm::Short, {{"grass", 0, 0}});
        addArchive("icons", "dtile.bin", tiles);
        addArchive("language", "dtile.bin", BuildTileTable(TileTableForm::Long, {{"grass", 0, 0}}));

        g_window.viewportWidth = kSize;
        g_window.viewportHeight = kSize;
        g_window.aspect = 1.0f;
        // From 500 units up at the origin, looking along +x, a 3000-unit half wall at x 1000 fills
        // the centre pixel.
        look({0, 0, 500});
    }
    void TearDown() override
    {
        map.reset();
        g_lods.entries = savedEntries;
        g_camera = savedCamera;
        g_window.viewportWidth = 0;
        g_window.viewportHeight = 0;
        g_window.aspect = 0.0f;
        g_log.Close();
    }

    void addArchive(const std::string& directory, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The counter gives each added archive a new file name on every call.
        static int count = 0;
        const std::string path = dir.file("odm" + std::to_string(++count) + ".lod");
        WriteFileBytes(path, BuildLod("MMVII", directory, {{name, bytes}}));
        // An ASSERT inside a void helper ends only the helper, not the test.
        ASSERT_TRUE(g_lods.AddLod(path));
    }

    void colourTexture(const std::string& name, int width, int height, uint32_t rgba)
    {
        SheetImage image(width, height);
        image.Fill(0, 0, width, height, rgba);
        ASSERT_TRUE(WriteSheetPng(dir.file("data/textures/common/" + name + ".png"), image));
    }

    // The camera at `origin`, looking along +x.
    void look(Vector3 origin)
    {
        g_camera.SetAngles({0.0f, 0.0f, 0.0f});
        g_camera.origin = origin;
        g_camera.UpdateFrustum();
    }

    void load(const OdmLayout& layout, bool longHeader = true)
    {
        PackedMapOptions options;
        options.longHeader = longHeader;
        const std::vector<uint8_t> entry = BuildPackedMap(BuildOdmData(layout), options);
        map = std::make_unique<OdmMap>(entry.data(), static_cast<int32_t>(entry.size()), "Out09.odm");
    }

    std::string failure(const std::vector<uint8_t>& data)
    {
        const std::vector<uint8_t> entry = BuildPackedMap(data);
        try {
            // The constructor reports load errors by throwing error, and the map goes out of scope
            // inside the try block.
            OdmMap failed(entry.data(), static_cast<int32_t>(entry.size()), "bad.odm");
        } catch (const error& e) {
            return e.what();
        }
        return "no failure";
    }

    // The scene state the frame drawing sets before the map draws.
    void beginScene()
    {
        g_window.Set3D();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // Draws the models alone and returns the centre pixel.
    Rgb drawModels()
    {
        beginScene();
        // The count is zeroed so each call measures only this DrawModels.
        map->triangleCount = 0;
        map->DrawModels();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return pixel(kSize / 2, kSize / 2);
    }
};

TEST_F(OdmMapGLTest, EveryVersionLoadsFromEitherFormWithItsFaceTextures)
{
    // Every version is loaded in both forms; look resets the camera each time because the
    // decoration moves it.
    for (int version : {6, 7, 8}) {
        for (bool longHeader : {true, false}) {
            SCOPED_TRACE(std::to_string(version) + (longHeader ? " long" : " short"));
            look({0, 0, 0});
            OdmLayout layout;
            layout.version = version;
            OdmBuilderModel house = wallModel("house", 1000, "white");
            // The key differs only in case, yet faces[1] gets the same texture object as faces[0].
            AddOdmQuad(house, wall(1010, 100), {-1, 0, 0}, "WHITE", 4, 8);  // the same texture, by its key
            AddOdmQuad(house, wall(1020, 100), {-1, 0, 0}, "nosuchtex", 4, 8);
            AddOdmQuad(house, wall(1030, 100), {-1, 0, 0}, "", 4, 8);
            // With delta u 4 on the 8-wide picture, corner 0 gives (0 + 4) / 8 = 0.5 and corner 1
            // gives (8 + 4) / 8 = 1.5.
            house.faces[0].deltaU = 4;
            house.faces[2].deltaV = 2;
            layout.models = {house};
            // The camera moves to this decoration's position, 100 units higher: (100, 200, 300)
            // gives z 400.
            layout.decorations = {{"Party Start", 0, 100, 200, 300}};
            layout.spawnCount = 1;
            load(layout, longHeader);

            EXPECT_EQ(map->name, "Out09.odm");
            EXPECT_EQ(map->version, version);
            EXPECT_NE(map->bigFont, nullptr);
            EXPECT_NE(map->smallFont, nullptr);
            EXPECT_EQ(g_camera.origin.x, 100.0f);
            EXPECT_EQ(g_camera.origin.z, 400.0f);
            EXPECT_NE(map->tileTextures[0], nullptr);

            const std::vector<OdmFace>& faces = map->models.at(0).faces;
            ASSERT_EQ(faces.size(), 4u);
            // An 8 x 16 picture: (u + delta u) / 8, v / 16.
            ASSERT_NE(faces[0].texture, nullptr);
            EXPECT_EQ(faces[0].texture->width, 8);
            EXPECT_FLOAT_EQ(faces[0].texCoords[0][0], 0.5f);
            EXPECT_FLOAT_EQ(faces[0].texCoords[1][0], 1.5f);
            EXPECT_FLOAT_EQ(faces[0].texCoords[2][1], 1.0f);
            EXPECT_EQ(faces[1].texture, faces[0].texture);
            EXPECT_FLOAT_EQ(faces[1].texCoords[1][0], 0.5f);
            // No such picture: the 2 x 2 default.
            ASSERT_NE(faces[2].texture, nullptr);
            EXPECT_EQ(faces[2].texture->width, 2);
            // Over the 2 x 2 default, corner 2 with delta v 2 gives (4 / 2, (8 + 2) / 2) = (2, 5).
            EXPECT_FLOAT_EQ(faces[2].texCoords[2][0], 2.0f);
            EXPECT_FLOAT_EQ(faces[2].texCoords[2][1], 5.0f);
            // No name: no texture, texels kept.
            EXPECT_EQ(faces[3].texture, nullptr);
            // With no texture the coordinates are left undivided, so corner 2 keeps v 8.
            EXPECT_FLOAT_EQ(faces[3].texCoords[2][1], 8.0f);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OdmMapGLTest, AStreamShorterThanItsDeclaredSizeLoads)
{
    const std::vector<uint8_t> data = BuildOdmData(OdmLayout{});
    PackedMapOptions options;
    // The declared size is 100 bytes more than the stream holds; the load still succeeds, and
    // dataSize reports the bytes actually present.
    options.unpackedSize = static_cast<uint32_t>(data.size() + 100);
    const std::vector<uint8_t> entry = BuildPackedMap(data, options);
    OdmMap loaded(entry.data(), static_cast<int32_t>(entry.size()), "short.odm");
    EXPECT_EQ(loaded.dataSize, data.size());
}

TEST_F(OdmMapGLTest, FailuresAfterTheTerrainAndTheSprites)
{
    OdmLayout layout;
    layout.models = {wallModel("house", 1000, "white"), wallModel("shed", 2000, "white")};
    layout.decorations = {{"Party Start", 0, 1000, 2000, 300}};
    OdmOffsets at;
    // The builder records section offsets so that each cut lands inside a known section.
    const std::vector<uint8_t> data = BuildOdmData(layout, &at);

    // Cut inside the cell map: the sprites have moved the camera all the same.
    look({0, 0, 0});
    EXPECT_EQ(failure(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(at.cellMap + 10))),
              "Cannot Load ODM map\n");
    // The camera sits at the decoration (1000, 2000), 100 above its z of 300.
    EXPECT_EQ(g_camera.origin.x, 1000.0f);
    EXPECT_EQ(g_camera.origin.y, 2000.0f);
    EXPECT_EQ(g_camera.origin.z, 400.0f);

    // Cut inside the second model: no sprites yet, so the camera stays.
    look({0, 0, 0});
    EXPECT_EQ(failure(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(at.modelFaces[1] + 1))),
              "Cannot Load ODM map\n");
    EXPECT_EQ(g_camera.origin.x, 0.0f);

    // No tile table: its own message, before any model.
    g_lods.entries.erase("icons/dtile.bin");
    // The data is whole but the tile table is missing, and this gives a different message from a
    // truncated stream.
    EXPECT_EQ(failure(data), "Cannot load dtile.bin\n");
}

TEST_F(OdmMapGLTest, ModelsDrawTheirTexturedFacesAndCountTriangles)
{
    OdmLayout layout;
    OdmBuilderModel front = wallModel("front", 1000, "white");
    AddOdmQuad(front, wall(1000, 10), {-1, 0, 0}, "", 4, 4);  // untextured: neither drawn nor counted
    OdmBuilderFace& pentagon = AddOdmQuad(front, wall(1001, 10), {-1, 0, 0}, "white", 4, 4);
    // Closing the quad back to its first vertex makes five vertices, which count as three
    // triangles.
    pentagon.indices.push_back(pentagon.indices[0]);
    pentagon.u.push_back(0);
    pentagon.v.push_back(0);
    OdmBuilderFace& line = AddOdmQuad(front, wall(1002, 10), {-1, 0, 0}, "white", 4, 4);
    line.indices.resize(2);  // two vertices draw no triangle
    OdmBuilderModel back = wallModel("back", 2000, "green");
    OdmBuilderModel behind = wallModel("behind", -2000, "green", 100);  // behind the camera: culled
    layout.models = {front, back, behind};
    load(layout);
    look({0, 0, 500});

    EXPECT_TRUE(near(drawModels(), {255, 255, 255}));
    // Two for the front wall, three for the pentagon, none for the line, and two for the back
    // wall; the untextured face and the culled model add nothing.
    EXPECT_EQ(map->triangleCount, 2 + 3 + 2);
    EXPECT_TRUE(enabled(GL_BLEND));
    EXPECT_TRUE(enabled(GL_TEXTURE_2D));
    EXPECT_FALSE(enabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(enabled(GL_TEXTURE_COORD_ARRAY));

    // MOUSE1 selects the model under the centre, which is the front one.
    map->OnKey(MOUSE1);
    ASSERT_EQ(map->selectedModel, &map->models[0]);
    map->OnKey('h');
    // With the front model hidden, its faces are not drawn, so the green back wall shows and only
    // its two triangles count.
    EXPECT_TRUE(near(drawModels(), {0, 255, 0}));
    EXPECT_EQ(map->triangleCount, 2);
    map->OnKey('j');

    // The frame: the count starts again each time, terrain first.
    map->triangleCount = 0;
    map->DrawTerrain();
    const int32_t terrain = map->triangleCount;
    EXPECT_GT(terrain, 0);
    // triangleCount is not reset inside the loop, so equal totals on both frames show that Draw
    // restarts the count itself.
    for (int frame = 0; frame < 2; ++frame) {
        beginScene();
        map->OnKey('h');  // hide, then show again: the box is drawn only while shown
        map->OnKey('h');
        map->Draw();
        EXPECT_EQ(map->triangleCount, terrain + 7) << frame;

    }
}

TEST_F(OdmMapGLTest, ThePickedFaceShowsMagentaEvenWhenItsModelIsHidden)
{
    OdmLayout layout;
    OdmBuilderModel front = wallModel("front", 1000, "white");
    layout.models = {front, wallModel("back", 2000, "green")};
    load(layout);
    look({0, 0, 500});

    // MOUSE2 picks the face under the centre, the front wall's only face.
    map->OnKey(MOUSE2);
    ASSERT_EQ(map->pickedFace, &map->models[0].faces[0]);
    EXPECT_TRUE(near(drawModels(), {255, 0, 255}));
    // Front wall 2 plus back wall 2.
    EXPECT_EQ(map->triangleCount, 4);  // the highlight is not counted

    map->OnKey(MOUSE1);
    // Selecting and hiding the front model removes its wall, but the picked face still draws.
    map->OnKey('h');
    EXPECT_TRUE(near(drawModels(), {255, 0, 255}));
    EXPECT_EQ(map->triangleCount, 2);
}

TEST_F(OdmMapGLTest, APickedFaceWithoutTextureShowsPlainMagenta)
{
    OdmLayout layout;
    layout.models = {wallModel("bare", 1000, ""), wallModel("back", 2000, "green")};
    load(layout);
    look({0, 0, 500});
    // The untextured face is skipped, so the green back wall shows through.
    EXPECT_TRUE(near(drawModels(), {0, 255, 0}));  // not drawn
    map->OnKey(MOUSE2);
    ASSERT_EQ(map->pickedFace, &map->models[0].faces[0]);
    EXPECT_TRUE(near(drawModels(), {255, 0, 255}));
    // Texturing is enabled again after the untextured highlight.
    EXPECT_TRUE(enabled(GL_TEXTURE_2D));
}

TEST_F(OdmMapGLTest, TheSelectedModelsBoxShowsThroughAndRestoresTheState)
{
    OdmLayout layout;
    OdmBuilderModel front = wallModel("front", 1000, "white");
    // The box is moved to x 1500, beyond the wall at 1000, so it is seen only because it is drawn
    // through the wall.
    front.box = {1500, -3000, -3000, 1600, 3000, 3000};  // behind its own wall
    layout.models = {front};
    load(layout);
    look({0, 0, 500});

    map->OnKey(MOUSE1);
    ASSERT_EQ(map->selectedModel, &map->models[0]);
    // Two sides cross the centre, each blending 0.2 of blue over what is there.
    EXPECT_TRUE(near(drawModels(), {163, 163, 255}));
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    EXPECT_TRUE(enabled(GL_TEXTURE_2D));
    EXPECT_TRUE(enabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // A sum of 4 means the current colour is back to opaque white.
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);

    // Hidden, the model loses its box (and its wall).
    map->OnKey('h');
    // Black: the model is the only one, and hiding it removes both its wall and its box.
    EXPECT_TRUE(near(drawModels(), {0, 0, 0}));
    map->OnKey('h');
    EXPECT_TRUE(near(drawModels(), {163, 163, 255}));
}

}  // namespace
