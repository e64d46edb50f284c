// A level designer's whole visit to the challenge editor, through touches and typing only: from the
// main menu to the grid's new-challenge tile, a composed and reordered queue, the challenge settings,
// the queue container, a shape's physics, a sprite from the catalogue, a test play and back, the save,
// and the saved challenge played as a player would start it.
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/numberFormat.h"
#include "modules/objectControl.h"
#include "modules/targetClass.h"
#include "platform/events.h"
#include "platform/files/files.h"
#include "platform/native/alert.h"
#include "platform/native/textField.h"
#include "platform/physics/physics.h"
#include "scenes/challengeScene.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/levelSelectScene.h"
#include "scenes/loadingScene.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/levelSettingsOverlay.h"
#include "scenes/overlays/newStackObjectOverlay.h"
#include "scenes/overlays/physicsOptionsOverlay.h"
#include "scenes/overlays/stackQueueSettings.h"
#include "scenes/overlays/userShapesOverlay.h"
#include "menusTesting.h"
#include "support/harness.h"

namespace physics = platform::physics;
using platform::Point;
using platform::TouchPhase;
using platform::events::KeyPhase;
using scenes::NewChallengeScene;
using namespace scenes::overlays;

namespace {

// One screen the journey is run on. The name does two jobs: it becomes the suffix of the test's
// name, so it may hold only letters, digits and underscores, and shot() compares it with "phone".
struct Screen {
    const char* name;
    int pixelWidth, pixelHeight;
};

// The helpers find their targets through the live objects' own positions, so the same journey
// works on screens of different heights. Fixed coordinates are used just for menu entries, newly
// made objects and drag goals.
class EditorJourney : public ::testing::TestWithParam<Screen> {
protected:
    testsupport::Harness h{{{"--dev"}}};

    // The pixel size belongs to config, not to the fixture, so it would outlive this test and
    // change the layout for the next one in the same process.
    void TearDown() override { config::setDevicePixelSize(640, 960); }

    template <class S>
    S* current() {
        // Gives null when another type of scene is showing, so a wrong turn in the journey appears
        // as a failed ASSERT at the caller before the pointer is used.
        return dynamic_cast<S*>(platform::scenes().current());
    }
    template <class O>
    O* overlay() {
        // Null both when no overlay is open and when a different one is; callers assert before
        // they dereference.
        return dynamic_cast<O*>(platform::scenes().overlay());
    }

    // Converts the object's own origin to content coordinates, so the point stays right when a
    // parent group has been moved or scrolled. A tap there hits only objects whose touchable area
    // covers their origin.
    static Point at(const platform::DisplayObject& o) { return o.localToContent({0, 0}); }
    void tapOn(const platform::DisplayObject& o) {
        const Point p = at(o);
        h.tap(p.x, p.y);
    }
    // The ASSERT leaves this helper, not the test that called it: a missing control is recorded
    // with its label and the journey goes on to its next check.
    void control(const NewChallengeScene& s, const std::string& label) {
        auto b = s.control(label);
        ASSERT_TRUE(b) << label;
        tapOn(*b);
    }
    // An entry of the add-object menus: the k-th (from 0) of the white panel's column.
    void menuEntry(int k) { h.tap(320, 330 + 70.0 * k); }

