// The indoor overlay's texts and pen positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/blv_builder.h"
#include "viewer/blv_map.h"

// Beside the type, where the comparisons of GoogleTest look.
static bool operator==(const BlvInfoText& a, const BlvInfoText& b)
{
    // All four fields must match for two texts to compare equal.
    return a.bigFont == b.bigFont && a.x == b.x && a.y == b.y && a.text == b.text;
}

// Lets failing comparisons print a text as its font, position and quoted string.
static std::ostream& operator<<(std::ostream& out, const BlvInfoText& t)
{
    return out << (t.bigFont ? "big" : "small") << " (" << t.x << ", " << t.y << ") \"" << t.text << "\"";
}

namespace {

struct Map {
    std::vector<uint8_t> data;
    BlvSections sections;
    std::vector<Vector3> vertices;
    std::vector<BlvFace> faces;
};

void Build(const BlvLayout& layout, Map& m)
{
    m.data = BuildBlv(layout);
    ASSERT_TRUE(DetectBlvVersion(m.data.data(), m.data.size(), m.sections));
    // Every texture gets a default BlvTextureInfo, since only the overlay texts are checked.
    BuildBlvGeometry(m.data.data(), m.sections, m.vertices, m.faces, [](const std::string&) { return BlvTextureInfo{}; });
}

TEST(BlvInfo, NameAndFaceCountWithoutSelection)
{
    const BlvSections none;
    // With no face selected only two big texts come out: the name at y 18 and the face count,
    // right-aligned in six places, at 600 - 18 / 3 = 594.
    const std::vector<BlvInfoText> want = {{true, 0, 18, "Map: d05.blv"}, {true, 0, 594, "Faces:    42"}};
    EXPECT_EQ(LayoutBlvInfo("d05.blv", 42, nullptr, none, 18, 12, 600), want);
    // More than six digits widen the field; a height of 601 still sits 6 pixels up (18 / 3).
    const std::vector<BlvInfoText> wide = LayoutBlvInfo("x", 12345678, nullptr, none, 18, 12, 601);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[1].text, "Faces:12345678");
    EXPECT_EQ(wide[1].y, 595);
    EXPECT_EQ(LayoutBlvInfo("x", 0, nullptr, none, 20, 12, 600)[1].y, 594);  // 20 / 3 = 6
}

