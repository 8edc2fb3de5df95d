// The indoor map's section walk, version detection and the constructor's failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/error.h"
#include "shell/log.h"
#include "tests/support/blv_builder.h"
#include "tests/support/byte_writer.h"
#include "tests/support/packed_map_builder.h"
#include "tests/support/temp_dir.h"
#include "viewer/blv_map.h"

namespace {

// g_log into a temp file at a given threshold; the lines written, without "Log started".
class LogCapture {
public:
    // g_log is process-wide, so while a capture lives every log call in the test goes to this temp
    // file, filtered by the given threshold.
    explicit LogCapture(int threshold)
    {
        g_log.Open(dir.file("console.log").c_str());
        g_log.threshold = threshold;
    }
    // Closes the log before the member dir is destroyed and puts the threshold back to 1, the
    // level NothingIsLoggedAtTheNormalThreshold treats as normal; nothing else restores it.
    ~LogCapture()
    {
        g_log.Close();
        g_log.threshold = 1;
    }
    // Reads whatever has been written so far while the log is still open, and fails the test
    // unless the text ends on CR LF: for "a\r\nb" the last CR LF is at 1, so 3 is expected against
    // a size of 4; empty text passes since npos maps to 0.
    std::vector<std::string> Lines() const
    {
        const std::string text = ReadFileText(dir.file("console.log"));
        std::vector<std::string> lines = SplitLogLines(text);
        const size_t last = text.rfind("\r\n");
        EXPECT_EQ(last == std::string::npos ? 0 : last + 2, text.size()) << "a line without CR LF";
        // Only a leading banner is dropped, so a "Log started" later in the file would stay in the
        // result.
        if (!lines.empty() && lines.front() == "Log started")
            lines.erase(lines.begin());
        return lines;
    }

private:
    TempDir dir;
};

// A map with something in every section.
BlvLayout Crowded(int version)
{
    // Two quad faces, one named and one not, and distinct counts in every other section, so a view
    // that lands on a neighbouring section's count shows up as a wrong offset.
    BlvLayout layout;
    layout.version = version;
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 64, 64, 0, true, "floor01"));
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 64, 64, 128, false, ""));
    layout.faceparms.resize(3);
    layout.sectorCount = 2;
    layout.sectorDataSize = 6;
    layout.sectorLightDataSize = 10;
    layout.spriteWord = 0xDEADBEEF;
    layout.spriteCount = 3;
    layout.lightCount = 4;
    layout.unk9Count = 5;
    layout.spawnCount = 2;
    layout.outlineCount = 7;
    return layout;
}

// Fills s from the whole buffer; the bool is whether some version's walk ended exactly on the
// data's end.
bool Detect(const std::vector<uint8_t>& data, BlvSections& s) { return DetectBlvVersion(data.data(), data.size(), s); }

