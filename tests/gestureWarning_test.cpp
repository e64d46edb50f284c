/*
 * Tests the box that warns about system gestures after repeated cancelled touches. A catcher
 * counts those touches and passes them on, the fourth brings the box up, and either button fades
 * it out, one of them also switching the option off in the saved data. The fixture puts a
 * touch-recording rectangle beneath, so a test can tell which touches the box took. The box and
 * the game data are module-wide, so the fixture resets the warning before and after each test.
 */
#include <gtest/gtest.h>

#include "modules/dataSave.h"
#include "modules/gestureWarning.h"
#include "modules/languages.h"
#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/widgets/button.h"
#include "support/gameSounds.h"
#include "support/harness.h"

using platform::TouchPhase;
namespace warning = modules::gestureWarning;

namespace {

// The warning over a scene-layer surface that records every touch reaching it.
class GestureWarning : public ::testing::Test {
protected:
    // The harness starts before any display object is made, and the game data is filled before the
    // warning is created. The option begins switched on, so the catcher is armed.
    void SetUp() override {
        h_.start();
        modules::dataSave::isEncrypted = false;
        modules::dataSave::gameData() = {{"onLoad", true}, {"options", {{"sound", true}, {"showGestureWarning", true}}}};
        below_ = platform::newRect(&platform::display::scenesLayer(), 320, 480, 640, 960);
        // Returning true marks the touch as handled; the phases are kept in the order they arrive.
        below_->addTouchListener([this](const platform::TouchEvent& e) {
            reached_.push_back(e.phase);
            return true;
        });
        warning::resetForTest();
        warning::create();
        warning::createCatcher();
    }
    void TearDown() override { warning::resetForTest(); }

    // Looks only at the box's direct children and returns null when no button has the id, so
    // callers assert the result before using it.
    std::shared_ptr<platform::widgets::Button> button(const std::string& id) {
        for (const auto& c : warning::dg()->children())
            if (auto b = std::dynamic_pointer_cast<platform::widgets::Button>(c); b && b->buttonId() == id) return b;
        return nullptr;
    }
    // Each touch gets its own id, from 10 up, and sends two events: three calls' worth reach the
    // scene as six.
    void cancelledTouches(int n) {
        for (int i = 0; i < n; ++i) {
            h_.touch(TouchPhase::began, 10 + i, 100, 100);
            h_.touch(TouchPhase::cancelled, 10 + i, 100, 100);
        }
    }

    testsupport::Harness h_;
    support::GameSounds sounds_;
    std::shared_ptr<platform::Rect> below_;
    std::vector<TouchPhase> reached_;
};

TEST_F(GestureWarning, TheBoxIsLaidOutAsTheWarningAndStartsHidden) {
    auto g = warning::dg();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->alpha, 0);
    EXPECT_EQ(g->parent(), &platform::display::appLayer());
    auto text = std::dynamic_pointer_cast<platform::Text>(g->child(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), modules::languages::getText("gestureMessage"));
    EXPECT_EQ(text->options().font, platform::display::systemFontBold);
    EXPECT_EQ(text->options().fontSize, 25);
    EXPECT_EQ(text->options().width, 460);
    EXPECT_EQ(text->y, 340);
    auto dontShow = button("dontShow"), ok = button("ok");
    ASSERT_TRUE(dontShow && ok);
    EXPECT_EQ(dontShow->getLabel(), modules::languages::getText("dontShow"));
    EXPECT_EQ(ok->getLabel(), modules::languages::getText("ok"));
    EXPECT_EQ(dontShow->y, 550);
    EXPECT_EQ(ok->y, 630);
    EXPECT_DOUBLE_EQ(ok->child(0)->width(), 200) << "the touch area";
    EXPECT_DOUBLE_EQ(ok->child(0)->height(), 50);

    // This is where the ok button sits; while the box is hidden even its button must let both
    // phases through to the scene.
    h_.tap(320, 630);
    EXPECT_EQ(reached_, (std::vector<TouchPhase>{TouchPhase::began, TouchPhase::ended})) << "hidden, it takes no touches";
}

TEST_F(GestureWarning, ShownOrFadingItsLayerTakesEveryTouch) {
    warning::show();
    // Three steps land in the middle of the fade, so the tap that follows tests a half-visible
    // box; 300 ms is enough to finish it.
    h_.step(3);
    EXPECT_GT(warning::dg()->alpha, 0);
    EXPECT_LT(warning::dg()->alpha, 1);
    h_.tap(40, 40);
    h_.stepMs(300);
    EXPECT_EQ(warning::dg()->alpha, 1);
    // A restarted fade would show as an alpha below 1 within these five steps.
    warning::show();
    h_.step(5);
    EXPECT_EQ(warning::dg()->alpha, 1) << "showing it again changes nothing";
    h_.tap(600, 900);
    EXPECT_TRUE(reached_.empty());
}