TEST(BlvInfo, SelectedFaceShowsItsRecordAndFaceparm)
{
    BlvLayout layout;
    layout.version = 7;
    BlvBuilderFace face;
    face.texture = "stone01";
    face.floatPlane = {0.5f, -0.25f, 1.0f, 1234.4f};
    face.fixedPlane = {65536, 0, 0, 0};  // not shown in version 7
    face.box = {-10, 20, -30, 40, 5, 6};
    face.sector = -3;
    face.backSector = 7;
    face.unknown = {98304, -32768, 6553600};  // 1.5, -0.5, 100
    face.faceparm = 1;
    face.bodyBytes = {{58, 0xAB}, {59, 0x0C}, {76, 0x01}, {78, 0xFE}, {79, 0xFF}};
    layout.faces = {face};
    layout.faceparms.resize(2);
    layout.faceparms[1].deltaU = 0x0102;
    layout.faceparms[1].deltaV = -1;
    layout.faceparms[1].event = -5;
    layout.faceparms[1].bytes = {{0, 0x11}, {35, 0x99}};
    layout.faceparms[1].name = "abc";
    Map m;
    Build(layout, m);

    // Column unit 0.55 * 12 = 6.6: 9 columns from 0 reach 59, 5 reach 32, 1 reaches 6; a step of
    // 3 columns adds 19 to a whole position, 6 add 39, 8 add 52, 9 add 59.
    std::vector<BlvInfoText> want = {{true, 0, 18, "Map: d01.blv"}, {true, 0, 594, "Faces:     1"}};
    // Small-font lines start at y 48 and step by 12, the line height passed in.
    const auto line = [](int n) { return 48 + 12 * (n - 1); };
    const auto add = [&want](int x, int y, const std::string& text) { want.push_back({false, x, y, text}); };
    add(0, line(1), "face: stone01");
    add(0, line(2), "plane:");
    add(59, line(2), "0.50000");
    add(111, line(2), "-0.25000");
    add(163, line(2), "1.00000");
    // The plane's distance shows as a whole number in five places: 1234.4 becomes " 1234".
    add(215, line(2), " 1234");
    add(0, line(3), "bbox:");
    // mins come first and then maxs, x, y, z each, from the stored box {-10, 20, -30, 40, 5, 6}.
    add(59, line(3), "  -10");
    add(98, line(3), "  -30");
    add(137, line(3), "    5");
    add(182, line(3), "   20");  // 176 plus one more column
    add(221, line(3), "   40");
    add(260, line(3), "    6");
    add(0, line(4), "areas: -3  7");
    add(0, line(5), "unk0x10:");
    // The three fixed-point words show divided by 65536: 98304 gives 1.5 and 6553600 gives 100.
    add(59, line(5), "1.50000");
    add(118, line(5), "-0.50000");
    add(177, line(5), "  100");
    const auto bytes = [&](int n, const char* label, int x0, const std::vector<const char*>& values) {
        add(0, line(n), label);
        for (size_t k = 0; k < values.size(); ++k)
            add(x0 + 19 * static_cast<int>(k), line(n), values[k]);
    };
    // The same words as little-endian bytes from offset 0x10: 98304 = 0x00018000 reads 00 80 01
    // 00, and -32768 reads 00 80 FF FF.
    bytes(6, "010:", 32, {"00", "80", "01", "00", "00", "80", "FF", "FF", "00", "00", "64", "00", "00", "00", "00", "00"});
    // Rows at 0x3A and 0x4C show the body bytes set at offsets 58, 59 and 76 to 79.
    bytes(7, "03A:", 32, {"AB", "0C"});
    bytes(8, "04C:", 32, {"01", "00", "FE", "FF"});
    add(0, line(9), "faceparm #:  1");
    add(0, line(10), "event #:  -5");
    bytes(11, "000:", 32, {"11", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00", "00"});
    // From 0x14: deltaU 0x0102 as 02 01, deltaV -1 as FF FF, then event -5 as FB FF FF FF.
    bytes(12, "010:", 32, {"00", "00", "00", "00", "02", "01", "FF", "FF", "00", "00", "FB", "FF", "FF", "FF", "00", "00"});
    // The 36-byte faceparm fills rows of 16, 16 and 4; byte 35 is the last, 99.
    bytes(13, "020:", 32, {"00", "00", "00", "99"});
    add(0, line(14), "faceparms2:");
    const std::vector<const char*> name = {"61", "62", "63", "00", "00", "00", "00", "00", "00", "00"};
    // The ten name bytes start one column in, at 6, and "abc" is zero-padded.
    for (size_t k = 0; k < name.size(); ++k)
        add(6 + 19 * static_cast<int>(k), line(15), name[k]);

    const std::vector<BlvInfoText> got = LayoutBlvInfo("d01.blv", m.faces.size(), &m.faces[0], m.sections, 18, 12, 600);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "text " << i;
}

TEST(BlvInfo, VersionSixShowsTheConvertedPlaneAndAnInvalidFaceparmStopsTheBlock)
{
    BlvLayout layout;
    BlvBuilderFace face;
    face.texture = "t";
    // In version 6 the shown plane is the fixed one converted: -65536 gives -1, 32768 gives 0.5,
    // 65536 * 300 gives 300.
    face.fixedPlane = {-65536, 32768, 0, 65536 * 300};
    face.faceparm = 5;  // no such faceparm
    layout.faces = {face};
    layout.faceparms.resize(5);
    Map m;
    Build(layout, m);
    const std::vector<BlvInfoText> got = LayoutBlvInfo("m", 1, &m.faces[0], m.sections, 18, 12, 600);
    ASSERT_GE(got.size(), 7u);
    EXPECT_EQ(got[4].text, "-1.00000");
    EXPECT_EQ(got[5].text, "0.50000");
    EXPECT_EQ(got[7].text, "  300");
    // Index 5 equals the count of 5, so the faceparm number is the last text, with no event or
    // byte rows after it.
    EXPECT_EQ(got.back().text, "faceparm #:  5");
}

}  // namespace
