// The indoor map in a real context: construction with its log lines, drawing read back from
// the frame, picking through the keys, the GL state it leaves and the overlay.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/key_codes.h"
#include "shell/log.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/blv_builder.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/png_builder.h"
#include "tests/support/temp_dir.h"
#include "viewer/blv_map.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

using Rgb = std::array<int, 3>;
const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};
const Rgb kMagenta = {255, 0, 255};
const Rgb kGreen = {0, 255, 0};

// A wall in the plane x = d, ±50 about the x axis, wound counter-clockwise as seen from -x
// (the camera's side) when `towards`, else from +x.
BlvBuilderFace Wall(BlvLayout& layout, int16_t d, bool towards, const std::string& texture)
{
    std::vector<std::array<int16_t, 3>> corners = {{d, 50, -50}, {d, -50, -50}, {d, -50, 50}, {d, 50, 50}};
    if (!towards)
        corners = {{d, -50, -50}, {d, 50, -50}, {d, 50, 50}, {d, -50, 50}};
    return BlvPolygon(layout, corners, {towards ? -1.0f : 1.0f, 0.0f, 0.0f}, texture);
}

class BlvMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        while (glGetError() != GL_NO_ERROR) {
        }
        InstallOverlayFonts(dir.path());
        std::filesystem::create_directories(dir.file("data/textures/common"));
        PngBuilderImage white;
        white.width = 4;
        white.height = 4;
        white.samples.assign(4 * 4 * 4, 255);
        WriteFileBytes(dir.file("data/textures/common/blvwhite.png"), BuildPng(white));

        savedCamera = g_camera;
        g_window.viewportWidth = kWidth;
        g_window.viewportHeight = kHeight;
        g_window.aspect = static_cast<float>(kWidth) / kHeight;
        g_camera.origin = Vector3{0.0f, 0.0f, 0.0f};
        g_camera.SetAngles(ViewAngles{0.0f, 0.0f, 0.0f});  // looking along +x

        g_log.Open("console.log");
    }
    void TearDown() override
    {
        g_log.Close();
        g_log.threshold = 1;
        g_camera = savedCamera;
        g_window.viewportWidth = 0;
        g_window.viewportHeight = 0;
        g_window.aspect = 0.0f;
    }

    std::unique_ptr<BlvMap> Load(const BlvLayout& layout, bool longHeader = true, const char* name = "d01.blv")
    {
        const std::vector<uint8_t> entry = BuildPackedMap(BuildBlv(layout), PackedMapOptions(longHeader));
        return std::make_unique<BlvMap>(entry.data(), static_cast<int32_t>(entry.size()), name);
    }

    // The log's lines after "Log started", up to now.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines = ReadLogLines(dir.file("console.log"));
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    // One scene pass as the frame drawing runs it, then the pixel at the crosshair.
    Rgb DrawCentre(BlvMap& map)
    {
        g_window.Set3D();
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        map.Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return Pixel(kWidth / 2, kHeight / 2);
    }

    static Rgb Pixel(int x, int y)
    {
        glFinish();
        uint8_t rgba[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // A white wall ahead at 300, a flagged hidden face in front of it at 200, and a white wall
    // at 100 seen from behind.
    static BlvLayout Room()
    {
        BlvLayout layout;
        layout.version = 7;
        layout.faceparms.resize(1);
        layout.faces.push_back(Wall(layout, 300, true, "blvwhite"));
        BlvBuilderFace hidden = Wall(layout, 200, true, "blvwhite");
        hidden.attributes = 1;
        layout.faces.push_back(hidden);
        layout.faces.push_back(Wall(layout, 100, false, "blvwhite"));
        return layout;
    }

    OffscreenGLContext context{kWidth, kHeight};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
    vxCamera savedCamera;
};

TEST_F(BlvMapTest, DrawsVisibleFacesAndTintsTheSelectedOne)
{
    std::unique_ptr<BlvMap> map = Load(Room());
    ASSERT_EQ(map->faces.size(), 3u);
    // The wall at 100 is culled from behind, the hidden face not drawn: the far wall shows.
    EXPECT_EQ(DrawCentre(*map), kWhite);
    EXPECT_EQ(Pixel(2, 2), kBlack);

    map->OnKey(MOUSE2);
    ASSERT_EQ(map->selectedFace, &map->faces[0]);
    EXPECT_EQ(DrawCentre(*map), kMagenta);

    // A press that hits nothing clears the selection.
    g_camera.SetAngles(ViewAngles{0.0f, 180.0f, 0.0f});
    map->OnKey(MOUSE2);
    EXPECT_EQ(map->selectedFace, nullptr);
}

TEST_F(BlvMapTest, HiddenFacesShowMagentaAndTheSelectedOneGreen)
{
    std::unique_ptr<BlvMap> map = Load(Room());
    map->OnKey('p');
    ASSERT_TRUE(map->showHidden);
    EXPECT_EQ(DrawCentre(*map), kMagenta);  // the hidden face, flat, in front of the wall

    map->OnKey(MOUSE2);
    ASSERT_EQ(map->selectedFace, &map->faces[1]);
    EXPECT_EQ(DrawCentre(*map), kGreen);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);  // left magenta
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 1.0f);

    // Off again: the selected hidden face is drawn by neither pass but stays selected.
    map->OnKey('p');
    EXPECT_EQ(DrawCentre(*map), kWhite);
    EXPECT_EQ(map->selectedFace, &map->faces[1]);
}