TEST(BlvWalk, EachVersionWalksAndLeavesItsViews)
{
    // The same crowded layout under each version; only the record sizes differ, so the expected
    // sizes come from BlvSizesOf.
    for (const int version : {6, 7, 8}) {
        SCOPED_TRACE(version);
        const BlvLayout layout = Crowded(version);
        const std::vector<uint8_t> data = BuildBlv(layout);
        const BlvBuilderSizes sizes = BlvSizesOf(version);
        BlvSections s;
        ASSERT_TRUE(Detect(data, s));
        EXPECT_EQ(s.version, version);
        EXPECT_EQ(s.faceSize, sizes.face);
        EXPECT_EQ(s.sectorSize, sizes.sector);
        EXPECT_EQ(s.spriteSize, sizes.sprite);
        EXPECT_EQ(s.lightSize, sizes.light);
        EXPECT_EQ(s.spawnSize, sizes.spawn);

        // Every view sits where the sections laid end to end put it.
        const uint8_t* base = data.data();
        // 136 header bytes come before the vertex count word, so the vertices view should sit at
        // 140 (0x8c, as the debug log also shows).
        size_t at = 136;
        // Each section is countWords 32-bit words followed by its bytes, and its view must point
        // just past those words: vertices give 136 + 4 = 140, then 140 + 48 = 188 for the face
        // count word.
        const auto expectView = [&](const uint8_t* view, size_t countWords, size_t bytes, const char* what) {
            at += 4 * countWords;
            EXPECT_EQ(view - base, static_cast<ptrdiff_t>(at)) << what;
            at += bytes;
        };
        expectView(s.vertices, 1, 6 * 8, "vertices");
        expectView(s.faces, 1, 2 * sizes.face, "faces");
        // Face data, face names and the sector blocks have no count word; their sizes come from
        // the header or the face count. 2 faces of 4 corners take 12 * (4 + 1) = 60 bytes each,
        // 120 in all.
        expectView(s.faceData, 0, 2 * 12 * 5, "face data");
        expectView(s.faceTextureNames, 0, 2 * 10, "face names");
        expectView(s.faceparms, 1, 3 * 36, "faceparms");
        expectView(s.faceparmNames, 0, 3 * 10, "faceparm names");
        expectView(s.sectors, 1, 2 * sizes.sector, "sectors");
        expectView(s.sectorData, 0, 6, "sector data");
        expectView(s.sectorLightData, 0, 10, "sector light data");
        // Sprites have two leading words, the spriteWord value and then the count, as spriteHeader
        // and spriteCount show below.
        expectView(s.sprites, 2, 3 * sizes.sprite, "sprites");
        expectView(s.spriteNames, 0, 3 * 32, "sprite names");
        expectView(s.lights, 1, 4 * sizes.light, "lights");
        expectView(s.unk9, 1, 5 * 8, "unk9");
        expectView(s.spawns, 1, 2 * sizes.spawn, "spawns");
        expectView(s.outlines, 1, 7 * 12, "outlines");
        // The walk has to consume the buffer exactly: after the outlines the running offset equals
        // the data size.
        EXPECT_EQ(at, data.size());

        EXPECT_EQ(s.vertexCount, 8u);
        EXPECT_EQ(s.faceCount, 2u);
        EXPECT_EQ(s.faceDataSize, 120u);
        EXPECT_EQ(s.faceparmCount, 3u);
        EXPECT_EQ(s.sectorCount, 2u);
        EXPECT_EQ(s.sectorDataSize, 6u);
        EXPECT_EQ(s.sectorLightDataSize, 10u);
        EXPECT_EQ(s.spriteHeader, 0xDEADBEEFu);
        EXPECT_EQ(s.spriteCount, 3u);
        EXPECT_EQ(s.lightCount, 4u);
        EXPECT_EQ(s.unk9Count, 5u);
        EXPECT_EQ(s.spawnCount, 2u);
        EXPECT_EQ(s.outlineCount, 7u);
    }
}

