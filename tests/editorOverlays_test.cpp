// The editor's challenge settings, physics options and queue settings overlays, driven through the
// real game in developer mode: touches on their controls and typing into their fields.
#include <SDL.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "config.h"
#include "configs/languageConfig.h"
#include "modules/dataSave.h"
#include "modules/importData.h"
#include "modules/languages.h"
#include "platform/events.h"
#include "platform/native/alert.h"
#include "platform/native/textField.h"
#include "platform/physics/physics.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/levelSettingsOverlay.h"
#include "scenes/overlays/physicsOptionsOverlay.h"
#include "scenes/overlays/stackQueueSettings.h"
#include "editorTesting.h"
#include "support/harness.h"

namespace physics = platform::physics;
using platform::TouchPhase;
using platform::events::KeyPhase;
using scenes::NewChallengeParams;
using scenes::NewChallengeScene;
using scenes::overlays::LevelSettingsOverlay;
using scenes::overlays::PhysicsOptionsOverlay;
using scenes::overlays::StackQueueSettings;

namespace {

// Skips the menus on the way to the editor and opens its scene directly, so each test begins with
// a known challenge. The overlays are then opened and worked by touch.
class EditorOverlays : public ::testing::Test {
protected:
    testsupport::Harness h{{{"--dev"}}};

    void SetUp() override {
        h.startGame();
        h.stepMs(400);  // past the start-up's cross-fade into the menu
    }
    // The language is set for the whole program and not for the fixture, so the test that goes
    // through the languages would otherwise leave its last one to the tests after it.
    void TearDown() override { modules::languages::setLanguage("en"); }

