// Touch delivery: hit rules, front-to-back propagation, consumption, stage focus and the focus manager.
#include <gtest/gtest.h>

#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "support/harness.h"

using namespace platform;
using testsupport::Harness;

namespace {

// Gathers calls from several listeners in one log, so a test can compare the order of delivery
// across objects and not just the count per object. An entry reads "front:began", or
// "a:moved:focused" when the event came through a focus. The listeners capture this, so a recorder
// has to outlive the last touch sent to them.
struct Recorder {
    std::vector<std::string> log;
    void listen(const std::shared_ptr<DisplayObject>& o, const std::string& name, bool consume) {
        o->addTouchListener([this, name, consume](const TouchEvent& e) {
            log.push_back(name + ":" + std::string(platform::touchPhaseName(e.phase)) + (e.isFocused ? ":focused" : ""));
            return consume;
        });
    }
};

} // namespace

// One row of the hit rules: the rectangle's own state, the state of the group it sits in, and
// whether a touch on it should arrive.
struct HitCase {
    bool visible;
    double alpha;
    bool hitTestable;
    double groupAlpha;
    bool groupVisible;
    bool hit;
};

class HitRules : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitRules, DecideWhetherARectangleTakesTheTouch) {
    Harness h;
    h.start();
    const HitCase& c = GetParam();
    auto g = newGroup(nullptr);
    g->alpha = c.groupAlpha;
    g->isVisible = c.groupVisible;
    auto r = newRect(g.get(), 320, 480, 200, 200);
    r->isVisible = c.visible;
    r->alpha = c.alpha;
    r->isHitTestable = c.hitTestable;
    // A tap is two events, began and ended, so a rectangle that is hit counts 2 and one that is
    // passed over counts 0.
    int got = 0;
    r->addTouchListener([&](const TouchEvent&) { ++got; return true; });
    h.tap(320, 480);
    // The rectangle is centred on (320, 480) and spans 220 to 420 by 380 to 580, so this point
    // misses it whatever the flags say. Were it delivered, the count would be 4.
    h.tap(600, 900);  // outside: never
    EXPECT_EQ(got, c.hit ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, HitRules, ::testing::Values(
    HitCase{true, 1, false, 1, true, true},
    HitCase{false, 1, false, 1, true, false},   // hidden
    HitCase{false, 1, true, 1, true, true},     // hidden but hit-testable
    HitCase{true, 0, false, 1, true, false},    // fully transparent
    HitCase{true, 0, true, 1, true, true},
    HitCase{true, 1, false, 0, true, false},    // transparent through its group
    HitCase{true, 1, false, 0.2, true, true},   // fading group still takes touches
    HitCase{true, 1, false, 1, false, false})); // hidden group

TEST(Touch, GoesFrontToBackThroughAncestorsUntilAListenerConsumesIt) {
    Harness h;
    h.start();
    Recorder rec;
    auto back = newRect(nullptr, 320, 480, 400, 400);
    auto behindAll = newRect(nullptr, 320, 480, 640, 960);
    // Later objects lie in front of earlier ones, so without this call behindAll would cover back
    // and consume the touch before it.
    behindAll->toBack();
    auto g = newGroup(nullptr);
    auto front = newRect(g.get(), 320, 480, 100, 100);
    auto catcher = newRect(nullptr, 320, 480, 640, 960);  // invisible, on top, passes everything on
    catcher->isVisible = false;
    catcher->isHitTestable = true;
    rec.listen(catcher, "catcher", false);
    rec.listen(front, "front", false);
    rec.listen(g, "group", false);
    // Returning true ends the walk here. behindAll lies under the same point and listens too, yet
    // has no entry in the log.
    rec.listen(back, "back", true);
    rec.listen(behindAll, "behindAll", true);
    h.touch(TouchPhase::began, 1, 320, 480);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"catcher:began", "front:began", "group:began", "back:began"}));
}

