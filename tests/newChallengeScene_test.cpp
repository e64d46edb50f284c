/*
 * Drives the challenge editor inside the real game, mostly through simulated touches on a harness
 * whose clock the tests advance themselves. The tests build or load a challenge, act on it, and
 * compare the editor's object list, shape queue and body registry with the physics world and the
 * display tree. Body sizes are read from the physics debug outlines. Later tests follow the data
 * to disk and back through writing, saving, resetting and a test play. Device size and the outline
 * switch are shared state, which the fixture puts back after each test.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "appState.h"
#include "config.h"
#include "modules/dataSave.h"
#include "modules/importData.h"
#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/loadingScene.h"
#include "scenes/newChallengeScene.h"
#include "platform/files/files.h"
#include "editorTesting.h"
#include "support/harness.h"

namespace physics = platform::physics;
using platform::TouchPhase;
using scenes::EditorObject;
using scenes::EditorShape;
using scenes::NewChallengeParams;
using scenes::NewChallengeScene;

namespace {

// The real game in developer mode with the editor entered directly, as the grid's tiles do.
class Editor : public ::testing::Test {
protected:
    testsupport::Harness h{{{"--dev"}}};

    // Time is stepped by the harness, so the 400 ms pass in frames. Tests that changed scene
    // earlier would do so in the middle of the menu's fade.
    void SetUp() override {
        h.startGame();
        h.stepMs(400);  // past the start-up's cross-fade into the menu
    }
    // Both values live outside the harness and would leak into the next test.
    void TearDown() override {
        appState().showPhysics = false;
        config::setDevicePixelSize(640, 960);
    }

    // Enters the editor for one challenge without a transition and returns the live scene. The
    // reference stays good only until the scene is removed, so a test that resets the level or
    // calls open again must fetch it anew.
    NewChallengeScene& open(int level, int challenge, bool doesExist) {
        auto p = std::make_shared<NewChallengeParams>();
        p->level = level;
        p->challenge = challenge;
        p->doesExist = doesExist;
        platform::scenes().removeScene(scenes::newChallengeSceneName);  // built afresh, as Reset Level does
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        auto* s = dynamic_cast<NewChallengeScene*>(platform::scenes().find(scenes::newChallengeSceneName));
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(platform::scenes().currentName(), scenes::newChallengeSceneName);
        return *s;
    }
    // One past the last stored challenge is the number a new one gets; with doesExist false the
    // editor has no record to load.
    NewChallengeScene& openNew() { return open(1, modules::dataSave::challengeCount(1) + 1, false); }

    // Taps the place where the control really is, by mapping its own origin to content
    // coordinates, so position and touch handling are tested along with the action. Controls are
    // looked up by a fixed name: "Physics Paused" still finds its button after the visible label
    // has changed.
    void press(const NewChallengeScene& s, const std::string& label) {
        auto b = s.control(label);
        ASSERT_TRUE(b) << label;
        const auto at = b->localToContent({0, 0});
        h.tap(at.x, at.y);
    }
    // A menu entry of the editor's overlays: the k-th (from 0) of the white panel's column.
    void menuEntry(int k) { h.tap(320, 330 + 70.0 * k); }

    // New objects are appended, so the last entry is the one just added.
    std::shared_ptr<EditorObject> last(NewChallengeScene& s) { return s.objects().back(); }
};

void shot(testsupport::Harness& h, const std::string& name) {
    const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots/editor";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot(dir / name));
}

// An object without a body counts as no sensor, so a false result alone does not prove that a body
// exists.
bool isSensor(const EditorObject& o) {
    auto b = physics::bodyOf(*o.view);
    return b && b->isSensor();
}

// The collision outlines within `margin` of an object's box: the body's fixtures (pins excepted).
struct Outline {
    int polygons = 0;
    double width = 0, height = 0;  // bounds of the polygons
    double radius = 0;             // the largest circle
};
// Measures an object from outside, through the debug shapes, instead of trusting the sizes it
// stores. A shape belongs to the object if all its points lie within the box widened by the
// margin. Neighbours that sit closer would be counted as well, which is why tests move or delete
// earlier objects first.
Outline outlineOf(const platform::DisplayObject& o, double margin = 12) {
    const auto b = o.contentBounds();
    Outline out;
    double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
    for (const auto& s : physics::debugShapes()) {
        bool inside = true;
        for (const auto& p : s.points)
            inside = inside && p.x > b.xMin - margin && p.x < b.xMax + margin && p.y > b.yMin - margin &&
                     p.y < b.yMax + margin;
        if (!inside) continue;
        if (s.isCircle) {
            // A circle's first point is its centre and the second lies on the rim, so their
            // distance is the radius.
            const double r = std::hypot(s.points[1].x - s.points[0].x, s.points[1].y - s.points[0].y);
            // Circles with a radius of 8 are the pins and must not be taken for the object's own
            // outline.
            if (std::abs(r - 8) > 1e-3) out.radius = std::max(out.radius, r);
            continue;
        }
        ++out.polygons;
        for (const auto& p : s.points) {
            xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
        }
    }
    // Without any polygon the sizes stay 0; the starting limits would otherwise give a width of
    // minus two billion.
    if (out.polygons) out.width = xMax - xMin, out.height = yMax - yMin;
    return out;
}

TEST_F(Editor, EmptyEditorOnATallScreenHasTheDefaultsAndTheGroundOnTheScreensBottom) {
    config::setDevicePixelSize(720, 1560);  // 9:19.5
    const auto screen = config::screen();
    // Guards the point of the test: only a screen reaching below 960 can tell the screen's bottom
    // from a fixed one.
    ASSERT_GT(screen.screenBottom, 960);
    auto& s = openNew();
    EXPECT_TRUE(s.objects().empty());
    EXPECT_TRUE(s.shapeQueue().empty());
    EXPECT_TRUE(s.previews().empty());
    EXPECT_FALSE(s.stackQueue()->dg->isVisible);
    EXPECT_NEAR(s.stackQueue()->dg->x, 320, 1e-9);
    EXPECT_NEAR(s.stackQueue()->dg->y, screen.screenTop + 60, 1e-9);
    EXPECT_EQ(s.stackQueueVars().stackQueuePos, "top");
    EXPECT_EQ(s.stackQueueVars().stackQueueSize, 5);
    EXPECT_DOUBLE_EQ(s.starCount()[0].value, 10);
    EXPECT_DOUBLE_EQ(s.starCount()[1].value, 6);
    EXPECT_DOUBLE_EQ(s.timeCount()[0].value, 0);
    EXPECT_DOUBLE_EQ(s.timeCount()[1].value, 0);
    EXPECT_DOUBLE_EQ(s.ratio(), 1);
    EXPECT_EQ(s.levelName(), "1-" + std::to_string(modules::dataSave::challengeCount(1) + 1));
    EXPECT_EQ(s.mode(), NewChallengeScene::Mode::edit);
    EXPECT_EQ(s.control("Physics Paused")->getLabel(), "Physics Paused");
    // The ground has to follow the device's real lower edge, so it is compared with screenBottom
    // and not with a number.
    const auto g = s.ground()->contentBounds();
    EXPECT_NEAR(g.yMax, screen.screenBottom, 1e-6);
    EXPECT_TRUE(s.isRegistered(*s.ground()));
    EXPECT_EQ(physics::bodyOf(*s.ground())->type(), physics::BodyType::kinematicBody);
    EXPECT_FALSE(physics::isRunning());
    shot(h, "empty-tall.png");
}

TEST_F(Editor, TheGridsRecordOpensTheChallengeItNames) {
    auto p = std::make_shared<scenes::EditorEntryParams>();
    p->level = 1;
    p->challenge = 2;
    p->doesExist = true;
    auto lp = std::make_shared<scenes::LoadingParams>();
    lp->nextScene = scenes::newChallengeSceneName;
    lp->timeToUse = 1000;
    lp->sceneParams = p;
    platform::scenes().gotoScene(scenes::loadingSceneName, {platform::SceneEffect::none, 0, lp});
    // A little longer than the 1000 given to the loading scene, so the editor is the current scene
    // afterwards.
    h.stepMs(1200);
    auto* s = dynamic_cast<NewChallengeScene*>(platform::scenes().current());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->entryParams().challenge, 2);
    // The expected name is read straight from the stored record, column 48 of the first row, and
    // so does not depend on how the editor parses it.
    EXPECT_EQ(s->levelName(), modules::importData::fromJson(*modules::dataSave::challengeRecord(1, 2))[0][48]);
    EXPECT_FALSE(s->objects().empty());
}

TEST_F(Editor, EveryShippedChallengeOfPackOneIsRebuiltObjectByObject) {
    const int count = modules::dataSave::challengeCount(1);
    ASSERT_GT(count, 0);
    for (int c = 1; c <= count; ++c) {
        SCOPED_TRACE("challenge 1-" + std::to_string(c));
        const auto record = modules::importData::fromJson(*modules::dataSave::challengeRecord(1, c));
        // The expected counts come from the raw rows: world and target rows are objects, user rows
        // feed the queue, and an object is pinned when columns 14 and 15 are both filled.
        int objects = 0, users = 0, pins = 0;
        for (const auto& row : record) {
            if (row.empty()) continue;
            if (row[0] == "world" || row[0] == "target") {
                ++objects;
                if (row.size() > 15 && !row[14].empty() && !row[15].empty()) ++pins;
            }
            if (row[0] == "user") ++users;
        }
        auto& s = open(1, c, true);
        ASSERT_EQ(static_cast<int>(s.objects().size()), objects);
        EXPECT_EQ(static_cast<int>(s.shapeQueue().size()), users);
        // Five slots are shown at most, so a queue of 7 gives 5 previews and a queue of 3 gives 3.
        EXPECT_EQ(static_cast<int>(s.previews().size()), std::min(users, 5));
        EXPECT_EQ(s.registrySize(), static_cast<std::size_t>(objects) + 1) << "objects and the ground";
        int pinned = 0;
        for (const auto& o : s.objects()) {
            auto body = physics::bodyOf(*o->view);
            ASSERT_TRUE(body) << o->myShape;
            EXPECT_TRUE(o->isEnabled);
            if (o->isTarget) {
                EXPECT_TRUE(body->isSensor());
                EXPECT_EQ(body->type(), physics::BodyType::kinematicBody);
                EXPECT_EQ(o->myBodyType, "kinematic");
            }
            // Pins make a body dynamic, and each needs a live joint. The counter goes up once per
            // pinned object, however many pins it has, to match the way the rows were counted.
            if (!o->myJoint.empty()) {
                pinned += 1;
                EXPECT_EQ(body->type(), physics::BodyType::dynamicBody);
                for (const auto& m : o->myJoint) EXPECT_TRUE(m.pivotJoint && !m.pivotJoint->isRemoved());
            }
        }
        EXPECT_EQ(pinned, pins);
        if (c == 2) shot(h, "challenge-1-2.png");
    }
}

TEST_F(Editor, NewObjectsFromTheMenusGetTheirBodiesWithAndWithoutPins) {
    appState().showPhysics = true;  // the outlines of the bodies
    auto& s = openNew();
    // Rectangle through the menus: Add Object, New World object, Add Rectangle.
    press(s, "Add Object");
    h.stepMs(200);
    // The first tap picks the world object in one menu, the second the rectangle in the menu that
    // replaces it. The two frames in between let that menu appear.
    menuEntry(0);
    h.step(2);
    menuEntry(0);
    h.stepMs(300);
    ASSERT_EQ(s.objects().size(), 1u);
    auto rect = last(s);
    EXPECT_EQ(rect->shape, EditorShape::rectangle);
    EXPECT_EQ(rect->myType, "world");
    EXPECT_NEAR(rect->view->x, 320, 1e-9);
    EXPECT_NEAR(rect->view->y, 480, 1e-9);
    EXPECT_EQ(physics::bodyOf(*rect->view)->type(), physics::BodyType::kinematicBody);
    auto o = outlineOf(*rect->view);
    EXPECT_EQ(o.polygons, 1);
    // Without pins the body is 1.5 units larger on each side than the 100 unit view, hence 103.
    // The same margin explains the circle's 51.5 further down.
    EXPECT_NEAR(o.width, 103, 1e-3);
    EXPECT_NEAR(o.height, 103, 1e-3);

    // One pin and the close of its menu: dynamic, 100 x 100, the material, a pivot at the pin.
    ASSERT_TRUE(s.addPin(*rect, 330, 470));
    // Changing the field alone leaves the body as it was; closing the menu rebuilds it with the
    // new density and the pin.
    rect->myDensity = 2;
    s.closeMenu(rect.get());
    auto body = physics::bodyOf(*rect->view);
    EXPECT_EQ(body->type(), physics::BodyType::dynamicBody);
    o = outlineOf(*rect->view);
    EXPECT_NEAR(o.width, 100, 1e-3);
    // Mass is density times area in physics units, at 30 content units to one: 2 * 3.333 * 3.333,
    // about 22.2. It would come out near 23.6 if the enlarged 103 box were still in use.
    EXPECT_NEAR(body->mass(), 2 * (100.0 / 30) * (100.0 / 30), 1e-3);
    ASSERT_EQ(rect->myJoint.size(), 1u);
    auto pivot = rect->myJoint[0].pivotJoint;
    ASSERT_TRUE(pivot);
    EXPECT_NEAR(pivot->anchorA().x, 330, 1e-3);
    EXPECT_EQ(rect->myJointX, std::vector<double>{330});
    EXPECT_EQ(rect->myBodyType, "dynamic");

    // Circle: radius 51.5 without pins, 50 with one.
    rect->view->x = 150;  // out of the way of the next object
    s.addWorld("circ");
    auto circle = last(s);
    EXPECT_NEAR(outlineOf(*circle->view).radius, 51.5, 1e-3);
    s.addPin(*circle, 320, 480);
    // Rebuilds the body directly, as closing the menu does, so the pin just added takes effect.
    s.addTheShape(*circle, 1, 0.3, 0.2);
    EXPECT_NEAR(outlineOf(*circle->view).radius, 50, 1e-3);
    circle->view->x = 500;
    s.deleteShape(circle);

    // Target zone: a kinematic sensor in front.
    s.addTarget("rect");
    auto target = last(s);
    EXPECT_TRUE(target->isTarget);
    EXPECT_EQ(target->friendly, modules::worldObjects::FillKind::target);
    EXPECT_TRUE(isSensor(*target));
    EXPECT_EQ(target->myBodyType, "kinematic");
    s.deleteShape(target);

    // Sprite: dynamic and masked.
    s.addWorld("stack", 1, "1-1");
    auto sprite = last(s);
    EXPECT_EQ(sprite->shape, EditorShape::sprite);
    EXPECT_EQ(physics::bodyOf(*sprite->view)->type(), physics::BodyType::dynamicBody);
    EXPECT_EQ(sprite->myBodyType, "dynamic");
    EXPECT_TRUE(sprite->view->hasMask());
    // Asking for a static body gives a kinematic one, and the stored name is corrected to match.
    // Code that reads myBodyType after a rebuild will therefore not find "static" here.
    sprite->myBodyType = "static";
    s.addTheShape(*sprite, 1, 0.3, 0.2);
    EXPECT_EQ(physics::bodyOf(*sprite->view)->type(), physics::BodyType::kinematicBody);
    EXPECT_EQ(sprite->myBodyType, "kinematic");
}

TEST_F(Editor, PolygonBodiesAreOneShapeWithoutPinsAndTrianglesWithThem) {
    appState().showPhysics = true;
    auto& s = openNew();
    struct Case {
        std::vector<double> coords;
        bool pinned;
        int shapes;
    };
    // A clockwise triangle and a clockwise convex hexagon, drawn in the tool's box.
    const std::vector<double> tri{200, 300, 400, 300, 300, 450};
    const std::vector<double> hex{250, 300, 350, 300, 400, 380, 350, 460, 250, 460, 200, 380};
    // A pinned polygon is cut into triangles, two fewer than its points: 1 for the triangle and 4
    // for the hexagon. Unpinned, the hexagon stays a single shape.
    const Case cases[] = {{tri, true, 1}, {hex, true, 4}, {hex, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coords.size() / 2) + (c.pinned ? " points, pinned" : " points"));
        s.addWorld("poly");
        auto tool = s.polyTool();
        ASSERT_TRUE(tool);
        // The coordinates are a flat list of x and y, so each step of two is one tap and one
        // corner.
        for (size_t i = 0; i < c.coords.size(); i += 2) h.tap(c.coords[i], c.coords[i + 1]);
        h.tap(320 - 150, 780);  // join
        h.tap(320 + 150, 780);  // add
        // The tool closes itself once the polygon is added, which also proves that both button
        // taps landed.
        ASSERT_FALSE(s.polyTool());
        auto poly = last(s);
        EXPECT_EQ(poly->coords, c.coords);
        if (c.pinned) {
            s.addPin(*poly, poly->view->x, poly->view->y);
            s.addTheShape(*poly, 1, 0.3, 0.2);
        }
        EXPECT_EQ(outlineOf(*poly->view).polygons, c.shapes);
        // The triangles together have to span the whole drawing; a count alone would not notice a
        // missing corner.
        EXPECT_NEAR(outlineOf(*poly->view).width, poly->view->width(), 1e-3);
        s.deleteShape(poly);
    }
}

TEST_F(Editor, DuplicateOffsetsPinsButKeepsTheCreationBodyAndDeleteRemovesEverything) {
    appState().showPhysics = true;
    auto& s = openNew();
    s.addWorld("rect");
    auto src = last(s);
    // A width other than the default 100, so the copy's 160 can only come from its source.
    src->view->setWidth(160);
    s.addPin(*src, 300, 470);
    s.addPin(*src, 340, 490);
    s.addTheShape(*src, 2, 0.5, 0.1);
    auto copy = s.duplicate(*src);
    ASSERT_EQ(s.objects().size(), 2u);
    EXPECT_NEAR(copy->view->x, src->view->x + 10, 1e-9);
    EXPECT_NEAR(copy->view->width(), 160, 1e-9);
    EXPECT_DOUBLE_EQ(copy->myDensity.value, 2);
    ASSERT_EQ(copy->myJoint.size(), 2u);
    // Pins shift by 10 in both directions together with the object: the second goes from 340, 490
    // to 350, 500.
    EXPECT_NEAR(copy->myJoint[1].view->x, 350, 1e-9);
    EXPECT_NEAR(copy->myJoint[1].view->y, 500, 1e-9);
    EXPECT_FALSE(copy->myJoint[0].pivotJoint) << "no pins in its body until the next rebuild";
    EXPECT_EQ(physics::bodyOf(*copy->view)->type(), physics::BodyType::kinematicBody);
    EXPECT_EQ(copy->hasButton1, 0);

    // A copy of the list, since deleting the object may empty its own. The shared pointers keep
    // the removed views alive long enough to be inspected.
    const auto pins = src->myJoint;
    s.deleteShape(src);
    EXPECT_EQ(s.objects().size(), 1u);
    EXPECT_TRUE(src->view->isRemoved());
    for (const auto& m : pins) {
        EXPECT_TRUE(m.view->isRemoved());
        EXPECT_FALSE(physics::bodyOf(*m.view));
    }
    EXPECT_FALSE(s.isRegistered(*src->view));
    EXPECT_EQ(s.registrySize(), 2u) << "the copy and the ground";
}

TEST_F(Editor, TwentyFiveLeftsMoveEveryObjectAndPinFiftyUnits) {
    auto& s = open(1, 2, true);  // two pinned seesaws and their targets
    struct Place {
        double x;
        std::vector<double> pins;
    };
    std::vector<Place> before;
    for (const auto& o : s.objects()) {
        Place p{o->view->x, {}};
        for (const auto& m : o->myJoint) p.pins.push_back(m.view->x);
        before.push_back(p);
    }
    // Ground and queue belong to the screen and not to the challenge, so they must not move with
    // the objects.
    const double groundX = s.ground()->x, queueX = s.stackQueue()->dg->x;
    // One press moves everything by 2 units, so 25 of them give the 50 checked below. Pressing
    // Left repeatedly also shows that no rounding builds up.
    for (int i = 0; i < 25; ++i) press(s, "Left");
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(s.objects()[i]->view->x, before[i].x - 50, 1e-9);
        for (size_t k = 0; k < before[i].pins.size(); ++k)
            EXPECT_NEAR(s.objects()[i]->myJoint[k].view->x, before[i].pins[k] - 50, 1e-9);
    }
    EXPECT_DOUBLE_EQ(s.ground()->x, groundX);
    EXPECT_DOUBLE_EQ(s.stackQueue()->dg->x, queueX);
    const double y = s.objects()[0]->view->y;
    // Down adds to y, as content coordinates grow towards the bottom.
    press(s, "Down");
    EXPECT_NEAR(s.objects()[0]->view->y, y + 2, 1e-9);
}

TEST_F(Editor, DoubleTapsOpenAndCloseTheMenuAndDragsMoveObjectsWithTheirPins) {
    auto& s = openNew();
    s.addWorld("rect");
    auto a = last(s);
    // Three taps within 350 ms of the first: the second opens the menu, the third closes it.
    h.tap(320, 480);
    EXPECT_FALSE(a->canMove);
    h.tap(320, 480);
    EXPECT_TRUE(a->canMove);
    EXPECT_EQ(s.menuObject(), a.get());
    // The green outline marks the object whose menu is open.
    EXPECT_EQ(a->view->strokeColor(), (platform::Color{0, 1, 0, 1}));
    h.tap(320, 480);
    EXPECT_FALSE(a->canMove);
    EXPECT_FALSE(s.shapeMenu());

    // Taps further apart than 350 ms are single taps.
    h.stepMs(400);
    h.tap(320, 480);
    h.stepMs(400);
    h.tap(320, 480);
    EXPECT_FALSE(a->canMove);

    // A drag moves the object and its pin; a double tap on B while A's menu is open closes A's.
    s.addPin(*a, 340, 480);
    h.stepMs(400);
    // The drag covers 100 units each way, and the pin keeps its 20 units to the right of the
    // centre: 320 and 340 become 220 and 240.
    h.drag(320, 480, 220, 380);
    EXPECT_NEAR(a->view->x, 220, 1e-9);
    EXPECT_NEAR(a->myJoint[0].view->x, 240, 1e-9);
    // The new object appears at the centre of the screen, which the drag has just cleared, so the
    // taps below can hit either one alone.
    s.addWorld("circ");
    auto b = last(s);
    h.stepMs(400);
    // Lies inside A, now centred on 220, 380, but away from its pin at 240.
    h.tap(200, 370);
    h.tap(200, 370);
    ASSERT_TRUE(a->canMove);
    h.tap(320, 480);
    h.tap(320, 480);
    EXPECT_FALSE(a->canMove);
    EXPECT_TRUE(b->canMove);
    EXPECT_EQ(physics::bodyOf(*a->view)->type(), physics::BodyType::dynamicBody) << "A was rebuilt with its pin";
    // The joint has to be made at the pin's dragged position; an anchor still at 340 would pull
    // the object back when physics runs.
    EXPECT_NEAR(a->myJoint[0].pivotJoint->anchorA().x, 240, 1e-3);
}

TEST_F(Editor, APreviewDropsBeyondTwentyFiveUnitsAndTheNextEntryFallsIntoItsSlot) {
    auto& s = openNew();
    // One entry more than there are slots, so a single replacement is left waiting.
    for (int i = 1; i <= 6; ++i) s.shapeQueue().push_back({"user", 1, "1-" + std::to_string(i)});
    s.updateQueue();
    ASSERT_EQ(s.previews().size(), 5u);
    const double y0 = config::screen().screenTop + 60;
    auto first = s.previews()[0];

    h.touch(TouchPhase::began, 1, 140, y0);
    // Exactly 25 units is still a nudge, and the preview returns to its slot. The next attempt
    // moves 26 and drops it.
    h.touch(TouchPhase::moved, 1, 140, y0 + 25);
    h.touch(TouchPhase::ended, 1, 140, y0 + 25);
    EXPECT_FALSE(first->isAlive);
    h.stepMs(150);
    EXPECT_NEAR(first->view->y, y0, 1e-9) << "slid back";

    h.touch(TouchPhase::began, 1, 140, y0);
    h.touch(TouchPhase::moved, 1, 140, y0 + 26);
    h.touch(TouchPhase::moved, 1, 140, y0 + 300);
    h.touch(TouchPhase::ended, 1, 140, y0 + 300);
    EXPECT_TRUE(first->isAlive);
    // Dropping moves the view from the queue into the world's group, gives it a body and registers
    // it.
    EXPECT_EQ(first->view->parent(), s.master().get());
    EXPECT_TRUE(physics::bodyOf(*first->view));
    EXPECT_TRUE(s.isRegistered(*first->view));
    // The dropped preview stays in the list, so its length grows to 6 when the replacement
    // arrives. Use isAlive and not the length to tell what is still in the queue.
    ASSERT_EQ(s.previews().size(), 6u);
    auto sixth = s.previews()[5];
    EXPECT_EQ(sixth->myIndex, 6);
    EXPECT_NEAR(sixth->view->x, 140, 1e-9);
    h.stepMs(600);
    EXPECT_NEAR(sixth->view->y, y0, 1e-6) << "fell into slot 1";

    // Another drop leaves its slot empty.
    h.touch(TouchPhase::began, 1, 240, y0);
    // The second slot lies 100 units to the right of the first. With all six entries used up, this
    // drop brings no seventh preview.
    h.touch(TouchPhase::moved, 1, 240, y0 + 300);
    h.touch(TouchPhase::ended, 1, 240, y0 + 300);
    EXPECT_EQ(s.previews().size(), 6u);

    // Reset Queue takes the dropped shapes away and shows the first five again.
    press(s, "Reset Queue");
    // Resetting the queue asks first, and this presses the button that confirms.
    ASSERT_TRUE(h.answerAlert(1));
    h.step();
    EXPECT_EQ(s.previews().size(), 5u);
    EXPECT_TRUE(first->view->isRemoved());
    // Only the ground is left, so the bodies of the dropped shapes were unregistered too.
    EXPECT_EQ(s.registrySize(), 1u);
}

TEST_F(Editor, TrialPauseBringsBackOnlyWhatFellOutOfTheWorld) {
    config::setDevicePixelSize(720, 1560);
    const auto screen = config::screen();
    auto& s = openNew();
    s.shapeQueue().push_back({"user", 2, "99-3"});  // a special item
    s.updateQueue();
    s.addWorld("stack", 1, "1-1");  // dynamic: it falls onto the ground
    auto standing = last(s);
    s.addWorld("stack", 1, "1-2");
    auto falling = last(s);
    // Placed far to the side after creation, so it has a start position of its own that differs
    // from the place it will be brought back to.
    falling->view->x = 1500;  // off the ground's end: it falls out of the world

    press(s, "Physics Paused");
    EXPECT_EQ(s.mode(), NewChallengeScene::Mode::trial);
    EXPECT_EQ(s.control("Physics Paused")->getLabel(), "Physics Started");
    // Objects are sensors while editing, so they can overlap freely. The trial has to switch that
    // off or they would fall through the ground.
    EXPECT_FALSE(isSensor(*standing));
    EXPECT_TRUE(physics::isRunning());
    // The special item dropped during the trial gets no body.
    const double y0 = screen.screenTop + 60;
    h.touch(TouchPhase::began, 2, 140, y0);
    h.touch(TouchPhase::moved, 2, 140, y0 + 100);
    h.touch(TouchPhase::ended, 2, 140, y0 + 100);
    ASSERT_TRUE(s.previews()[0]->isAlive);
    EXPECT_FALSE(physics::bodyOf(*s.previews()[0]->view));

    h.stepMs(4000);
    // The ground's y is its centre, so half the height is taken off to reach its upper edge.
    const double groundTop = s.ground()->y - s.ground()->height() / 2;
    EXPECT_GT(standing->view->y, 1000) << "on a tall screen things on the ground stand below y 1000";
    EXPECT_LT(standing->view->y, groundTop);
    EXPECT_GT(falling->view->y, screen.screenBottom);
    // Remembered because the pause must leave an object that is still in the world where it came
    // to rest.
    const double standingY = standing->view->y;

    press(s, "Physics Paused");  // the same control, now labelled "Physics Started"
    EXPECT_EQ(s.mode(), NewChallengeScene::Mode::edit);
    EXPECT_EQ(s.control("Physics Paused")->getLabel(), "Physics Paused");
    EXPECT_FALSE(physics::isRunning());
    EXPECT_TRUE(isSensor(*standing));
    EXPECT_NEAR(standing->view->y, standingY, 1) << "stays where the trial left it";
    // Comes back to the middle of the screen, where objects are created, and not to the 1500 it
    // fell from.
    EXPECT_NEAR(falling->view->x, 320, 1e-9);
    EXPECT_NEAR(falling->view->y, 480, 1e-9);
}

TEST_F(Editor, TheRebuildAfterATestPlayMakesEveryBodyAgainInAFreshWorld) {
    auto& s = open(1, 2, true);
    // What a test play does to the world: the scene is left, the world stopped.
    platform::scenes().gotoScene("scenes.loadingScene", {platform::SceneEffect::none, 0, nullptr});
    h.step(3);
    // Leaving the scene empties the registry, while the editor's own object list survives and is
    // what the rebuild works from.
    EXPECT_EQ(s.registrySize(), 0u);
    physics::stop();
    // Called before the editor is entered again: the scene then finds its objects kept and makes
    // their bodies anew instead of starting from the entry parameters.
    s.addShapeAfterTest();
    platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, nullptr});
    h.step(3);
    EXPECT_EQ(s.entryParams().challenge, 2) << "the kept record, not the empty one of this entry";
    EXPECT_EQ(s.registrySize(), s.objects().size() + 1);
    for (const auto& o : s.objects()) {
        auto body = physics::bodyOf(*o->view);
        ASSERT_TRUE(body);
        // Bodies are placed in `master`, which is the world's frame again.
        EXPECT_NEAR(body->position().x, o->view->x, 1e-3);
    }
    EXPECT_FALSE(physics::isRunning());
    EXPECT_EQ(s.mode(), NewChallengeScene::Mode::edit);
}

TEST_F(Editor, EscapeDoesNothingAndBackLeavesWithoutWriting) {
    auto& s = openNew();
    s.addWorld("rect");
    const auto before = modules::dataSave::levelData();
    // This is the device's back key. The control of the same name, pressed further down, does
    // leave the editor.
    h.key("back", platform::events::KeyPhase::down);
    h.key("back", platform::events::KeyPhase::up);
    h.step(10);
    EXPECT_EQ(platform::scenes().currentName(), scenes::newChallengeSceneName);
    EXPECT_EQ(s.objects().size(), 1u);
    EXPECT_TRUE(platform::native::pendingAlerts().empty());

    press(s, "back");
    h.step(20);
    // The whole level table is compared, so even a half registered challenge would be noticed.
    EXPECT_EQ(modules::dataSave::levelData(), before);
    EXPECT_FALSE(physics::isRunning());
    EXPECT_TRUE(physics::bodies().empty());
    const auto temp = h.dir(platform::Dir::temporary);
    int csvs = 0;
    // The temporary directory may not have been created at all, which is as good as holding no
    // files.
    if (std::filesystem::exists(temp))
        for (const auto& f : std::filesystem::directory_iterator(temp)) csvs += f.path().extension() == ".csv";
    EXPECT_EQ(csvs, 0);
}

} // namespace

namespace {

// A missing file reads as empty text, so comparing against real content also fails when nothing
// was written.
std::string tempText(testsupport::Harness& h, const std::string& name) {
    return platform::files::read(name, platform::Dir::temporary).value_or("");
    (void)h;
}

TEST_F(Editor, EveryShippedChallengeFileIsWrittenBackToTheSameText) {
    const auto dir = platform::files::directory(platform::Dir::resource) / "challenge_data";
    ASSERT_TRUE(std::filesystem::exists(dir));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv") continue;
        SCOPED_TRACE(name);
        const std::string original = platform::files::read("challenge_data/" + name, platform::Dir::resource).value();
        const auto record = modules::importData::getFile("challenge_data/" + name, platform::Dir::resource);
        // Opens the record under a number of its own, so all files are written to the same
        // 1-999.csv and the shipped ones stay untouched.
        auto* s = editortest::openOn(h, record);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->write());
        const std::string written = tempText(h, "1-999.csv");
        EXPECT_EQ(written, original);
        // Parsing the result again checks the reader and writer against each other, in addition to
        // the exact text.
        EXPECT_EQ(modules::importData::getFile("1-999.csv", platform::Dir::temporary), record);
        ASSERT_TRUE(s->write());
        EXPECT_EQ(tempText(h, "1-999.csv"), written) << "writing twice gives the same text";
        ++files;
    }
    // Without this an empty directory would let the test pass having checked nothing.
    EXPECT_GT(files, 0);
}

TEST_F(Editor, NewChallengeWritesItsEmptySlotRowAndRefusesUnsafeFields) {
    auto& s = openNew();
    // Objects are checked before the queue, so an editor lacking both reports the objects. Each
    // refusal leaves an alert, which has to be answered before the front of the list can show the
    // next one.
    EXPECT_FALSE(s.write());
    EXPECT_EQ(platform::native::pendingAlerts().front().message, "Add Objects first");
    h.answerAlert(1);
    s.addWorld("circ");
    EXPECT_FALSE(s.write());
    EXPECT_EQ(platform::native::pendingAlerts().front().message, "Add User Shapes to queue");
    h.answerAlert(1);
    s.shapeQueue().push_back({"user", 1, "1-3"});
    ASSERT_TRUE(s.write());
    const auto rows = modules::importData::getFile(s.fileName(), platform::Dir::temporary);
    ASSERT_EQ(rows.size(), 3u);
    // The first row has 49 columns because the challenge's own data, the name in column 48 among
    // it, shares rows with the queue. The object's row ends earlier, at 45.
    EXPECT_EQ(rows[0].size(), 49u);
    EXPECT_EQ(rows[0][0], "user");
    EXPECT_EQ(rows[1][0], " ") << "the empty slot";
    EXPECT_EQ(rows[1].size(), 49u);
    EXPECT_EQ(rows[1][48], s.levelName());
    EXPECT_EQ(rows[2].size(), 45u);
    EXPECT_EQ(rows[2][7], "50") << "a circle's radius";
    EXPECT_EQ(rows[2][8], "100");
    EXPECT_EQ(rows[2][22], "0");
    // The leading space is part of the format. Rows are compared as text, so trimming it would
    // change the files.
    EXPECT_EQ(rows[2][23], " 0");

    const std::string before = tempText(h, s.fileName());
    // A comma would split the field into two columns and shift the rest of the row. The write is
    // refused and the earlier file kept as it was.
    s.shapeQueue().push_back({"user", 1, "1-4,world"});
    EXPECT_FALSE(s.write());
    EXPECT_EQ(tempText(h, s.fileName()), before) << "nothing with a comma reaches the file";
}

TEST_F(Editor, SaveLevelStoresTheChallengeAndAFailedSaveChangesNothing) {
    const int count = modules::dataSave::challengeCount(1);
    auto& s = openNew();
    s.addWorld("rect");
    s.shapeQueue().push_back({"user", 1, "1-3"});
    s.shapeQueue().push_back({"user", 1, "1-4"});

    // A challenge file that cannot be written: nothing changes and no "Success".
    const auto levelsBefore = modules::dataSave::levelData();
    const auto gameBefore = modules::dataSave::gameData();
    // Makes the final rename fail, the step that puts a finished file in its place. The switch is
    // turned off again before the save that has to succeed.
    platform::files::failNextRenameForTest(true);
    EXPECT_FALSE(s.saveLevel());
    platform::files::failNextRenameForTest(false);
    EXPECT_EQ(platform::native::pendingAlerts().front().title, "Write failed");
    h.answerAlert(1);
    // Both tables must be untouched, or the game would list a challenge whose file does not exist.
    EXPECT_EQ(modules::dataSave::levelData(), levelsBefore);
    EXPECT_EQ(modules::dataSave::gameData(), gameBefore);
    EXPECT_FALSE(platform::files::exists(s.fileName(), platform::Dir::documents));

    ASSERT_TRUE(s.saveLevel());
    const auto alert = platform::native::pendingAlerts().front();
    EXPECT_EQ(alert.title, "Success");
    EXPECT_EQ(alert.message, "Challenge Saved as 1-" + std::to_string(count + 1) + ".csv");
    h.answerAlert(1);
    EXPECT_EQ(modules::dataSave::challengeCount(1), count + 1);
    EXPECT_TRUE(platform::files::exists(s.fileName(), platform::Dir::documents));
    EXPECT_EQ(modules::dataSave::gameData()["levels"][0]["unlocked"], false);
    // The table on disk has to match the one in memory, so the new entry survives a restart.
    EXPECT_EQ(modules::dataSave::loadTable(modules::dataSave::workingLevelDataFile).value(),
              modules::dataSave::levelData());

    // Saved again in the same visit: the same entry, not one more.
    s.addWorld("circ");
    // After the first save the editor has to know that its challenge exists, otherwise each
    // further save would add another entry.
    ASSERT_TRUE(s.saveLevel());
    h.answerAlert(1);
    EXPECT_EQ(modules::dataSave::challengeCount(1), count + 1);
    // Reset Level reloads the saved challenge rather than starting empty.
    press(s, "Reset Level");
    ASSERT_TRUE(h.answerAlert(1));
    h.stepMs(600);
    // Looked up again because the reset built a new scene, and s no longer refers to a live one.
    auto* again = dynamic_cast<NewChallengeScene*>(platform::scenes().current());
    ASSERT_TRUE(again);
    // Two objects, the rectangle and the circle added before the second save, so the reload used
    // the latest file.
    EXPECT_EQ(again->objects().size(), 2u);
    EXPECT_EQ(again->shapeQueue().size(), 2u);
}

TEST_F(Editor, TestLevelPlaysTheChallengeAndPauseComesBackToTheEditor) {
    auto& s = open(1, 2, true);
    // Heights are enough to see whether gravity moved anything during the play.
    const auto places = [&] {
        std::vector<double> ys;
        for (const auto& o : s.objects()) ys.push_back(o->view->y);
        return ys;
    };
    const auto before = places();
    const double y0 = config::screen().screenTop + 60;
    // Drops one preview before the test play, so that the return has something to undo.
    h.touch(TouchPhase::began, 1, 140, y0);
    h.touch(TouchPhase::moved, 1, 140, y0 + 300);
    h.touch(TouchPhase::ended, 1, 140, y0 + 300);
    press(s, "Test Level");
    h.stepMs(400);
    ASSERT_EQ(platform::scenes().currentName(), scenes::challengeSceneName);
    // The editor stays loaded underneath the play, which is why s can still be used after coming
    // back.
    EXPECT_TRUE(platform::scenes().isLoaded(scenes::newChallengeSceneName));
    h.stepMs(3000);
    // The play's pause in a test play goes back to the editor through the loading scene.
    auto* play = dynamic_cast<scenes::ChallengeScene*>(platform::scenes().current());
    ASSERT_TRUE(play);
    play->pause(false);
    h.stepMs(1500);
    ASSERT_EQ(platform::scenes().currentName(), scenes::newChallengeSceneName);
    EXPECT_EQ(s.mode(), NewChallengeScene::Mode::edit);
    // An exact comparison on purpose: the positions are to be kept, not worked out again.
    EXPECT_EQ(places(), before);
    EXPECT_EQ(s.previews().size(), 5u);
    // The shape dropped before the play is back in its slot, since no preview counts as dropped
    // any more.
    EXPECT_TRUE(std::none_of(s.previews().begin(), s.previews().end(), [](auto& p) { return p->isAlive; }));
    for (const auto& o : s.objects()) EXPECT_TRUE(physics::bodyOf(*o->view)) << "rebuilt";
    EXPECT_FALSE(physics::isRunning());
}

} // namespace