    // Opens the editor on a challenge of a pack. References to an editor opened earlier in the
    // test must not be used after this call.
    NewChallengeScene& open(int level, int challenge, bool doesExist) {
        auto p = std::make_shared<NewChallengeParams>();
        p->level = level;
        p->challenge = challenge;
        p->doesExist = doesExist;
        // Removes an editor that is still around, so the scene is built from the new parameters.
        // Reading a saved challenge back would prove nothing if the old scene, with its values in
        // memory, were shown again.
        platform::scenes().removeScene(scenes::newChallengeSceneName);
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        auto* s = dynamic_cast<NewChallengeScene*>(platform::scenes().find(scenes::newChallengeSceneName));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // One past the last challenge of pack 1, a number not taken yet, so the editor starts empty
    // with its default settings.
    NewChallengeScene& openNew() { return open(1, modules::dataSave::challengeCount(1) + 1, false); }

    void tapOn(const platform::DisplayObject& o) {
        const auto at = o.localToContent({0, 0});
        h.tap(at.x, at.y);
    }
    // An editor control, then the overlay's 150 ms fade.
    template <class Overlay>
    Overlay& show(const NewChallengeScene& s, const std::string& control) {
        auto b = s.control(control);
        EXPECT_TRUE(b) << control;
        if (b) tapOn(*b);
        h.stepMs(200);
        auto* o = dynamic_cast<Overlay*>(platform::scenes().overlay());
        EXPECT_NE(o, nullptr) << control;
        return *o;
    }
    bool overlayShows() { return platform::scenes().overlay() != nullptr; }

    // Typing as the system's text input sends it.
    void type(const std::string& utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        // Leaves the last byte of the zeroed buffer alone, so the text stays terminated even when
        // it is cut.
        std::strncpy(ev.text.text, utf8.c_str(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
        h.step(1);
    }
    // The keys go to whichever field has the focus, so the field must be tapped first. The number
    // of presses is fixed before the first one, because the text shrinks with each.
    void clear(const platform::native::TextField& f) {
        h.key("end", KeyPhase::down);
        for (size_t n = f.text().size(); n > 0; --n) h.key("backspace", KeyPhase::down);
    }

    void shot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots/editor";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h.screenshot(dir / name));
    }
};

// How an edit is ended.
enum class End { returnKey, escape, tapOutside };

// One edit and its expected outcome. For a refused or empty entry, kept is the last accepted
// value, so it depends on the cases for the same field that ran before.
struct SettingCase {
    int field;           // 1 ratio, 2-3 objects for 2/3 stars, 4-5 time for 2/3 stars, 6 name
    const char* typed;
    End end;
    const char* kept;    // the field's text afterwards, which is the value the editor holds
    bool alert;
};

TEST_F(EditorOverlays, ChallengeSettingsTakeOnlyValidValuesAndAFileSafeName) {
    auto& s = openNew();
    const std::string defaultName = s.levelName();
    auto& o = show<LevelSettingsOverlay>(s, "Level Settings");
    EXPECT_EQ(o.field(1)->text(), "1");
    EXPECT_EQ(o.field(2)->text(), "10");
    EXPECT_EQ(o.field(3)->text(), "6");
    EXPECT_EQ(o.field(4)->text(), "0");
    EXPECT_EQ(o.field(5)->text(), "0");
    EXPECT_EQ(o.field(6)->text(), defaultName);

    // The cases share one overlay and run in order. Ratio must be above zero and counts must be
    // whole and not negative; a refusal restores the old value with an alert. An empty entry
    // restores it silently. Spaces around a number are dropped. Commas and line breaks are removed
    // from a name, as they would split the row of the saved file, so ",," becomes empty and is
    // treated as such.
    const SettingCase cases[] = {
        {1, "0", End::returnKey, "1", true},
        {1, "abc", End::escape, "1", true},
        {1, "-2", End::tapOutside, "1", true},
        {1, "2.5", End::returnKey, "2.5", false},
        {2, "-3", End::returnKey, "10", true},
        {2, "4.5", End::returnKey, "10", true},
        {2, "12", End::tapOutside, "12", false},
        {3, "", End::returnKey, "6", false},
        {4, "-1", End::escape, "0", true},
        {5, " 90.5 ", End::returnKey, "90.5", false},
        {6, "Big,Tower\nTwo", End::returnKey, "BigTowerTwo", false},
        {6, "", End::returnKey, "BigTowerTwo", false},
        {6, ",,", End::tapOutside, "BigTowerTwo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " '" + c.typed + "'");
        auto f = o.field(c.field);
        tapOn(*f);
        ASSERT_TRUE(f->isFocused());
        clear(*f);
        type(c.typed);
        switch (c.end) {
        case End::returnKey: h.key("return", KeyPhase::down); break;
        // Escape does not cancel: it ends the edit and the text is judged as with Return, which is
        // why "abc" and "-1" raise their alerts here too.
        case End::escape: h.key("back", KeyPhase::down); break;
        case End::tapOutside: h.tap(320, 30); break;  // on the dimmed editor
        }
        EXPECT_FALSE(f->isFocused()) << "the keyboard is dismissed";
        EXPECT_EQ(f->text(), c.kept);
        EXPECT_EQ(platform::native::isAlertShowing(), c.alert);
        if (c.alert) {
            // The alert is answered within its own case, so the next tap reaches the overlay. A
            // second alert from the same edit, raised once by the key and again by the loss of
            // focus, would then still be showing.
            EXPECT_TRUE(h.answerAlert(1));
        }
        EXPECT_FALSE(platform::native::isAlertShowing()) << "one alert for one edit";
    }
    EXPECT_EQ(s.levelName(), "BigTowerTwo");
    EXPECT_EQ(s.starCount()[0].asText(), "12");
    EXPECT_EQ(s.starCount()[1].asText(), "6");
    EXPECT_EQ(s.timeCount()[1].asText(), "90.5");
    EXPECT_DOUBLE_EQ(s.ratio(), 1) << "the ratio is applied when the overlay closes";

    // An edit still open when Close is released is taken first.
    tapOn(*o.field(4));
    clear(*o.field(4));
    type("45");
    tapOn(*o.control("close"));
    h.stepMs(300);
    EXPECT_FALSE(overlayShows());
    EXPECT_DOUBLE_EQ(s.ratio(), 2.5);
    EXPECT_EQ(s.timeCount()[0].asText(), "45");

    // A queue entry and an object give the file its first two rows, which are the ones that carry
    // the settings.
    s.addWorld("rect");
    s.shapeQueue().push_back({"user", 1, "1-3"});
    ASSERT_TRUE(s.write());
    const auto rows = modules::importData::getFile(s.fileName(), platform::Dir::temporary);
    ASSERT_GE(rows.size(), 2u);
    // Columns 45 to 48, the end of the row. Here the second row is an object's and not a queue
    // entry's, and it holds the three-star limits all the same.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 45, rows[0].end()),
              (std::vector<std::string>{"12", "45", "2.5", "BigTowerTwo"}));
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 45, rows[1].end()),
              (std::vector<std::string>{"6", "90.5", "2.5", "BigTowerTwo"}));