// The group's listener has to wait for its children even when a child in front has no listener.
// The first touch passes through cover to under, which consumes it, so world hears nothing of it.
TEST(Touch, AGroupIsOfferedATouchOnlyAfterEveryHitObjectItHolds) {
    Harness h;
    h.start();
    Recorder rec;
    auto world = newGroup(nullptr);
    auto under = newRect(world.get(), 320, 480, 100, 100);
    auto cover = newRect(world.get(), 320, 480, 120, 120);  // in front, in the same group, no listener
    rec.listen(world, "world", true);
    rec.listen(under, "under", true);
    h.touch(TouchPhase::began, 1, 320, 480);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"under:began"}));
    // x is 375: cover reaches to 380 but under ends at 370. With no listener on cover, the touch
    // goes up to its parent world.
    h.touch(TouchPhase::began, 2, 320 + 55, 480);  // on the cover alone
    EXPECT_EQ(rec.log, (std::vector<std::string>{"under:began", "world:began"}));
}

TEST(Touch, EachPhaseIsHitTestedWhereTheFingerIsAndCarriesItsStart) {
    Harness h;
    h.start();
    auto a = newRect(nullptr, 100, 100, 100, 100);
    auto b = newRect(nullptr, 500, 800, 100, 100);
    std::vector<TouchEvent> atA, atB;
    a->addTouchListener([&](const TouchEvent& e) { atA.push_back(e); return true; });
    b->addTouchListener([&](const TouchEvent& e) { atB.push_back(e); return true; });
    // Two moves with touch id 7. The first falls between the two rectangles and reaches neither,
    // which is why a sees the began alone: a touch that started on an object is not tied to it
    // unless a focus is set.
    h.drag(100, 100, 500, 800, 2, 7);
    ASSERT_EQ(atA.size(), 1u);
    EXPECT_EQ(atA[0].phase, TouchPhase::began);
    ASSERT_EQ(atB.size(), 2u);  // the last move lands on b, then the lift
    EXPECT_EQ(atB[0].phase, TouchPhase::moved);
    const TouchEvent& end = atB[1];
    EXPECT_EQ(end.phase, TouchPhase::ended);
    EXPECT_EQ(end.id, 7);
    // The start stays the point of the began, on a, although the event is delivered to b.
    EXPECT_DOUBLE_EQ(end.xStart, 100);
    EXPECT_DOUBLE_EQ(end.yStart, 100);
    EXPECT_DOUBLE_EQ(end.time, h.now());
    EXPECT_FALSE(end.isFocused);
}

// The owner takes the focus in its began and gives it up in its ended. The began is therefore
// logged without ":focused", while the ended still has it because the event was already on its way
// as a focused one.
TEST(Touch, StageFocusSendsOneTouchToItsOwnerWhereverItGoes) {
    Harness h;
    h.start();
    Recorder rec;
    auto a = newRect(nullptr, 100, 100, 100, 100);
    auto cover = newRect(nullptr, 320, 480, 640, 960);
    rec.listen(cover, "cover", true);
    // cover was created after a and spans the whole stage. Left in front, it would consume the
    // began at (100, 100) and a would never get to set the focus.
    cover->toBack();
    a->addTouchListener([&](const TouchEvent& e) {
        rec.log.push_back("a:" + std::string(platform::touchPhaseName(e.phase)) + (e.isFocused ? ":focused" : ""));
        if (e.phase == TouchPhase::began) input::setFocus(e.target.lock(), e.id);
        // A null object with a touch id releases that one touch. Other fingers keep their state.
        if (e.phase == TouchPhase::ended) input::setFocus(nullptr, e.id);
        return true;
    });
    h.touch(TouchPhase::began, 1, 100, 100);
    h.touch(TouchPhase::began, 2, 600, 900);       // another finger is not focused
    // Here the finger is over cover and far from a, so a hit test would log "cover:moved". The
    // focus bypasses it.
    h.touch(TouchPhase::moved, 1, 600, 900);
    h.touch(TouchPhase::ended, 1, 600, 900);
    h.touch(TouchPhase::moved, 2, 610, 900);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:began", "cover:began", "a:moved:focused", "a:ended:focused",
                                                 "cover:moved"}));
}

