/*
 * Tests picking through OdmMap::OnKey with the global camera looking along +x from a chosen
 * origin. Left button selects the nearest model whose box the view ray enters and skips hidden
 * models. 'h' toggles the selected model's hidden flag, and 'j' shows them all. Right button picks
 * the nearest front-facing face whose polygon the ray crosses within the view distance. Key
 * releases are ignored. The fixture saves the camera on construction and restores it on
 * destruction, and keeps the current map alive so references into it stay valid until the next
 * load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "shell/camera.h"
#include "shell/key_codes.h"
#include "tests/support/odm_builder.h"
#include "viewer/odm_map.h"

namespace {

using Quad = std::array<OdmPoint, 4>;

// A wall across the x axis at `x`, from y0 to y1 and z0 to z1: facing -x (towards a camera
// looking along +x, whose right is -y) or, with `back`, facing +x.
Quad wall(int32_t x, int32_t y0 = -100, int32_t y1 = 100, int32_t z0 = -100, int32_t z1 = 100, bool back = false)
{
    // Both windings use the same four corners. Only the order differs, and that order decides
    // which way the face points.
    if (back)
        return {{{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}};
    return {{{x, y1, z0}, {x, y0, z0}, {x, y0, z1}, {x, y1, z1}}};
}

// A model holding the given walls, its box around them, 50 units deep.
OdmBuilderModel model(const std::string& name, const std::vector<Quad>& quads, bool back = false)
{
    OdmBuilderModel m;
    m.name = name;
    // The box spans the walls' x range plus 50 units behind the farthest one, and ±200 in y and z,
    // so the +x ray from the origin always enters it at the nearest wall.
    int32_t x0 = quads.at(0)[0][0], x1 = x0;
    for (const Quad& q : quads) {
        AddOdmQuad(m, q, {back ? 1 : -1, 0, 0}, "");
        x0 = std::min(x0, q[0][0]);
        x1 = std::max(x1, q[0][0]);
    }
    m.box = {x0, -200, -200, x1 + 50, 200, 200};
    return m;
}

class OdmPick : public ::testing::Test {
protected:
    OdmPick() : saved(g_camera) { look({0, 0, 0}); }
    ~OdmPick() override { g_camera = saved; }

    // The camera at `origin`, looking along +x (exactly: yaw 0 has no rounding).
    void look(Vector3 origin)
    {
        // UpdateFrustum runs after the angles and origin are both set, so the frustum reflects the
        // new pose.
        g_camera.SetAngles({0.0f, 0.0f, 0.0f});
        g_camera.origin = origin;
        g_camera.UpdateFrustum();
    }

    OdmMap& load(const std::vector<OdmBuilderModel>& models)
    {
        OdmLayout layout;
        layout.models = models;
        // Replacing the map destroys the previous one, so references taken from an earlier load
        // are no longer valid.
        map = std::make_unique<OdmMap>(BuildOdmData(layout));
        EXPECT_TRUE(map->DetectVersion());
        EXPECT_TRUE(map->Walk(false));
        return *map;
    }

    vxCamera saved;
    std::unique_ptr<OdmMap> map;
};

TEST_F(OdmPick, LeftButtonSelectsTheNearestShownModel)
{
    OdmMap& m = load({model("far", {wall(2000)}), model("near", {wall(1000)}), model("aside", {wall(500, 5000, 5100)})});
    BModel* far = &m.models[0];
    BModel* near = &m.models[1];
    // This box stays clear of the ray, so the aside model can never be selected.
    m.models[2].box = {400, 4900, -100, 600, 5200, 100};  // off the ray

    m.OnKey(MOUSE1 | KEY_RELEASED);
    EXPECT_EQ(m.selectedModel, nullptr);
    m.OnKey(MOUSE1);
    EXPECT_EQ(m.selectedModel, near);

    m.OnKey('h');
    EXPECT_TRUE(near->hidden);
    m.OnKey('h' | KEY_RELEASED);
    EXPECT_TRUE(near->hidden);
    // With the near model hidden, the next box on the ray belongs to the far model.
    m.OnKey(MOUSE1);  // a hidden model cannot be picked
    EXPECT_EQ(m.selectedModel, far);
    m.OnKey('h');
    m.OnKey('h');  // twice shows it again
    EXPECT_FALSE(far->hidden);
    m.OnKey('h');
    EXPECT_TRUE(far->hidden);
    // 'j' clears every model's hidden flag, not only the selected one.
    m.OnKey('j');
    EXPECT_FALSE(far->hidden);
    EXPECT_FALSE(near->hidden);
    EXPECT_EQ(m.selectedModel, far);  // 'j' keeps the selection

    // From z = 3000 the ray passes above every box, which spans only ±200 in z, so the click
    // clears the selection.
    look({0, 0, 3000});  // nothing on the ray any more
    m.OnKey(MOUSE1);
    EXPECT_EQ(m.selectedModel, nullptr);
    m.OnKey('h');  // nothing selected: nothing changes
    for (const BModel& each : m.models)
        EXPECT_FALSE(each.hidden);
}

TEST_F(OdmPick, ModelBoxesEnteredAtTheSameDistanceAndBoxesAroundTheCamera)
{
    OdmMap& m = load({model("first", {wall(1000)}), model("second", {wall(1000)}), model("around", {wall(10)})});
    // The camera stands inside this box, and the test expects such a box not to win over one
    // ahead.
    m.models[2].box = {-50, -50, -50, 50, 50, 50};  // the camera stands inside it
    m.OnKey(MOUSE1);
    // The first two boxes are entered at the same distance, 1000, and the earlier model wins.
    EXPECT_EQ(m.selectedModel, &m.models[0]);
    // PickModel takes a maximum distance. The box is entered at 1000, so a limit of 999 misses it
    // and 1001 reaches it.
    EXPECT_EQ(m.PickModel(999.0f), nullptr);  // nearer than the box
    EXPECT_EQ(m.PickModel(1001.0f), &m.models[0]);
}

TEST_F(OdmPick, RightButtonPicksTheFaceUnderTheCrosshair)
{
    struct Case {
        const char* what;
        std::vector<OdmBuilderModel> models;
        Vector3 camera;
        int model;  // -1: no face picked
        int face;
    };
    // In the plane y = 0, which holds the ray.
    OdmBuilderModel parallel;
    AddOdmQuad(parallel, {{{500, 0, -100}, {1500, 0, -100}, {1500, 0, 100}, {500, 0, 100}}}, {0, -1, 0}, "");
    parallel.box = {500, -10, -100, 1500, 10, 100};
    OdmBuilderModel triangle = model("triangle", {wall(1000)});
    // Points with z ≤ y are inside this triangle. A camera at (y, z) = (60, -60) hits it, while
    // (-60, 60) hits the box but misses the polygon.
    triangle.faces[0].indices = {0, 1, 3};  // (y, z): (100, -100), (-100, -100), (100, 100)
    OdmBuilderModel corner = model("corner", {wall(1000, 0, 100, 0, 100)});
    OdmBuilderModel single = model("single", {wall(1000)});
    single.faces[0].indices = {0};
    OdmBuilderModel none = model("none", {wall(1000)});
    none.faces[0].indices = {};
    const Case cases[] = {
        {"facing the camera", {model("a", {wall(1000)})}, {0, 0, 0}, 0, 0},
        {"facing away", {model("a", {wall(1000, -100, 100, -100, 100, true)}, true)}, {0, 0, 0}, -1, 0},
        {"parallel to the ray", {parallel}, {0, 0, 0}, -1, 0},
        {"the nearer of two", {model("a", {wall(2000), wall(1000), wall(3000)})}, {0, 0, 0}, 0, 1},
        {"the same distance: the later", {model("a", {wall(1000)}), model("b", {wall(1000), wall(1000)})}, {0, 0, 0}, 1, 1},
        {"inside the box, outside the polygon", {triangle}, {0, -60, 60}, -1, 0},
        {"inside the triangle", {triangle}, {0, 60, -60}, 0, 0},
        {"on a corner", {corner}, {0, 0, 0}, 0, 0},
        {"on an edge", {corner}, {0, 50, 100}, 0, 0},
        {"just past an edge", {corner}, {0, 50, 100.5f}, -1, 0},
        {"one vertex", {single}, {0, 0, 0}, 0, 0},
        {"no vertices", {none}, {0, 0, 0}, -1, 0},
        {"beyond the view distance", {model("a", {wall(16500)})}, {0, 0, 0}, -1, 0},
        {"just inside the view distance", {model("a", {wall(16300)})}, {0, 0, 0}, 0, 0},
        {"behind the camera", {model("a", {wall(1000)})}, {1500, 0, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera is reset before each load, so each case starts from the same pose as the
        // fixture's constructor.
        look({0, 0, 0});
        OdmMap& m = load(c.models);
        look(c.camera);
        m.OnKey(MOUSE2 | KEY_RELEASED);
        EXPECT_EQ(m.pickedFace, nullptr);
        m.OnKey(MOUSE2);
        if (c.model < 0)
            EXPECT_EQ(m.pickedFace, nullptr);
        else
            EXPECT_EQ(m.pickedFace, &m.models.at(static_cast<size_t>(c.model)).faces.at(static_cast<size_t>(c.face)));
        // Right-button picks never touch the selection.
        EXPECT_EQ(m.selectedModel, nullptr);  // face picking leaves the selection alone
    }
}

TEST_F(OdmPick, HidingChangesWhatCanBePickedButNotThePick)
{
    OdmMap& m = load({model("front", {wall(1000)}), model("back", {wall(2000)})});
    m.OnKey(MOUSE1);
    m.OnKey(MOUSE2);
    OdmFace* front = &m.models[0].faces[0];
    ASSERT_EQ(m.pickedFace, front);
    m.OnKey('h');
    // Hiding affects only later picks. The face picked before stays picked, even though its model
    // is now hidden.
    EXPECT_EQ(m.pickedFace, front);  // the pick stays
    EXPECT_EQ(m.selectedModel, &m.models[0]);
    m.OnKey(MOUSE2);
    // The front model is hidden, so its faces are skipped and the ray reaches the back wall.
    EXPECT_EQ(m.pickedFace, &m.models[1].faces[0]);
    look({5000, 0, 0});  // nothing ahead
    m.OnKey(MOUSE2);
    EXPECT_EQ(m.pickedFace, nullptr);
    EXPECT_EQ(m.selectedModel, &m.models[0]);
}

}  // namespace
