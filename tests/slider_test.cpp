/*
 * Drives a slider, a tap listener and an embossed button with synthetic touches and checks what
 * they report, hold and draw. The slider fixture lays a counting backdrop under the slider, so a
 * test can tell a touch the slider kept from one that fell through. Its listener records the raw
 * value of an event, then snaps the slider, so events and slider_->value() differ on purpose. The
 * tap and button tests start a harness of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/display/displayObject.h"
#include "platform/input/tap.h"
#include "platform/widgets/button.h"
#include "platform/widgets/slider.h"
#include "support/harness.h"

namespace widgets = platform::widgets;
using platform::Color;
using platform::TouchPhase;

namespace {

std::filesystem::path shotDir() {
    auto d = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "widgets";
    std::filesystem::create_directories(d);
    return d;
}

// Compares red, green and blue only and ignores alpha. The default tolerance of 0.03 is about 7
// steps of an 8-bit channel, which leaves room for rounding in the rendered pixel.
bool near(Color a, Color b, float tol = 0.03f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The sensitivity slider of the cards: 250 wide at (320, 640), 0..100, snapped by the listener to the
// nine steps 0, 12.5 ... 100 (halves round up).
class SliderTest : public ::testing::Test {
protected:
    // The backdrop has to be created before the slider: later objects lie in front and get touches
    // first. Its listener returns true, so whatever reaches it stops there and is counted once per
    // touch event, not once per tap.
    void SetUp() override {
        h_.start();
        auto back = platform::newRect(nullptr, 320, 480, 640, 960);
        back->setFillColor({0, 0, 0, 1});
        back->addTouchListener([this](const platform::TouchEvent&) { return ++below_, true; });
        widgets::SliderOptions o;
        o.x = 320;
        o.y = 640;
        o.width = 250;
        o.value = 50;
        // The event is stored before setValue, so events_ keeps the unsnapped value. For 62, 62 /
        // 12.5 + 0.5 is 5.46, which floors to 5 and sets 62.5.
        o.listener = [this](widgets::Slider& s, const widgets::SliderEvent& e) {
            events_.push_back(e);
            const double steps = std::floor(e.value / 12.5 + 0.5);
            s.setValue(steps * 12.5);
        };
        slider_ = widgets::newSlider(nullptr, o);
    }

    testsupport::Harness h_;
    std::shared_ptr<widgets::Slider> slider_;
    std::vector<widgets::SliderEvent> events_;
    int below_ = 0;
};

struct SnapCase {
    double x;        // where the finger is lifted
    double knob;     // the snapped value
};

class SliderSnap : public SliderTest, public ::testing::WithParamInterface<SnapCase> {};

// Each case drags from the middle, where the knob rests at 50, so the press lands on it without an
// offset. Just under half a step, 6.24 gives floor(0.9992) = 0, while 6.25 gives floor(1.0) = 1
// and so 12.5. The ends 20 and 630 lie beyond the track and are held to 0 and 100.
TEST_P(SliderSnap, TheKnobRestsOnTheStepTheListenerSetFromInsideIt) {
    const double x = GetParam().x;
    h_.drag(320, 640, x, 650);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back().phase, widgets::SliderPhase::ended);
    EXPECT_DOUBLE_EQ(slider_->value(), GetParam().knob);
    // knobX is measured from the slider's centre: half the width, 125, to the left at 0, plus 2.5
    // units per value, so 50 gives 0 and 100 gives 125.
    EXPECT_DOUBLE_EQ(slider_->knobX(), -125 + GetParam().knob * 2.5);
    EXPECT_EQ(below_, 0) << "the slider keeps its touch";
}

// x = 195 + 2.5 v on the track.
INSTANTIATE_TEST_SUITE_P(Values, SliderSnap,
                         ::testing::Values(SnapCase{195, 0}, SnapCase{195 + 6.24 * 2.5, 0},
                                           SnapCase{195 + 6.25 * 2.5, 12.5}, SnapCase{320, 50},
                                           SnapCase{195 + 93.75 * 2.5, 100}, SnapCase{445, 100},
                                           SnapCase{20, 0}, SnapCase{630, 100}));

TEST_F(SliderTest, ItReportsEveryMoveAndTheReleaseButNotThePress) {
    h_.touch(TouchPhase::began, 1, 320, 640);
    EXPECT_TRUE(events_.empty()) << "no event on the press";
    h_.touch(TouchPhase::moved, 1, 350, 700);   // off the track: the finger still drives it
    h_.touch(TouchPhase::began, 2, 200, 640);   // a second finger is ignored
    h_.touch(TouchPhase::moved, 2, 210, 640);
    h_.touch(TouchPhase::moved, 1, 380, 700);
    h_.touch(TouchPhase::ended, 1, 380, 600);
    // Two moves and one release make three. The listener calls setValue on each of them, so this
    // count also shows that setting the value in code reports no event.
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[0].phase, widgets::SliderPhase::moved);
    // The finger went 30 units right of its press at value 50, and 30 / 2.5 adds 12.
    EXPECT_DOUBLE_EQ(events_[0].value, 62);
    EXPECT_EQ(events_[1].phase, widgets::SliderPhase::moved);
    EXPECT_EQ(events_[2].phase, widgets::SliderPhase::ended);
    // Measured from the press, 60 units add 24 to 50. Had the drag gone on from the snapped 62.5,
    // the last 30 units would have given 74.5 instead.
    EXPECT_DOUBLE_EQ(events_[2].value, 74);
    EXPECT_DOUBLE_EQ(slider_->value(), 75);
}

TEST_F(SliderTest, TheKnobFollowsTheFingerFromWhereItWasTakenAndATrackTouchBringsIt) {
    // Taken 10 units right of its centre: a 25-unit move adds 10, with no jump at the start.
    h_.touch(TouchPhase::began, 1, 330, 640);
    h_.touch(TouchPhase::moved, 1, 355, 640);
    EXPECT_DOUBLE_EQ(events_.back().value, 60);
    h_.touch(TouchPhase::ended, 1, 355, 640);
    // On the track away from the knob: the knob goes to the finger.
    events_.clear();
    h_.tap(220, 645);
    // The release at 60 has snapped the knob to 62.5, at x = 351.25, so 220 is well clear of it. A
    // tap reports only its release, with (220 - 195) / 2.5 = 10.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_DOUBLE_EQ(events_[0].value, 10);
    EXPECT_DOUBLE_EQ(slider_->value(), 12.5);
    // Outside its reach nothing happens.
    h_.tap(320, 700);
    EXPECT_EQ(events_.size(), 1u);
    // The missed tap reaches the backdrop as a press and a release. A total of 2 therefore also
    // proves that none of the earlier touches leaked through.
    EXPECT_EQ(below_, 2);
}

// At 25 the knob's centre is at 195 + 62.5 = 257.5. The samples at 210 and 400 sit on either side
// of it, and the one at y = 680 lies below the slider, where the black backdrop must show.
TEST_F(SliderTest, TheDrawnTrackIsFilledUpToTheKnob) {
    slider_->setValue(25);
    const Color fill{0.2f, 0.45f, 0.95f, 1}, track{0.55f, 0.55f, 0.55f, 1};
    EXPECT_TRUE(near(h_.pixel(210, 640), fill));
    EXPECT_TRUE(near(h_.pixel(400, 640), track));
    EXPECT_TRUE(near(h_.pixel(257.5, 640), {1, 1, 1, 1})) << "the knob at 25";
    EXPECT_TRUE(near(h_.pixel(320, 680), {0, 0, 0, 1}));
    ASSERT_TRUE(h_.screenshot(shotDir() / "slider.png"));
}

// The target covers 220 to 420 across and 380 to 580 down. The cases break one condition at a
// time, and the count must stay put until a press and release both fit.
TEST(Tap, ATapIsAPressAndAReleaseOnTheObjectThatStayNearAndABlockerSwallowsIt) {
    testsupport::Harness h;
    h.start();
    auto target = platform::newRect(nullptr, 320, 480, 200, 200);
    target->setFillColor({1, 0, 0, 1});
    int taps = 0;
    platform::input::addTapListener(target, [&](const platform::TapEvent& e) {
        ++taps;
        EXPECT_NEAR(e.x, 330, 1e-9);
    });
    h.tap(330, 480);
    EXPECT_EQ(taps, 1);
    h.drag(330, 480, 330, 540);       // wandered 60 units
    EXPECT_EQ(taps, 1);
    h.touch(TouchPhase::began, 1, 320, 800);    // began elsewhere
    h.touch(TouchPhase::ended, 1, 330, 480);
    EXPECT_EQ(taps, 1);
    h.touch(TouchPhase::began, 1, 330, 480);    // lifted elsewhere, then a fresh tap
    h.touch(TouchPhase::ended, 1, 330, 900);
    h.tap(330, 480);
    // Only the fresh tap counts; the press that was lifted outside must leave nothing behind that
    // would block it or count with it.
    EXPECT_EQ(taps, 2);

    // Created after the target, the blocker lies in front of it and takes the press first.
    auto blocker = platform::newRect(nullptr, 320, 480, 640, 960);
    blocker->setFillColor({0, 0, 0, 0.5f});
    blocker->addTouchListener([](const platform::TouchEvent&) { return true; });
    h.tap(330, 480);
    EXPECT_EQ(taps, 2) << "taps go nowhere under a layer that swallows touches";
}

TEST(EmbossedButton, AnEmbossedLabelHasALightAndADarkCopyThatFollowRelabels) {
    testsupport::Harness h;
    h.start();
    auto card = platform::newRect(nullptr, 320, 480, 640, 960);
    card->setFillColor({0.55f, 0.4f, 0.25f, 1});
    widgets::ButtonOptions o;
    o.x = 320;
    o.y = 480;
    o.width = 200;
    o.height = 50;
    o.label = "No thanks";
    o.fontSize = 32;
    o.labelColor = {1, 0.9f, 0.6f, 1};
    o.labelOverColor = Color{1, 1, 1, 1};
    o.embossed = true;
    int released = 0;
    o.onRelease = [&](widgets::Button&) { ++released; };
    auto b = widgets::newButton(nullptr, o);
    ASSERT_EQ(b->numChildren(), 4) << "hit area, two copies, the label in front";
    // Fetched before the relabel and used again after it, so setLabel has to change this object's
    // text and not put a new object in its place.
    auto label = b->labelObject();
    EXPECT_EQ(b->child(3), label);
    b->setLabel("Nein danke");
    // Starts at 1 because child 0 is the hit area, which is not a Text and must not be cast to
    // one.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(std::static_pointer_cast<platform::Text>(b->child(i))->text(), "Nein danke");
    h.touch(TouchPhase::began, 1, 320, 480);
    EXPECT_EQ(label->fill().color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(std::static_pointer_cast<platform::Text>(b->child(1))->fill().color, (Color{1, 1, 1, 0.55f}))
        << "the copies keep their shades";
    h.touch(TouchPhase::ended, 1, 320, 480);
    EXPECT_EQ(released, 1);
    ASSERT_TRUE(h.screenshot(shotDir() / "embossed_button.png"));
}

} // namespace