TEST(Touch, TheFocusManagerServesSeveralFingersAndForgetsRemovedObjects) {
    Harness h;
    h.start();
    Recorder rec;
    auto cover = newRect(nullptr, 320, 480, 640, 960);
    rec.listen(cover, "cover", true);
    auto a = newRect(nullptr, 100, 100, 100, 100);
    auto b = newRect(nullptr, 500, 100, 100, 100);
    // The listeners capture weak pointers, because a shared one held inside an object's own
    // registered listener could keep that object alive after its removal.
    std::weak_ptr<Rect> wa = a, wb = b;
    input::multitouch::add(a, [&, wa](const TouchEvent& e) {
        rec.log.push_back("a:" + std::string(platform::touchPhaseName(e.phase)) + (e.isFocused ? ":focused" : ""));
        if (e.phase == TouchPhase::began) input::multitouch::setFocus(wa.lock(), e.id);
        return true;
    });
    input::multitouch::add(b, [&, wb](const TouchEvent& e) {
        rec.log.push_back("b:" + std::string(platform::touchPhaseName(e.phase)) + (e.isFocused ? ":focused" : ""));
        if (e.phase == TouchPhase::began) input::multitouch::setFocus(wb.lock(), e.id);
        return true;
    });
    // Both fingers are queued before one step, so two focuses are taken within the same frame and
    // must not overwrite each other.
    h.queueTouch(TouchPhase::began, 1, 100, 100);
    h.queueTouch(TouchPhase::began, 2, 500, 100);
    h.step(1);
    // Both new points lie on cover and outside a (50 to 150) and b (450 to 550), so the entries
    // for a and b can come from the focus alone.
    h.queueTouch(TouchPhase::moved, 1, 300, 700);
    h.queueTouch(TouchPhase::moved, 2, 320, 700);
    h.step(1);
    // No releaseFocus(1) is called: removing the object has to drop its focus. The next move of
    // touch 1 is hit-tested again and lands on cover.
    a->removeSelf();                      // frees touch 1
    h.touch(TouchPhase::moved, 1, 300, 710);
    input::multitouch::releaseFocus(2);
    h.touch(TouchPhase::moved, 2, 320, 710);
    input::multitouch::remove(a);         // harmless: already gone
    input::multitouch::remove(newRect(nullptr, 0, 0, 1, 1));  // never registered
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:began", "b:began", "a:moved:focused", "b:moved:focused",
                                                 "cover:moved", "cover:moved"}));
    EXPECT_FALSE(input::multitouch::isRegistered(a));
    // Releasing a focus does not unregister the object; b would still take a new touch.
    EXPECT_TRUE(input::multitouch::isRegistered(b));
}

TEST(Touch, TouchesStillDownEndAsCancelledWhenTheWindowLosesThem) {
    Harness h;
    h.start();
    auto a = newRect(nullptr, 320, 480, 640, 960);
    std::vector<std::string> phases;
    a->addTouchListener([&](const TouchEvent& e) { phases.push_back(std::string(platform::touchPhaseName(e.phase)) + std::to_string(e.id)); return true; });
    h.queueTouch(TouchPhase::began, 1, 10, 10);
    h.queueTouch(TouchPhase::began, 2, 20, 20);
    h.step(1);
    h.touch(TouchPhase::ended, 2, 20, 20);
    // Touch 2 has already ended, so it must not get a second closing event. Touch 1 is still down
    // and gets its cancelled.
    input::cancelAll();
    EXPECT_EQ(phases, (std::vector<std::string>{"began1", "began2", "ended2", "cancelled1"}));
    EXPECT_TRUE(input::activeTouches().empty());
}
