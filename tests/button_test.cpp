/*
 * Sends simulated touches to a button and counts what its callbacks report. Most tests share one
 * button lying over a screen-sized catcher, which records the touches that get past the button, so
 * below_ tells who received them. The path table varies where a touch begins, moves and ends.
 * Single tests cover the pressed look, removal from within a callback and a button drawn from
 * sheet frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/widgets/button.h"
#include "support/harness.h"

using platform::TouchPhase;
namespace widgets = platform::widgets;

namespace {

// A labelled 200 x 50 button at (320, 480) over a catcher that records the touches passed down.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        // Created before the button so that it lies beneath it.
        catcher_ = platform::newRect(nullptr, 320, 480, 640, 960);
        catcher_->setFillColor({0, 0, 0, 1});
        catcher_->addTouchListener([this](const platform::TouchEvent& e) {
            below_.push_back(e.phase);
            return true;
        });
        widgets::ButtonOptions o;
        o.id = "ok";
        o.x = 320;
        o.y = 480;
        o.width = 200;
        o.height = 50;
        o.label = "OK";
        o.labelColor = {0, 0, 0, 1};
        // Differs from the normal label colour in blue alone, which is enough to read the pressed
        // look from the label.
        o.labelOverColor = platform::Color{0, 0, 1, 1};
        o.onPress = [this](widgets::Button&) { ++presses_; };
        o.onRelease = [this](widgets::Button& b) { releases_.push_back(b.buttonId()); };
        o.onEnd = [this](widgets::Button&) { ++ends_; };
        button_ = widgets::newButton(nullptr, o);
    }

    testsupport::Harness h_;
    std::shared_ptr<platform::Rect> catcher_;
    std::shared_ptr<widgets::Button> button_;
    int presses_ = 0;
    int ends_ = 0;
    std::vector<std::string> releases_;
    std::vector<platform::TouchPhase> below_;
};

// The button covers x 220 to 420 and y 455 to 505, so (330, 490) and (410, 500) are inside it
// while (600, 480) and (320, 700) are outside.
struct Path {
    const char* name;
    std::vector<std::tuple<TouchPhase, double, double>> touches;
    bool disabled;
    int presses;
    size_t releases;
    int ends;  // the touch that began on it ended, wherever
};
void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

class ButtonPath : public ButtonTest, public ::testing::WithParamInterface<Path> {};

TEST_P(ButtonPath, ActsOnlyOnAReleaseInsideOfATouchThatBeganOnIt) {
    button_->setEnabled(!GetParam().disabled);
    for (const auto& [phase, x, y] : GetParam().touches) h_.touch(phase, 1, x, y);
    EXPECT_EQ(presses_, GetParam().presses);
    EXPECT_EQ(releases_.size(), GetParam().releases);
    // A cancelled touch ends without being a release: one press, no release, one end. A touch that
    // began elsewhere counts for nothing, even when it is lifted over the button.
    EXPECT_EQ(ends_, GetParam().ends);
    EXPECT_FALSE(button_->isPressed());
    if (GetParam().disabled) {
        EXPECT_FALSE(below_.empty()) << "a disabled button lets touches through";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonPath,
    ::testing::Values(Path{"tap", {{TouchPhase::began, 320, 480}, {TouchPhase::ended, 330, 490}}, false, 1, 1, 1},
                      Path{"liftedOutside", {{TouchPhase::began, 320, 480}, {TouchPhase::moved, 320, 700}, {TouchPhase::ended, 320, 700}}, false, 1, 0, 1},
                      Path{"backInside", {{TouchPhase::began, 320, 480}, {TouchPhase::moved, 600, 480}, {TouchPhase::ended, 410, 500}}, false, 1, 1, 1},
                      Path{"cancelled", {{TouchPhase::began, 320, 480}, {TouchPhase::cancelled, 320, 480}}, false, 1, 0, 1},
                      Path{"beganElsewhere", {{TouchPhase::began, 320, 800}, {TouchPhase::moved, 320, 480}, {TouchPhase::ended, 320, 480}}, false, 0, 0, 0},
                      Path{"disabled", {{TouchPhase::began, 320, 480}, {TouchPhase::ended, 320, 480}}, true, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ThePressedLookFollowsTheFingerAndTheLabelChangesInPlace) {
    h_.touch(TouchPhase::began, 1, 320, 480);
    EXPECT_TRUE(button_->isPressed());
    EXPECT_EQ(button_->labelObject()->fill().color, (platform::Color{0, 0, 1, 1}));
    // Outside, the look returns to normal at once, but the touch still belongs to the button, so
    // neither this move nor the end reaches the catcher.
    h_.touch(TouchPhase::moved, 1, 100, 100);
    EXPECT_FALSE(button_->isPressed());
    EXPECT_EQ(button_->labelObject()->fill().color, (platform::Color{0, 0, 0, 1}));
    h_.touch(TouchPhase::ended, 1, 100, 100);
    EXPECT_TRUE(below_.empty()) << "the button keeps its touch";
    button_->setLabel("Fine");
    EXPECT_EQ(button_->getLabel(), "Fine");
    // A new text object added by setLabel would make it three.
    EXPECT_EQ(button_->numChildren(), 2) << "hit area and one label";
}

TEST_F(ButtonTest, AButtonMayRemoveItselfWhenReleased) {
    std::weak_ptr<widgets::Button> weak = button_;
    widgets::ButtonOptions o;
    o.x = 320;
    o.y = 200;
    o.width = 100;
    o.height = 40;
    o.label = "Bye";
    bool released = false;
    o.onRelease = [&](widgets::Button& b) {
        released = true;
        b.removeSelf();
    };
    auto bye = widgets::newButton(nullptr, o);
    std::weak_ptr<widgets::Button> weakBye = bye;
    // With the test's own reference dropped, nothing here keeps the button alive while its release
    // callback removes it. It must last until that callback returns and be gone after the tap.
    bye.reset();
    h_.tap(320, 200);
    EXPECT_TRUE(released);
    EXPECT_TRUE(weakBye.expired());
    // The first tap went to the button, so the two touches counted below are the began and ended
    // of this one.
    h_.tap(320, 200);
    EXPECT_EQ(below_.size(), 2u) << "its place now belongs to what lies below";
}

TEST(ButtonFrames, TheOverFrameShowsWhilePressed) {
    testsupport::Harness h;
    h.start();
    // One plain red picture serves both frames. They look alike, so the test tells them apart by
    // isVisible.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    const auto file = h.dir(platform::Dir::temporary) / "frames.bmp";
    ASSERT_EQ(SDL_SaveBMP(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
    platform::SheetDescriptor d;
    // The left and right halves of the picture. Frame numbers count from 1, so defaultFrame 1 is
    // the left half and overFrame 2 the right.
    d.frames = {{0, 0, 20, 20}, {20, 0, 20, 20}};
    d.sheetContentWidth = 40;
    d.sheetContentHeight = 20;
    auto sheet = platform::ImageSheet::load("frames.bmp", platform::Dir::temporary, d);
    ASSERT_TRUE(sheet);

    widgets::ButtonOptions o;
    o.x = 100;
    o.y = 100;
    // No width or height is given, so the button takes its 20 x 20 size from the frame and covers
    // 90 to 110 both ways: (105, 95) hits and (150, 150) misses.
    o.sheet = sheet;
    o.defaultFrame = 1;
    o.overFrame = 2;
    int releases = 0;
    o.onRelease = [&](widgets::Button&) { ++releases; };
    auto b = widgets::newButton(nullptr, o);
    // Both frames are children from the start, and a press only swaps which one is visible.
    auto normal = b->child(0), over = b->child(1);
    EXPECT_DOUBLE_EQ(normal->width(), 20);
    EXPECT_TRUE(normal->isVisible && !over->isVisible);
    h.touch(TouchPhase::began, 1, 105, 95);
    EXPECT_TRUE(!normal->isVisible && over->isVisible);
    h.touch(TouchPhase::ended, 1, 105, 95);
    EXPECT_TRUE(normal->isVisible && !over->isVisible);
    EXPECT_EQ(releases, 1);
    h.tap(150, 150);
    EXPECT_EQ(releases, 1) << "outside its 20 x 20 frame";
}

} // namespace
