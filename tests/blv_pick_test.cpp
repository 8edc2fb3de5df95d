// Picking the indoor face under the crosshair, from known camera poses.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/camera.h"
#include "tests/support/blv_builder.h"
#include "viewer/blv_map.h"

namespace {

using Corners = std::vector<std::array<int16_t, 3>>;

// A wall in the plane x = d, a square of ±50 about the x axis; `towards` makes its normal
// point back at a camera on the x axis below d.
BlvBuilderFace Wall(BlvLayout& layout, int16_t d, bool towards, const std::string& texture = "wall")
{
    const Corners corners = {{d, -50, -50}, {d, 50, -50}, {d, 50, 50}, {d, -50, 50}};
    return BlvPolygon(layout, corners, {towards ? -1.0f : 1.0f, 0.0f, 0.0f}, texture);
}

class Scene {
public:
    explicit Scene(BlvLayout l) : layout(std::move(l))
    {
        data = BuildBlv(layout);
        EXPECT_TRUE(DetectBlvVersion(data.data(), data.size(), sections));
        BuildBlvGeometry(data.data(), sections, vertices, faces, [](const std::string&) { return BlvTextureInfo{}; });
    }
    // The index of the face picked by a camera at `origin` looking along +x, or -1.
    int Pick(bool showHidden, Vector3 origin = {0.0f, 0.0f, 0.0f}, ViewAngles angles = {}) const
    {
        vxCamera camera;
        camera.origin = origin;
        camera.SetAngles(angles);
        const BlvFace* face = PickBlvFace(faces, showHidden, camera);
        return face ? face->index : -1;
    }

    BlvLayout layout;
    std::vector<uint8_t> data;
    BlvSections sections;
    std::vector<Vector3> vertices;
    std::vector<BlvFace> faces;
};

TEST(BlvPick, FaceUnderTheCrosshair)
{
    BlvLayout layout;
    layout.faces.push_back(Wall(layout, 300, true));                                        // 0
    layout.faces.push_back(Wall(layout, 200, true));                                        // 1: nearer
    layout.faces.push_back(BlvPolygon(layout, {{150, 500, -50}, {150, 600, -50}, {150, 600, 50}},
                                      {-1.0f, 0.0f, 0.0f}, "wall"));  // 2: off to the side
    Scene scene(layout);
    EXPECT_EQ(scene.Pick(false), 1);
    // Turned round (yaw 180) nothing lies ahead; from beyond both walls looking back they face away.
    EXPECT_EQ(scene.Pick(false, {0, 0, 0}, {0.0f, 180.0f, 0.0f}), -1);
    EXPECT_EQ(scene.Pick(false, {1000, 0, 0}, {0.0f, 180.0f, 0.0f}), -1);
    // Between the walls: the farther one only.
    EXPECT_EQ(scene.Pick(false, {250, 0, 0}), 0);
    // Looking at the side triangle.
    EXPECT_EQ(scene.Pick(false, {0, 550, -20}), 2);
}

TEST(BlvPick, HiddenFacesOnlyWhileShownAndFromBothSides)
{
    BlvLayout layout;
    BlvBuilderFace flagged = Wall(layout, 100, false);  // faces away from the camera
    flagged.attributes = 0x11;                          // bit 0: hidden
    layout.faces.push_back(flagged);
    layout.faces.push_back(Wall(layout, 200, false, ""));  // no texture name: hidden
    layout.faces.push_back(Wall(layout, 300, false));      // visible, seen from behind
    Scene scene(layout);

    EXPECT_EQ(scene.Pick(false), -1);
    EXPECT_EQ(scene.Pick(true), 0);
    EXPECT_EQ(scene.Pick(true, {150, 0, 0}), 1);
    EXPECT_EQ(scene.Pick(true, {250, 0, 0}), -1);  // a visible face from behind, even now
    // Behind the camera: never.
    EXPECT_EQ(scene.Pick(true, {400, 0, 0}), -1);
}

TEST(BlvPick, HiddenRule)
{
    struct Case {
        const char* texture;
        uint32_t attributes;
        bool hidden;
    };
    const Case cases[] = {{"wall", 0, false}, {"wall", 1, true}, {"wall", 0xFFFFFFFE, false}, {"", 0, true}};
    for (const Case& c : cases) {
        BlvLayout layout;
        BlvBuilderFace face = Wall(layout, 100, true, c.texture);
        face.attributes = c.attributes;
        layout.faces.push_back(face);
        Scene scene(layout);
        EXPECT_EQ(IsBlvFaceHidden(scene.faces[0]), c.hidden) << c.texture << " " << c.attributes;
        EXPECT_EQ(BlvMap::IsFaceHidden(scene.faces[0]), c.hidden);
    }
}

TEST(BlvPick, EqualDistancesGoToTheLaterFace)
{
    BlvLayout layout;
    layout.faces.push_back(Wall(layout, 100, true));
    layout.faces.push_back(Wall(layout, 100, true));
    layout.faces.push_back(Wall(layout, 101, true));
    Scene scene(layout);
    EXPECT_EQ(scene.Pick(false), 1);
}

TEST(BlvPick, ViewRangeIsInclusive)
{
    for (const int16_t d : {int16_t{16392}, int16_t{16393}}) {
        BlvLayout layout;
        layout.faces.push_back(Wall(layout, d, true));
        Scene scene(layout);
        EXPECT_EQ(scene.Pick(false), d == 16392 ? 0 : -1) << d;
    }
}

TEST(BlvPick, PolygonAndStoredBoxDecide)
{
    BlvLayout layout;
    const std::array<float, 3> towards = {-1.0f, 0.0f, 0.0f};
    // The crosshair (y = z = 0) lies inside the box but outside this triangle...
    layout.faces.push_back(BlvPolygon(layout, {{100, -50, -50}, {100, 50, -50}, {100, -50, 40}}, towards, "a"));
    // ...and exactly on the long edge of this one, which still counts as inside.
    layout.faces.push_back(BlvPolygon(layout, {{200, -50, -50}, {200, 50, -50}, {200, -50, 50}}, towards, "b"));
    // A box stored with its y range reversed holds no point at all.
    BlvBuilderFace reversed = Wall(layout, 150, true);
    std::swap(reversed.box[2], reversed.box[3]);
    layout.faces.push_back(reversed);
    Scene scene(layout);
    EXPECT_EQ(scene.Pick(false), 1);
}

}  // namespace