    void type(const std::string& utf8) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the buffer holds. The event was zeroed above, so the
        // last byte stays a terminator even when the text is cut.
        std::strncpy(ev.text.text, utf8.c_str(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on error.
        // The event is handled in the step that follows, not by the push.
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
        h.step(1);
    }
    // Taps the field, replaces its text by typing and submits with Return.
    void retype(const platform::native::TextField& f, const std::string& text) {
        tapOn(f);
        ASSERT_TRUE(f.isFocused());
        // Backspace removes what stands before the cursor, so the cursor must be at the end for
        // the whole text to go.
        h.key("end", KeyPhase::down);
        // The length is read once, before the first press; reading it again in the condition would
        // stop halfway, as the text shrinks while the counter falls.
        for (size_t n = f.text().size(); n > 0; --n) h.key("backspace", KeyPhase::down);
        type(text);
        h.key("return", KeyPhase::down);
        // A refused value raises an alert, so none showing means that the field took the text. An
        // alert left open would also stand in the way of the next tap.
        EXPECT_FALSE(platform::native::isAlertShowing()) << text;
    }
    void drag(Point from, Point to) { h.drag(from.x, from.y, to.x, to.y, 6); }

    void shot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots/editor";
        // Does nothing when the directory is already there, so any shot may be the first.
        std::filesystem::create_directories(dir);
        // The headless window keeps its 640 x 960 pixels whatever screen is set, so only the phone is pictured.
        if (std::string(GetParam().name) == "phone") {
            EXPECT_TRUE(h.screenshot(dir / ("journey-" + name + ".png")));
        }
    }
};

// Writes each entry as sheet, colon, item, for example "1:1-3", so a whole queue can be compared
// in one assertion. The const_cast is needed because shapeQueue() is not a const method; the
// entries are only read.
std::vector<std::string> queueItems(const NewChallengeScene& s) {
    std::vector<std::string> out;
    for (const auto& e : const_cast<NewChallengeScene&>(s).shapeQueue()) out.push_back(std::to_string(e.sheet) + ":" + e.item);
    return out;
}

// One long test rather than several, because each stage works on what the stage before it left.
// ASSERT guards what later lines dereference or index, while EXPECT lets the journey run on. The
// objects are made in the order shelf, zone, block, and the indices used further down rely on it.
TEST_P(EditorJourney, ADesignerComposesTriesAndSavesANewChallengeThatThenPlays) {
    h.startGame();
    // Set after the game has started, so the running game has to take the new size; the half
    // second that follows also lets the menu settle before it is checked.
    config::setDevicePixelSize(GetParam().pixelWidth, GetParam().pixelHeight);
    h.stepMs(500);
    ASSERT_EQ(menustest::currentScene(), "scenes.menuScene");

    // Menu, pack map, pack 1's grid, its new-challenge tile.
    menustest::press(h, "play");
    h.stepMs(2000);
    auto* map = current<scenes::LevelSelectScene>();
    ASSERT_TRUE(map);
    const auto& pack = *map->packs()[0].object;
    tapOn(pack);
    h.stepMs(600);
    auto* grid = current<scenes::ChallengeSelectScene>();
    ASSERT_TRUE(grid);
    // The number of challenges before the journey, from which later expectations are counted. With
    // n = 10, tiles 0 to 9 are challenges, tile 10 is the editor's, the new challenge is number 11
    // and its file is 1-11.csv.
    const int n = modules::dataSave::challengeCount(1);
    const auto& tile = grid->tiles()[static_cast<size_t>(n)];
    ASSERT_EQ(tile.kind, scenes::ChallengeSelectScene::TileKind::editor);
    shot("01-grid");
    menustest::tapAt(h, *tile.sprite);
    h.stepMs(1600);
    auto* editor = current<NewChallengeScene>();
    ASSERT_TRUE(editor);
    // This reference is used up to the return to the grid, across the test play, so the editor
    // scene must survive being left for the play. The pointer comparison after Pause checks that.
    auto& s = *editor;
    EXPECT_EQ(s.entryParams().challenge, n + 1);
    EXPECT_FALSE(s.entryParams().doesExist);
    EXPECT_TRUE(s.objects().empty());
    shot("02-editor");

    // A world rectangle through the add-object menus, dragged down to be a shelf.
    control(s, "Add Object");
    h.stepMs(200);
    menuEntry(0);  // "New World object"
    // Both menus have their first entry at the same point, so the second tap means "Add Rectangle"
    // only once the submenu has replaced the first menu.
    h.step(2);
    menuEntry(0);  // "Add Rectangle"
    h.stepMs(300);
    ASSERT_EQ(s.objects().size(), 1u);
    // A copy of the handle, not a reference into the list, which grows as more objects are added.
    auto shelf = s.objects()[0];
    // A new object appears at (320, 480). The drag moves it by the finger's travel, 220 down,
    // which puts its centre at 700.
    drag({320, 480}, {320, 700});
    EXPECT_NEAR(shelf->view->x, 320, 1e-9);
    EXPECT_NEAR(shelf->view->y, 700, 1e-9);

    // A target zone, standing on the shelf.
    h.stepMs(400);
    control(s, "Add Object");
    h.stepMs(200);
    menuEntry(1);  // "New Target Zone"
    h.step(2);
    menuEntry(0);  // "Add Rectangle"
    h.stepMs(300);
    ASSERT_EQ(s.objects().size(), 2u);
    auto zone = s.objects()[1];
    EXPECT_TRUE(zone->isTarget);
    // The zone appears where the shelf first did. The shelf has already moved to 700, so this
    // touch picks up the zone. Larger y is lower, so 600 stands above the shelf.
    drag({320, 480}, {320, 600});
    EXPECT_NEAR(zone->view->y, 600, 1e-9);
    shot("03-objects");

    // The queue: four palette shapes appended, the third held and moved to the front.
    control(s, "Edit Queue");
    auto* palette = overlay<UserShapesOverlay>();
    ASSERT_TRUE(palette);
    for (size_t k = 0; k < 4; ++k) tapOn(*palette->palette()[k].view);
    ASSERT_EQ(queueItems(s), (std::vector<std::string>{"1:1-1", "1:1-2", "1:1-3", "1:1-4"}));
    {
        const Point from = at(*palette->grid()[2]->view);
        // The goal is given in the coordinates of the grid's scrolled content, near its first
        // cell, and converted to the screen, so it holds wherever the panel is placed.
        const Point to = palette->gridView()->content().localToContent({60, 50});
        h.touch(TouchPhase::began, 7, from.x, from.y);
        // The item is picked up by holding it, so the finger rests before its first move.
        h.stepMs(520);
        h.touch(TouchPhase::moved, 7, (from.x + to.x) / 2, (from.y + to.y) / 2);
        h.touch(TouchPhase::moved, 7, to.x, to.y);
        shot("04-queue-moving");
        h.touch(TouchPhase::ended, 7, to.x, to.y);
    }
    // Taking the third entry out and putting it first shifts 1-1 and 1-2 back by one and leaves
    // 1-4 in place. This order is the reference for the test play, the saved rows, the reopened
    // editor and the final play.
    const std::vector<std::string> queue = {"1:1-3", "1:1-1", "1:1-2", "1:1-4"};
    ASSERT_EQ(queueItems(s), queue);
    shot("05-queue");
    menustest::press(h, "close");
    h.stepMs(300);
    EXPECT_FALSE(platform::scenes().overlay());
    ASSERT_EQ(s.previews().size(), 4u);
    EXPECT_EQ(s.previews()[0]->item, "1-3");

    // The challenge settings, typed.
    control(s, "Level Settings");
    h.stepMs(200);
    auto* settings = overlay<LevelSettingsOverlay>();
    ASSERT_TRUE(settings);
    // The fields are ratio, objects for two and for three stars, time for two and for three stars,
    // and name. The three-star limits, 5 objects and 30 seconds, are the stricter ones.
    retype(*settings->field(1), "1.5");
    retype(*settings->field(2), "8");
    retype(*settings->field(3), "5");
    retype(*settings->field(4), "60");
    retype(*settings->field(5), "30");
    retype(*settings->field(6), "Journey Tower");
    shot("06-settings");
    tapOn(*settings->control("close"));
    h.stepMs(300);
    EXPECT_FALSE(platform::scenes().overlay());
    // Read after the overlay has closed, because the ratio is applied on closing rather than when
    // the field is submitted.
    EXPECT_DOUBLE_EQ(s.ratio(), 1.5);
    EXPECT_EQ(s.levelName(), "Journey Tower");

    // The queue container: three boxes, standing in the world.
    control(s, "Edit Queue Container");
    h.stepMs(200);
    auto* container = overlay<StackQueueSettings>();
    ASSERT_TRUE(container);
    for (int i = 0; i < 3; ++i) tapOn(*container->control("size"));  // 5 -> 1 -> 2 -> 3
    // Switches the queue from the top of the screen to the game world, which the parent check
    // below confirms.
    tapOn(*container->control("position"));
    EXPECT_EQ(container->control("size")->getLabel(), "Stack Size = 3");
    EXPECT_EQ(container->control("position")->getLabel(), "Stack Position = in game");
    shot("07-container");
    tapOn(*container->control("close"));
    h.stepMs(300);
    EXPECT_FALSE(platform::scenes().overlay());
    EXPECT_EQ(s.stackQueueVars().stackQueuePos, "ingame");
    EXPECT_EQ(s.stackQueueVars().stackQueueSize, 3);
    // As a child of the world's group, the queue moves with the world when it is panned; at the
    // top of the screen it hangs on the view instead.
    EXPECT_EQ(s.stackQueue()->dg->parent(), s.master().get());
    EXPECT_TRUE(s.stackQueue()->dg->isVisible);
    // Dragged by the edge of its last box, clear of the preview above it, down into the world.
    drag({492, config::screen().screenTop + 60}, {492, config::screen().screenTop + 360});
    // The finger starts at the queue's own height, screenTop + 60, and travels 300 straight down,
    // so x keeps its 320 and y becomes screenTop + 360.
    EXPECT_DOUBLE_EQ(s.stackQueue()->dg->x, 320);
    EXPECT_DOUBLE_EQ(s.stackQueue()->dg->y, config::screen().screenTop + 360);
    // The settings have to follow the dragged group, since the queue's place must also reach the
    // test play and the file.
    EXPECT_DOUBLE_EQ(s.stackQueueVars().stackQueueY, s.stackQueue()->dg->y);
    shot("08-container-in-world");

    // The shelf's physics, through its options menu.
    h.stepMs(400);
    // Two taps with no time between them make the double tap that opens the shape's options menu.
    h.tap(320, 700);
    h.tap(320, 700);
    ASSERT_TRUE(s.shapeMenu());
    ASSERT_EQ(s.menuObject(), shelf.get());
    // Checks the label before tapping by index: if an entry were added or removed above it, this
    // would fail here instead of pressing some other command.
    ASSERT_EQ(s.shapeMenu()->entry(17)->getLabel(), "Edit Physics");
    shot("09-shape-menu");
    tapOn(*s.shapeMenu()->entry(17));
    h.stepMs(200);
    auto* physicsOptions = overlay<PhysicsOptionsOverlay>();
    ASSERT_TRUE(physicsOptions);
    struct Slide {
        PhysicsOptionsOverlay::Quantity q;
        double to;
        const char* label;
    };
    // The sliders run from 0 to 100 with a scale for each quantity: density is the position
    // divided by 25 (50 gives 2), friction divided by 50 (25 gives 0.5) and bounce divided by 100
    // (40 gives 0.4).
    for (const Slide& c : {Slide{PhysicsOptionsOverlay::density, 50, "Density = 2"},
                           Slide{PhysicsOptionsOverlay::friction, 25, "Friction = 0.5"},
                           Slide{PhysicsOptionsOverlay::bounce, 40, "Bounce = 0.4"}}) {
        auto slider = physicsOptions->slider(c.q);
        // Starts on the knob, at the slider's present value, so the finger takes hold of it as a
        // user would.
        drag(slider->pointOf(slider->value()), slider->pointOf(c.to));
        EXPECT_EQ(physicsOptions->label(c.q)->text(), c.label);
    }
    shot("10-physics");
    tapOn(*physicsOptions->updateButton());
    h.stepMs(300);
    EXPECT_FALSE(platform::scenes().overlay());
    // The labels have already shown the new values; these lines check that the update button
    // carried them into the object itself.
    EXPECT_DOUBLE_EQ(shelf->myDensity.value, 2);
    EXPECT_DOUBLE_EQ(shelf->myFriction.value, 0.5);
    EXPECT_DOUBLE_EQ(shelf->myBounce.value, 0.4);
    ASSERT_TRUE(s.shapeMenu());
    tapOn(*s.shapeMenu()->entry(19));  // "Close Menu"
    EXPECT_FALSE(s.shapeMenu());
    // With the menu closed the shelf must not stay in its movable state, or a later touch could
    // shift it and spoil the positions compared below.
    EXPECT_FALSE(shelf->canMove);

    // A sprite from the catalogue: grown by a tap, added by a second and a "Yes".
    control(s, "Add Object");
    h.stepMs(200);
    menuEntry(2);  // "New Stack Object"
    auto* catalogue = overlay<NewStackObjectOverlay>();
    ASSERT_TRUE(catalogue);
    // Held by value, because the name and sheet are read long after the overlay has closed, when
    // the catalogue pointer may no longer be used.
    const auto sprite = catalogue->tiles()[0];
    tapOn(*sprite->view);
    h.stepMs(170);
    tapOn(*sprite->view);
    ASSERT_TRUE(h.answerAlert(1));
    h.stepMs(170);
    shot("11-catalogue");
    menustest::press(h, "close");
    h.stepMs(300);
    ASSERT_EQ(s.objects().size(), 3u);
    auto block = s.objects()[2];
    // At x = 150 the sprite stands beside the zone at 320, so it should neither count as a shape
    // in the target nor block the one dropped there.
    drag({320, 480}, {150, 780});  // out of the zone's way
    EXPECT_NEAR(block->view->x, 150, 1e-9);
    EXPECT_EQ(block->myShape, sprite->name);
    EXPECT_EQ(block->sheet, sprite->sheet);
    EXPECT_TRUE(physics::bodyOf(*block->view));
    shot("12-composed");

    // What the test play must leave as it was.
    struct Kept {
        double x, y, rotation;
        std::string density, friction, bounce, bodyType;
    };
    // Reads the live list at each call, so one lambda serves for the state before and after the
    // test play.
    const auto keptOf = [&] {
        std::vector<Kept> out;
        for (const auto& o : s.objects())
            out.push_back({o->view->x, o->view->y, o->view->rotation, o->myDensity.asText(), o->myFriction.asText(),
                           o->myBounce.asText(), o->myBodyType});
        return out;
    };
    const auto before = keptOf();
    // Copied as numbers, since the queue's group may be moved or built anew during the play.
    const Point queueAt{s.stackQueue()->dg->x, s.stackQueue()->dg->y};

    // Test Level: the composed challenge plays and is won; its Pause comes back to the editor.
    control(s, "Test Level");
    h.stepMs(400);
    ASSERT_EQ(platform::scenes().currentName(), scenes::challengeSceneName);
    {
        auto t = modules::gameTblClass::current();
        // The test play takes its level from a file the editor writes to the temporary directory,
        // not from the editor's objects, so the two must agree.
        EXPECT_EQ(t->levelData, modules::importData::getFile(s.fileName(), platform::Dir::temporary));
        EXPECT_EQ(t->stackQueueVars.stackQueuePos, "ingame");
        EXPECT_EQ(t->stackQueueVars.stackQueueSize, 3);
        // The play holds the limits in rising order, the reverse of the fields: 8 then 5 was
        // typed, 5 then 8 is expected, and likewise 30 then 60 for the times.
        EXPECT_EQ(t->shapeTarget, (std::vector<double>{5, 8}));
        EXPECT_EQ(t->timeTarget, (std::vector<double>{30, 60}));
        // The queue has four shapes but the container three boxes, so just the first three are
        // checked here. Keys count from 1 and the expected queue from 0; the cast gives null for
        // an empty entry or another type.
        for (int key = 1; key <= 3; ++key) {
            auto shape = std::dynamic_pointer_cast<modules::objectControl::UserShape>(t->object[key]);
            ASSERT_TRUE(shape) << key;
            EXPECT_EQ("1:" + shape->myData, queue[static_cast<size_t>(key - 1)]);
        }
    }
    // Read now, while the file still describes this test play, to be compared with the saved file
    // later.
    const auto testText = platform::files::read(s.fileName(), platform::Dir::temporary);
    ASSERT_TRUE(testText);
    auto* play = current<scenes::ChallengeScene>();
    ASSERT_TRUE(play);
    // Stops as soon as the play runs. The limit of 360 steps turns a play that never starts into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 360 && play->state() != scenes::PlayState::running; ++i) h.step();
    ASSERT_EQ(play->state(), scenes::PlayState::running);
    h.stepMs(300);  // the doors open
    {
        // The first shape out of its box, onto the shelf in the zone, and the challenge won.
        auto t = modules::gameTblClass::current();
        // The second of three boxes in a row sits at the middle of the container, so its position
        // can be compared directly with the one the group had in the editor.
        const auto& middle = *t->stackQueue->container.at(1);
        EXPECT_EQ(middle.parent(), t->master.get());
        EXPECT_NEAR(middle.x, queueAt.x, 1e-3) << "where the container was left in the editor";
        EXPECT_NEAR(middle.y, queueAt.y, 1e-3);
        // Takes the middle of the shape's visible bounds as the place to grab, which does not
        // depend on where the shape's own origin lies.
        const auto b = t->object.at(1)->contentBounds();
        const Point from{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
        // The zone's centre is a point of the world, and the play may show the world shifted or
        // scaled, so it is converted to the screen before the finger goes there.
        const Point to = t->master->localToContent({320, 600});
        h.touch(TouchPhase::began, 1, from.x, from.y);
        for (int i = 1; i <= 10; ++i)
            h.touch(TouchPhase::moved, 1, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
        h.stepMs(400);
        h.touch(TouchPhase::ended, 1, to.x, to.y);
        EXPECT_EQ(t->objectCounter, 1);
        // Winning takes some time after the shape is let go. The loop ends at the win or after 600
        // steps, and the expectation below tells the two apart.
        for (int i = 0; i < 600 && !modules::targetClass::hasWon(); ++i) h.step();
        EXPECT_TRUE(modules::targetClass::hasWon());
    }
    h.stepMs(500);
    shot("13-test-play");
    menustest::press(h, "pause");
    h.stepMs(1500);
    // The same address as before, so the editor was kept during the play and not built anew; s and
    // the handles taken from it still hold.
    ASSERT_EQ(current<NewChallengeScene>(), &s);
    EXPECT_EQ(s.mode(), NewChallengeScene::Mode::edit);
    const auto after = keptOf();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i + 1));
        // Compared without a tolerance worth the name: the places must be put back, not merely end
        // up near where the simulation left them.
        EXPECT_DOUBLE_EQ(after[i].x, before[i].x);
        EXPECT_DOUBLE_EQ(after[i].y, before[i].y);
        EXPECT_DOUBLE_EQ(after[i].rotation, before[i].rotation);
        EXPECT_EQ(after[i].density, before[i].density);
        EXPECT_EQ(after[i].friction, before[i].friction);
        EXPECT_EQ(after[i].bounce, before[i].bounce);
        EXPECT_EQ(after[i].bodyType, before[i].bodyType);
        EXPECT_TRUE(physics::bodyOf(*s.objects()[i]->view)) << "rebuilt";
    }
    EXPECT_EQ(queueItems(s), queue);
    EXPECT_EQ(s.previews().size(), 4u);
    EXPECT_EQ(s.starCount()[0].asText(), "8");
    EXPECT_EQ(s.starCount()[1].asText(), "5");
    EXPECT_EQ(s.timeCount()[0].asText(), "60");
    EXPECT_EQ(s.timeCount()[1].asText(), "30");
    EXPECT_DOUBLE_EQ(s.ratio(), 1.5);
    EXPECT_EQ(s.levelName(), "Journey Tower");
    EXPECT_EQ(s.stackQueueVars().stackQueuePos, "ingame");
    EXPECT_EQ(s.stackQueueVars().stackQueueSize, 3);
    EXPECT_EQ(s.stackQueue()->dg->parent(), s.master().get());
    EXPECT_DOUBLE_EQ(s.stackQueue()->dg->x, queueAt.x);
    EXPECT_DOUBLE_EQ(s.stackQueue()->dg->y, queueAt.y);
    for (const auto& box : s.stackQueue()->container) EXPECT_TRUE(physics::bodyOf(*box)) << "the boxes stand in the world";
    // With the simulation stopped, the objects stay where they were put, though each has its body
    // again.
    EXPECT_FALSE(physics::isRunning());
    shot("14-after-test");

