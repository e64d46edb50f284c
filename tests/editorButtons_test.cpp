// Object buttons in the challenge editor, driven through the real game headless: added and removed from
// the shape menu, dragged, their options menu and properties overlay, written, saved, reloaded and played.
#include <SDL.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "config.h"
#include "modules/buttonOptionsMenu.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/objectButtons.h"
#include "modules/shapeOptionsMenu.h"
#include "modules/worldObjects.h"
#include "platform/files/files.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "platform/native/textField.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "scenes/editorButton.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/buttonPropertiesOverlay.h"
#include "support/harness.h"

using platform::TouchPhase;
using platform::events::KeyPhase;
using scenes::EditorButton;
using scenes::EditorObject;
using scenes::NewChallengeParams;
using scenes::NewChallengeScene;
using scenes::overlays::ButtonPropertiesOverlay;
using scenes::overlays::ButtonSetting;

namespace {

// Saves a picture for a person to look at. Only the writing is checked; nothing is compared with
// an earlier image.
void shot(testsupport::Harness& h, const std::string& name) {
    const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots/editor";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot(dir / name));
}

// Uses the drawn bounds and not x and y, because a button's base hangs from its point: its y is
// the top edge, and a tap there would land on the border.
platform::Point centre(const platform::DisplayObject& o) {
    const auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Gives an empty string for a null pointer or an object that is not a sprite, so a wrong type
// shows up as a failed comparison and not a crash.
std::string sequenceOf(const std::shared_ptr<platform::DisplayObject>& o) {
    auto* s = dynamic_cast<platform::Sprite*>(o.get());
    return s ? s->sequence() : std::string();
}

class EditorButtons : public ::testing::Test {
protected:
    testsupport::Harness h{{{"--dev"}}};
    // Not owned: it points at the scene manager's current scene and is only good until the next
    // change of scene. open() sets it anew.
    NewChallengeScene* s = nullptr;

    void SetUp() override {
        h.startGame();
        h.stepMs(400);  // past the start-up's cross-fade into the menu
        // One past the number of existing challenges, so the editor starts on a new, empty one.
        open(modules::dataSave::challengeCount(1) + 1, false);
    }
    void open(int challenge, bool doesExist) {
        auto p = std::make_shared<NewChallengeParams>();
        p->level = 1;
        p->challenge = challenge;
        p->doesExist = doesExist;
        // Any earlier editor scene is removed first, so that the scene is built again from these
        // params.
        platform::scenes().removeScene(scenes::newChallengeSceneName);
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        s = dynamic_cast<NewChallengeScene*>(platform::scenes().current());
        // The cast gives null if some other scene is current, which stops here before `s` is used.
        ASSERT_TRUE(s);
    }
    void doubleTap(const platform::DisplayObject& o) {
        const auto at = centre(o);
        h.stepMs(400);  // a fresh double-tap memory
        h.tap(at.x, at.y);
        h.tap(at.x, at.y);
    }
    // Taps the entry's own origin, converted to screen coordinates. There is no wait before it, so
    // quick calls in a row count as quick taps.
    void shapeEntry(int n) {
        const auto at = s->shapeMenu()->entry(n)->localToContent({0, 0});
        h.tap(at.x, at.y);
    }
    platform::Point buttonEntry(int n) { return s->buttonMenu()->entry(n)->localToContent({0, 0}); }
    // Does not wait first, so two presses in a row fall within the double-tap time. The rotation
    // test relies on this and waits itself where it wants single presses.
    void pressButtonEntry(int n) {
        const auto at = buttonEntry(n);
        h.tap(at.x, at.y);
    }
    // A rectangle with button 1 (and button 2), added through its shape menu, which is closed again.
    std::shared_ptr<EditorObject> rectWithButtons(int buttons) {
        s->addWorld("rect");
        // A new object is appended to the list, so the last one is the one just added.
        auto o = s->objects().back();
        doubleTap(*o->view);
        EXPECT_TRUE(s->shapeMenu());
        // Entry 12 toggles button 1 and entry 13 button 2. They are tapped in that order because
        // 13 is refused while there is no button 1. Entry 19 then closes the menu.
        for (int n = 1; n <= buttons; ++n) shapeEntry(11 + n);
        shapeEntry(19);
        return o;
    }
    // The object row of the written file.
    modules::importData::ChallengeRow writtenRow() {
        // A level with nothing queued gets one shape, so the write below always has a queue to
        // save.
        if (s->shapeQueue().empty()) s->shapeQueue().push_back({"user", 1, "1-3"});
        EXPECT_TRUE(s->write());
        const auto rows = modules::importData::getFile(s->fileName(), platform::Dir::temporary);
        // Objects come at the end of the file, so with a single object the last row is its row. An
        // empty file gives an empty row, which columns() turns into an empty result.
        return rows.empty() ? modules::importData::ChallengeRow{} : rows.back();
    }
    // Columns are counted from 1 and both ends are included: 23 to 45 takes indexes 22 to 44, 23
    // values. A row that is too short gives an empty list instead of reading past its end.
    static std::vector<std::string> columns(const modules::importData::ChallengeRow& row, int from, int to) {
        if (static_cast<int>(row.size()) < to) return {};
        return {row.begin() + (from - 1), row.begin() + to};
    }
};

TEST_F(EditorButtons, TheShapeMenuAddsAndRemovesButtonsAndTheSecondNeedsTheFirst) {
    s->addWorld("rect");
    auto o = s->objects().back();
    doubleTap(*o->view);
    // Button 2 is asked for first, which must raise the alert and change nothing.
    shapeEntry(13);
    ASSERT_FALSE(h.alerts().empty());
    EXPECT_EQ(h.alerts().front().message, "Shape needs button 1 First!");
    h.answerAlert(1);
    EXPECT_EQ(o->hasButton2, 0);
    EXPECT_FALSE(o->myButton2);

    shapeEntry(12);
    shapeEntry(13);
    ASSERT_TRUE(o->myButton1 && o->myButton2);
    // Button 1 starts 50 right of and below the object and button 2 starts 100, so for an object
    // at (320, 480) they stand at (370, 530) and (420, 580), the numbers in the row below.
    const struct {
        std::shared_ptr<EditorButton> b;
        int id;
        double offset;
    } made[] = {{o->myButton1, 1, 50}, {o->myButton2, 2, 100}};
    for (const auto& m : made) {
        SCOPED_TRACE(m.id);
        EXPECT_EQ(m.b->ID, m.id);
        EXPECT_DOUBLE_EQ(m.b->base->x, o->view->x + m.offset);
        EXPECT_DOUBLE_EQ(m.b->base->y, o->view->y + m.offset);
        EXPECT_EQ(sequenceOf(m.b->base), "Base1");
        EXPECT_EQ(sequenceOf(m.b->button), "Off1");
        EXPECT_NEAR(m.b->base->contentBounds().yMin, o->view->y + m.offset, 1e-9) << "the base hangs from the point";
        EXPECT_NEAR(m.b->button->contentBounds().yMax, o->view->y + m.offset, 1e-9) << "the cap stands on it";
        // The base has to come after its cap in the group's order.
        EXPECT_GT(s->master()->indexOf(m.b->base.get()), s->master()->indexOf(m.b->button.get()));
        EXPECT_TRUE(platform::input::multitouch::isRegistered(m.b->base));
    }
    auto row = writtenRow();
    // Button 1 fills twelve columns, 23 to 34, and button 2 eleven, 35 to 45: the last one of
    // button 1, the fill change, has no counterpart in button 2.
    EXPECT_EQ(columns(row, 23, 45),
              (std::vector<std::string>{"1", "370", "530", "kinematic", "0", "0", "0", "0", "1000", "0", "1000", "false",
                                        "1", "420", "580", "kinematic", "0", "0", "0", "0", "1000", "0", "1000"}));

    // Button 1 off takes button 2 with it.
    const auto base1 = o->myButton1->base, base2 = o->myButton2->base;
    shapeEntry(12);
    EXPECT_EQ(o->hasButton1, 0);
    EXPECT_EQ(o->hasButton2, 0);
    EXPECT_FALSE(o->myButton1 || o->myButton2);
    // The pointers copied before the tap keep both display objects alive, so their removal can
    // still be asked for after the editor has let go of them.
    EXPECT_TRUE(base1->isRemoved() && base2->isRemoved());
    row = writtenRow();
    // A missing button is written as "0" and then " 0" with a leading space. Cells are compared as
    // text, so the space counts.
    EXPECT_EQ(columns(row, 23, 45),
              (std::vector<std::string>{"0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0",
                                        "0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}));
}

TEST_F(EditorButtons, ADragMovesTheBaseWithItsCapAndDoubleTapsOpenCloseAndMoveTheMenu) {
    auto o = rectWithButtons(2);
    auto b1 = o->myButton1, b2 = o->myButton2;
    const auto at = centre(*b1->base);
    const double objectX = o->view->x;
    h.drag(at.x, at.y, at.x - 60, at.y + 30);
    // Only the distance of the drag matters, not where the base was grabbed: 370 - 60 = 310 and
    // 530 + 30 = 560.
    EXPECT_DOUBLE_EQ(b1->base->x, 310);
    EXPECT_DOUBLE_EQ(b1->base->y, 560);
    EXPECT_DOUBLE_EQ(b1->button->x, 310);
    EXPECT_DOUBLE_EQ(b1->button->y, 560);
    EXPECT_DOUBLE_EQ(o->view->x, objectX) << "the object stays";

    doubleTap(*b1->base);
    ASSERT_TRUE(s->buttonMenu());
    EXPECT_EQ(s->buttonMenuButton(), b1.get());
    // The outline, 3 wide, marks the button the menu belongs to, and goes back to 0 when the menu
    // moves on.
    EXPECT_DOUBLE_EQ(b1->base->strokeWidth(), 3);
    const auto screen = config::screen();
    const auto bounds = s->buttonMenu()->group->contentBounds();
    // The menu sits in the bottom right corner of the visible screen, whatever button it was
    // opened for.
    EXPECT_NEAR(bounds.xMax, screen.screenRight, 1e-9);
    EXPECT_NEAR(bounds.yMax, screen.screenBottom, 1e-9);
    shot(h, "button-menu.png");

    doubleTap(*b2->base);  // another button's double tap moves the menu over to it
    EXPECT_EQ(s->buttonMenuButton(), b2.get());
    EXPECT_DOUBLE_EQ(b1->base->strokeWidth(), 0);
    doubleTap(*b2->base);
    EXPECT_FALSE(s->buttonMenu());

    // The same during the physics trial.
    h.tap(centre(*s->control("Physics Paused")).x, centre(*s->control("Physics Paused")).y);
    // The trial runs physics while editing. Buttons must still follow a finger and open their menu
    // in this mode.
    ASSERT_EQ(s->mode(), NewChallengeScene::Mode::trial);
    const auto at2 = centre(*b2->base);
    h.drag(at2.x, at2.y, at2.x + 20, at2.y);
    // Button 2 has not moved since it was added at 420, so a drag of 20 brings it to 440.
    EXPECT_DOUBLE_EQ(b2->base->x, 440);
    doubleTap(*b2->base);
    EXPECT_TRUE(s->buttonMenu());
    // Entry 10 closes the menu.
    pressButtonEntry(10);
    EXPECT_FALSE(s->buttonMenu());
}

TEST_F(EditorButtons, TheMenusTogglesCycleTheStyleAndResetKeepsWhatItShould) {
    auto o = rectWithButtons(1);
    auto b = o->myButton1;
    doubleTap(*b->base);
    auto label = [&](int n) { return s->buttonMenu()->entry(n)->getLabel(); };
    // The label says Static where the written row says kinematic, so the text shown and the stored
    // value are not the same word.
    EXPECT_EQ(label(1), "Body Type: Static");
    EXPECT_EQ(label(2), "Stlye: 1");
    EXPECT_EQ(label(8), "Play Sound - Yes");

    pressButtonEntry(2);
    EXPECT_EQ(label(2), "Style: 2");
    EXPECT_EQ(sequenceOf(b->base), "Base2");
    EXPECT_EQ(sequenceOf(b->button), "Off2");
    // Nine presses go from style 2 to 11 and the tenth wraps round to 1.
    for (int i = 0; i < 10; ++i) pressButtonEntry(2);
    EXPECT_EQ(b->frameIndex, 1) << "11 + 1 wraps to 1";
    EXPECT_EQ(label(2), "Style: 1");
    // Back to style 2, so that the reset below can be seen to keep a style other than the default.
    pressButtonEntry(2);

    pressButtonEntry(1);
    EXPECT_EQ(b->bodyType, "dynamic");
    EXPECT_EQ(label(1), "Body Type: Dynamic");
    shot(h, "button-menu-dynamic.png");
    pressButtonEntry(8);
    // The stored number runs against the label: 0 plays the sound and 1 silences it.
    EXPECT_DOUBLE_EQ(b->playSound.value, 1);
    EXPECT_EQ(label(8), "Play Sound - No");
    // Sets values away from their defaults directly, so that the reset has something to undo and
    // something to leave alone.
    b->changeFill = "true";
    b->buttonXOffset = 30;
    b->buttonXYTime = 200;
    b->buttonRotationTime = 50;
    b->base->rotation = 45;
    pressButtonEntry(7);
    ASSERT_FALSE(h.alerts().empty());
    EXPECT_EQ(h.alerts().front().message, "Reset Shape Properties - Are you Sure");
    // The reset waits for this answer; button 1 of the alert confirms it.
    h.answerAlert(1);
    // Rotation, offsets and times return to 0, 0 and 1000, while style, body type, sound and fill
    // change are kept as the player's choices.
    EXPECT_DOUBLE_EQ(b->base->rotation, 0);
    EXPECT_DOUBLE_EQ(b->button->rotation, 0);
    EXPECT_DOUBLE_EQ(b->buttonXOffset.value, 0);
    EXPECT_DOUBLE_EQ(b->buttonXYTime.value, 1000);
    EXPECT_DOUBLE_EQ(b->buttonRotationTime.value, 1000);
    EXPECT_EQ(b->frameIndex, 2);
    EXPECT_EQ(b->bodyType, "dynamic");
    EXPECT_DOUBLE_EQ(b->playSound.value, 1);
    EXPECT_EQ(b->changeFill, "true");
    const auto row = writtenRow();
    // The kept values show up in the row: style 2 in column 23, dynamic in 26, the sound flag 1 in
    // 27 and the fill change in 34.
    EXPECT_EQ(columns(row, 23, 34), (std::vector<std::string>{"2", "370", "530", "dynamic", "1", "0", "0", "0", "1000",
                                                              "0", "1000", "true"}));
}

TEST_F(EditorButtons, RotationTurnsWhileHeldStopsWhenTheTouchEndsAnywhereAndSnapsOnADoubleTap) {
    auto o = rectWithButtons(1);
    auto b = o->myButton1;
    doubleTap(*b->base);
    // Read once, since the menu stays put while the button turns.
    const auto plus = buttonEntry(5), minus = buttonEntry(6);

    h.stepMs(400);
    h.tap(plus.x, plus.y);
    // The press itself turns one degree, before any frame of holding is counted.
    EXPECT_NEAR(b->base->rotation, 1, 1e-9);
    h.tap(plus.x, plus.y);
    EXPECT_NEAR(b->base->rotation, 90, 1e-9) << "the second quick press snaps up";
    h.stepMs(400);
    // The wait makes this a first press again: it goes from 90 to 91, and the quick second one
    // snaps up to the next right angle, 180.
    h.tap(plus.x, plus.y);
    h.tap(plus.x, plus.y);
    EXPECT_NEAR(b->base->rotation, 180, 1e-9);
    EXPECT_NEAR(b->button->rotation, 180, 1e-9);

    // Held: a degree a frame, on through a finger wandering off the menu, until it is lifted there.
    h.stepMs(400);
    h.touch(TouchPhase::began, 2, minus.x, minus.y);
    // The press takes 180 to 179, and ten frames of holding then take it to 169.
    EXPECT_NEAR(b->base->rotation, 179, 1e-9);
    h.step(10);
    EXPECT_NEAR(b->base->rotation, 169, 1e-9);
    h.touch(TouchPhase::moved, 2, 100, 300);
    h.step(4);
    const double lifted = b->base->rotation;
    // The move accounts for one frame and the step for four, so 169 - 5 = 164. Leaving the entry
    // does not stop the turning.
    EXPECT_NEAR(lifted, 164, 1e-9);
    // The lift happens far from the entry, so the menu has to follow the touch itself and not wait
    // for an event on its own button. Otherwise the turning would never stop.
    h.touch(TouchPhase::ended, 2, 100, 300);
    h.step(10);
    EXPECT_NEAR(b->base->rotation, lifted, 1e-9) << "no step after the lift";
    EXPECT_NEAR(b->button->rotation, b->base->rotation, 1e-9);

    // A press on any entry then "- Rotation" within the double-tap time snaps down.
    b->base->rotation = 100;
    h.stepMs(400);
    pressButtonEntry(3);
    pressButtonEntry(6);
    // From 100 the next right angle down is 90; a plain step would have given 99.
    EXPECT_NEAR(b->base->rotation, 90, 1e-9);
    h.step(10);
    EXPECT_NEAR(b->base->rotation, 90, 1e-9) << "no repeat after a snap";
}

TEST_F(EditorButtons, LoadedButtonsShowTheirRowAndOnesThePlayCannotBuildAreLeftOut) {
    // Works on a copy of a shipped level, so that the loader meets a real row with all its
    // columns.
    auto record = modules::importData::getFile("challenge_data/8-3.csv", platform::Dir::resource);
    // Finds the world row whose button 1 has style 4, in column 23. The length check comes before
    // the read of that cell, and the record's size stands for "not found".
    const auto rowOf = [&] {
        for (size_t i = 0; i < record.size(); ++i)
            if (!record[i].empty() && record[i][0] == "world" && record[i].size() >= 45 && record[i][22] == "4") return i;
        return record.size();
    };
    const size_t r = rowOf();
    ASSERT_LT(r, record.size());
    const struct {
        const char* name;
        const char* style1;
        const char* style2;
        int buttons;
    } cases[] = {{"both as shipped", "4", "5", 2}, {"button 2 without button 1", "0", "5", 0}, {"a style without pictures", "12", "5", 0}};
    // Style 0 means no button, and 12 lies past the last of the 11 styles. In both failing cases
    // button 2 keeps a usable style but has to go as well, since it depends on button 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edited = record;
        edited[r][22] = c.style1;
        edited[r][34] = c.style2;
        auto p = std::make_shared<NewChallengeParams>();
        p->level = 1;
        p->challenge = 999;
        p->doesExist = true;
        // The rows are handed over in the params, so the edited copy is loaded without being saved
        // to a file first.
        p->levelData = edited;
        platform::scenes().removeScene(scenes::newChallengeSceneName);
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        s = dynamic_cast<NewChallengeScene*>(platform::scenes().current());
        ASSERT_TRUE(s);
        std::shared_ptr<EditorObject> o;
        for (auto& candidate : s->objects())
            if (candidate->myShape == "rectangle" && candidate->view->rotation == 5) o = candidate;
        ASSERT_TRUE(o);
        EXPECT_EQ(bool(o->myButton1) + bool(o->myButton2), c.buttons);
        if (c.buttons == 2) {
            EXPECT_EQ(sequenceOf(o->myButton1->base), "Base4");
            EXPECT_EQ(sequenceOf(o->myButton2->button), "Off5");
            EXPECT_DOUBLE_EQ(o->myButton2->base->x, 560);
            EXPECT_DOUBLE_EQ(o->myButton2->buttonXOffset.value, -120);
            EXPECT_EQ(o->myButton2->ID, 2);
        }
        EXPECT_TRUE(s->write());
        const auto rows = modules::importData::getFile(s->fileName(), platform::Dir::temporary);
        // As many rows must come out as went in; only then does index r name the same object in
        // both.
        ASSERT_EQ(rows.size(), edited.size());
        const auto& written = rows[r];
        if (c.buttons == 2) {
            // Loading and writing an untouched row has to give back the same text in every cell,
            // not just equal numbers.
            EXPECT_EQ(written, record[r]);
        } else {
            // Buttons that were left out are written as absent, so the unusable styles do not
            // return to the file.
            EXPECT_EQ(columns(written, 23, 24), (std::vector<std::string>{"0", " 0"}));
            EXPECT_EQ(columns(written, 35, 36), (std::vector<std::string>{"0", " 0"}));
        }
    }
}

// --- the properties overlay ---

void pushText(const std::string& utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    // The event was zeroed and one byte is left over, so the text is always terminated. Anything
    // longer than the buffer is cut off.
    std::strncpy(ev.text.text, utf8.c_str(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    // The text only waits in SDL's queue here; it reaches the focused field when the harness next
    // steps.
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

class ButtonOverlay : public EditorButtons {
protected:
    ButtonPropertiesOverlay* overlay() {
        // Looked up afresh on every call, so it becomes null once the overlay has closed and no
        // stale pointer is kept.
        return dynamic_cast<ButtonPropertiesOverlay*>(platform::scenes().find(scenes::overlays::buttonPropertiesOverlayName));
    }
    void openOverlay(const std::shared_ptr<EditorButton>& b) {
        doubleTap(*b->base);
        ASSERT_TRUE(s->buttonMenu());
        // Entry 9 of the button's menu opens the overlay, which then gets 200 ms to appear.
        pressButtonEntry(9);
        h.stepMs(200);
        ASSERT_TRUE(overlay());
    }
    // Clears the field and types `text` into it, then Return.
    void type(ButtonSetting setting, const std::string& text) {
        auto f = overlay()->field(setting);
        const auto at = f->localToContent({0, 0});
        h.tap(at.x, at.y);
        ASSERT_TRUE(f->isFocused());
        // The caret goes to the end first, because backspace only removes what stands before it.
        // One press is sent for each byte of the old text.
        h.key("end", KeyPhase::down);
        for (size_t i = f->text().size(); i > 0; --i) h.key("backspace", KeyPhase::down);
        if (!text.empty()) pushText(text);
        // Lets the queued text arrive before Return; without this step Return would confirm the
        // emptied field.
        h.step(1);
        h.key("return", KeyPhase::down);
    }
    void closeOverlay() {
        const auto at = centre(*overlay()->closeButton());
        h.tap(at.x, at.y);
        h.stepMs(400);
        EXPECT_FALSE(overlay()) << "gone with its fields";
    }
};

TEST(ButtonSettings, ATypedValueIsTakenOnlyWhenThePlayCanUseIt) {
    using scenes::overlays::invalidReason;
    // Offsets may have fractions and a sign, while times must be whole and not negative: "1e3"
    // passes as 1000 and "2.5" does not. Numbers that parse but are too large, such as an offset
    // of 20000 or a turn of 4000, are refused, as are inf and nan.
    const struct {
        ButtonSetting setting;
        const char* text;
        bool valid;
    } cases[] = {
        {ButtonSetting::xOffset, "-170", true},     {ButtonSetting::xOffset, "12.5", true},
        {ButtonSetting::yOffset, "abc", false},     {ButtonSetting::yOffset, "1,5", false},
        {ButtonSetting::yOffset, "inf", false},     {ButtonSetting::xOffset, "20000", false},
        {ButtonSetting::rotationChange, "-45", true}, {ButtonSetting::rotationChange, "nan", false},
        {ButtonSetting::rotationChange, "4000", false}, {ButtonSetting::offsetTime, "250", true},
        {ButtonSetting::offsetTime, "0", true},     {ButtonSetting::offsetTime, "-1", false},
        {ButtonSetting::rotationTime, "2.5", false}, {ButtonSetting::rotationTime, "1e3", true},
        {ButtonSetting::rotationTime, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invalidReason(c.setting, c.text).empty(), c.valid)
            << "setting " << static_cast<int>(c.setting) << ", '" << c.text << "'";
}

TEST_F(ButtonOverlay, FieldsTakeValidTextKeepTheOldValueOtherwiseAndTheToggleFlips) {
    auto o = rectWithButtons(2);
    auto b = o->myButton1;
    openOverlay(b);
    EXPECT_EQ(overlay()->title(), "Button 1 affects Object");
    EXPECT_EQ(overlay()->field(ButtonSetting::offsetTime)->text(), "1000");
    shot(h, "button-properties.png");

    type(ButtonSetting::offsetTime, "250");
    // The typed text is kept beside the number, so it can be written to the file just as it was
    // entered.
    EXPECT_EQ(b->buttonXYTime.text, "250");
    EXPECT_FALSE(overlay()->field(ButtonSetting::offsetTime)->isFocused()) << "Return leaves the field";
    type(ButtonSetting::xOffset, "abc");
    ASSERT_FALSE(h.alerts().empty());
    EXPECT_EQ(h.alerts().front().title, "Invalid value");
    h.answerAlert(1);
    // After a refusal both the button and the field show the old value again.
    EXPECT_DOUBLE_EQ(b->buttonXOffset.value, 0);
    EXPECT_EQ(overlay()->field(ButtonSetting::xOffset)->text(), "0");
    // The check on its own rejects an empty text, but the overlay treats it as no change and
    // raises no alert.
    type(ButtonSetting::rotationTime, "");
    EXPECT_TRUE(h.alerts().empty()) << "an empty field just keeps its value";
    EXPECT_DOUBLE_EQ(b->buttonRotationTime.value, 1000);

    // Kept for later: the same spot is tapped again in button 2's overlay, where the toggle is
    // hidden.
    const auto toggle = centre(*overlay()->changeFillToggle());
    h.tap(toggle.x, toggle.y);
    EXPECT_EQ(b->changeFill, "true");
    EXPECT_EQ(overlay()->changeFillToggle()->getLabel(), "Change Fill: true");
    h.tap(toggle.x, toggle.y);
    EXPECT_EQ(b->changeFill, "false");
    EXPECT_EQ(overlay()->changeFillToggle()->getLabel(), "Change Fill: false");

    // Close takes an edit still in progress.
    auto f = overlay()->field(ButtonSetting::rotationChange);
    h.tap(f->localToContent({0, 0}).x, f->localToContent({0, 0}).y);
    // One backspace removes the 0 in the field. Return is never pressed, so the 30 can only be
    // taken by closing.
    h.key("backspace", KeyPhase::down);
    pushText("30");
    h.step(1);
    closeOverlay();
    EXPECT_EQ(b->buttonRotation.text, "30");

    // Button 2's overlay has no fill change to see or touch.
    auto b2 = o->myButton2;
    openOverlay(b2);
    EXPECT_EQ(overlay()->title(), "Button 2 affects Button 1");
    EXPECT_FALSE(overlay()->changeFillToggle()->isVisible);
    // A hidden toggle must not react to a touch where it would stand, so button 2 keeps "false".
    h.tap(toggle.x, toggle.y);
    EXPECT_EQ(b2->changeFill, "false");
    shot(h, "button-properties-2.png");
    closeOverlay();
}

TEST_F(ButtonOverlay, AButtonEditedSavedAndReloadedPlaysAsEdited) {
    // Taken before saving, because the save adds this challenge to the count. It is the number
    // SetUp opened the editor with.
    const int challenge = modules::dataSave::challengeCount(1) + 1;
    auto o = rectWithButtons(1);
    s->shapeQueue().push_back({"user", 1, "1-3"});
    s->shapeQueue().push_back({"user", 1, "1-4"});
    // Kept as a number, since the object belongs to an editor scene that is replaced when the
    // level is reopened.
    const double objectY = o->view->y;
    const auto at = centre(*o->myButton1->base);
    h.drag(at.x, at.y, at.x + 100, at.y + 200);  // clear of the object in the play
    openOverlay(o->myButton1);
    type(ButtonSetting::yOffset, "-150");
    type(ButtonSetting::offsetTime, "500");
    closeOverlay();
    const auto save = centre(*s->control("Save Level"));
    h.tap(save.x, save.y);
    ASSERT_FALSE(h.alerts().empty());
    EXPECT_EQ(h.alerts().front().title, "Success");
    h.answerAlert(1);

    open(challenge, true);
    ASSERT_EQ(s->objects().size(), 1u);
    auto loaded = s->objects().front();
    ASSERT_TRUE(loaded->myButton1);
    EXPECT_EQ(loaded->hasButton1, 1);
    // Checked as text, so what was typed has come through the file without being reformatted.
    EXPECT_EQ(loaded->myButton1->buttonYOffset.text, "-150");
    EXPECT_EQ(loaded->myButton1->buttonXYTime.text, "500");
    EXPECT_TRUE(platform::input::multitouch::isRegistered(loaded->myButton1->base));

    const auto test = centre(*s->control("Test Level"));
    h.tap(test.x, test.y);
    h.stepMs(400);
    ASSERT_EQ(platform::scenes().currentName(), scenes::challengeSceneName);
    h.stepMs(3000);
    // The play builds its own objects, so the edited one is found by being a world object with a
    // button 1.
    std::shared_ptr<modules::worldObjects::WorldObject> played;
    for (auto& [k, obj] : modules::gameTblClass::current()->object)
        if (auto w = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(obj); w && w->button1) played = w;
    ASSERT_TRUE(played);
    EXPECT_DOUBLE_EQ(played->button1->settings.yoffset, -150);
    EXPECT_DOUBLE_EQ(played->button1->settings.xyoffsettime, 500);
    // Presses the button directly, so the result does not depend on anything in the play reaching
    // it.
    modules::objectButtons::press(*played, 1);
    h.stepMs(250);
    // 250 of 500 ms is half the way, and half of -150 is -75. The tolerance of 3 allows for whole
    // frames not ending exactly on that moment.
    EXPECT_NEAR(played->body()->y, objectY - 75, 3) << "half way at half the time";
    h.stepMs(400);
    // 650 ms have now passed, more than the 500 the move takes, so the object must rest exactly at
    // its full offset and not drift beyond it.
    EXPECT_NEAR(played->body()->y, objectY - 150, 1e-6);
}

} // namespace