    // Opening and closing again changes nothing.
    auto& again = show<LevelSettingsOverlay>(s, "Level Settings");
    EXPECT_EQ(again.field(1)->text(), "2.5");
    tapOn(*again.control("close"));
    h.stepMs(300);
    EXPECT_DOUBLE_EQ(s.ratio(), 2.5);
    EXPECT_EQ(s.levelName(), "BigTowerTwo");
}

// One slider drag. A goal below the least value settles at that value instead: density dragged to
// 0 stops at 12.5, which reads 0.5.
struct SliderCase {
    PhysicsOptionsOverlay::Quantity quantity;
    double pressAt, moveTo;   // slider values, away from the knob so the press alone moves nothing
    const char* label;
    double settles;           // the slider's value afterwards
};

// Works through one shape and one options menu: first an update with nothing changed, then a
// series of drags whose last values are written by a second update.
TEST_F(EditorOverlays, PhysicsSlidersKeepTheirLeastValuesAndRebuildTheShape) {
    auto& s = openNew();
    s.addWorld("rect");
    auto obj = s.objects().back();
    h.tap(320, 480);
    h.tap(320, 480);  // a double tap opens the shape options menu
    ASSERT_TRUE(s.shapeMenu());
    // Needs the shape's menu to be open. It can be called twice without another double tap because
    // the menu stays open beneath the overlay, as checked between the two calls.
    auto openPhysics = [&]() -> PhysicsOptionsOverlay& {
        tapOn(*s.shapeMenu()->entry(17));
        h.stepMs(200);
        auto* o = dynamic_cast<PhysicsOptionsOverlay*>(platform::scenes().overlay());
        EXPECT_NE(o, nullptr);
        return *o;
    };

    // A new object's defaults, and Update Properties untouched: the body rebuilt with them.
    {
        auto& o = openPhysics();
        using Q = PhysicsOptionsOverlay;
        // Positions and values differ by a factor: 25 / 25 is density 1, 15 / 50 is friction 0.3
        // and 20 / 100 is bounce 0.2.
        EXPECT_DOUBLE_EQ(o.slider(Q::density)->value(), 25);
        EXPECT_DOUBLE_EQ(o.slider(Q::friction)->value(), 15);
        EXPECT_DOUBLE_EQ(o.slider(Q::bounce)->value(), 20);
        EXPECT_EQ(o.label(Q::density)->text(), "Density = 1");
        EXPECT_EQ(o.label(Q::friction)->text(), "Friction = 0.3");
        EXPECT_EQ(o.label(Q::bounce)->text(), "Bounce = 0.2");
        shot("physicsOptionsOverlay.png");
        // Taken before the update, so that a body made anew can be told from one that was merely
        // left in place.
        const auto before = physics::bodyOf(*obj->view);
        tapOn(*o.updateButton());
        h.stepMs(300);
        EXPECT_FALSE(overlayShows());
        EXPECT_NE(physics::bodyOf(*obj->view), before) << "rebuilt";
        EXPECT_DOUBLE_EQ(obj->myDensity.value, 1);
        EXPECT_DOUBLE_EQ(obj->myFriction.value, 0.3);
        EXPECT_DOUBLE_EQ(obj->myBounce.value, 0.2);
        EXPECT_TRUE(s.shapeMenu()) << "the menu stays open under the overlay";
    }

    auto& o = openPhysics();
    using Q = PhysicsOptionsOverlay;
    // The order matters, because each drag begins where the last one for that slider ended.
    // Density stops at 0.5 and friction at 0.1, while bounce may go down to 0. The last row of
    // each quantity, 0.52, 2 and 1, is what the update below has to write.
    const SliderCase cases[] = {
        {Q::density, 80, 0, "Density = 0.5", 12.5},
        {Q::density, 60, 100, "Density = 4", 100},
        {Q::density, 50, 13, "Density = 0.52", 13},
        {Q::friction, 80, 0, "Friction = 0.1", 5},
        {Q::friction, 50, 100, "Friction = 2", 100},
        {Q::bounce, 80, 0, "Bounce = 0", 0},
        {Q::bounce, 50, 100, "Bounce = 1", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto slider = o.slider(c.quantity);
        const std::string labelBefore = o.label(c.quantity)->text();
        // Turns slider values into points on the screen. The press lies away from the knob:
        // density is at 25 when the first press comes at 80, and at 12.5 when the second comes at
        // 60.
        const auto press = slider->pointOf(c.pressAt), to = slider->pointOf(c.moveTo);
        h.touch(TouchPhase::began, 1, press.x, press.y);
        EXPECT_EQ(o.label(c.quantity)->text(), labelBefore) << "a press alone takes no value";
        h.touch(TouchPhase::moved, 1, to.x, to.y);
        EXPECT_EQ(o.label(c.quantity)->text(), c.label) << "taken while moving";
        // The limit already holds during the drag, so the knob and the label agree before the
        // finger is lifted.
        EXPECT_DOUBLE_EQ(slider->value(), c.settles);
        h.touch(TouchPhase::ended, 1, to.x, to.y);
        EXPECT_EQ(o.label(c.quantity)->text(), c.label);
        EXPECT_DOUBLE_EQ(slider->value(), c.settles);
    }
    tapOn(*o.updateButton());
    h.stepMs(300);
    EXPECT_DOUBLE_EQ(obj->myDensity.value, 0.52);
    EXPECT_DOUBLE_EQ(obj->myFriction.value, 2);
    EXPECT_DOUBLE_EQ(obj->myBounce.value, 1);
    EXPECT_TRUE(physics::bodyOf(*obj->view));
}

// Keeps references to the editor's settings and to its queue throughout, so the checks see what
// each tap changes in both. The queue is rebuilt by the changes, but the same object goes on
// holding it.
TEST_F(EditorOverlays, QueueSettingsCycleTheSizeAndMoveTheQueueBetweenScreenAndWorld) {
    auto& s = openNew();
    auto& v = s.stackQueueVars();
    const auto& q = *s.stackQueue();
    // The height at which a top queue stands on the screen, which depends on the screen's top
    // edge.
    const double top = config::screen().screenTop + 60;
    auto& o = show<StackQueueSettings>(s, "Edit Queue Container");
    // Asks for the control at each call, so the text is the present one and not that of an earlier
    // state.
    auto label = [&](const char* id) { return o.control(id)->getLabel(); };
    EXPECT_EQ(label("position"), "Stack Position = top");
    EXPECT_EQ(label("size"), "Stack Size = 5");
    EXPECT_EQ(label("direction"), "Stack Direction = horizontal");
    shot("stackQueueSettings.png");

    // Size: 5, then 1, and four more back to 5.
    tapOn(*o.control("size"));
    EXPECT_EQ(v.stackQueueSize, 1);
    EXPECT_EQ(q.container.size(), 1u);
    EXPECT_EQ(label("size"), "Stack Size = 1");
    // The size wraps round after 5, so five taps in all, through 1, 2, 3 and 4, lead back to the
    // starting value.
    for (int i = 0; i < 4; ++i) tapOn(*o.control("size"));
    EXPECT_EQ(v.stackQueueSize, 5);
    EXPECT_EQ(q.container.size(), 5u);
    EXPECT_FALSE(q.dg->isVisible) << "a top queue is hidden in the editor";

    // A top queue switched to vertical: in the world at its screen coordinates, without bodies.
    s.master()->x = -40;  // a panned world
    // One tap changes two settings: a vertical queue does not exist at the top of the screen, so
    // the position goes to the world with it.
    tapOn(*o.control("direction"));
    EXPECT_EQ(v.stackQueueDirection, "vertical");
    EXPECT_EQ(v.stackQueuePos, "ingame");
    EXPECT_EQ(label("position"), "Stack Position = in game");
    EXPECT_EQ(q.dg->parent(), s.master().get());
    EXPECT_TRUE(q.inMaster);
    EXPECT_TRUE(q.dg->isVisible);
    // The screen's 320 is taken over as it stands, although the world is panned by -40; on the
    // screen the queue therefore appears at 280. The position button further down converts the
    // place instead.
    EXPECT_DOUBLE_EQ(q.dg->x, 320);
    EXPECT_DOUBLE_EQ(q.dg->y, top);
    EXPECT_FALSE(physics::bodyOf(*q.container[0]));
    EXPECT_NEAR(q.door[0]->yScale, 0.01, 1e-9) << "doors open";

    // In game to top: horizontal, hidden on the screen at the top's place, no bodies.
    tapOn(*o.control("position"));
    EXPECT_EQ(v.stackQueuePos, "top");
    // The rule also holds the other way: moving to the top turns a vertical queue horizontal.
    EXPECT_EQ(v.stackQueueDirection, "horizontal");
    EXPECT_EQ(label("direction"), "Stack Direction = horizontal");
    EXPECT_EQ(q.dg->parent(), &s.view());
    EXPECT_FALSE(q.inMaster);
    EXPECT_FALSE(q.dg->isVisible);
    EXPECT_FALSE(physics::bodyOf(*q.container[0]));

    // And back in game: bodies, in the world where the top queue stood on the screen.
    tapOn(*o.control("position"));
    EXPECT_EQ(v.stackQueuePos, "ingame");
    EXPECT_EQ(q.dg->parent(), s.master().get());
    const auto groupOnScreen = s.master()->localToContent({q.dg->x, q.dg->y});
    EXPECT_NEAR(groupOnScreen.x, 320, 1e-9);
    EXPECT_NEAR(groupOnScreen.y, top, 1e-9);
    // 320 on the screen, less the world's -40, gives 360 in the world, so the queue seems not to
    // move when it changes its parent.
    EXPECT_DOUBLE_EQ(q.dg->x, 360);
    for (const auto& box : q.container) EXPECT_TRUE(physics::bodyOf(*box));
    EXPECT_TRUE(q.dg->isVisible);

    // Vertical and back to horizontal keeps the position in game.
    tapOn(*o.control("direction"));
    // The first tap makes the queue vertical and the second horizontal again; since it is already
    // in the world, neither changes its position setting.
    tapOn(*o.control("direction"));
    EXPECT_EQ(v.stackQueueDirection, "horizontal");
    EXPECT_EQ(v.stackQueuePos, "ingame");
    EXPECT_FALSE(physics::bodyOf(*q.container[0])) << "a rebuilt queue has no bodies";

    tapOn(*o.control("close"));
    h.stepMs(300);
    EXPECT_FALSE(overlayShows());
    EXPECT_TRUE(q.dg->isVisible);
    shot("queueInGame.png");

    // Opening and closing without a change keeps every setting and the place, and opens the doors.
    const platform::Point place{q.dg->x, q.dg->y};
    // Shuts a door by hand, so the check at the end can show that the overlay opened it and did
    // not just find it open.
    q.door[0]->yScale = 1;
    auto& again = show<StackQueueSettings>(s, "Edit Queue Container");
    tapOn(*again.control("close"));
    h.stepMs(300);
    EXPECT_EQ(v.stackQueuePos, "ingame");
    EXPECT_EQ(v.stackQueueSize, 5);
    EXPECT_EQ(v.stackQueueDirection, "horizontal");
    EXPECT_DOUBLE_EQ(q.dg->x, place.x);
    EXPECT_DOUBLE_EQ(q.dg->y, place.y);
    EXPECT_TRUE(q.dg->isVisible);
    EXPECT_NEAR(q.door[0]->yScale, 0.01, 1e-9);
}

TEST_F(EditorOverlays, QueueAndChallengeSettingsAreSavedAndReadBack) {
    // Worked out before the save, because the count grows with it and the second visit must ask
    // for the same number.
    const int challenge = modules::dataSave::challengeCount(1) + 1;
    {
        auto& s = open(1, challenge, false);
        s.addWorld("rect");
        s.shapeQueue().push_back({"user", 1, "1-3"});
        s.shapeQueue().push_back({"user", 1, "1-4"});
        auto& q = show<StackQueueSettings>(s, "Edit Queue Container");
        tapOn(*q.control("size"));
        tapOn(*q.control("size"));
        tapOn(*q.control("size"));  // 5 -> 1 -> 2 -> 3
        // Turning the queue vertical also brings it into the world, and only there can it be
        // dragged to a place of its own.
        tapOn(*q.control("direction"));
        tapOn(*q.control("close"));
        h.stepMs(300);
        // Dragged somewhere in the world.
        const auto at = s.stackQueue()->dg->localToContent({0, 0});
        // From (320, screenTop + 60), moved by 100 and 200, which gives the (420, screenTop + 260)
        // expected after reading back. The world is not panned here, so screen and world
        // coordinates agree.
        h.drag(at.x, at.y, at.x + 100, at.y + 200);

        auto& o = show<LevelSettingsOverlay>(s, "Level Settings");
        tapOn(*o.field(6));
        clear(*o.field(6));
        // The comma goes and the space stays, so the name read back is "Tall Thin".
        type("Tall, Thin");
        h.key("return", KeyPhase::down);
        tapOn(*o.field(3));
        clear(*o.field(3));
        type("4");
        // The 4 was typed without Return, so this tap has to submit it before the save.
        tapOn(*o.control("close"));
        h.stepMs(300);

        tapOn(*s.control("Save Level"));
        ASSERT_FALSE(platform::native::pendingAlerts().empty());
        EXPECT_EQ(platform::native::pendingAlerts().front().title, "Success");
        h.answerAlert(1);
    }
    // A new scene filled from the saved challenge; what follows checks the way out to the file and
    // back.
    auto& s = open(1, challenge, true);
    const auto& v = s.stackQueueVars();
    EXPECT_EQ(v.stackQueuePos, "ingame");
    EXPECT_EQ(v.stackQueueDirection, "vertical");
    EXPECT_EQ(v.stackQueueSize, 3);
    const auto& q = *s.stackQueue();
    EXPECT_TRUE(q.inMaster);
    EXPECT_EQ(q.dg->parent(), s.master().get());
    EXPECT_TRUE(q.dg->isVisible);
    EXPECT_EQ(q.container.size(), 3u);
    EXPECT_NEAR(q.dg->x, 420, 1e-6);
    EXPECT_NEAR(q.dg->y, config::screen().screenTop + 260, 1e-6);
    for (const auto& box : q.container) EXPECT_TRUE(physics::bodyOf(*box)) << "an in-game queue is built with bodies";
    EXPECT_EQ(s.levelName(), "Tall Thin");
    EXPECT_EQ(s.starCount()[1].asText(), "4");
}

TEST_F(EditorOverlays, ScreenshotsInEveryLanguage) {
    auto& s = openNew();
    for (auto code : configs::languageConfig::supportedLanguages) {
        SCOPED_TRACE(code);
        // Set before the overlays open, so they are built with the new texts. The editor's own
        // controls are still found by their English labels, which serve as identifiers in each
        // language.
        modules::languages::setLanguage(code);
        auto& l = show<LevelSettingsOverlay>(s, "Level Settings");
        // This text in place of a label would mean that the language has no entry for the button.
        EXPECT_NE(l.control("close")->getLabel(), "No Text Found!");
        shot("levelSettingsOverlay_" + std::string(code) + ".png");
        tapOn(*l.control("close"));
        h.stepMs(300);
        auto& q = show<StackQueueSettings>(s, "Edit Queue Container");
        shot("stackQueueSettings_" + std::string(code) + ".png");
        tapOn(*q.control("close"));
        h.stepMs(300);
    }
}

} // namespace

namespace {

// Takes a bundled challenge and puts words no setting knows into columns 3 and 4. Both fall back
// to the defaults, and the overlay's labels must agree with the settings.
TEST_F(EditorOverlays, AnUnknownQueueSettingIsReadAsThePlayReadsIt) {
    auto record = modules::importData::getFile("challenge_data/1-1.csv", platform::Dir::resource);
    ASSERT_FALSE(record.empty());
    record[0][3] = "floating";
    record[0][4] = "sideways";
    auto* s = editortest::openOn(h, record);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->stackQueueVars().stackQueuePos, "top");
    EXPECT_EQ(s->stackQueueVars().stackQueueDirection, "horizontal");
    EXPECT_FALSE(s->stackQueue()->dg->isVisible);
    auto& o = show<StackQueueSettings>(*s, "Edit Queue Container");
    EXPECT_EQ(o.control("position")->getLabel(), "Stack Position = top");
    EXPECT_EQ(o.control("direction")->getLabel(), "Stack Direction = horizontal");
}

} // namespace

namespace {

// The editor takes the queue size the play would build: a whole number from 1 to 5, else 5.
TEST_F(EditorOverlays, AQueueSizeIsReadAsThePlayReadsIt) {
    // Anything but a whole number in range becomes 5, not the nearest allowed size: "7" and "-2"
    // are not clamped, and "3.5" is not rounded. "1e30" reads as a number but is far out of range.
    const std::pair<const char*, int> cases[] = {{"3", 3}, {"1", 1}, {"5", 5}, {"3.5", 5}, {"0", 5},
                                                 {"7", 5}, {"-2", 5}, {"1e30", 5}, {"abc", 5}, {"", 5}};
    for (const auto& [text, size] : cases) {
        SCOPED_TRACE(text);
        // Read again for each case, so each starts from the unchanged record and alters one cell
        // of it.
        auto record = modules::importData::getFile("challenge_data/1-1.csv", platform::Dir::resource);
        ASSERT_FALSE(record.empty());
        record[0][5] = text;
        auto* s = editortest::openOn(h, record);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->stackQueueVars().stackQueueSize, size);
    }
}

} // namespace
