/*
 * Runs the game in developer mode, goes straight to the challenge editor and works the shape menu
 * as a finger would. A test adds an object through the scene, opens the menu by a double tap on
 * it, presses entries by their number from 1, and then checks the object, the entries and pending
 * alerts. Timing carries meaning: two taps within 350 ms make a double tap, even on different
 * entries, so the tests let 400 ms pass where a tap must not pair with the one before.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "config.h"
#include "modules/shapeOptionsMenu.h"
#include "platform/input/touch.h"
#include "platform/physics/physics.h"
#include "platform/native/alert.h"
#include "platform/scene/scene.h"
#include "scenes/newChallengeScene.h"
#include "support/harness.h"

using platform::TouchPhase;
using scenes::NewChallengeParams;
using scenes::NewChallengeScene;

namespace {

class ShapeMenu : public ::testing::Test {
protected:
    testsupport::Harness h{{{"--dev"}}};
    // Not owned: it points at the scene manager's current scene.
    NewChallengeScene* s = nullptr;

    void SetUp() override {
        h.startGame();
        h.stepMs(400);  // past the start-up's cross-fade into the menu
        auto p = std::make_shared<NewChallengeParams>();
        p->challenge = 99;
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        // Gives null if some other scene is current, and the assertion then stops the test before
        // s is used.
        s = dynamic_cast<NewChallengeScene*>(platform::scenes().current());
        ASSERT_TRUE(s);
    }
    // Opens the menu of the last object by a double tap on it.
    void openMenuOfLast() {
        auto o = s->objects().back();
        const auto at = o->view->localToContent({0, 0});
        // Keeps an earlier tap from pairing with the first of these two.
        h.stepMs(400);
        h.tap(at.x, at.y);
        h.tap(at.x, at.y);
        ASSERT_TRUE(s->shapeMenu());
    }
    platform::Point entryAt(int n) {
        const auto b = s->shapeMenu()->entry(n);
        // Looked up at each call, in screen content coordinates, so a press goes to where the
        // entry is now.
        return b->localToContent({0, 0});
    }
    void pressEntry(int n) {
        const auto at = entryAt(n);
        h.tap(at.x, at.y);
    }
};

TEST_F(ShapeMenu, EntriesAreEnabledByTheObjectsKind) {
    struct Case {
        const char* name;
        std::function<void()> add;
        std::vector<int> disabled;
    };
    const Case cases[] = {
        {"rectangle", [&] { s->addWorld("rect"); }, {}},
        {"circle", [&] { s->addWorld("circ"); }, {3, 4}},
        {"sprite", [&] { s->addWorld("stack", 1, "1-1"); }, {1, 2, 3, 4, 17}},
        {"target", [&] { s->addTarget("rect"); }, {7, 9, 10, 11, 14, 15, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.add();
        openMenuOfLast();
        for (int n = 1; n <= modules::shapeOptionsMenu::entryCount; ++n) {
            // The lists are exhaustive: an entry not named must be enabled.
            const bool off = std::find(c.disabled.begin(), c.disabled.end(), n) != c.disabled.end();
            EXPECT_EQ(s->shapeMenu()->entry(n)->isEnabled(), !off) << "entry " << n;
        }
        if (std::string(c.name) == "circle") {
            const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots/editor";
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(h.screenshot(dir / "shape-menu.png"));
        }
        pressEntry(19);
        EXPECT_FALSE(s->shapeMenu());
        // Clears the object away so that the next case's shape is the only one.
        s->deleteShape(s->objects().back());
    }
}

TEST_F(ShapeMenu, SizeStepsRepeatWhileHeldAndStopAtTheMinimum) {
    s->addWorld("rect");
    auto o = s->objects().back();
    openMenuOfLast();
    const auto plus = entryAt(1);
    h.touch(TouchPhase::began, 3, plus.x, plus.y);
    EXPECT_DOUBLE_EQ(o->view->width(), 101) << "one step at the press";
    h.step(10);
    const double held = o->view->width();
    EXPECT_GT(held, 105);
    h.touch(TouchPhase::ended, 3, plus.x, plus.y);
    h.step(5);
    EXPECT_DOUBLE_EQ(o->view->width(), held + 0) << "no more steps once lifted";
    // A finger that wanders off the entry keeps the repeat going until it is lifted, wherever.
    h.touch(TouchPhase::began, 4, plus.x, plus.y);
    // Each frame adds 1, so 1 for the press, 1 for the move and 5 for the steps make 7.
    h.touch(TouchPhase::moved, 4, 600, 100);
    h.step(5);
    const double wandered = o->view->width();
    EXPECT_DOUBLE_EQ(wandered, held + 7) << "the press, the move's frame and five more";
    h.touch(TouchPhase::ended, 4, 600, 100);
    h.step(5);
    EXPECT_DOUBLE_EQ(o->view->width(), wandered);
    const auto minus = entryAt(4);
    h.touch(TouchPhase::began, 3, minus.x, minus.y);
    // One unit a frame for 200 frames asks for more than the height can give, so the minimum stops
    // it, not the lift.
    h.step(200);
    h.touch(TouchPhase::ended, 3, minus.x, minus.y);
    EXPECT_DOUBLE_EQ(o->view->height(), modules::shapeOptionsMenu::minSize);
}

TEST_F(ShapeMenu, ADoubleTapOnRotationSnapsToTheNextQuarterTurn) {
    s->addWorld("rect");
    auto o = s->objects().back();
    openMenuOfLast();
    // Otherwise the double tap that opened the menu could pair with the first press.
    h.stepMs(400);
    pressEntry(5);
    EXPECT_NEAR(o->view->rotation, 1, 1e-9);
    pressEntry(5);
    // The first press turned it to 1 and the second, being a double tap, goes on to 90 instead of
    // 2.
    EXPECT_NEAR(o->view->rotation, 90, 1e-9);
    h.stepMs(400);
    pressEntry(5);
    pressEntry(5);
    EXPECT_NEAR(o->view->rotation, 91 + 89, 1e-9) << "91 snaps up to 180";
    o->view->rotation = -1;
    h.stepMs(400);
    pressEntry(8);  // Duplicate, then "- Rotation" within 350 ms: a double tap across entries
    pressEntry(6);
    // A plain step would give -2; the snap goes down to -90. The menu still acts on the original
    // after duplicating it.
    EXPECT_NEAR(o->view->rotation, -90, 1e-9);
}

TEST_F(ShapeMenu, PinsAreAddedOffsetUpToFourAndRemovedFromTheLast) {
    s->addWorld("rect");
    auto o = s->objects().back();
    openMenuOfLast();
    // The fifth press must do nothing, as four is the limit.
    for (int i = 0; i < 5; ++i) pressEntry(10);
    ASSERT_EQ(o->myJoint.size(), 4u);
    // The second pin is 6 to the right of the first, and later ones 3 further each.
    const double offsets[] = {0, 6, 9, 12};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(o->myJoint[i].view->x, 320 + offsets[i], 1e-9);
    EXPECT_DOUBLE_EQ(s->shapeMenu()->entry(10)->alpha, 0.5);
    pressEntry(11);
    EXPECT_EQ(o->myJoint.size(), 3u);
    // With three pins left there is room again, so the entry returns from half to full opacity.
    EXPECT_DOUBLE_EQ(s->shapeMenu()->entry(10)->alpha, 1);
    pressEntry(19);
    EXPECT_EQ(platform::physics::bodyOf(*o->view)->type(), platform::physics::BodyType::dynamicBody) << "rebuilt with its pins";
}

TEST_F(ShapeMenu, FillBodyAndDeleteAskAndAct) {
    s->addWorld("stack", 1, "1-1");
    auto o = s->objects().back();
    openMenuOfLast();
    EXPECT_EQ(s->shapeMenu()->entry(14)->getLabel(), "Fill is Friendly");
    pressEntry(14);
    pressEntry(14);
    EXPECT_EQ(o->friendly, modules::worldObjects::FillKind::untouchable);
    EXPECT_EQ(o->view->effect(), platform::Effect::grayscale);
    EXPECT_EQ(s->shapeMenu()->entry(14)->getLabel(), "Fill is Untouchable");
    pressEntry(15);
    EXPECT_EQ(o->myBodyType, "kinematic");
    // Names a type other than the current one, unlike entry 14, whose label gives the present
    // fill.
    EXPECT_EQ(s->shapeMenu()->entry(15)->getLabel(), "Body - static");
    pressEntry(13);
    EXPECT_EQ(platform::native::pendingAlerts().front().message, "Shape needs button 1 First!");
    // This alert has to be answered first, or it would still be at the front when the delete
    // question is checked.
    h.answerAlert(1);
    pressEntry(18);
    EXPECT_EQ(platform::native::pendingAlerts().front().message, "Delete Shape - Are you Sure");
    h.answerAlert(1);
    EXPECT_TRUE(s->objects().empty());
    EXPECT_FALSE(s->shapeMenu());
}

} // namespace
