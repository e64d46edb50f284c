// The display list without drawing: transforms, anchors, bounds, z-order, removal, hit-testing, properties.
#include <gtest/gtest.h>

#include <cmath>

#include "display_testing.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"

using namespace platform;

namespace {

// Builds small object trees on the stage and checks the numbers the display list derives from
// them. Position, anchor, rotation and scale feed the conversions between local and content
// points, the bounds and the hit tests. Table-driven tests take a placement or a scene from a row
// and compare the result; the others change one tree step by step, so an expectation depends on
// the steps before it. A null parent puts an object in the app layer, which is shared global state
// like the default anchor.
constexpr double eps = 1e-9;

void expectNear(Point a, Point b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

struct Placement {
    double x = 0, y = 0, rotation = 0, xScale = 1, yScale = 1;
};

struct TransformCase {
    const char* label;
    Placement outer, inner; // outer group inside the stage, rect 40 x 20 inside it
    double anchorX, anchorY;
    Point local, content;
};

void place(DisplayObject& o, const Placement& p) {
    o.x = p.x;
    o.y = p.y;
    o.rotation = p.rotation;
    o.xScale = p.xScale;
    o.yScale = p.yScale;
}

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.label; }

class DisplayTransform : public displaytest::DisplayFixture, public ::testing::WithParamInterface<TransformCase> {};

// A row tests the whole chain: rect scale, turn and position, then the same for the group. The
// inverse is compared with the table as well as by a round trip, because two mistakes that cancel
// out would pass a round trip alone.
TEST_P(DisplayTransform, MapsLocalToContentAndBack) {
    const auto& c = GetParam();
    auto group = newGroup(nullptr);
    place(*group, c.outer);
    auto rect = newRect(group.get(), 0, 0, 40, 20);
    rect->anchorX = c.anchorX;
    rect->anchorY = c.anchorY;
    place(*rect, c.inner);
    expectNear(rect->localToContent(c.local), c.content);
    expectNear(rect->contentToLocal(c.content), c.local);
    // Any point survives the round trip.
    Point p{13.5, -7.25};
    expectNear(rect->contentToLocal(rect->localToContent(p)), p);
}

// Local points are measured from the rect's anchor, whichever is set. The last row, traced: (1, 1)
// scaled by (2, 1) is (2, 1), and the rect's position makes it (2, 11). The group scales that to
// (2, 33), a clockwise quarter turn maps (x, y) to (-y, x) and gives (-33, 2), and adding (200,
// 200) gives (167, 202). Scaling has to come before turning, or the factor 3 would stretch the
// wrong axis.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTransform,
    ::testing::Values(
        TransformCase{"centre anchor", {}, {100, 100}, 0.5, 0.5, {0, 0}, {100, 100}},
        TransformCase{"top-left anchor", {}, {100, 100}, 0, 0, {0, 0}, {100, 100}},
        TransformCase{"rotation is clockwise", {}, {100, 100, 90}, 0.5, 0.5, {10, 0}, {100, 110}},
        TransformCase{"scaled group", {50, 60, 0, 2, 2}, {10, 10}, 0.5, 0.5, {1, 0}, {72, 80}},
        TransformCase{"mirror in a turned group", {320, 480, 180}, {10, 0, 0, -1, 1}, 0.5, 0.5, {5, 0}, {315, 480}},
        TransformCase{"non-uniform scale under rotation", {200, 200, 90, 1, 3}, {0, 10, 0, 2, 1}, 1, 1, {1, 1},
                      {200 - 3 * 11, 202}}),
    [](const auto& info) {
        // GoogleTest wants names of letters, digits and underscores, unique in the suite, so
        // "top-left anchor" becomes "top_left_anchor".
        std::string s = info.param.label;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

using DisplayModel = displaytest::DisplayFixture;

void expectBounds(const Bounds& b, Bounds want, double tol = 1e-9) {
    EXPECT_NEAR(b.xMin, want.xMin, tol);
    EXPECT_NEAR(b.yMin, want.yMin, tol);
    EXPECT_NEAR(b.xMax, want.xMax, tol);
    EXPECT_NEAR(b.yMax, want.yMax, tol);
}

// The anchor is the fraction of the object's own size that sits on its x and y: with (0, 1) the 40
// x 20 rect has its bottom left corner at (100, 200) and spans 100..140 by 180..200.
TEST_F(DisplayModel, ContentBoundsFollowAnchorsRotationAndGroups) {
    auto r = newRect(nullptr, 100, 200, 40, 20);
    expectBounds(r->contentBounds(), {80, 190, 120, 210});
    r->anchorX = 0;
    r->anchorY = 1;
    expectBounds(r->contentBounds(), {100, 180, 140, 200});
    r->rotation = 90; // its left edge turns onto the anchor's right, hanging down
    expectBounds(r->contentBounds(), {100, 200, 120, 240}, 1e-9);

    auto g = newGroup(nullptr);
    g->x = 10;
    // In the group the circle spans -5..5 and the rect 45..55, together -5..55. Doubled and moved
    // by 10 that is 0..120 in content, while width() stays 60.
    g->xScale = 2;
    auto hidden = newCircle(g.get(), 0, 0, 5);
    hidden->isVisible = false; // hidden children still count
    newRect(g.get(), 50, 0, 10, 10);
    expectBounds(g->contentBounds(), {0, -5, 120, 5});
    EXPECT_DOUBLE_EQ(g->width(), 60); // local, unscaled
    EXPECT_DOUBLE_EQ(g->height(), 10);
}

TEST_F(DisplayModel, AnchoredGroupPlacesItsChildrenBoundsAtItsAnchor) {
    auto g = newGroup(nullptr);
    // Without this flag the group's own origin would sit at its x and y. With it the top centre of
    // the children's box, local (100, -50) for the span -50..250 by -50..50, goes to (320, 0), so
    // the first child's centre lands at (220, 50).
    g->anchorChildren = true;
    g->anchorX = 0.5;
    g->anchorY = 0; // top centre
    g->x = 320;
    g->y = 0;
    auto a = newRect(g.get(), 0, 0, 100, 100);
    newRect(g.get(), 200, 0, 100, 100);
    expectBounds(g->contentBounds(), {170, 0, 470, 100});
    expectNear(a->localToContent({0, 0}), {220, 50});
    // Touch points converted into the group land where its children are drawn.
    expectNear(g->contentToLocal({220, 50}), {0, 0});
    // A child added below the others grows the bounds downwards only.
    newRect(g.get(), 100, 300, 10, 10);
    expectBounds(g->contentBounds(), {170, 0, 470, 355});
}

TEST_F(DisplayModel, PolygonCentresItsVerticesAndLineTurnsAboutItsFirstPoint) {
    // The centre of the vertices' bounding box goes to the given position, not their average: the
    // box is 40 x 20, so its centre (20, 10) lands on (100, 100).
    auto poly = newPolygon(nullptr, 100, 100, {{0, 0}, {40, 0}, {40, 20}});
    expectBounds(poly->contentBounds(), {80, 90, 120, 110});
    auto line = newLine(nullptr, 320, 480, 320, 0);
    line->append(400, 0);
    // Points are kept relative to the first one, so the second is (0, -480) and the turn takes it
    // to (480, 0), content (800, 480). width() and height() still give the unturned extents.
    line->rotation = 90;
    expectNear(line->localToContent({0, 0}), {320, 480});
    expectNear(line->localToContent(line->points()[1]), {800, 480});
    EXPECT_DOUBLE_EQ(line->width(), 80);
    EXPECT_DOUBLE_EQ(line->height(), 480);
}

TEST_F(DisplayModel, ZOrderInsertAtIndexAndReparent) {
    auto g = newGroup(nullptr);
    auto a = newRect(g.get(), 0, 0, 1, 1), b = newRect(g.get(), 0, 0, 1, 1), c = newRect(g.get(), 0, 0, 1, 1);
    auto order = [&] {
        std::string s;
        for (auto& ch : g->children()) s += ch == a ? 'a' : ch == b ? 'b' : ch == c ? 'c' : '?';
        return s;
    };
    EXPECT_EQ(order(), "abc");
    a->toFront();
    EXPECT_EQ(order(), "bca");
    a->toBack();
    EXPECT_EQ(order(), "abc");
    // Indexes count from zero, and inserting a child the group already holds moves it: taking c
    // out leaves ab, and placing it at 1 gives acb. An index past the end, as 99 below, means the
    // front.
    g->insert(1, c);
    EXPECT_EQ(order(), "acb");
    g->insert(99, a);
    EXPECT_EQ(order(), "cba");

    auto other = newGroup(nullptr);
    other->insert(b); // re-parents, no removal
    EXPECT_EQ(order(), "ca");
    EXPECT_EQ(b->parent(), other.get());
    EXPECT_FALSE(b->isRemoved());
    g->insert(g); // a group cannot hold itself
    EXPECT_EQ(g->numChildren(), 2);
}

TEST_F(DisplayModel, RemovalTakesChildrenRunsHooksChildrenFirstOnce) {
    auto g = newGroup(nullptr);
    auto inner = newGroup(g.get());
    auto leaf = newRect(inner.get(), 0, 0, 1, 1);
    std::string log;
    g->addRemoveHook([&] { log += "g"; });
    inner->addRemoveHook([&] { log += "i"; });
    leaf->addRemoveHook([&] { log += "l"; });
    std::weak_ptr<DisplayObject> weakLeaf = leaf;
    // Once these two handles are dropped only the tree keeps the leaf alive, so the weak pointer
    // shows whether removing the group lets its children go. g keeps the group itself alive for
    // the later calls.
    leaf.reset();
    inner.reset();

    g->removeSelf();
    EXPECT_EQ(log, "lig");
    EXPECT_TRUE(g->isRemoved());
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_EQ(display::appLayer().numChildren(), 0);
    EXPECT_TRUE(weakLeaf.expired()) << "children of a removed group are released";
    g->removeSelf();
    EXPECT_EQ(log, "lig") << "a second removal does nothing";
    g->addRemoveHook([&] { log += "+"; });
    EXPECT_EQ(log, "lig+") << "a hook on a removed object runs at once";

    auto again = newRect(nullptr, 0, 0, 1, 1);
    auto keep = again;
    again->removeSelf();
    display::appLayer().insert(keep);
    EXPECT_EQ(display::appLayer().numChildren(), 0) << "a removed object cannot come back";
}

TEST_F(DisplayModel, StageLayersStayInOrderAndCannotBeRemoved) {
    auto& stage = display::stage();
    ASSERT_EQ(stage.numChildren(), 3);
    EXPECT_EQ(stage.child(0).get(), &display::scenesLayer());
    EXPECT_EQ(stage.child(1).get(), &display::appLayer());
    EXPECT_EQ(stage.child(2).get(), &display::nativeLayer());
    display::appLayer().removeSelf();
    EXPECT_FALSE(display::appLayer().isRemoved());
    auto r = newRect(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(r->parent(), &display::appLayer());
}

// ---- hit-testing ----

struct HitCase {
    const char* label;
    std::function<void(Group& root)> build; // objects named "hit" should be found, front first
    Point at;
    std::vector<std::string> expected;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.label; }

class DisplayHitTest : public displaytest::DisplayFixture, public ::testing::WithParamInterface<HitCase> {};

// The result must hold exactly the expected names in order, so a group reported along with its
// child would fail the row.
TEST_P(DisplayHitTest, FindsWhatATouchShouldReach) {
    auto root = newGroup(nullptr);
    GetParam().build(*root);
    std::vector<std::string> names;
    for (auto& o : display::hitTest(GetParam().at)) names.push_back(o->name);
    EXPECT_EQ(names, GetParam().expected);
}

// The pointer parameter dies on return, so the reference stays valid because the parent group owns
// the object. Use it on an object that is in the tree.
template <class T> T& named(std::shared_ptr<T> o, const char* n) {
    o->name = n;
    return *o;
}

// The points are picked where a simpler test would answer differently. (118, 118) is inside the
// circle's box of 80..120 but about 25.5 from its centre with radius 20, while (113, 113) is about
// 18.4 away. For the polygon, (115, 100) is (35, 20) in the vertices' own coordinates and falls in
// the notch, and (85, 100) is (5, 20), in the body.
INSTANTIATE_TEST_SUITE_P(
    Rules, DisplayHitTest,
    ::testing::Values(
        HitCase{"front_to_back",
                [](Group& g) {
                    named(newRect(&g, 100, 100, 50, 50), "back");
                    named(newRect(&g, 110, 110, 50, 50), "front");
                },
                {105, 105}, {"front", "back"}},
        HitCase{"edges_included", [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "r"); }, {125, 75}, {"r"}},
        HitCase{"hidden_is_not_hit",
                [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "r").isVisible = false; }, {100, 100}, {}},
        HitCase{"invisible_but_hit_testable",
                [](Group& g) {
                    auto& r = named(newRect(&g, 100, 100, 50, 50), "r");
                    r.isVisible = false;
                    r.isHitTestable = true;
                },
                {100, 100}, {"r"}},
        HitCase{"alpha_zero_is_not_hit", [](Group& g) { named(newRect(&g, 100, 100, 50, 50), "r").alpha = 0; },
                {100, 100}, {}},
        HitCase{"alpha_zero_through_a_group",
                [](Group& g) {
                    auto inner = newGroup(&g);
                    inner->alpha = 0;
                    named(newRect(inner.get(), 100, 100, 50, 50), "r");
                },
                {100, 100}, {}},
        HitCase{"hidden_group_hides_hit_testable_child",
                [](Group& g) {
                    auto inner = newGroup(&g);
                    inner->isVisible = false;
                    named(newRect(inner.get(), 100, 100, 50, 50), "r").isHitTestable = true;
                },
                {100, 100}, {}},
        HitCase{"fading_group_takes_hits",
                [](Group& g) {
                    auto inner = newGroup(&g);
                    inner->alpha = 0.01;
                    named(newRect(inner.get(), 100, 100, 50, 50), "r");
                },
                {100, 100}, {"r"}},
        HitCase{"children_of_a_removed_group",
                [](Group& g) {
                    auto inner = newGroup(&g);
                    auto r = newRect(inner.get(), 100, 100, 50, 50);
                    // Removing the group marks its child removed too, so the insert below is
                    // refused although r still holds the object.
                    inner->removeSelf();
                    g.insert(r); // even if someone tries to bring one back
                },
                {100, 100}, {}},
        HitCase{"circle_corner_misses", [](Group& g) { named(newCircle(&g, 100, 100, 20), "c"); }, {118, 118}, {}},
        HitCase{"circle_inside", [](Group& g) { named(newCircle(&g, 100, 100, 20), "c"); }, {113, 113}, {"c"}},
        HitCase{"concave_polygon_notch_misses",
                [](Group& g) { named(newPolygon(&g, 100, 100, {{0, 0}, {40, 0}, {20, 20}, {40, 40}, {0, 40}}), "p"); },
                {115, 100}, {}},
        HitCase{"concave_polygon_body",
                [](Group& g) { named(newPolygon(&g, 100, 100, {{0, 0}, {40, 0}, {20, 20}, {40, 40}, {0, 40}}), "p"); },
                {85, 100}, {"p"}},
        HitCase{"rotated_scaled_group",
                [](Group& g) {
                    auto inner = newGroup(&g);
                    inner->x = 300;
                    inner->y = 300;
                    inner->rotation = 90;
                    inner->xScale = 2;
                    named(newRect(inner.get(), 50, 0, 10, 10), "r"); // lands at (300, 400)
                },
                {300, 404}, {"r"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DisplayModel, MaskRestrictsHitsToItsSilhouette) {
    // Mask 20 x 10: left half white (shown), right half black; at mask scale 5 it covers 100 x 50.
    displaytest::writePng(dir / "mask.png", 20, 10, [](int x, int) {
        return x < 10 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 255};
    });
    auto r = newRect(nullptr, 200, 200, 100, 50);
    ASSERT_TRUE(r->setMask("mask.png", Dir::temporary));
    r->maskScaleX = r->maskScaleY = 5;
    auto hit = [&](double x, double y) { return !display::hitTest({x, y}).empty(); };
    EXPECT_TRUE(hit(170, 200));
    EXPECT_FALSE(hit(230, 200));
    // Centred on the rect, the mask now spans 175..225, and x 170 is outside it. Outside counts as
    // hidden, so shrinking a mask shrinks the touch area; 190 is in the white half, 175..200.
    r->maskScaleX = r->maskScaleY = 2.5; // the mask now covers only the middle 50 x 25
    EXPECT_FALSE(hit(170, 200));
    EXPECT_TRUE(hit(190, 200));
    r->removeMask();
    EXPECT_TRUE(hit(230, 200));
    EXPECT_FALSE(r->setMask("missing.png", Dir::temporary));
}

// ---- properties ----

TEST_F(DisplayModel, NumbersByNameReachTheLiveObject) {
    auto c = newCircle(nullptr, 0, 0, 10);
    // 0.75 is exact in binary, so plain equality holds even for a property stored as a float. The
    // last name is radius, which leaves the circle 1.5 wide.
    for (const char* prop : {"x", "y", "rotation", "xScale", "yScale", "alpha", "anchorX", "anchorY", "exposure",
                             "maskScaleX", "maskScaleY", "strokeWidth", "radius"}) {
        EXPECT_TRUE(c->setNumber(prop, 0.75)) << prop;
        EXPECT_EQ(c->getNumber(prop), 0.75) << prop;
    }
    EXPECT_DOUBLE_EQ(c->width(), 1.5) << "radius drives the size";
    EXPECT_TRUE(c->setNumber("width", 30));
    EXPECT_EQ(c->getNumber("radius"), 15);
    EXPECT_FALSE(c->setNumber("colour", 1));
    EXPECT_EQ(c->getNumber("colour"), std::nullopt);

    auto r = newRect(nullptr, 0, 0, 10, 10);
    EXPECT_FALSE(r->setNumber("radius", 3));
    EXPECT_TRUE(r->setNumber("width", 42));
    EXPECT_DOUBLE_EQ(r->width(), 42);
}

TEST_F(DisplayModel, DefaultAnchorApplies) {
    display::setDefaultAnchor(0, 1);
    auto r = newRect(nullptr, 0, 0, 10, 10);
    EXPECT_EQ(r->anchorX, 0);
    EXPECT_EQ(r->anchorY, 1);
}

TEST_F(DisplayModel, TouchListenersConsumeInOrderAndMayRemoveEachOther) {
    auto r = newRect(nullptr, 0, 0, 10, 10);
    std::string log;
    ListenerId second = 0;
    r->addTouchListener([&](const TouchEvent& e) {
        log += "1" + std::string(touchPhaseName(e.phase));
        r->removeTouchListener(second); // skipped at once
        return false;
    });
    second = r->addTouchListener([&](const TouchEvent&) { return log += "2", true; });
    r->addTouchListener([&](const TouchEvent&) { return log += "3", true; });
    r->addTouchListener([&](const TouchEvent&) { return log += "4", true; });
    TouchEvent e;
    e.phase = TouchPhase::began;
    // The first listener returns false and passes the touch on, the second is gone by then, and
    // the third returns true, which ends the dispatch before the fourth.
    EXPECT_TRUE(r->dispatchTouch(e));
    EXPECT_EQ(log, "1began3");
    r->removeSelf();
    EXPECT_FALSE(r->hasTouchListeners());
    EXPECT_FALSE(r->dispatchTouch(e));
}

} // namespace
