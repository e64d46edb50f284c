/*
 * Drives the native text field and the activity indicator through the same event route as a
 * player's input. The fixture records two streams, the field's own events and the keys that reach
 * the game, and the tests compare them to see who received what. Text arrives as SDL events pushed
 * on the queue and takes effect when the next frame runs, so type() always steps once. The paste
 * test calls the field directly instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/native/activityIndicator.h"
#include "platform/native/textField.h"
#include "support/harness.h"

namespace native = platform::native;
using native::TextFieldPhase;
using platform::TouchPhase;
using platform::events::KeyPhase;

namespace {

// SDL's own text events, as the input method sends them.
void pushText(Uint32 type, const char* utf8) {
    // Zeroed first, and the copy stops one byte short of the buffer, so the text stays terminated;
    // anything beyond 31 bytes is cut.
    SDL_Event ev{};
    ev.type = type;
    char* dst = type == SDL_TEXTINPUT ? ev.text.text : ev.edit.text;
    std::strncpy(dst, utf8, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        // Added after start(), whose reset drops listeners. It records just the keys the focused
        // field did not take.
        platform::events::addKeyListener([this](const platform::events::KeyEvent& k) {
            gameKeys_.push_back(k.keyName);
            return true;
        });
        native::TextFieldOptions o;
        o.x = 320;
        o.y = 300;
        o.text = "ab";
        // The event is copied, so the tests can look at it after the callback has returned.
        o.listener = [this](native::TextField&, const native::TextFieldEvent& e) { events_.push_back(e); };
        field_ = native::newTextField(nullptr, o);
    }

    void type(const char* utf8) {
        pushText(SDL_TEXTINPUT, utf8);
        h_.step(1);
    }

    testsupport::Harness h_;
    std::shared_ptr<native::TextField> field_;
    std::vector<native::TextFieldEvent> events_;
    std::vector<std::string> gameKeys_;
};

TEST_F(TextFieldTest, ATappedFieldEditsUtf8AtTheCursorAndKeepsKeysFromTheGame) {
    h_.key("s", KeyPhase::down);
    EXPECT_EQ(gameKeys_, (std::vector<std::string>{"s"})) << "no field focused yet";
    h_.tap(320, 300);
    ASSERT_TRUE(field_->isFocused());
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].phase, TextFieldPhase::began);

    h_.key("s", KeyPhase::down);   // typing "s": the field's key, no screenshot
    h_.key("s", KeyPhase::up);
    type("s\xC3\xA9");      // "sé"
    EXPECT_EQ(field_->text(), "ab" "s\xC3\xA9");
    // Removes both bytes of the é, taking the text from five bytes to three.
    h_.key("backspace", KeyPhase::down);
    EXPECT_EQ(field_->text(), "abs") << "one whole character";
    // From the end of "abs" two steps left put the cursor between a and b, where the committed
    // character then lands.
    h_.key("left", KeyPhase::down);
    h_.key("left", KeyPhase::down);
    pushText(SDL_TEXTEDITING, "\xE3\x81\x8B");   // a preview: shown, not in the text
    h_.step(1);
    EXPECT_EQ(field_->preview(), "\xE3\x81\x8B");
    EXPECT_EQ(field_->text(), "abs");
    type("\xE6\x97\xA5");   // committed
    // The literal is split because the b would otherwise be read as a further hex digit of \xA5.
    EXPECT_EQ(field_->text(), "a\xE6\x97\xA5" "bs");
    EXPECT_TRUE(field_->preview().empty());
    // The cursor stands after the new character, so this removes the b. Home and "X" then put the
    // X in front, and End sends the Y to the back.
    h_.key("delete", KeyPhase::down);
    h_.key("home", KeyPhase::down);
    type("X");
    h_.key("end", KeyPhase::down);
    type("\nY\x01");        // a one-line field drops control characters
    EXPECT_EQ(field_->text(), "Xa\xE6\x97\xA5" "sY");
    // The single entry is the "s" pressed before the field had focus.
    EXPECT_EQ(gameKeys_.size(), 1u) << "every key went to the field";
    EXPECT_EQ(events_.back().phase, TextFieldPhase::editing);
    EXPECT_EQ(events_.back().text, field_->text());
    ASSERT_TRUE(h_.screenshot(std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "widgets" / "text_field.png"));
}

TEST_F(TextFieldTest, ReturnSubmitsEscapeLeavesAndTheGameHasItsKeysBack) {
    // Focused by call rather than by tap; the field starts with "ab", which is what Return
    // submits.
    field_->focus();
    h_.key("return", KeyPhase::down);
    EXPECT_EQ(events_.back().phase, TextFieldPhase::submitted);
    EXPECT_EQ(events_.back().text, "ab");
    EXPECT_TRUE(field_->isFocused()) << "the listener decides whether to close the keyboard";
    h_.key("return", KeyPhase::up);
    h_.key("back", KeyPhase::down);   // Escape
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(events_.back().phase, TextFieldPhase::ended);
    // Focus is already gone at this release, yet it must still be withheld from the game, because
    // the matching press belonged to the field.
    h_.key("back", KeyPhase::up);     // the back key acts on this release
    EXPECT_TRUE(gameKeys_.empty()) << "the Escape that left the field is not the game's back key";
    // A fresh press with no field focused reaches the game again.
    h_.key("back", KeyPhase::down);
    EXPECT_EQ(gameKeys_, (std::vector<std::string>{"back"}));
    type("zz");
    EXPECT_EQ(field_->text(), "ab") << "text without a focused field goes nowhere";

    // A second field takes the focus from the first; a removed field takes the keyboard with it.
    native::TextFieldOptions o;
    o.x = 320;
    o.y = 500;
    // This field has no listener, so whatever appears in events_ below still comes from the first
    // one.
    auto other = native::newTextField(nullptr, o);
    field_->focus();
    h_.tap(320, 500);
    EXPECT_TRUE(other->isFocused());
    EXPECT_EQ(events_.back().phase, TextFieldPhase::ended);
    // Removed while focused, to show that no stale focus remains to swallow the next key.
    other->removeSelf();
    EXPECT_EQ(native::focusedTextField(), nullptr);
    h_.key("s", KeyPhase::down);
    EXPECT_EQ(gameKeys_.back(), "s");
}

TEST_F(TextFieldTest, PasteInsertsTheClipboardAtTheCursor) {
    // SDL's clipboard needs the video subsystem. The test starts it if it is not running and stops
    // it at the end in that case alone.
    const bool hadVideo = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    ASSERT_TRUE(hadVideo || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) << SDL_GetError();
    // The newline shows that pasted text loses its control characters just as typed text does.
    ASSERT_EQ(SDL_SetClipboardText("pasted\nline"), 0);
    field_->focus();
    h_.key("left", KeyPhase::down);
    // Harness::key() carries a name and a phase only, so the field is called directly to pass the
    // second argument, with which "v" pastes instead of typing.
    ASSERT_TRUE(field_->key("v", true));
    EXPECT_EQ(field_->text(), "apastedlineb");
    EXPECT_EQ(events_.back().phase, TextFieldPhase::editing);
    field_->blur();
    if (!hadVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ActivityIndicator, TakesEveryTouchWhileItShowsAndNoneOnceHidden) {
    testsupport::Harness h;
    h.start();
    // Centred at 320, 480, it covers 220 to 420 by 430 to 530. Both taps and the sampled pixel lie
    // inside, so a count of zero is the indicator's doing.
    auto button = platform::newRect(nullptr, 320, 480, 200, 100);
    button->setFillColor({0, 0.6f, 0, 1});
    int touches = 0;
    // Counts each phase and returns true to claim the touch.
    button->addTouchListener([&](const platform::TouchEvent&) { return ++touches, true; });
    native::showActivityIndicator();
    native::showActivityIndicator();   // once only
    EXPECT_TRUE(native::isActivityIndicatorShowing());
    h.tap(320, 480);
    h.tap(330, 440);
    EXPECT_EQ(touches, 0);
    const auto dimmed = h.pixel(380, 520);
    // 0.6 * 0.55 is 0.33, so a green between 0.30 and 0.36 passes, while the undimmed 0.6 fails.
    EXPECT_NEAR(dimmed.g, 0.6f * 0.55f, 0.03f) << "the screen is dimmed";
    h.stepMs(250);
    ASSERT_TRUE(h.screenshot(std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "widgets" / "activity.png"));
    native::hideActivityIndicator();
    native::hideActivityIndicator();
    EXPECT_FALSE(native::isActivityIndicatorShowing());
    h.tap(320, 480);
    // One tap is a began and an ended, hence two; the blocked taps added nothing, not even late.
    EXPECT_EQ(touches, 2);
}

} // namespace
