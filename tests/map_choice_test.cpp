// The map choice: the dialog's rules (preselection, result, placement), the kind rule, the
// order in which a new map is installed, and both loaders against archives on disk with the
// fake platform's dialog answers.

#include "viewer/map_choice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/archive_set.h"
#include "shell/camera.h"
#include "shell/error.h"
#include "shell/log.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/blv_builder.h"
#include "tests/support/fake_platform.h"
#include "tests/support/lod_builder.h"
#include "tests/support/odm_builder.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tile_table_builder.h"
#include "viewer/blv_map.h"
#include "viewer/odm_map.h"
#include "viewer/viewer.h"

namespace {

TEST(SelectMapPlacement, CentredOrAtAQuarterOfTheFreeWidthNeverOffTheTopLeft)
{
    // Place centres the dialog with halves truncated, moves x to a quarter of the free width when
    // the centred x exceeds twice y, and clamps negatives to 0. Taller than the screen: y is
    // clamped to 0 and x 412 exceeds twice y, so x becomes 824 / 4 = 206. Wider than the screen: x
    // = -100 stays below 2 * 250 and is clamped to 0.
    struct Case {
        int screenWidth, screenHeight, width, height;
        int x, y;
    };
    const Case cases[] = {
        {1024, 768, 240, 630, 196, 69},   // x 392 > 2 * 69: a quarter of 784
        {1024, 768, 200, 100, 412, 334},  // centred
        {1023, 768, 240, 630, 195, 69},   // a quarter of 783, rounded down
        {1025, 769, 200, 100, 412, 334},  // halves truncated
        {1024, 768, 200, 1000, 206, 0},   // taller than the screen: y 0, x a quarter
        {800, 600, 1000, 100, 0, 250},    // wider than the screen: x 0
        {800, 600, 800, 600, 0, 0},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = SelectMapDlgProc::Place(c.screenWidth, c.screenHeight, c.width, c.height);
        EXPECT_EQ(p.x, c.x) << c.screenWidth << "x" << c.screenHeight << " " << c.width << "x" << c.height;
        EXPECT_EQ(p.y, c.y) << c.screenWidth << "x" << c.screenHeight << " " << c.width << "x" << c.height;
    }
}

TEST(SelectMapResult, OkAndDoubleClickGiveTheSelectionEverythingElseMinusOne)
{
    // Result returns the selection only for Ok or DoubleClick and only when it indexes the 5-item
    // list; -1 and 5 both fall outside.
    struct Case {
        ListDialogEnd end;
        int selected;
        int result;
    };
    const Case cases[] = {
        {ListDialogEnd::Ok, 3, 3},          {ListDialogEnd::DoubleClick, 0, 0}, {ListDialogEnd::Cancel, 2, -1},
        {ListDialogEnd::Failed, 2, -1},     {ListDialogEnd::Ok, -1, -1},        {ListDialogEnd::Ok, 5, -1},
        {ListDialogEnd::DoubleClick, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectMapDlgProc::Result(ListDialogOutcome{c.end, c.selected}, 5), c.result)
            << static_cast<int>(c.end) << " " << c.selected;
}

TEST(SelectMapInitialSelection, TheCurrentMapsExactNameElseTheFirst)
{
    // InitialSelection matches either name pointer against the list byte for byte; null pointers,
    // capitals, a trailing space or an empty list give 0.
    const std::vector<std::string> names = {"maps/a.blv", "maps/b.blv", "maps/c.odm"};
    const std::string b = "maps/b.blv";
    const std::string c = "maps/c.odm";
    const std::string capitals = "MAPS/C.ODM";
    const std::string longer = "maps/b.blv ";
    EXPECT_EQ(SelectMapDlgProc::InitialSelection(names, nullptr, nullptr), 0);
    EXPECT_EQ(SelectMapDlgProc::InitialSelection(names, &b, nullptr), 1);
    EXPECT_EQ(SelectMapDlgProc::InitialSelection(names, nullptr, &c), 2);
    EXPECT_EQ(SelectMapDlgProc::InitialSelection(names, nullptr, &capitals), 0);
    EXPECT_EQ(SelectMapDlgProc::InitialSelection(names, &longer, nullptr), 0);
    EXPECT_EQ(SelectMapDlgProc::InitialSelection({}, &b, nullptr), 0);
}

TEST(MapKind, OdmEndingExactlyOrWithoutCase)
{
    // The second argument of IsOutdoorMapName turns on case-insensitive comparison; either way the
    // name must end in the four characters .odm, so "odm", ".odmx", "_odm" and a non-ASCII byte in
    // place of o all fail.
    struct Case {
        const char* name;
        bool ignoringCase;
        bool exactly;
    };
    const Case cases[] = {
        {"maps/out.odm", true, true}, {"MAPS/OUT.ODM", true, false}, {"maps/out.Odm", true, false},
        {".odm", true, true},         {".ODM", true, false},         {"odm", false, false},
        {"", false, false},           {"maps/in.blv", false, false}, {"maps/out.odmx", false, false},
        {"maps/out_odm", false, false}, {"maps/out.\xCE" "dm", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOutdoorMapName(c.name, true), c.ignoringCase) << c.name;
        EXPECT_EQ(IsOutdoorMapName(c.name, false), c.exactly) << c.name;
    }
}

// A map stand-in that notes, when it goes, what the two holders hold.
struct Probe;
struct OtherProbe;
// Both holders are globals so each destructor can see, through held(), what InstallMap has already
// placed or cleared at the moment it runs.
std::unique_ptr<Probe> g_probeHolder;
std::unique_ptr<OtherProbe> g_otherHolder;
// One line per destroyed probe, in destruction order.
std::vector<std::string> g_deaths;

std::string held()
{
    return std::string(g_probeHolder ? "holder set" : "holder empty") + ", " +
           (g_otherHolder ? "other set" : "other empty");
}

struct Probe {
    explicit Probe(std::string probeName) : name(std::move(probeName)) {}
    ~Probe() { g_deaths.push_back(name + " goes: " + held()); }
    std::string name;
};
struct OtherProbe {
    ~OtherProbe() { g_deaths.push_back("other goes: " + held()); }
};

TEST(InstallMap, NewMapInPlaceBeforeTheOldOneGoesThenTheOtherKindIsEmptiedAndDeleted)
{
    g_deaths.clear();
    g_probeHolder = std::make_unique<Probe>("old");
    g_otherHolder = std::make_unique<OtherProbe>();
    Probe* fresh = new Probe("new");
    // The old map's line shows the holder set and the other kind still set, so the new map was
    // placed before the old one was destroyed; the other kind's line shows its holder already
    // empty when it is deleted.
    InstallMap(g_probeHolder, std::unique_ptr<Probe>(fresh), g_otherHolder);
    EXPECT_EQ(g_probeHolder.get(), fresh);
    EXPECT_FALSE(g_otherHolder);
    EXPECT_EQ(g_deaths, (std::vector<std::string>{"old goes: holder set, other set", "other goes: holder set, other empty"}));

    // Nothing of the other kind: only the old map of this kind goes.
    g_deaths.clear();
    InstallMap(g_probeHolder, std::make_unique<Probe>("newer"), g_otherHolder);
    EXPECT_EQ(g_deaths, std::vector<std::string>{"new goes: holder set, other empty"});
    // The reset logs "newer goes", which the clear drops, so the globals start empty for later
    // tests.
    g_probeHolder.reset();
    g_deaths.clear();
}

// Archives in a fresh working directory: games.lod with the maps, icons.lod with the tile
// table, events.lod with an entry whose key is three characters long; the overlay fonts the
// maps load.
class MapChoiceTest : public ::testing::Test {
protected:
    // cwd is built from dir and declared after it, so it is destroyed before dir; the relative
    // paths console.log and data/... resolve inside the temporary directory.
    MapChoiceTest() : cwd(dir.path())
    {
        InstallOverlayFonts(dir.path());
        g_log.Open("console.log");
        // The camera is reset in both constructor and destructor so each test's camera checks
        // start from a default vxCamera.
        g_camera = vxCamera();
    }
    ~MapChoiceTest() override
    {
        // The maps are released before the archive streams are closed and the log is shut.
        g_blvMap.reset();
        g_odmMap.reset();
        g_mapNames.clear();
        for (LodArchive& archive : g_lods.archives)
            std::fclose(archive.stream);
        g_lods.archives.clear();
        g_lods.entries.clear();
        g_log.Close();
        g_camera = vxCamera();
    }

    // One 64 x 64 floor quad packed as a map; Outdoor packs an empty ODM layout, and the flag
    // passed to BuildPackedMap differs between the two.
    static std::vector<uint8_t> Indoor()
    {
        BlvLayout layout;
        layout.faces.push_back(BlvQuadZ(layout, 0, 0, 64, 64, 0, true, "floor01"));
        return BuildPackedMap(BuildBlv(layout), {false});
    }
    static std::vector<uint8_t> Outdoor() { return BuildPackedMap(BuildOdmData(OdmLayout{}), {true}); }

    // The maps listed, in key order: a.blv, b.blv, bad.blv, out.odm; and entries no listing takes.
    void WriteArchives(bool withMaps = true)
    {
        std::filesystem::create_directories(dir.file("data"));
        std::vector<LodBuilderEntry> maps;
        if (withMaps) {
            // bad.blv holds only three bytes so that constructing it fails; events.lod's single
            // entry x is reached as e/x.
            maps = {{"a.blv", Indoor()},
                    {"b.blv", Indoor()},
                    {"bad.blv", {1, 2, 3}},
                    {"out.odm", Outdoor()},
                    {"out.odmx", Outdoor()},
                    {".blv", Indoor()},
                    {"c.blv.bak", Indoor()}};
        }
        WriteFileBytes(dir.file("data/games.lod"), BuildLod("GameMMVI", "maps", maps));
        WriteFileBytes(dir.file("data/icons.lod"),
                       BuildLod("GameMMVI", "icons",
                                {{"dtile.bin", BuildTileTable(TileTableForm::Short, {{"grass01", 0, 0}})}}));
        WriteFileBytes(dir.file("data/events.lod"), BuildLod("GameMMVI", "e", {{"x", Indoor()}}));
        // Every archive must register, or the test stops here.
        for (const char* archive : {"data/games.lod", "data/icons.lod", "data/events.lod"})
            ASSERT_TRUE(g_lods.AddLod(archive)) << archive;
    }

    // Each answer is used by one list dialog the fake opens, in order; during runs while that
    // dialog is up, letting a test change the archives between listing and loading.
    void Answer(ListDialogEnd end, std::optional<int> selected = std::nullopt, std::function<void()> during = {})
    {
        fake.listDialogAnswers.push_back(FakePlatform::ListDialogAnswer{end, selected, std::move(during)});
    }

    // Returns the text of the error the loader throws, or "no failure" if it returns normally;
    // other exception types pass through.
    std::string Failure(void (*load)())
    {
        try {
            load();
        } catch (const error& e) {
            return e.what();
        }
        return "no failure";
    }

    std::string Log() const { return ReadFileText(dir.file("console.log")); }

    TempDir dir;
    WorkingDirectory cwd;
    FakePlatform fake;
};

// The listed maps in archive key order; bad.blv sorts between b.blv and out.odm.
const std::vector<std::string> kListed = {"maps/a.blv", "maps/b.blv", "maps/bad.blv", "maps/out.odm"};

TEST_F(MapChoiceTest, EmptyNameOpensTheListWithTheFirstMapSelectedAndEnterLoadsIt)
{
    WriteArchives();
    g_camera.origin = Vector3{5.0f, 6.0f, 7.0f};
    Answer(ListDialogEnd::Ok);
    // With no settings the name is empty, so the archive lookup logs a not-found line with nothing
    // between the two spaces and the dialog opens; Ok without a selection takes the preselected 0.
    LoadMapFromConfig();

    EXPECT_NE(Log().find("\r\nLodFile::LoadFile: file  not found\r\n"), std::string::npos);
    ASSERT_EQ(fake.listDialogs.size(), 1u);
    EXPECT_EQ(fake.listDialogs[0].title, "Select Map");
    EXPECT_EQ(fake.listDialogs[0].items, kListed);
    EXPECT_EQ(fake.listDialogs[0].selected, 0);
    EXPECT_EQ(g_mapNames, kListed);
    // Placed by the rule from the screen (the monitor, 1280 x 1024) and the dialog's outer size.
    EXPECT_EQ(fake.listDialogs[0].position.x, 262);
    EXPECT_EQ(fake.listDialogs[0].position.y, 214);

    // A map chosen in the dialog puts the camera at (0, 0, 100), unlike an indoor name read from
    // settings in the next test.
    ASSERT_TRUE(g_blvMap);
    EXPECT_FALSE(g_odmMap);
    EXPECT_EQ(g_blvMap->name, "maps/a.blv");
    EXPECT_EQ(g_camera.origin.x, 0.0f);
    EXPECT_EQ(g_camera.origin.y, 0.0f);
    EXPECT_EQ(g_camera.origin.z, 100.0f);
}

TEST_F(MapChoiceTest, SettingsNameDecidesTheKindWithoutCaseAndTheMapKeepsItAsTyped)
{
    WriteArchives();
    struct Case {
        const char* mapname;
        bool outdoor;
    };
    const Case cases[] = {
        {"MAPS/OUT.ODM", true}, {"maps/out.Odm", true}, {"maps/a.blv", false}, {"MAPS/A.BLV", false},
        {"e/x", false},  // shorter than four characters: indoor
    };
    for (const Case& c : cases) {
        // The kind comes from the name ignoring case while the map keeps the name as typed; e/x is
        // the events.lod entry. Each load replaces the previous map and empties the other kind's
        // holder.
        fake.settings = std::string("[Game]\r\nmapname=") + c.mapname + "\r\n";
        g_camera.origin = Vector3{5.0f, 6.0f, 7.0f};
        LoadMapFromConfig();
        EXPECT_TRUE(fake.listDialogs.empty()) << c.mapname;
        EXPECT_EQ(static_cast<bool>(g_odmMap), c.outdoor) << c.mapname;
        EXPECT_EQ(static_cast<bool>(g_blvMap), !c.outdoor) << c.mapname;
        const std::string& name = c.outdoor ? g_odmMap->name : g_blvMap->name;
        EXPECT_EQ(name, c.mapname);
        if (!c.outdoor) {  // an indoor load leaves the camera where it was
            EXPECT_EQ(g_camera.origin.x, 5.0f) << c.mapname;
        }
    }
}

TEST_F(MapChoiceTest, SettingsNameNotEndingInOdmIsBuiltIndoorWhateverItHolds)
{
    WriteArchives();
    fake.settings = "[Game]\r\nmapname=maps/out.odmx\r\n";
    // out.odmx does not end in .odm, so outdoor data goes to the indoor loader and fails with its
    // version error; with no earlier map, both holders stay empty.
    EXPECT_EQ(Failure(LoadMapFromConfig), "Cannot detect blv version with pak version 7\n");
    EXPECT_NE(Log().find("\r\nLoad map maps/out.odmx\r\n"), std::string::npos);
    EXPECT_FALSE(g_blvMap);
    EXPECT_FALSE(g_odmMap);
}

TEST_F(MapChoiceTest, CancelWithoutAMapEndsTheLoadWithCannotLoadMap)
{
    WriteArchives();
    // Cancel gives -1 even with item 2 selected.
    Answer(ListDialogEnd::Cancel, 2);
    EXPECT_EQ(Failure(LoadMapFromConfig), "cannot load map");
    // A dialog that cannot open ends the same way.
    EXPECT_EQ(Failure(ChooseMap), "cannot load map");
    // The second dialog has no answer queued; both attempts still count as dialogs opened.
    EXPECT_EQ(fake.listDialogs.size(), 2u);
    EXPECT_FALSE(g_blvMap);
    EXPECT_FALSE(g_odmMap);
}

TEST_F(MapChoiceTest, CancelWithAMapChangesNothing)
{
    WriteArchives();
    fake.settings = "[Game]\r\nmapname=maps/b.blv\r\n";
    LoadMapFromConfig();
    const BlvMap* shown = g_blvMap.get();
    g_camera.origin = Vector3{1.5f, 2.5f, 3.5f};

    Answer(ListDialogEnd::Cancel);
    ChooseMap();
    ASSERT_EQ(fake.listDialogs.size(), 1u);
    EXPECT_EQ(fake.listDialogs[0].selected, 1);  // the current map preselected
    // Cancel keeps the same map object, the camera position and the filled name list.
    EXPECT_EQ(g_blvMap.get(), shown);
    EXPECT_FALSE(g_odmMap);
    EXPECT_EQ(g_camera.origin.x, 1.5f);
    EXPECT_EQ(g_camera.origin.z, 3.5f);
    EXPECT_EQ(g_mapNames, kListed);  // the list stays filled
}

TEST_F(MapChoiceTest, ChoosingAnOutdoorMapReplacesTheIndoorOneAndPreselectsItNextTime)
{
    WriteArchives();
    Answer(ListDialogEnd::Ok);
    ChooseMap();
    ASSERT_TRUE(g_blvMap);

    // Selection 3 is out.odm, so InstallMap puts the outdoor map in place and empties g_blvMap.
    Answer(ListDialogEnd::DoubleClick, 3);
    ChooseMap();
    EXPECT_FALSE(g_blvMap);
    ASSERT_TRUE(g_odmMap);
    EXPECT_EQ(g_odmMap->name, "maps/out.odm");

    // Choosing the map shown loads it anew.
    const OdmMap* first = g_odmMap.get();
    Answer(ListDialogEnd::Ok);
    ChooseMap();
    ASSERT_EQ(fake.listDialogs.size(), 3u);
    // The current map's exact name preselects index 3, and Ok builds a new map object even though
    // it is the map already shown.
    EXPECT_EQ(fake.listDialogs[2].selected, 3);
    ASSERT_TRUE(g_odmMap);
    EXPECT_NE(g_odmMap.get(), first);
}

TEST_F(MapChoiceTest, OutdoorNameInCapitalsIsNotFoundInTheList)
{
    WriteArchives();
    fake.settings = "[Game]\r\nmapname=MAPS/OUT.ODM\r\n";
    // The map loads from the capitalised name, but preselection compares exactly, so it falls back
    // to 0.
    LoadMapFromConfig();
    Answer(ListDialogEnd::Cancel);
    ChooseMap();
    ASSERT_EQ(fake.listDialogs.size(), 1u);
    EXPECT_EQ(fake.listDialogs[0].selected, 0);
}

TEST_F(MapChoiceTest, FailedConstructionKeepsTheMapAndTheCameraAtTheStartPoint)
{
    WriteArchives();
    fake.settings = "[Game]\r\nmapname=maps/out.odm\r\n";
    LoadMapFromConfig();
    const OdmMap* shown = g_odmMap.get();

    Answer(ListDialogEnd::Ok, 2);  // bad.blv
    // bad.blv fails in construction, so the outdoor map stays installed, no indoor map is set and
    // the camera is at the start point (0, 0, 100) afterwards.
    EXPECT_EQ(Failure(ChooseMap), "invalid blv6 file\n");
    EXPECT_EQ(g_odmMap.get(), shown);
    EXPECT_FALSE(g_blvMap);
    EXPECT_EQ(g_camera.origin.x, 0.0f);
    EXPECT_EQ(g_camera.origin.z, 100.0f);
}

TEST_F(MapChoiceTest, ChosenKeyThatFindsNoEntryCannotBeLoaded)
{
    WriteArchives();
    // The lambda runs while the dialog is open and removes maps/b.blv from the entries, so the
    // chosen key no longer finds anything to load.
    Answer(ListDialogEnd::Ok, 1, [] { g_lods.entries.erase("maps/b.blv"); });
    EXPECT_EQ(Failure(ChooseMap), "cannot load map");
    EXPECT_FALSE(g_blvMap);
}

TEST_F(MapChoiceTest, NoMapInTheArchivesIsReportedBeforeAnyDialog)
{
    WriteArchives(false);
    // Archives without maps fail the load before any dialog opens.
    EXPECT_EQ(Failure(LoadMapFromConfig), "map files not found");
    EXPECT_TRUE(fake.listDialogs.empty());
}

}  // namespace
