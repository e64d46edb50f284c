// The tutorial and hint pages over a scene, driven through the real start-up headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/scene/scene.h"
#include "scenes/overlays/trainingLevelOverlay.h"
#include "support/harness.h"

namespace {

using configs::dialogConfig::DialogEntry;
namespace ov = scenes::overlays;

// An empty scene registered under the menu's name, so that the start-up ends on something plain
// and the overlay is what the tests look at.
class Backdrop : public platform::Scene {};

class TrainingPage : public ::testing::Test {
protected:
    // The scene has to be registered before startGame runs, since the start-up goes to it. The
    // language is handed over as a command-line option, as the device would report it.
    void startIn(const char* language) {
        h = std::make_unique<testsupport::Harness>(
            testsupport::Harness::Options{{"--device-language", language}});
        testsupport::Harness::registerScene<Backdrop>("scenes.menuScene");
        h->startGame();
        h->stepMs(600);
    }
    void show(DialogEntry entry, bool hint) {
        // The entry holds the tutorial number first and the hint number second, and the flag tells
        // which of them is meant. The callback captures the fixture and counts how often the page
        // reports its end.
        ov::showTrainingPage(entry, hint, [this] { ++callbacks; });
        h->stepMs(400);
    }
    bool showing() const { return platform::scenes().overlay() != nullptr; }

    std::unique_ptr<testsupport::Harness> h;
    int callbacks = 0;
};

TEST_F(TrainingPage, ATouchClosesItOnceAndTheCallbackRunsAfterTheFade) {
    startIn("en");
    show({std::nullopt, 3}, true);  // a still picture
    ASSERT_TRUE(showing());
    h->touch(platform::TouchPhase::began, 1, 320, 480);
    h->stepMs(100);
    EXPECT_EQ(callbacks, 0) << "not before the fade has ended";
    // A second finger and the back key both arrive while the page is closing. The count of 1
    // further down shows that neither starts another close.
    h->tap(320, 480, 2);  // during the fade: nothing more
    h->key("back", platform::events::KeyPhase::up);
    h->stepMs(500);
    EXPECT_FALSE(showing());
    EXPECT_EQ(callbacks, 1);
    h->key("back", platform::events::KeyPhase::up);  // the page has gone: its back action does nothing
    h->step(20);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TrainingPage, TheBackKeyClosesItAndAnUnknownPageIsTheBlackLayerAlone) {
    startIn("en");
    show({2, std::nullopt}, false);  // no tutorial page 2
    ASSERT_TRUE(showing());
    // The view's single child is the black layer; no picture was added for the number 2.
    EXPECT_EQ(platform::scenes().overlay()->view().numChildren(), 1);
    h->key("back", platform::events::KeyPhase::up);
    h->stepMs(300);
    EXPECT_FALSE(showing());
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TrainingPage, PagesLoopTheirAnimationsUntilClosed) {
    for (const char* language : {"en", "ja"}) {
        startIn(language);
        struct Shot {
            DialogEntry entry;
            bool hint;
            const char* name;
        };
        for (const Shot& s : {Shot{{1, std::nullopt}, false, "tutorial1"}, Shot{{3, std::nullopt}, false, "tutorial3"},
                              Shot{{std::nullopt, 1}, true, "hint1"}, Shot{{std::nullopt, 2}, true, "hint2"},
                              Shot{{std::nullopt, 4}, true, "hint4"}}) {
            show(s.entry, s.hint);
            ASSERT_TRUE(showing()) << s.name;
            h->stepMs(12000);  // several loops
            const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "cards";
            std::filesystem::create_directories(dir);
            // The language is part of the file name, as in "hint1_ja.png", so the second pass does
            // not overwrite the first.
            EXPECT_TRUE(h->screenshot(dir / (std::string(s.name) + "_" + language + ".png")));
            h->tap(320, 480);
            h->stepMs(500);
            EXPECT_FALSE(showing()) << s.name;
        }
        // Five pages, each closed by one tap, make five callbacks. The counter is then cleared for
        // the next language.
        EXPECT_EQ(callbacks, 5);
        callbacks = 0;
        // Destroys the old harness first. The assignment in startIn builds the new one before it
        // lets go of the old, so two would exist for a moment.
        h.reset();
    }
}

} // namespace
