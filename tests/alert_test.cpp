// The native alert and the harness driving the game's start-up.
#include <gtest/gtest.h>

#include "platform/events.h"

#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "platform/scene/scene.h"
#include "support/harness.h"

using namespace platform;
using testsupport::Harness;

namespace {

// Searches depth first in child order and returns the first match, or null when there is none. The
// group passed in is not compared itself. The kind check is what makes the cast to Group valid.
std::shared_ptr<DisplayObject> findNamed(const Group& g, const std::string& name) {
    for (auto& c : g.children()) {
        if (c->name == name) return c;
        if (c->kind() == DisplayKind::group)
            if (auto hit = findNamed(static_cast<const Group&>(*c), name)) return hit;
    }
    return nullptr;
}

} // namespace

TEST(Alert, AlertsQueueUpAndAPressedButtonGivesItsIndexFromOne) {
    Harness h;
    h.start();
    // Covers the whole 640 by 960 screen, so any touch the alert lets through would be counted.
    auto under = newRect(nullptr, 320, 480, 640, 960);
    int underTouches = 0;
    under->addTouchListener([&](const TouchEvent&) { ++underTouches; return true; });
    std::vector<std::string> answers;
    native::showAlert("Delete", "Delete this challenge?", {"Delete", "Cancel"},
                      [&](int i) { answers.push_back("first:" + std::to_string(i)); });
    native::showAlert("Upload", "Timed out", {"OK"}, [&](int i) { answers.push_back("second:" + std::to_string(i)); });
    ASSERT_EQ(h.alerts().size(), 2u);
    EXPECT_EQ(h.alerts()[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));

    h.tap(20, 20);                                     // modal: nothing below reacts
    EXPECT_EQ(underTouches, 0);
    // Button names count from one, like the answers: button 2 is "Cancel", which is why the
    // callback must report 2.
    auto cancel = findNamed(display::nativeLayer(), "platform.alertButton2");
    ASSERT_TRUE(cancel);
    Bounds b = cancel->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);   // pressed as a player would
    EXPECT_EQ(answers, std::vector<std::string>{"first:2"});
    // Answering the first alert takes it out of the list and leaves the second, untouched, at the
    // front.
    ASSERT_EQ(h.alerts().size(), 1u);
    EXPECT_EQ(h.alerts()[0].title, "Upload");

    // A refused index must not use up the alert, since the valid answer on the next line still has
    // to find it.
    EXPECT_FALSE(h.answerAlert(2));                    // it has one button only
    EXPECT_TRUE(h.answerAlert(1));
    EXPECT_EQ(answers, (std::vector<std::string>{"first:2", "second:1"}));
    EXPECT_FALSE(native::isAlertShowing());
    EXPECT_EQ(display::nativeLayer().numChildren(), 0);
    h.tap(20, 20);
    // One tap reaches the listener as two touch events, so 2 stands for this last tap alone and
    // the earlier taps added nothing.
    EXPECT_EQ(underTouches, 2);
}

class AlertLabels : public ::testing::TestWithParam<std::vector<std::string>> {};

// Compares the horizontal extent of each label with that of its button, and their centres, so text
// that is too wide fails on either side.
TEST_P(AlertLabels, StayInsideTheirButtons) {
    Harness h;
    h.start();
    native::showAlert("Title", "Message", GetParam());
    // Starts at one to match the object names; the label text for button i is therefore
    // GetParam()[i - 1].
    for (std::size_t i = 1; i <= GetParam().size(); ++i) {
        auto button = findNamed(display::nativeLayer(), "platform.alertButton" + std::to_string(i));
        auto label = findNamed(display::nativeLayer(), "platform.alertLabel" + std::to_string(i));
        ASSERT_TRUE(button && label);
        Bounds b = button->contentBounds(), l = label->contentBounds();
        EXPECT_GE(l.xMin, b.xMin) << GetParam()[i - 1];
        EXPECT_LE(l.xMax, b.xMax) << GetParam()[i - 1];
        EXPECT_NEAR((l.xMin + l.xMax) / 2, (b.xMin + b.xMax) / 2, 1e-6);
    }
}

// The sets run from one to three buttons, with long French and German words because these strain
// the button width most.
INSTANTIATE_TEST_SUITE_P(Alert, AlertLabels, ::testing::Values(
    std::vector<std::string>{"OK"},
    std::vector<std::string>{"Yes", "No", "Maybe later"},
    std::vector<std::string>{"Continuer la partie", "Annuler"},
    std::vector<std::string>{"Weiter zur Herausforderung", "Abbrechen", "Nochmals versuchen"}));

TEST(Alert, KeysDoNotReachTheGameWhileAnAlertShows) {
    Harness h;
    h.start();
    std::vector<std::string> keys;
    // Each event is noted as name and phase, so the final comparison checks both.
    platform::events::addKeyListener([&](const platform::events::KeyEvent& e) {
        keys.push_back(e.keyName + ":" + std::string(platform::events::keyPhaseName(e.phase)));
        return true;
    });
    platform::native::showAlert("Title", "Message", {"OK"});
    h.key("back", platform::events::KeyPhase::up);
    EXPECT_TRUE(keys.empty());
    ASSERT_TRUE(h.answerAlert(1));
    h.key("back", platform::events::KeyPhase::up);
    // Exactly one entry: the key released while the alert was up is dropped, not held back and
    // delivered after the answer.
    EXPECT_EQ(keys, std::vector<std::string>{"back:up"});
}

TEST(Alert, IsDrawnAboveTheScenes) {
    Harness h;
    h.start();
    // Fills the scenes layer with white, so the pixel is known to be 1 before the alert dims it.
    auto white = newRect(&display::scenesLayer(), 320, 480, 640, 960);
    white->setFillColor({1, 1, 1, 1});
    h.step(1);
    Color before = h.pixel(320, 20);
    native::showAlert("Title", "Message", {"OK"});
    Color after = h.pixel(320, 20);                     // under the dimmed backdrop
    EXPECT_FLOAT_EQ(before.r, 1);
    EXPECT_LT(after.r, 0.8f);
}

namespace {
// A scene with one rectangle, enough to leave something on the scenes layer for the next harness
// to find gone.
class Plain : public Scene {
    void create(const ParamsPtr&) override { newRect(&view(), 320, 480, 100, 100); }
};
} // namespace

TEST(Harness, RunsTheGameStartUpInItsOwnDirectoriesAndResetsEverythingAfterwards) {
    std::filesystem::path documents;
    {
        // The inner block ends this harness before the checks below. What it leaves behind on
        // purpose is a registered and entered scene, a loose rectangle and saved data.
        Harness h;
        h.startGame();
        h.step(2);
        documents = h.dir(Dir::documents);
        EXPECT_NE(documents.string().find("cairnfall-test-"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(documents / "gameData.json"));   // the start-up saved the record here
        Harness::registerScene<Plain>("test.plain");
        scenes().gotoScene("test.plain");
        newRect(nullptr, 1, 1, 1, 1);
        EXPECT_GT(display::scenesLayer().numChildren(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(documents));
    // The scene manager, the display layers and the clock are reached through global functions, so
    // a second harness in the same process would see leftovers of the first.
    Harness again;
    again.start();
    EXPECT_EQ(scenes().current(), nullptr);
    EXPECT_FALSE(scenes().isLoaded("test.plain"));
    EXPECT_EQ(display::scenesLayer().numChildren(), 0);
    EXPECT_EQ(display::appLayer().numChildren(), 0);
    EXPECT_EQ(again.now(), 0);
}
