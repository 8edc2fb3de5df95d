/*
 * Checks the information overlay of an outdoor map in two ways: InfoTexts is compared text by text
 * with expected lists, and DrawInfo is checked by counting lit pixel rows in a real context. The
 * fixture writes chosen values into a 188-byte model record and a 308-byte face record. The
 * helpers rebuild the rows those bytes should produce: two big-font lines, then a model block and
 * a face block of small-font lines. Each expectation is an ordered list, so the overlay must emit
 * its texts in exactly this order.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_test_context.h"
#include "resources/font.h"
#include "tests/support/gl_overlay.h"
#include "tests/support/overlay_fonts.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "viewer/odm_map.h"

namespace {

// One expected overlay text: which font it uses, its pixel position and its string, compared field
// for field with an OverlayText.
struct Expected {
    bool big;
    float x;
    float y;
    std::string text;
};

::testing::AssertionResult sameTexts(const std::vector<OverlayText>& actual, const std::vector<Expected>& expected)
{
    // A count mismatch is reported first, so the loop below never indexes past the end of either
    // vector.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " texts, expected " << expected.size();
    for (size_t k = 0; k < actual.size(); ++k) {
        const OverlayText& a = actual[k];
        const Expected& e = expected[k];
        // Positions are compared with exact float equality; every expected coordinate is a whole
        // number, so the layout must produce exact integral positions.
        if (a.big != e.big || a.x != e.x || a.y != e.y || a.text != e.text)
            return ::testing::AssertionFailure() << "text " << k << ": (" << a.big << ", " << a.x << ", " << a.y
                                                 << ", \"" << a.text << "\"), expected (" << e.big << ", " << e.x
                                                 << ", " << e.y << ", \"" << e.text << "\")";
    }
    return ::testing::AssertionSuccess();
}

// The texts of one row at y: a label at 0, then values at the given columns.
void row(std::vector<Expected>& out, float y, const char* label, const std::vector<float>& xs,
         const std::vector<std::string>& values)
{
    // The label always sits at x 0 in the small font; xs must hold at least as many entries as
    // values.
    out.push_back({false, 0, y, label});
    for (size_t k = 0; k < values.size(); ++k)
        out.push_back({false, xs[k], y, values[k]});
}

// The sixteen hexadecimal columns: 5 units, then 3 units each (33, 52, 71 ... for 12 pixels).
std::vector<float> hexColumns(size_t count)
{
    std::vector<float> xs;
    for (size_t k = 0; k < count; ++k)
        xs.push_back(static_cast<float>(33 + 19 * k));
    return xs;
}

// A map of three models, the third selected, and a face with known record bytes.
class OdmInfoTest : public ::testing::Test {
protected:
    // The map is built from 200 zero bytes, and SetUp then assigns the fields the overlay reads
    // instead of loading them.
    std::unique_ptr<OdmMap> map = std::make_unique<OdmMap>(std::vector<uint8_t>(200));
    std::vector<uint8_t> modelRecord = std::vector<uint8_t>(188, 0xEE);
    // Both records start as 0xEE filler, and no 0xEE appears in any expected row, so the overlay
    // must read only the offsets SetUp writes.
    std::vector<uint8_t> faceRecord = std::vector<uint8_t>(308, 0xEE);

    void SetUp() override
    {
        map->name = "out01.odm";
        map->triangleCount = 1234;
        map->models.resize(3);

        // The model values go to offsets 64, 80, 96..108, 148..168 and 184, which the block labels
        // show in hex as 40, 50, 60, 94 and B8.
        PutI32(modelRecord, 64, 7);
        PutI32(modelRecord, 80, -12345);
        const int32_t sixty[4] = {1, 22, 333, 4444};
        for (int k = 0; k < 4; ++k)
            PutI32(modelRecord, 96 + 4 * k, sixty[k]);
        for (int k = 0; k < 6; ++k)
            PutI32(modelRecord, 148 + 4 * k, 10 + k);
        PutI32(modelRecord, 184, 999999);
        // Only the third model gets the record and fields, and the "2" in the block's first line
        // is this index.
        BModel& model = map->models[2];
        model.record = modelRecord.data();
        model.name = "house";
        // The fractional corners exercise rounding: -100.4 shows as " -100", 200.6 as "  201" and
        // 2500.7 as " 2501".
        model.box = BoundingBox(-100.4f, 200.6f, 0, 1500, 2500.7f, 300);
        model.origin1 = {1, 2, 3};
        model.origin2 = {-4, 5000, 66666};

        // Face bytes 16..31 reappear as the hex row "010:": 98304 is written little-endian as 00
        // 80 01 00, -32768 as 00 80 FF FF and 6553600 as 00 00 64 00.
        PutI32(faceRecord, 16, 98304);   // 1.5
        PutI32(faceRecord, 20, -32768);  // -0.5
        PutI32(faceRecord, 24, 6553600); // 100
        // 0xAB + 0x22 * k gives AB, CD, EF and 0x111, which the byte cast truncates to 11.
        for (size_t k = 0; k < 4; ++k)
            PutU8(faceRecord, 28 + k, static_cast<uint8_t>(0xAB + 0x22 * k));
        PutU8(faceRecord, 272, 0x5A);
        PutU8(faceRecord, 273, 0xC3);
        // Bytes 288..291 become 01..04 and bytes 292..303 become F4..FF; the 42 written next at
        // 292 overwrites four of them, giving the row 01 02 03 04 2A 00 00 00 F8 ... FF.
        for (size_t k = 0; k < 16; ++k)
            PutU8(faceRecord, 288 + k, static_cast<uint8_t>(k < 4 ? k + 1 : 0xF0 + k));
        PutI32(faceRecord, 292, 42);
        for (size_t k = 0; k < 4; ++k)
            PutU8(faceRecord, 304 + k, static_cast<uint8_t>(0x0A + k));
        face.record = faceRecord.data();
        face.textureName = "wall01";
        face.plane.normal = {0.5f, -0.25f, 1.0f};
        face.plane.dist = 1234.4f;
        face.box = BoundingBox(-10, -20, -30, 10, 20, 30.6f);
        face.ordering = -7;
    }

    // The face belongs to the fixture, not the map; tests point pickedFace at it.
    OdmFace face;

    // The name's base line is at y 18, the big pixel size these tests pass, and the triangle line
    // is at height - 18 / 3, that is height - 6.
    std::vector<Expected> bigLines(float height) const
    {
        return {{true, 0, 18, "Map: out01.odm"}, {true, 0, height - 6, "Triangles: 1234"}};
    }

    static void modelBlock(std::vector<Expected>& out, float y)
    {
        // Small lines step by 12, the small pixel size passed to InfoTexts, and values are padded
        // to a fixed width, so 1500 shows as " 1500".
        out.push_back({false, 0, y, "bmodel:        2 house"});
        row(out, y + 12, "bbox:", {59, 105, 151, 203, 249, 295}, {" -100", "  201", "    0", " 1500", " 2501", "  300"});
        row(out, y + 24, "origin1:", {59, 105, 151}, {"    1", "    2", "    3"});
        row(out, y + 36, "origin2:", {59, 105, 151}, {"   -4", " 5000", "66666"});
        row(out, y + 48, "40:", {33}, {"     7"});
        row(out, y + 60, "50:", {33}, {"-12345"});
        row(out, y + 72, "60:", {33, 79, 125, 171}, {"     1", "    22", "   333", "  4444"});
        row(out, y + 84, "94:", {33, 79, 125, 171, 217, 263}, {"    10", "    11", "    12", "    13", "    14", "    15"});
        row(out, y + 96, "B8:", {33}, {"999999"});
    }

    static void faceBlock(std::vector<Expected>& out, float y, const std::string& name)
    {
        out.push_back({false, 0, y, "face: " + name});
        // The normal is shown with five decimals while dist is rounded, so 1234.4 becomes " 1234";
        // in the box, 30.6 becomes "   31".
        row(out, y + 12, "plane:", {59, 111, 163, 215}, {"0.50000", "-0.25000", "1.00000", " 1234"});
        row(out, y + 24, "bbox:", {59, 98, 137, 182, 221, 260}, {"  -10", "  -20", "  -30", "   10", "   20", "   31"});
        out.push_back({false, 0, y + 36, "event #:  42"});
        out.push_back({false, 0, y + 48, "order:  -7"});
        // The three values at face offset 16 appear here as numbers, and again on the "010:" row
        // as their raw bytes.
        row(out, y + 60, "unk0x10:", {59, 118, 177}, {"1.50000", "-0.50000", "  100"});
        row(out, y + 72, "010:", hexColumns(16),
            {"00", "80", "01", "00", "00", "80", "FF", "FF", "00", "00", "64", "00", "AB", "CD", "EF", "11"});
        row(out, y + 84, "110:", hexColumns(2), {"5A", "C3"});
        row(out, y + 96, "120:", hexColumns(16),
            {"01", "02", "03", "04", "2A", "00", "00", "00", "F8", "F9", "FA", "FB", "FC", "FD", "FE", "FF"});
        row(out, y + 108, "130:", hexColumns(4), {"0A", "0B", "0C", "0D"});
    }
};

TEST_F(OdmInfoTest, NameAndTrianglesOnlyWithNothingSelected)
{
    // With no selected model and no picked face, InfoTexts adds nothing after the two big lines.
    EXPECT_TRUE(sameTexts(map->InfoTexts(600, 18, 12), bigLines(600)));
    // The triangle line follows the height; 19 / 3 is 6 in integers.
    const std::vector<OverlayText> texts = map->InfoTexts(1024, 19, 12);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].y, 19.0f);
    EXPECT_EQ(texts[1].y, 1018.0f);
}

TEST_F(OdmInfoTest, ModelBlockThenFaceBlock)
{
    map->selectedModel = &map->models[2];
    map->pickedFace = &face;
    std::vector<Expected> expected = bigLines(600);
    // The small block starts at 2 * 18 + 12 = 48.
    modelBlock(expected, 48);
    faceBlock(expected, 48 + 10 * 12, "wall01");  // nine model lines and a blank one before it
    EXPECT_TRUE(sameTexts(map->InfoTexts(600, 18, 12), expected));

    // A hidden model keeps its block.
    map->models[2].hidden = true;
    EXPECT_TRUE(sameTexts(map->InfoTexts(600, 18, 12), expected));
}

TEST_F(OdmInfoTest, FaceAloneStartsAtTheFirstSmallLine)
{
    map->pickedFace = &face;
    face.textureName.clear();
    std::vector<Expected> expected = bigLines(600);
    // With no model selected the face block moves up to 48, and the cleared texture name leaves
    // "face: " with nothing after it.
    faceBlock(expected, 48, "");
    EXPECT_TRUE(sameTexts(map->InfoTexts(600, 18, 12), expected));

    // The reverse case: the model block alone, with no face block after it.
    map->selectedModel = &map->models[2];
    map->pickedFace = nullptr;
    expected = bigLines(600);
    modelBlock(expected, 48);
    EXPECT_TRUE(sameTexts(map->InfoTexts(600, 18, 12), expected));
}

// The overlay fonts, drawn in the overlay projection: pixels, y down.
class OdmInfoDrawTest : public OdmInfoTest {
protected:
    // The same 320 x 240 is passed to BeginPixelOverlay and DrawInfo, so overlay pixels map one to
    // one onto the framebuffer read back here.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    // Members are built in declaration order: the context, then the temporary directory, then the
    // switch into it, so the fonts installed in SetUp land in the directory that is current while
    // they load.
    OffscreenGLContext context{kWidth, kHeight};
    TempDir dir;
    WorkingDirectory cwd{dir.path()};

    void SetUp() override
    {
        // The base SetUp runs first, filling the records and the face that the draw reads.
        OdmInfoTest::SetUp();
        ASSERT_TRUE(context.ok());
        InstallOverlayFonts(dir.path());
        map->bigFont = std::make_unique<vxFont>("arial18");
        map->smallFont = std::make_unique<vxFont>("arial12");

        BeginPixelOverlay(kWidth, kHeight);
    }
    // The map is a base-class member, so it would otherwise be destroyed after this class's
    // context; resetting it here releases it and its fonts while the context still exists.
    void TearDown() override { map.reset(); }

    // Lit pixels per row, top row first.
    static std::vector<int> litRows()
    {
        glFinish();
        std::vector<uint8_t> raw(static_cast<size_t>(kWidth) * kHeight * 4);
        // Tight packing makes each row exactly kWidth * 4 bytes, which the index arithmetic below
        // relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        std::vector<int> rows(kHeight, 0);
        // glReadPixels returns the bottom row first, so kHeight - 1 - y makes rows[0] the top row;
        // a red value above 128 counts as lit.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (raw[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4] > 128)
                    ++rows[static_cast<size_t>(y)];
        return rows;
    }

    static int litBetween(const std::vector<int>& rows, int from, int to)
    {
        int lit = 0;
        // The range [from, to) is clamped to the framebuffer, so bounds derived from font sizes
        // may fall outside it.
        for (int y = std::max(0, from); y < std::min(to, kHeight); ++y)
            lit += rows[static_cast<size_t>(y)];
        return lit;
    }
};

TEST_F(OdmInfoDrawTest, TextsSitOnTheirLines)
{
    const int big = map->bigFont->PixelSize();
    const int small = map->smallFont->PixelSize();
    // The band checks below assume the big font is the taller one.
    ASSERT_GT(big, small);

    map->DrawInfo(kWidth, kHeight);
    std::vector<int> rows = litRows();
    // The name's glyphs rise above its base line at y = H18; the triangle line sits near the bottom.
    EXPECT_GT(litBetween(rows, 0, big + 2), 0);
    // The triangle line's base line is at kHeight - big / 3, with glyphs up to big pixels above
    // it; for a big size of 18 the band is rows 216..239.
    EXPECT_GT(litBetween(rows, kHeight - big / 3 - big, kHeight), 0);
    // The whole gap between the two big lines must stay dark, so nothing else is drawn while
    // nothing is picked.
    EXPECT_EQ(litBetween(rows, big + 6, kHeight - big / 3 - big), 0);

    // A picked face adds small-font lines from y = 2 H18 + H12 on.
    map->pickedFace = &face;
    // The framebuffer is cleared so rows lit by the first draw do not count again.
    glClear(GL_COLOR_BUFFER_BIT);
    map->DrawInfo(kWidth, kHeight);
    rows = litRows();
    // The first small base line is at 2 * big + small, for example 48 with sizes 18 and 12.
    const int first = 2 * big + small;
    EXPECT_GT(litBetween(rows, first - small, first + 2), 0);
    // The face block must not spill upward into the gap below the name line.
    EXPECT_EQ(litBetween(rows, big + 6, first - small - 1), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