// Detection takes the first version whose walk fits, so a layout with no records of the sizes that
// set versions apart reads as an earlier version.
TEST(BlvWalk, FirstFittingVersionWins)
{
    struct Case {
        const char* what;
        BlvLayout layout;
        int expected;
    };
    BlvLayout empty;
    BlvLayout eightWithoutSectorsOrLights = Crowded(8);
    eightWithoutSectorsOrLights.sectorCount = 0;
    eightWithoutSectorsOrLights.lightCount = 0;
    BlvLayout sevenWithoutFaces;  // no faces, sprites, lights, spawns or sectors: walks as 6
    sevenWithoutFaces.version = 7;
    sevenWithoutFaces.vertices = {{1, 2, 3}};
    sevenWithoutFaces.faceparms.resize(1);
    sevenWithoutFaces.outlineCount = 2;
    const Case cases[] = {
        {"all empty", empty, 6},
        {"version 8 without sectors and lights", eightWithoutSectorsOrLights, 7},
        {"version 7 without any sized record", sevenWithoutFaces, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlvSections s;
        ASSERT_TRUE(Detect(BuildBlv(c.layout), s));
        EXPECT_EQ(s.version, c.expected);
    }
    // 136 header bytes plus 10 count words (one each for vertices, faces, faceparms, sectors,
    // lights, unk9, spawns and outlines, two for sprites) make 176.
    EXPECT_EQ(BuildBlv(empty).size(), 176u);
}

// One byte too many or too few fails every version, since a fit means the last section ends
// exactly on the data's end.
TEST(BlvWalk, DataMustEndExactlyOnTheLastSection)
{
    for (const int version : {6, 7, 8}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> data = BuildBlv(Crowded(version));
        std::vector<uint8_t> longer = data;
        longer.push_back(0);
        std::vector<uint8_t> shorter = data;
        shorter.pop_back();
        BlvSections s;
        EXPECT_FALSE(Detect(longer, s));
        EXPECT_FALSE(Detect(shorter, s));
    }
    BlvSections s;
    // Each size is below the 140 bytes that the header and the vertex count word alone need.
    for (const size_t size : {size_t{0}, size_t{100}, size_t{136}, size_t{139}}) {
        const std::vector<uint8_t> tiny(size, 0);
        EXPECT_FALSE(Detect(tiny, s)) << size;
    }
}

TEST(BlvWalk, HugeCountsFailWithoutWrapping)
{
    struct Case {
        int section;
        uint32_t value;
    };
    // Counts whose byte totals, multiplied in 32 bits, would wrap round to a few bytes
    // (0x2AAAAAAB vertices of 6 bytes make 2^32 + 2), and plainly huge ones.
    const Case cases[] = {{1, 0x2AAAAAABu}, {2, 0xFFFFFFFFu}, {5, 0x71C71C72u}, {10, 0x80000000u},
                          {12, 0xFFFFFFFFu}, {15, 0x15555556u}};
    // Each case replaces one section's count word in an otherwise valid version 7 map, so only the
    // count-times-size check can reject it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        BlvLayout layout = Crowded(7);
        layout.countOverrides = {{c.section, c.value}};
        BlvSections s;
        EXPECT_FALSE(Detect(BuildBlv(layout), s));
    }
    // Header sizes (face data, sector data, sector light data) that run past the end.
    for (const size_t field : {size_t{104}, size_t{108}, size_t{112}}) {
        std::vector<uint8_t> data = BuildBlv(Crowded(6));
        PutU32(data, field, 0xFFFFFFF0u);
        BlvSections s;
        EXPECT_FALSE(Detect(data, s)) << field;
    }
}

// Detection still succeeds and keeps the header's 4, though two 4-corner faces need 120 bytes of
// blocks.
TEST(BlvWalk, FaceDataSizeIsCheckedOnlyAsASectionSize)
{
    BlvLayout layout = Crowded(6);
    layout.faceDataSize = 4;  // far less than the faces' blocks
    BlvSections s;
    EXPECT_TRUE(Detect(BuildBlv(layout), s));
    EXPECT_EQ(s.faceDataSize, 4u);
}

