#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "tests/support/byte_writer.h"
#include "tests/support/font_builder.h"
#include "tests/support/temp_dir.h"
#include "viewer/odm_map.h"

namespace {

constexpr int kSize = 128;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kBlack = 0x000000FF;

struct Pixel {
    int r, g, b;
};

// Rows top first.
std::vector<Pixel> readFrame()
{
    glFinish();
    std::vector<uint8_t> raw(static_cast<size_t>(kSize) * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Pixel> frame(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* p = &raw[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4];
            frame[static_cast<size_t>(y) * kSize + x] = {p[0], p[1], p[2]};
        }
    return frame;
}

uint32_t rgb(const Pixel& p)
{
    return (static_cast<uint32_t>(p.r) << 24) | (static_cast<uint32_t>(p.g) << 16) | (static_cast<uint32_t>(p.b) << 8) | 0xFF;
}

class OdmSpritesDrawTest : public ::testing::Test {
protected:
    OffscreenGLContext context{kSize, kSize};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};
    vxCamera savedCamera = g_camera;
    std::unique_ptr<OdmMap> map = std::make_unique<OdmMap>(std::vector<uint8_t>(200));
    std::vector<uint8_t> records;
    std::vector<uint8_t> names;

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        std::filesystem::create_directories(dir.file("data/textures/sprite"));
    }
    void TearDown() override
    {
        map.reset();
        g_camera = savedCamera;
    }

    // A sprite picture: the first `split` rows `top`, the rest `bottom` (rows as stored).
    void picture(const std::string& name, int width, int height, int split, uint32_t first, uint32_t rest)
    {
        SheetImage image(width, height);
        image.Fill(0, 0, width, split, first);
        image.Fill(0, split, width, height - split, rest);
        ASSERT_TRUE(WriteSheetPng(dir.file("data/textures/sprite/" + name + ".png"), image));
    }

    // Version-7 decoration records (32 bytes) with their name slots.
    void decorations(const std::vector<std::pair<std::string, std::vector<int32_t>>>& list)
    {
        records.assign(list.size() * 32, 0);
        names.assign(list.size() * 32, 0);
        for (size_t k = 0; k < list.size(); ++k) {
            const std::vector<int32_t>& v = list[k].second;  // flags, x, y, z
            PutU16(records, k * 32 + 2, static_cast<uint16_t>(v[0]));
            PutI32(records, k * 32 + 4, v[1]);
            PutI32(records, k * 32 + 8, v[2]);
            PutI32(records, k * 32 + 12, v[3]);
            PutText(names, k * 32, list[k].first, 32);
        }
        map->decorationCount = static_cast<int32_t>(list.size());
        map->decorationRecordSize = 32;
        map->decorationRecords = records.data();
        map->decorationNames = names.data();
    }

    // The camera at the origin looking along +y, tipped down by `pitch` degrees; the picture an
    // orthographic view along it, `half` world units from the centre to each edge, the scene
    // state around it.
    void draw(float half, float pitch = 0)
    {
        g_camera.origin = {0, 0, 0};
        g_camera.SetAngles({pitch, 90, 0});
        const double down = pitch * M_PI / 180.0;
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, 1, 20000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 0, 0, std::cos(down), -std::sin(down), 0, std::sin(down), std::cos(down));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glColor4f(0.2f, 0.2f, 0.2f, 1);  // the sprites set white themselves
        map->DrawSprites();
    }

    static Pixel at(const std::vector<Pixel>& frame, int x, int y) { return frame[static_cast<size_t>(y) * kSize + x]; }

    struct Probe {
        int x, y;
        uint32_t colour;
    };
    static void expectPixels(const std::vector<Pixel>& frame, std::initializer_list<Probe> probes,
                             const std::string& context = "")
    {
        for (const Probe& p : probes)
            EXPECT_EQ(rgb(at(frame, p.x, p.y)), p.colour) << context << " at " << p.x << "," << p.y;
    }
};

TEST_F(OdmSpritesDrawTest, BuildingRequestsTexturesOfShownDecorationsOnly)
{
    picture("tt_tall", 64, 128, 64, kRed, kBlue);
    picture("tt_odd", 65, 4, 2, kGreen, kGreen);
    decorations({{"tt_tall", {0, 10, 20, 30}},
                 {"tt_hidden", {1, 0, 0, 0}},
                 {"Party Start", {0, 500, 600, 700}},
                 {"tt_odd", {0, -1, -2, -3}},
                 {"tt_missing", {0, 4, 5, 6}}});
    map->BuildSprites();

    ASSERT_EQ(map->sprites.size(), 3u);
    const SpriteInstance& tall = map->sprites[0];
    EXPECT_EQ(tall.sprite->name, "tt_tall");
    EXPECT_EQ(tall.x, 10.0f);
    EXPECT_EQ(tall.y, 20.0f);
    EXPECT_EQ(tall.z, 30.0f);
    EXPECT_NEAR(tall.radius, 143.108f, 0.001f);  // sqrt(64 * 64 + 128 * 128)
    EXPECT_EQ(map->sprites[1].sprite->name, "tt_odd");
    EXPECT_EQ(map->sprites[1].z, -3.0f);
    // A picture that loads from nowhere is the 2 x 2 default.
    EXPECT_NEAR(map->sprites[2].radius, std::sqrt(8.0f), 1e-6f);

    EXPECT_EQ(g_textures.cache.count(TextureKey("tt_hidden", kTextureSprite)), 0u);
    EXPECT_EQ(g_textures.cache.count(TextureKey("Party Start", kTextureSprite)), 0u);
    EXPECT_EQ(g_textures.cache.count(TextureKey("tt_tall", kTextureSprite)), 1u);
    EXPECT_EQ(g_camera.origin.x, 500.0f);
    EXPECT_EQ(g_camera.origin.z, 800.0f);
}