TEST_F(BlvMapTest, HiddenFaceSeenFromBehindIsDrawnAndPicked)
{
    BlvLayout layout;
    layout.faces.push_back(Wall(layout, 200, false, ""));  // no texture name, faces away
    std::unique_ptr<BlvMap> map = Load(layout);
    EXPECT_EQ(DrawCentre(*map), kBlack);
    map->OnKey('p');
    EXPECT_EQ(DrawCentre(*map), kMagenta);
    map->OnKey(MOUSE2);
    ASSERT_EQ(map->selectedFace, &map->faces[0]);
    EXPECT_FALSE(map->faces[0].texture);
    EXPECT_EQ(DrawCentre(*map), kGreen);
}

TEST_F(BlvMapTest, KeysOtherThanTheRightButtonAndPDoNothing)
{
    std::unique_ptr<BlvMap> map = Load(Room());
    const int events[] = {MOUSE1, MOUSE3, 'P', 'o', 'p' | KEY_RELEASED, MOUSE2 | KEY_RELEASED, 0, ESCAPE};
    for (const int event : events) {
        map->OnKey(event);
        EXPECT_FALSE(map->showHidden) << event;
        EXPECT_EQ(map->selectedFace, nullptr) << event;
    }
    map->OnKey('p');
    map->OnKey('p');
    EXPECT_FALSE(map->showHidden);
}

TEST_F(BlvMapTest, DrawingLeavesTheStateItPromises)
{
    std::unique_ptr<BlvMap> map = Load(Room());
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        map->showHidden = shown;
        DrawCentre(*map);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE);
        GLint source = 0;
        GLint destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    }
}

TEST_F(BlvMapTest, ConstructionLogsAndWarnsAboutTheHeaderForm)
{
    struct Case {
        bool longHeader;
        int version;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {true, 6, "Warning blv6  map  in pak version 7+"},
        {true, 7, nullptr},
        {true, 8, nullptr},
        {false, 6, nullptr},
        {false, 7, "Warning blv7  map  in pak version 6"},
        {false, 8, "Warning blv8  map  in pak version 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.longHeader) + " " + std::to_string(c.version));
        g_log.Close();
        g_log.Open("console.log");
        BlvLayout layout = Room();
        layout.version = c.version;
        layout.sectorCount = 1;  // so that version 8 does not walk as 7
        layout.lightCount = 1;
        std::unique_ptr<BlvMap> map = Load(layout, c.longHeader, "Dxx.BLV");
        EXPECT_EQ(map->sections.version, c.version);
        EXPECT_EQ(map->name, "Dxx.BLV");
        std::vector<std::string> want = {"Load map Dxx.BLV"};
        if (c.warning)
            want.push_back(c.warning);
        want.push_back("Loaded faces: 3, vertexs: 12");
        // The archive set's own line for the texture looked up there before its PNG file.
        std::vector<std::string> got = LogLines();
        got.erase(std::remove_if(got.begin(), got.end(),
                                 [](const std::string& line) { return line.rfind("LodFile::", 0) == 0; }),
                  got.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(BlvMapTest, EmptyMapLoadsAndDraws)
{
    std::unique_ptr<BlvMap> map = Load(BlvLayout{}, false);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Load map d01.blv", "Loaded faces: 0, vertexs: 0"}));
    EXPECT_EQ(DrawCentre(*map), kBlack);
    map->OnKey(MOUSE2);
    EXPECT_EQ(map->selectedFace, nullptr);
}

TEST_F(BlvMapTest, TexturesComeFromTheManagerAndGoWithTheMap)
{
    BlvLayout layout = Room();
    BlvBuilderFace missing = Wall(layout, 400, true, "blvnone");  // no image: the 2x2 default
    missing.corners[1].u = 3;
    layout.faces.push_back(missing);
    std::unique_ptr<BlvMap> map = Load(layout);
    ASSERT_TRUE(map->faces[0].texture);
    EXPECT_EQ(map->faces[0].texture, map->faces[1].texture);  // one texture per name
    EXPECT_EQ(map->faces[0].texture->width, 4);
    ASSERT_TRUE(map->faces[3].texture);
    EXPECT_EQ(map->faces[3].texture->width, 2);
    EXPECT_FLOAT_EQ(map->faces[3].vertices[1].u, 1.5f);

    const std::weak_ptr<vxTexture> white = map->faces[0].texture;
    map.reset();
    EXPECT_TRUE(white.expired());
}

TEST_F(BlvMapTest, OverlayWritesTheSelectedFaceBlockOnlyWhenOneIsSelected)
{
    std::unique_ptr<BlvMap> map = Load(Room());
    const auto litIn = [](int top, int bottom) {
        // Rows are counted from the top, as the overlay places them.
        glFinish();
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        for (int row = top; row < bottom && row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x)
                lit += rgba[(static_cast<size_t>(kHeight - 1 - row) * kWidth + x) * 4] > 128;
        return lit;
    };
    const auto overlay = [&] {
        g_window.Set2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        map->DrawInfo(kWidth, kHeight);
    };
    overlay();
    EXPECT_GT(litIn(0, 20), 0);   // "Map: d01.blv" on the baseline 18
    EXPECT_EQ(litIn(36, 70), 0);  // no face block
    EXPECT_GT(litIn(84, 96), 0);  // "Faces:     3" at 96 - 6
    map->OnKey(MOUSE2);
    ASSERT_NE(map->selectedFace, nullptr);
    overlay();
    EXPECT_GT(litIn(36, 70), 0);  // "face: blvwhite" on the baseline 48, "plane:" on 60
}

}  // namespace