TEST(BlvWalk, DebugLogShowsEveryTryUpToWhereItStopped)
{
    BlvLayout layout;
    layout.version = 7;
    layout.faces.push_back(BlvQuadZ(layout, 0, 0, 1, 1, 0, true, "a"));
    const std::vector<uint8_t> data = BuildBlv(layout);
    // Threshold 0 lets the walk's debug lines through.
    LogCapture log(0);
    BlvSections s;
    ASSERT_TRUE(Detect(data, s));
    // Version 6 reads the 96-byte face as 80 bytes and loses its way; its lines come first.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Try BLV6");
    EXPECT_EQ(lines[1], "Vertex");
    // Only version 6's first three lines are pinned: its vertex section matches version 7's, and
    // after the face it diverges.
    EXPECT_EQ(lines[2], " off =       8c size =       18");
    // Offsets and sizes are hex: the face is 0x60 = 96 bytes, its 5-entry block 0x3c = 60, its
    // name 0xa; empty sections repeat the offset, and a count word moves it by 4 (0x152 to 0x156)
    // or by 8 for sprites (0x156 to 0x15e).
    const std::vector<std::string> seven = {
        "Try BLV7",
        "Vertex",
        " off =       8c size =       18",
        "Faces",
        " off =       a8 size =       60",
        " off =      108 size =       3c",
        " off =      144 size =        a",
        " off =      152 size =        0",
        " off =      152 size =        0",
        "Sectors",
        " off =      156 size =        0",
        " off =      156 size =        0",
        " off =      156 size =        0",
        "Sprites",
        " off =      15e size =        0",
        " off =      15e size =        0",
        "Lights",
        " off =      162 size =        0",
        "Unk9",
        " off =      166 size =        0",
        "Spawn",
        " off =      16a size =        0",
        "Outline",
        " off =      16e size =        0",
    };
    // Version 7's lines run to the end of the log, so no version 8 try follows once 7 fits.
    const auto at = std::find(lines.begin(), lines.end(), "Try BLV7");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, lines.end()), seven);
    // The outline section starts at 0x16e with no bytes, the last offset and the data's end.
    EXPECT_EQ(data.size(), 0x16eu);
}

TEST(BlvWalk, NothingIsLoggedAtTheNormalThreshold)
{
    const std::vector<uint8_t> data = BuildBlv(Crowded(8));
    LogCapture log(1);
    BlvSections s;
    ASSERT_TRUE(Detect(data, s));
    // Lines() strips the banner, so an empty result means the walk wrote nothing at threshold 1.
    EXPECT_TRUE(log.Lines().empty());
}

// Failures of the constructor before anything is drawn or loaded: no OpenGL needed.
TEST(BlvMapConstruction, BadEntriesThrowTheirMessages)
{
    const std::vector<uint8_t> good = BuildBlv(Crowded(7));
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
        const char* message;
    };
    // With longHeader false the entry takes the 8-byte form, whose errors name blv6; the default
    // 16-byte form names blv7.
    PackedMapOptions eight;
    eight.longHeader = false;
    PackedMapOptions tight;
    // Declaring an unpacked size one byte short of the map makes decompression fail with "Cannot
    // uncompress".
    tight.unpackedSize = static_cast<uint32_t>(good.size() - 1);
    PackedMapOptions tightEight = tight;
    tightEight.longHeader = false;
    std::vector<uint8_t> longer = BuildPackedMap(good);
    longer.push_back(0);
    std::vector<uint8_t> shorter = BuildPackedMap(good, eight);
    shorter.pop_back();
    // One extra byte after a valid map, packed intact, so only version detection fails.
    std::vector<uint8_t> notAMap = good;
    notAMap.push_back(1);
    const Case cases[] = {
        {"16-byte form, trailing byte", longer, "invalid blv7 file\n"},
        {"8-byte form, missing byte", shorter, "invalid blv6 file\n"},
        {"8-byte form, too short for a header", std::vector<uint8_t>(5, 0), "invalid blv6 file\n"},
        {"16-byte form, output too large", BuildPackedMap(good, tight), "Cannot uncompress blv7\n"},
        {"8-byte form, output too large", BuildPackedMap(good, tightEight), "Cannot uncompress blv6\n"},
        {"16-byte form, no version fits", BuildPackedMap(notAMap), "Cannot detect blv version with pak version 7\n"},
        {"8-byte form, no version fits", BuildPackedMap(notAMap, eight),
         "Cannot detect blv version with pak version 6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Threshold 1 shows that the load line is written at the normal level before any check can
        // throw.
        LogCapture log(1);
        try {
            BlvMap map(c.entry.data(), static_cast<int32_t>(c.entry.size()), "d01.blv");
            // Reached only if the constructor returned instead of throwing.
            ADD_FAILURE() << "no throw";
        } catch (const error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The load line comes first, whatever fails.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Load map d01.blv"});
    }
}

}  // namespace
