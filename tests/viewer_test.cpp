// The viewer's start-up, update and shutdown on the fake platform, without an OpenGL context.

#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "resources/archive_set.h"
#include "resources/font.h"
#include "shell/camera.h"
#include "shell/entry_point.h"
#include "shell/error.h"
#include "shell/input.h"
#include "shell/key_codes.h"
#include "shell/log.h"
#include "shell/timer.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/blv_builder.h"
#include "tests/support/fake_platform.h"
#include "tests/support/lod_builder.h"
#include "tests/support/odm_builder.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tile_table_builder.h"
#include "viewer/blv_map.h"
#include "viewer/map_choice.h"
#include "viewer/odm_map.h"

namespace {

// The top bit marks a key event as a release when ORed with the key code.
constexpr int kReleased = static_cast<int>(0x80000000u);
constexpr float kYawStep = 360.0f / 65536.0f;  // the camera's yaw quantum

// A minimal indoor map: one 64 by 64 floor quad, packed as a map entry.
std::vector<uint8_t> IndoorEntry()
{
    BlvLayout layout;
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 64, 64, 0, true, "floor01"));
    return BuildPackedMap(BuildBlv(layout), {false});
}

// One building model whose box stands across the view from the start point (0, 0, 100) at yaw 90.
std::vector<uint8_t> OutdoorEntry()
{
    OdmBuilderModel house;
    house.name = "house";
    // The box spans x -100 to 100, y 500 to 600 and z 0 to 200, so it straddles x = 0 straight
    // ahead of the start point.
    house.box = {-100, 500, 0, 100, 600, 200};
    OdmLayout layout;
    layout.models = {house};
    return BuildPackedMap(BuildOdmData(layout), {false});
}

// Stops input, clears every held key, empties the event queue and the gathered motion, and marks
// input active, so no test sees input left by another.
void ResetInput()
{
    g_input.Stop();
    std::fill(std::begin(g_input.keys), std::end(g_input.keys), uint8_t{0});
    g_input.readIndex = 0;
    g_input.writeIndex = 0;
    g_input.motionX = 0;
    g_input.motionY = 0;
    g_input.active = true;
}

// A fresh working directory with the overlay fonts, the log open, the camera at its start
// pose (yaw 90: forward +y, right +x) and a timer whose frame time the test sets.
class ViewerTest : public ::testing::Test {
protected:
    // cwd is built from dir.path(), which is valid only because dir is declared before cwd and is
    // therefore constructed first.
    ViewerTest() : cwd(dir.path())
    {
        // The fonts and the log file go into the temporary directory, which is why LogLines reads
        // console.log from there.
        InstallOverlayFonts(dir.path());
        g_log.Open("console.log");
        g_camera = vxCamera();
        g_timer = std::make_unique<vxTimer>();
        g_quit = false;
        ResetInput();
    }
    ~ViewerTest() override
    {
        // The scene is shut down first, then each archive's stream is closed before the archive
        // list is cleared, so no file stays open past the test.
        ShutdownScene();
        ResetInput();
        g_mapNames.clear();
        for (LodArchive& archive : g_lods.archives)
            std::fclose(archive.stream);
        g_lods.archives.clear();
        g_lods.entries.clear();
        g_log.Close();
        g_camera = vxCamera();
        g_timer.reset();
        g_quit = false;
    }

    // Both entries hold the same one-quad indoor map; only their names, maps/a.blv and maps/b.blv,
    // tell them apart.
    void WriteMaps(const std::string& archive = "data/games.lod")
    {
        WriteFileBytes(dir.file(archive), BuildLod("GameMMVI", "maps", {{"a.blv", IndoorEntry()}, {"b.blv", IndoorEntry()}}));
    }
    // ASSERT_TRUE inside a helper only leaves the helper on failure; the calling test goes on
    // running.
    void OpenMaps()
    {
        WriteMaps();
        ASSERT_TRUE(g_lods.AddLod("data/games.lod"));
    }
    // Marks keys as held without queuing any events, as if they had been pressed in an earlier
    // frame.
    void Hold(std::initializer_list<int> codes)
    {
        for (const int code : codes)
            g_input.keys[code] = 1;
    }
    std::vector<std::string> LogLines() const { return ReadLogLines(dir.file("console.log")); }