// stillArmed is the value the option must have after the button is pressed.
struct Answer {
    const char* button;
    bool stillArmed;
};
void PrintTo(const Answer& a, std::ostream* os) { *os << a.button; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class GestureWarningAnswer : public GestureWarning, public ::testing::WithParamInterface<Answer> {};

TEST_P(GestureWarningAnswer, EitherButtonHidesTheBoxAndDontShowSwitchesItOffForGood) {
    warning::show();
    h_.stepMs(300);
    auto b = button(GetParam().button);
    ASSERT_TRUE(b);
    // Press and release are sent apart because the sound must already play at the press.
    h_.touch(TouchPhase::began, 1, b->x, b->y);
    EXPECT_EQ(sounds_.playing(), std::vector<std::string>{"button"});
    h_.touch(TouchPhase::ended, 1, b->x, b->y);
    h_.stepMs(300);
    EXPECT_EQ(warning::dg()->alpha, 0);
    EXPECT_EQ(modules::dataSave::gameData()["options"]["showGestureWarning"], GetParam().stillArmed);
    // The ok button changes nothing worth saving, so no file may exist. The other answer must
    // reach the disk at once, which is checked by loading the file and not just the data in
    // memory.
    if (GetParam().stillArmed) {
        EXPECT_FALSE(platform::files::exists(modules::dataSave::gameDataFile, platform::Dir::documents));
    } else {
        auto saved = modules::dataSave::loadTable(modules::dataSave::gameDataFile);
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)["options"]["showGestureWarning"], false);
    }

    // Four cancelled touches would bring the box back, which shows whether the answer still
    // counts.
    cancelledTouches(4);
    h_.stepMs(300);
    EXPECT_EQ(warning::dg()->alpha, GetParam().stillArmed ? 1 : 0) << "the catcher shows it only while armed";
}

INSTANTIATE_TEST_SUITE_P(Buttons, GestureWarningAnswer,
                         ::testing::Values(Answer{"ok", true}, Answer{"dontShow", false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(GestureWarning, TheCatcherShowsTheBoxAtEveryFourthCancelledTouchAndPassesEveryTouchOn) {
    cancelledTouches(3);
    h_.stepMs(300);
    EXPECT_EQ(warning::dg()->alpha, 0);
    EXPECT_EQ(reached_.size(), 6u) << "every touch went on to the scene";
    cancelledTouches(1);
    h_.stepMs(300);
    EXPECT_EQ(warning::dg()->alpha, 1);
    // After the box is hidden three more touches must not be enough; a counter left at four would
    // bring it up again too early.
    warning::hide();
    h_.stepMs(300);
    cancelledTouches(3);
    h_.stepMs(300);
    EXPECT_EQ(warning::dg()->alpha, 0) << "the count started again";
}

} // namespace

namespace {

// created says whether the box must exist once the game has started with this store and option.
struct StartCase {
    const char* name;
    const char* store;
    bool optionOn;
    bool created;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class GestureWarningAtStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(GestureWarningAtStartUp, TheStartUpBuildsItOnTheAppleStoreWhileTheOptionIsOn) {
    // Clears a box left by an earlier test, so one found below can only come from this start.
    warning::resetForTest();
    testsupport::Harness h({{"--target-store", GetParam().store}});
    h.start();
    const nlohmann::json record = {
        {"onLoad", 1},
        {"options", {{"language", "en"}, {"sensitivity", 1.5}, {"showGestureWarning", GetParam().optionOn}}}};
    // Written before startGame, so the start-up reads the option from disk like a real launch.
    ASSERT_TRUE(platform::files::write("gameData.json", record.dump(), platform::Dir::documents));
    h.startGame();
    h.step(2);
    EXPECT_EQ(warning::dg() != nullptr, GetParam().created);
    warning::resetForTest();
}

// The second and third cases each change one thing from the first, the option or the store, so
// each condition is shown to be needed on its own.
INSTANTIATE_TEST_SUITE_P(Launches, GestureWarningAtStartUp,
                         ::testing::Values(StartCase{"appleArmed", "apple", true, true},
                                           StartCase{"appleAfterDontShow", "apple", false, false},
                                           StartCase{"otherStore", "google", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