    // Save Level.
    control(s, "Save Level");
    const std::string file = "1-" + std::to_string(n + 1) + ".csv";
    {
        const auto alerts = h.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "Success");
        EXPECT_EQ(alerts[0].message, "Challenge Saved as " + file);
    }
    shot("15-saved");
    ASSERT_TRUE(h.answerAlert(1));

    // The file's text: the queue rows with the settings, then the objects in the order made.
    const auto text = platform::files::read(file, platform::Dir::documents);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\r'), std::string::npos);
    EXPECT_EQ(text->find("\n\n"), std::string::npos);
    // Equal text shows that neither the play nor the return to the editor changed anything that is
    // saved.
    EXPECT_EQ(*text, *testText) << "the same challenge as the one tried";
    const auto rows = modules::importData::getFile(file, platform::Dir::documents);
    // Four queue rows and three object rows.
    ASSERT_EQ(rows.size(), 7u);
    // The last four columns are objects, time, ratio and name. The first row carries the two-star
    // limits and the second the three-star ones, while ratio and name stand in both. A row must
    // have at least four cells, which the size checks below ensure before it is called.
    const auto tail = [](const modules::importData::ChallengeRow& r) {
        return std::vector<std::string>(r.end() - 4, r.end());
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("queue row " + std::to_string(i + 1));
        EXPECT_EQ(rows[i][0], "user");
        EXPECT_EQ(rows[i][1] + ":" + rows[i][2], queue[i]);
    }
    ASSERT_EQ(rows[0].size(), 49u);
    ASSERT_EQ(rows[1].size(), 49u);
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 3, rows[0].begin() + 6),
              (std::vector<std::string>{"ingame", "horizontal", "3"}));
    // Expected through the formatter rather than as a literal, since the place depends on the
    // screen's top edge and so differs between the two screens.
    EXPECT_EQ(rows[0][6], modules::numberFormat::format(queueAt.x));
    EXPECT_EQ(rows[0][7], modules::numberFormat::format(queueAt.y));
    EXPECT_EQ(tail(rows[0]), (std::vector<std::string>{"8", "60", "1.5", "Journey Tower"}));
    EXPECT_EQ(tail(rows[1]), (std::vector<std::string>{"5", "30", "1.5", "Journey Tower"}));
    // A null density means that the row's physics columns are not compared, as for the zone and
    // the untouched sprite.
    struct ObjectRow {
        const char* type;
        const char* item;
        double x, y;
        const char* density;
        const char* friction;
        const char* bounce;
    };
    const ObjectRow objects[] = {{"world", "rectangle", 320, 700, "2", "0.5", "0.4"},
                                 {"target", "rectangle", 320, 600, nullptr, nullptr, nullptr},
                                 {"world", sprite->name.c_str(), 150, 780, nullptr, nullptr, nullptr}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("object row " + std::to_string(i + 1));
        // The object rows follow the four queue rows, so the shelf is row 4, the zone row 5 and
        // the sprite row 6.
        const auto& r = rows[4 + i];
        const auto& o = objects[i];
        EXPECT_EQ(r[0], o.type);
        EXPECT_EQ(r[2], o.item);
        EXPECT_EQ(r[5], modules::numberFormat::format(o.x));
        EXPECT_EQ(r[6], modules::numberFormat::format(o.y));
        if (o.density) {
            EXPECT_EQ(r[11], o.density);
            EXPECT_EQ(r[12], o.friction);
            EXPECT_EQ(r[13], o.bounce);
        }
    }
    EXPECT_EQ(rows[6][1], std::to_string(sprite->sheet));

    // The level data and the player record on disk hold the new challenge.
    const auto levels = modules::dataSave::loadTable(modules::dataSave::workingLevelDataFile);
    ASSERT_TRUE(levels);
    // Index 0 is pack 1. Its list has grown by one, and the new challenge is the last entry, at
    // index n.
    ASSERT_EQ((*levels)[0]["levelData"].size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(modules::importData::fromJson((*levels)[0]["levelData"][static_cast<size_t>(n)]), rows);
    const auto record = menustest::recordOnDisk(h);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["levels"][0]["playData"].size(), static_cast<size_t>(n + 1));

    // Back to the grid: the new challenge has its tile before the editor's.
    control(s, "back");
    h.stepMs(400);
    // Fetched again, because the pointer from the first visit belongs to a scene that was left
    // since.
    grid = current<scenes::ChallengeSelectScene>();
    ASSERT_TRUE(grid);
    // That is n + 1 challenges, the editor's tile and one more tile behind it, whose kind is not
    // checked here.
    ASSERT_EQ(grid->tiles().size(), static_cast<size_t>(n + 3));
    EXPECT_EQ(grid->tiles()[static_cast<size_t>(n)].kind, scenes::ChallengeSelectScene::TileKind::challenge);
    EXPECT_EQ(grid->tiles()[static_cast<size_t>(n + 1)].kind, scenes::ChallengeSelectScene::TileKind::editor);
    shot("16-grid-after");

    // The new tile opens the saved challenge in the editor again, as it was left; saved unchanged, the
    // file keeps its text.
    menustest::tapAt(h, *grid->tiles()[static_cast<size_t>(n)].sprite);
    h.stepMs(1600);
    auto* reopened = current<NewChallengeScene>();
    ASSERT_TRUE(reopened);
    // The flag differs from the first visit: this time the editor has to load the challenge from
    // what was saved instead of starting empty.
    EXPECT_TRUE(reopened->entryParams().doesExist);
    EXPECT_EQ(queueItems(*reopened), queue);
    ASSERT_EQ(reopened->objects().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("object " + std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(reopened->objects()[i]->view->x, before[i].x);
        EXPECT_DOUBLE_EQ(reopened->objects()[i]->view->y, before[i].y);
        EXPECT_EQ(reopened->objects()[i]->myDensity.asText(), before[i].density);
    }
    EXPECT_EQ(reopened->levelName(), "Journey Tower");
    EXPECT_DOUBLE_EQ(reopened->ratio(), 1.5);
    EXPECT_EQ(reopened->starCount()[1].asText(), "5");
    EXPECT_EQ(reopened->timeCount()[0].asText(), "60");
    EXPECT_EQ(reopened->stackQueue()->dg->parent(), reopened->master().get());
    EXPECT_NEAR(reopened->stackQueue()->dg->y, queueAt.y, 1e-9);
    shot("17-reopened");
    control(*reopened, "Save Level");
    ASSERT_TRUE(h.answerAlert(1));
    // Both sides are optional, so a file that has disappeared fails here as well as one whose text
    // has changed.
    EXPECT_EQ(platform::files::read(file, platform::Dir::documents), text);
    EXPECT_EQ(modules::dataSave::challengeCount(1), n + 1) << "replaced, not added";
    control(*reopened, "back");
    h.stepMs(400);
    ASSERT_TRUE(current<scenes::ChallengeSelectScene>());

    // Played as a player's tap on its tile starts it: through the loading scene.
    auto p = std::make_shared<scenes::ChallengeParams>();
    p->level = 1;
    p->challenge = n + 1;
    auto loading = std::make_shared<scenes::LoadingParams>();
    loading->nextScene = scenes::challengeSceneName;
    loading->timeToUse = 1000;
    loading->sceneParams = p;
    platform::scenes().gotoScene(scenes::loadingSceneName, {platform::SceneEffect::crossFade, 250, loading});
    // Long enough for the cross-fade of 250 ms and the loading time of 1000 ms, one after the
    // other.
    h.stepMs(1400);
    ASSERT_EQ(platform::scenes().currentName(), scenes::challengeSceneName);
    auto t = modules::gameTblClass::current();
    EXPECT_EQ(t->levelData, rows);
    EXPECT_EQ(t->levelData[0][48], "Journey Tower");
    EXPECT_EQ(t->stackQueueVars.stackQueuePos, "ingame");
    EXPECT_EQ(t->stackQueueVars.stackQueueSize, 3);
    EXPECT_EQ(t->shapeTarget, (std::vector<double>{5, 8}));
    EXPECT_EQ(t->timeTarget, (std::vector<double>{30, 60}));
    EXPECT_EQ(t->targetCount, 1);
    for (int key = 1; key <= 3; ++key) {
        auto shape = std::dynamic_pointer_cast<modules::objectControl::UserShape>(t->object[key]);
        ASSERT_TRUE(shape) << key;
        EXPECT_EQ("1:" + shape->myData, queue[static_cast<size_t>(key - 1)]);
    }
    h.stepMs(1500);
    shot("18-played");
}

// Runs the whole journey twice, each time with a new fixture: once at 2:3 and once on a much
// taller screen, where anything placed from the screen's top edge lies elsewhere.
INSTANTIATE_TEST_SUITE_P(Screens, EditorJourney,
                         ::testing::Values(Screen{"phone", 640, 960}, Screen{"tall", 720, 1560}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