    TempDir dir;
    WorkingDirectory cwd;
    FakePlatform fake;
};

TEST_F(ViewerTest, HeldKeysShiftAndFrameTimeMoveTheCamera)
{
    struct Case {
        std::initializer_list<int> keys;
        double frameTime;
        float x, y;  // the move at yaw 90: forward +y, right +x
    };
    // Speed is 1200 units a second, so 'w' for 0.1 s moves 120; shift triples it to 360; opposite
    // keys cancel; shift alone, a zero frame time and unbound keys move nothing.
    const Case cases[] = {
        {{'w'}, 0.1, 0.0f, 120.0f},
        {{'w', SHIFT}, 0.1, 0.0f, 360.0f},
        {{'s'}, 0.5, 0.0f, -600.0f},
        {{'d'}, 0.25, 300.0f, 0.0f},
        {{'a', SHIFT}, 0.1, -360.0f, 0.0f},
        {{'w', 'd'}, 0.1, 120.0f, 120.0f},
        {{'w', 's'}, 1.0, 0.0f, 0.0f},
        {{'a', 'd', SHIFT}, 1.0, 0.0f, 0.0f},
        {{SHIFT}, 1.0, 0.0f, 0.0f},
        {{'w'}, 0.0, 0.0f, 0.0f},
        {{'x', 'e'}, 1.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case starts from the start pose and clear input, so moves never add up across
        // cases.
        g_camera = vxCamera();
        ResetInput();
        Hold(c.keys);
        g_timer->frameTime = c.frameTime;
        ViewerUpdate();
        EXPECT_NEAR(g_camera.origin.x, c.x, 1e-3) << c.frameTime;
        EXPECT_NEAR(g_camera.origin.y, c.y, 1e-3) << c.frameTime;
        // Pitch is 0 at the start pose, so no case may move the camera vertically.
        EXPECT_NEAR(g_camera.origin.z, 0.0f, 1e-3) << c.frameTime;
    }
}

TEST_F(ViewerTest, ForwardFollowsTheViewPitchIncluded)
{
    g_camera.Rotate(0.0f, 30.0f, 0.0f);  // looking down
    Hold({'w'});
    g_timer->frameTime = 1.0;
    ViewerUpdate();
    EXPECT_NEAR(g_camera.origin.x, 0.0f, 1e-2);
    // At 30 degrees down, forward is (0, cos 30, -sin 30), so one second at 1200 a second gives
    // about 1039.2 along y and 600 down.
    EXPECT_NEAR(g_camera.origin.y, 1200.0f * std::sqrt(3.0) / 2.0, 1e-2);
    EXPECT_NEAR(g_camera.origin.z, -600.0f, 1e-2);
}

TEST_F(ViewerTest, MouseMotionTurnsYawAgainstXAndPitchWithY)
{
    g_input.motionX = 10;
    g_input.motionY = -5;
    ViewerUpdate();
    // Each count of motion turns 0.12 degrees: x of 10 lowers yaw by 1.2 and y of -5 lowers pitch
    // by 0.6; yaw is compared within one quantum because the camera stores it quantised.
    EXPECT_NEAR(g_camera.angles.yaw, 90.0f - 1.2f, kYawStep);
    EXPECT_NEAR(g_camera.angles.pitch, -0.6f, 1e-5);
    // Motion is cleared once it has been applied.
    EXPECT_EQ(g_input.motionX, 0);
    EXPECT_EQ(g_input.motionY, 0);
    // Taken once: the next update turns nothing.
    ViewerUpdate();
    EXPECT_NEAR(g_camera.angles.yaw, 90.0f - 1.2f, kYawStep);
}

TEST(OutdoorPosition, TruncatedTowardZeroAndClamped)
{
    struct Case {
        float value;
        float horizontal;  // as x or y
        float vertical;    // as z
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values are truncated toward zero, then clamped to plus or minus 32768 for x and y and plus
    // or minus 8192 for z: 9000.2 stays 9000 horizontally but is clamped to 8192 vertically, and
    // NaN becomes 0.
    const Case cases[] = {
        {40000.7f, 32768.0f, 8192.0f}, {-40000.7f, -32768.0f, -8192.0f}, {-12.9f, -12.0f, -12.0f},
        {12.9f, 12.0f, 12.0f},         {9000.2f, 9000.0f, 8192.0f},     {-8192.9f, -8192.0f, -8192.0f},
        {32768.5f, 32768.0f, 8192.0f}, {1e20f, 32768.0f, 8192.0f},       {-0.5f, 0.0f, 0.0f},
        {nan, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Vector3 p{c.value, c.value, c.value};
        ClampOutdoorPosition(p);
        EXPECT_EQ(p.x, c.horizontal) << c.value;
        EXPECT_EQ(p.y, c.horizontal) << c.value;
        EXPECT_EQ(p.z, c.vertical) << c.value;
    }
}

TEST_F(ViewerTest, OnlyAnOutdoorMapClampsTheCamera)
{
    const Vector3 far{40000.7f, -12.9f, 9000.2f};

    // An outdoor map built from no bytes, enough to make it the current map.
    g_odmMap = std::make_unique<OdmMap>(std::vector<uint8_t>{});
    g_camera.origin = far;
    ViewerUpdate();
    EXPECT_EQ(g_camera.origin.x, 32768.0f);
    EXPECT_EQ(g_camera.origin.y, -12.0f);
    EXPECT_EQ(g_camera.origin.z, 8192.0f);
    g_odmMap.reset();

    const std::vector<uint8_t> entry = IndoorEntry();
    // The indoor map does not clamp, so even fractional and far coordinates must come through
    // unchanged.
    g_blvMap = std::make_unique<BlvMap>(entry.data(), static_cast<int32_t>(entry.size()), "maps/a.blv");
    g_camera.origin = far;
    ViewerUpdate();
    EXPECT_EQ(g_camera.origin.x, far.x);
    EXPECT_EQ(g_camera.origin.y, far.y);
    EXPECT_EQ(g_camera.origin.z, far.z);
}

TEST_F(ViewerTest, EscapeRequestsQuitAndTheRestOfTheFrameStillRuns)
{
    OpenMaps();
    // The queued answer ends the list dialog with Ok and no chosen index, and runs nothing.
    fake.listDialogAnswers.push_back({ListDialogEnd::Ok, std::nullopt, {}});
    g_input.PushEvent(ESCAPE);
    g_input.PushEvent('l');
    g_input.motionX = 10;
    Hold({'w'});
    g_timer->frameTime = 0.1;
    ViewerUpdate();
    // Escape only requests the quit; the 'l' queued after it still opens the dialog in the same
    // update.
    EXPECT_TRUE(g_quit);
    EXPECT_EQ(fake.listDialogs.size(), 1u);  // the event behind Escape was taken
    ASSERT_TRUE(g_blvMap);
    // Yaw 90 turned by 10 counts of motion at 0.12 degrees each gives 88.8.
    EXPECT_NEAR(g_camera.angles.yaw, 88.8f, kYawStep);
    // Moved from the map's start point (0, 0, 100) along the turned forward vector.
    EXPECT_NEAR(std::hypot(g_camera.origin.x, g_camera.origin.y), 120.0f, 1e-2);
    EXPECT_EQ(g_camera.origin.z, 100.0f);
}

TEST_F(ViewerTest, ReleasesOfEscapeAndLTriggerNothing)
{
    OpenMaps();
    g_input.PushEvent(ESCAPE | kReleased);
    // Only presses act, and only lowercase 'l' opens the dialog, so the uppercase code does
    // nothing either.
    g_input.PushEvent('l' | kReleased);
    g_input.PushEvent('L');
    ViewerUpdate();
    EXPECT_FALSE(g_quit);
    EXPECT_TRUE(fake.listDialogs.empty());
}

TEST_F(ViewerTest, KeysGoToTheMapHeldWhenEachIsHandled)
{
    WriteFileBytes(dir.file("data/games.lod"),
                   BuildLod("GameMMVI", "maps", {{"a.blv", IndoorEntry()}, {"b.odm", OutdoorEntry()}}));
    WriteFileBytes(dir.file("data/icons.lod"),
                   BuildLod("GameMMVI", "icons", {{"dtile.bin", BuildTileTable(TileTableForm::Short, {{"grass", 0, 0}})}}));
    ASSERT_TRUE(g_lods.AddLod("data/games.lod"));
    ASSERT_TRUE(g_lods.AddLod("data/icons.lod"));
    fake.settings = "[Game]\r\nmapname=maps/a.blv\r\n";
    LoadMapFromConfig();
    ASSERT_TRUE(g_blvMap);

    // The release goes on as a release: 'p' toggles once.
    g_input.PushEvent('p');
    g_input.PushEvent('p' | kReleased);
    ViewerUpdate();
    EXPECT_TRUE(g_blvMap->showHidden);

    // The keys behind the 'l' reach the outdoor map it loaded: the model ahead picked, then hidden.
    fake.listDialogAnswers.push_back({ListDialogEnd::Ok, 1, {}});
    for (const int event : {int{'l'}, int{MOUSE1}, int{'h'}, 'h' | kReleased})
        g_input.PushEvent(event);
    ViewerUpdate();
    ASSERT_EQ(fake.listDialogs.size(), 1u);
    EXPECT_FALSE(g_blvMap);
    ASSERT_TRUE(g_odmMap);
    ASSERT_EQ(g_odmMap->models.size(), 1u);
    EXPECT_EQ(g_odmMap->selectedModel, &g_odmMap->models[0]);
    EXPECT_TRUE(g_odmMap->models[0].hidden);
}

TEST_F(ViewerTest, TheDialogsDeactivationDropsWhatWasQueuedBehindTheL)
{
    OpenMaps();
    fake.settings = "[Game]\r\nmapname=maps/b.blv\r\n";
    LoadMapFromConfig();
    const BlvMap* shown = g_blvMap.get();
    // The answer cancels, and its action deactivates input while the dialog is open, which drops
    // the Escape queued behind the 'l' and the held 'w'.
    fake.listDialogAnswers.push_back({ListDialogEnd::Cancel, std::nullopt, [] { OnActivate(false); }});
    g_input.PushEvent('l');
    g_input.PushEvent(ESCAPE);
    Hold({'w'});
    g_timer->frameTime = 1.0;
    ViewerUpdate();
    ASSERT_EQ(fake.listDialogs.size(), 1u);
    // The dialog opens with the current map, maps/b.blv, selected, which is index 1.
    EXPECT_EQ(fake.listDialogs[0].selected, 1);
    EXPECT_EQ(g_blvMap.get(), shown);  // cancelled: the map stays
    EXPECT_FALSE(g_quit);              // the Escape behind the 'l' is gone
    EXPECT_EQ(g_camera.origin.y, 0.0f);  // and so is the held 'w'
    // Reactivated before teardown so the fixture does not end with input switched off.
    OnActivate(true);
}

TEST_F(ViewerTest, StartUpOpensTheSevenArchivesInOrderLogsTheDriverAndLoadsTheMap)
{
    const char* const archives[] = {
        "data/bitmaps.lod", "data/games.lod",    "data/icons.lod",     "data/events.lod",
        "data/sprites.lod", "data/EnglishD.lod", "data/EnglishT.lod",
    };
    for (const char* archive : archives)
        WriteFileBytes(dir.file(archive), BuildLod("GameMMVI", "maps", {{"a.blv", IndoorEntry()}}));
    // The last archive's entry wins: one that is no map shows the order.
    WriteFileBytes(dir.file("data/EnglishT.lod"), BuildLod("GameMMVI", "maps", {{"a.blv", {1, 2, 3}}}));
    fake.settings = "[Game]\r\nmapname=maps/a.blv\r\n";
    // Cleared so that the non-null timer after start-up shows ViewerInit creates it.
    g_timer.reset();

    EXPECT_THROW(ViewerInit(), error);
    ASSERT_EQ(g_lods.archives.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(g_lods.archives[i].path, archives[i]);
    EXPECT_TRUE(g_timer);
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "CaptureMouse"), fake.calls.end());

    // Without a context the driver tells nothing; the five lines come all the same, fonts next.
    const std::vector<std::string> lines = LogLines();
    const std::vector<std::string> driver = {"Z-buffer : 0 bits", "GL_VENDOR: ", "GL_RENDERER: ", "GL_VERSION: ",
                                             "GL_EXTENSIONS: "};
    const auto first = std::find(lines.begin(), lines.end(), "Z-buffer : 0 bits");
    ASSERT_NE(first, lines.end());
    // At least six lines from the first driver line, so first[5] below is in range.
    ASSERT_GE(static_cast<size_t>(lines.end() - first), driver.size() + 1);
    EXPECT_EQ(std::vector<std::string>(first, first + 5), driver);
    EXPECT_EQ(first[5], "Load map maps/a.blv");
    EXPECT_TRUE(g_overlayFontLarge);
    EXPECT_TRUE(g_overlayFontSmall);
}

// Only games.lod exists; start-up opens just that archive and still ends with maps/a.blv loaded.
TEST_F(ViewerTest, AnyArchivesMayBeMissing)
{
    WriteMaps();
    fake.listDialogAnswers.push_back({ListDialogEnd::Ok, std::nullopt, {}});
    ViewerInit();
    ASSERT_EQ(g_lods.archives.size(), 1u);
    EXPECT_EQ(g_lods.archives[0].path, "data/games.lod");
    ASSERT_TRUE(g_blvMap);
    EXPECT_EQ(g_blvMap->name, "maps/a.blv");
}

TEST_F(ViewerTest, MissingOverlayFontEndsTheStartUpAndKeepsTheHolder)
{
    OpenMaps();
    // Removing arial12.dat makes InitScene throw at the font load; the large-font holder filled
    // before it is kept, the small one stays empty and no map is loaded.
    std::filesystem::remove(dir.file("data/fonts/arial12.dat"));
    try {
        InitScene();
        ADD_FAILURE() << "no throw";
    } catch (const error& e) {
        EXPECT_STREQ(e.what(), "vxFont:Cannot Load Font arial12");
    }
    EXPECT_TRUE(g_overlayFontLarge);
    EXPECT_FALSE(g_overlayFontSmall);
    EXPECT_FALSE(g_blvMap);  // the map comes after the fonts
}

TEST_F(ViewerTest, ShutdownReleasesTheMouseAndEmptiesEveryHolder)
{
    OpenMaps();
    fake.settings = "[Game]\r\nmapname=maps/a.blv\r\n";
    InitScene();
    g_input.Start();
    ASSERT_TRUE(g_blvMap);
    // Cleared so only the calls made by the shutdown are compared, in their order.
    fake.calls.clear();
    ViewerShutdown();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ShowCursor 1", "ReleaseMouse", "ConfineCursor none"}));
    EXPECT_FALSE(g_blvMap);
    EXPECT_FALSE(g_odmMap);
    EXPECT_FALSE(g_overlayFontLarge);
    EXPECT_FALSE(g_overlayFontSmall);
    // The timer is not released by the shutdown.
    EXPECT_TRUE(g_timer);  // stays until exit
}

}  // namespace
