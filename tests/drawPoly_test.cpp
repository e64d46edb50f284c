/*
 * Drives the polygon tool with simulated taps and drags and checks its points, its alerts and what
 * it hands over. The usual path is to tap points in the box, join them, then add the shape. Two
 * tests build the tool alone, with a callback that records the key it reports; the last opens it
 * through the editor scene, where the finished shape becomes an object.
 */
#include <gtest/gtest.h>

#include "modules/drawPoly.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "scenes/newChallengeScene.h"
#include "support/harness.h"

using platform::TouchPhase;

namespace {

// Where the tests tap Join, Clear and Add; these taps add no points to the outline.
constexpr double joinX = 170, clearX = 320, addX = 470, buttonY = 780;

class DrawPoly : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();
        tool = modules::drawPoly::create(&platform::display::scenesLayer(), [this](const std::string& k) { added.push_back(k); });
    }
    std::string alertTitle() const {
        auto a = platform::native::pendingAlerts();
        return a.empty() ? "" : a.front().title;
    }
    // Declared first and so destroyed last, after the fixture has let go of its tool.
    testsupport::Harness h;
    std::shared_ptr<modules::drawPoly::Tool> tool;
    std::vector<std::string> added;
};

TEST_F(DrawPoly, TapsMakeTheOutlineWhichJoinsFromThreePointsAndIsAdded) {
    h.tap(100, 200);
    h.tap(500, 200);
    h.tap(joinX, buttonY);
    EXPECT_EQ(alertTitle(), "Join");
    EXPECT_EQ(platform::native::pendingAlerts().front().message, "You must have at least 2 points to join the shape");
    // alertTitle reads the front alert, so this one is answered before the next is expected.
    h.answerAlert(1);
    h.tap(addX, buttonY);
    EXPECT_EQ(alertTitle(), "Add") << "not joined yet";
    h.answerAlert(1);
    EXPECT_TRUE(added.empty());

    h.tap(500, 700);
    h.tap(joinX, buttonY);
    EXPECT_TRUE(tool->isJoined());
    h.tap(300, 300);
    // Points are stored flat as x, y pairs, so three taps give six numbers.
    EXPECT_EQ(tool->coords, (std::vector<double>{100, 200, 500, 200, 500, 700})) << "no point once joined";
    EXPECT_EQ(*tool->maxX, 500);
    EXPECT_EQ(*tool->minY, 200);
    h.tap(addX, buttonY);
    EXPECT_EQ(added, std::vector<std::string>{"poly"});
}

TEST_F(DrawPoly, ClearStartsAgainAndOnlyTouchesEndingOverTheBoxAddPoints) {
    h.tap(clearX, buttonY);
    EXPECT_TRUE(platform::native::pendingAlerts().empty()) << "nothing to clear";

    h.drag(10, 100, 200, 300);  // ends over the box
    h.drag(300, 300, 300, 900); // ends outside
    EXPECT_EQ(tool->coords, (std::vector<double>{200, 300}));
    h.tap(400, 300);
    h.tap(400, 500);
    h.tap(joinX, buttonY);
    ASSERT_TRUE(tool->isJoined());
    h.tap(clearX, buttonY);
    EXPECT_EQ(alertTitle(), "Clear");
    h.answerAlert(1);
    h.step();
    EXPECT_FALSE(tool->isJoined());
    EXPECT_TRUE(tool->coords.empty());
    h.tap(250, 250);
    EXPECT_EQ(tool->coords, (std::vector<double>{250, 250}));
    // The cleared outline reached x = 400; a maximum left over from it would beat 250 here.
    EXPECT_EQ(*tool->maxX, 250) << "the next tap is the first point";
}

TEST(DrawPolyInEditor, ASecondAddPolygonOnlyBringsTheOpenToolForward) {
    testsupport::Harness h{{{"--dev"}}};
    h.startGame();
    h.stepMs(300);  // past the start-up's cross-fade into the main menu
    auto p = std::make_shared<scenes::NewChallengeParams>();
    p->challenge = 99;
    platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
    h.step(2);
    auto* s = dynamic_cast<scenes::NewChallengeScene*>(platform::scenes().current());
    ASSERT_TRUE(s);
    s->addTarget("poly");
    // This shared pointer keeps the tool alive after the scene drops it, so its group can still be
    // checked at the end.
    auto tool = s->polyTool();
    ASSERT_TRUE(tool);
    h.tap(200, 300);
    h.tap(400, 300);
    s->addWorld("poly");  // the menu again, with an outline of two points
    EXPECT_EQ(s->polyTool(), tool);
    EXPECT_TRUE(s->objects().empty());
    // The third point goes to the outline begun before addWorld, which is why Join can succeed
    // below.
    h.tap(300, 500);
    s->addTarget("poly");
    EXPECT_TRUE(s->objects().empty()) << "the tool reports by itself";
    h.tap(joinX, buttonY);
    h.tap(addX, buttonY);
    ASSERT_EQ(s->objects().size(), 1u);
    EXPECT_TRUE(s->objects()[0]->isTarget) << "the kind of the tool's own opening";
    EXPECT_FALSE(s->polyTool());
    EXPECT_TRUE(tool->group->isRemoved());
}

} // namespace