TEST_F(OdmSpritesDrawTest, BillboardStandsOnItsPositionFacingTheCamera)
{
    // 64 x 128 at (0, 100, -64), two world units a pixel: x -32..32 is columns 48..80, z -64..64
    // rows 32..96. The picture's first rows (t = 0) are at the bottom of the quad.
    picture("tt_tall", 64, 128, 64, kBlue, kRed);
    decorations({{"tt_tall", {0, 0, 100, -64}}});
    map->BuildSprites();
    draw(128);
    expectPixels(readFrame(), {
        {64, 40, kRed},   {64, 90, kBlue},  {50, 50, kRed},   {78, 50, kRed},  {46, 50, kBlack},
        {82, 50, kBlack}, {64, 30, kBlack}, {64, 98, kBlack}, {49, 33, kRed},  {78, 94, kBlue},
    });

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OdmSpritesDrawTest, PitchedCameraSeesTheWholePictureUpright)
{
    // The quad lies in the camera's right-up plane, so with the camera pitched it keeps its full
    // 64 x 128 on screen: columns 48..80, rows 32..96 with its bottom 64 units below the centre.
    // Standing upright it would be 111 units tall seen from 30 degrees, tilted the wrong way 64.
    picture("tt_tall", 64, 128, 64, kBlue, kRed);
    for (const float pitch : {30.0f, -30.0f}) {
        const double a = pitch * M_PI / 180.0;
        // 200 units ahead, 64 below the centre of the view.
        const int32_t y = static_cast<int32_t>(std::lround(200 * std::cos(a) - 64 * std::sin(a)));
        const int32_t z = static_cast<int32_t>(std::lround(-200 * std::sin(a) - 64 * std::cos(a)));
        map = std::make_unique<OdmMap>(std::vector<uint8_t>(200));
        decorations({{"tt_tall", {0, 0, y, z}}});
        map->BuildSprites();
        draw(128, pitch);
        expectPixels(readFrame(), {
            {64, 34, kRed},   {64, 29, kBlack}, {50, 36, kRed},  {78, 36, kRed},  {46, 36, kBlack},
            {82, 36, kBlack}, {64, 60, kRed},   {64, 68, kBlue}, {64, 94, kBlue}, {64, 99, kBlack},
        }, "pitch " + std::to_string(static_cast<int>(pitch)));
    }
}

TEST_F(OdmSpritesDrawTest, OddWidthLeansRight)
{
    // 65 wide: 32 units left of the position and 33 right; one unit a pixel.
    picture("tt_odd", 65, 4, 2, kGreen, kGreen);
    decorations({{"tt_odd", {0, 0, 100, 0}}});
    map->BuildSprites();
    draw(64);
    const std::vector<Pixel> frame = readFrame();
    EXPECT_EQ(rgb(at(frame, 31, 62)), kBlack);
    EXPECT_EQ(rgb(at(frame, 32, 62)), kGreen);
    EXPECT_EQ(rgb(at(frame, 96, 62)), kGreen);
    EXPECT_EQ(rgb(at(frame, 97, 62)), kBlack);
}

TEST_F(OdmSpritesDrawTest, FarSpritesFirstSoNearOnesBlendOverThem)
{
    // The near sprite comes first in the list; drawn first, it would hide the far one by depth.
    picture("tt_glass", 64, 64, 64, 0xFF000080, 0xFF000080);
    picture("tt_wall", 64, 64, 64, kGreen, kGreen);
    decorations({{"tt_glass", {0, 0, 100, -32}}, {"tt_wall", {0, 0, 300, -32}}});
    map->BuildSprites();
    draw(128);
    const Pixel mixed = at(readFrame(), 64, 64);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.g, 127, 3);
    EXPECT_EQ(mixed.b, 0);
}

TEST_F(OdmSpritesDrawTest, NoSpritesOnlySetsAndRestoresTheState)
{
    draw(128);
    const std::vector<Pixel> frame = readFrame();
    for (const Pixel& p : frame)
        ASSERT_EQ(rgb(p), kBlack);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
}

}  // namespace
