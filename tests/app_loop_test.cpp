// The frame loop's order and clock, timers and transitions on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>

#include "config.h"

#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/events.h"
#include "platform/mainQueue.h"
#include "platform/time/clock.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"
#include "support/harness.h"

using namespace platform;
using testsupport::Harness;

// The pieces are set up in an order different from the expected one: enterFrame first, the touch
// last. The result can therefore come only from the loop's own order, not from the order of
// registration.
TEST(AppLoop, OneFrameRunsInputQueueTimersTransitionsPhysicsEnterFrameInThatOrder) {
    Harness h;
    h.start();
    std::vector<std::string> order;
    auto r = newRect(nullptr, 320, 480, 100, 100);
    r->addTouchListener([&](const TouchEvent&) { order.push_back("input"); return true; });
    App& app = App::instance();
    app.addEnterFrame([&] { order.push_back("enterFrame"); });
    app.setPhysicsStep([&] { order.push_back("physics"); });
    transition::TransitionOptions o;
    o.time = 1000;
    // The start callback marks the transition's place in the frame; with no delay it runs in the
    // first frame.
    o.onStart = [&] { order.push_back("transition"); };
    transition::to(r, {{"x", 0}}, o);
    // A delay of 0 is due at once, yet the callback waits for the timer phase of the next frame.
    timer::performWithDelay(0, [&] { order.push_back("timer"); });
    mainQueue::post([&] { order.push_back("queue"); });
    // The point is the middle of the rectangle, so its touch listener is the one hit.
    h.queueTouch(TouchPhase::began, 1, 320, 480);
    h.step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "queue", "timer", "transition", "physics", "enterFrame"}));
}

TEST(AppLoop, VirtualClockAdvancesOneSixtiethOfASecondPerFrame) {
    Harness h;
    h.start();
    h.step(90);
    EXPECT_EQ(App::instance().frameCount(), 90u);
    // 90 frames of 1000/60 ms make 1500 ms; the tolerance allows for the rounding of the summed
    // frame times.
    EXPECT_NEAR(App::instance().now(), 1500.0, 1e-9);
}

TEST(AppLoop, ApplicationStartComesInTheFrameAfterTheStartUp) {
    Harness h;
    h.start();
    std::vector<std::string> seen;
    // The function given to launch runs before launch returns, as the check before the first step
    // shows. A system listener added inside it is therefore in time for applicationStart.
    App::instance().launch([&] {
        events::addSystemListener([&](const events::SystemEvent& e) { seen.emplace_back(events::systemEventName(e.type)); });
        seen.push_back("startUp");
    });
    EXPECT_EQ(seen, std::vector<std::string>{"startUp"});
    // Three frames rather than one, so that an event sent again in a later frame would show up as
    // an extra entry.
    h.step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"startUp", "applicationStart"}));
}

TEST(AppLoop, EnterFrameListenersAddedOrRemovedDuringThePhase) {
    Harness h;
    h.start();
    App& app = App::instance();
    int a = 0, b = 0, late = 0;
    // Declared before the first listener, which captures it by reference, and filled in only when
    // the second listener is added. It has its real value by the time the first frame runs.
    App::EnterFrameId idB = 0;
    app.addEnterFrame([&] {
        ++a;
        if (a == 1) {
            app.removeEnterFrame(idB);                 // skipped at once
            app.addEnterFrame([&] { ++late; });        // starts next frame
        }
    });
    idB = app.addEnterFrame([&] { ++b; });
    // In frame 1 the first listener runs before b and removes it, so b never counts. The listener
    // it adds must not join the pass already under way, so late stays 0 until frame 2.
    h.step(1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(late, 0);
    h.step(1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(a, 2);
}

TEST(AppLoop, AnErrorInAListenerGoesToTheHandlerAndTheLoopGoesOn) {
    Harness h;
    h.start();
    std::string message, where;
    // The handler gets the message and a text naming the place of the error; both are overwritten
    // by each new error.
    events::setUnhandledErrorHandler([&](const std::string& m, const std::string& w) {
        message = m;
        where = w;
        return true;
    });
    int frames = 0;
    App::instance().addEnterFrame([&] {
        // Throws in the second frame only. The frame after it must still run, and the message read
        // later is still this one.
        if (++frames == 2) throw std::runtime_error("boom");
    });
    timer::performWithDelay(0, [] { throw std::logic_error("timer went wrong"); });
    // The timer's error comes earlier in the frame than enterFrame, and frames still counts this
    // frame.
    h.step(1);
    EXPECT_EQ(message, "timer went wrong");
    EXPECT_NE(where.find("timer"), std::string::npos);
    h.step(2);
    EXPECT_EQ(message, "boom");
    EXPECT_NE(where.find("enterFrame"), std::string::npos);
    // One frame from the first step and two from the second: the listener that threw is kept and
    // called again.
    EXPECT_EQ(frames, 3);

    events::setUnhandledErrorHandler(nullptr);  // none installed: logged, the game goes on
    // An int is not a std::exception, so this needs a handler that catches every type. Frames 4
    // and 5 must follow.
    timer::performWithDelay(0, [] { throw 42; });
    h.step(2);
    EXPECT_EQ(frames, 5);
}

// ---- timers ----

struct TimerCase {
    double delay;
    int iterations;
    int frames;
    // Frame numbers counted from one, in the order of firing; the test expects exactly these and
    // no more.
    std::vector<std::uint64_t> firedInFrames;
};

class TimerFrames : public ::testing::TestWithParam<TimerCase> {};

// Notes the frame number and the event's count at each firing, then compares the frames with the
// expected list. The counts must run 1, 2, 3 and so on without a gap, even when a repeat is late.
TEST_P(TimerFrames, FireOncePerFrameAtMostOnTheFrameThatReachesTheirTime) {
    Harness h;
    h.start();
    const TimerCase& c = GetParam();
    std::vector<std::uint64_t> fired;
    std::vector<int> counts;
    timer::performWithDelay(c.delay, [&](const timer::TimerEvent& e) {
        fired.push_back(clock::frameCount());
        counts.push_back(e.count);
    }, c.iterations);
    h.step(c.frames);
    EXPECT_EQ(fired, c.firedInFrames);
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], int(i) + 1);
}

// Frame n ends at n * 16.67 ms. 1010 ms is 60.6 frames, so it fires in frame 61, and 2020 ms is
// 121.2 frames, so in frame 122. The 10 ms repeat is due at 10, 20 and 30 ms; at frame 2, 33.3 ms,
// two ticks are due but only one is given, and the third comes in frame 3.
INSTANTIATE_TEST_SUITE_P(Timers, TimerFrames, ::testing::Values(
    TimerCase{0, 1, 5, {1}},
    TimerCase{40, 1, 10, {3}},                  // 40 ms lands on the third frame
    TimerCase{10, 3, 10, {1, 2, 3}},            // a 10 ms repeat ticks once per frame
    TimerCase{1010, 2, 130, {61, 122}},         // repeats keep their period: 1010, 2020 ms
    TimerCase{200, 0, 40, {12, 24, 36}}));      // 0 = forever

TEST(Timers, PauseKeepsTheTimeLeftAndResumeGoesOnFromThere) {
    Harness h;
    h.start();
    int fired = 0;
    auto t = timer::performWithDelay(510, [&] { ++fired; });
    h.step(10);                      // 166.7 ms gone, 343.3 left
    EXPECT_TRUE(timer::pause(t));
    EXPECT_NEAR(timer::remaining(t), 510 - 10 * clock::kFrameMs, 1e-6);
    // 100 frames are 1667 ms, far beyond the 343.3 ms left, so a timer that kept running while
    // paused would fire here.
    h.step(100);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer::resume(t));
    h.step(20);                      // 333.3 ms
    EXPECT_EQ(fired, 0);
    h.step(1);                       // 350 ms
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer::isActive(t));
    // A timer that has fired for the last time can no longer be cancelled. SplashScene's tap
    // listener relies on this false to know that the scene change is already under way.
    EXPECT_FALSE(timer::cancel(t));
}

TEST(Timers, ACallbackCancelsItsOwnTimerAndNewTimersWaitForTheNextFrame) {
    Harness h;
    h.start();
    int ticks = 0, inner = 0;
    std::uint64_t innerFrame = 0;
    timer::performWithDelay(0, [&](const timer::TimerEvent& e) {
        ++ticks;
        // Frame 1 creates the inner timer with no delay. It must wait for frame 2, since a timer
        // run in the phase that created it could keep that phase going for ever by creating
        // another.
        if (e.count == 1) timer::performWithDelay(0, [&] { ++inner; innerFrame = clock::frameCount(); });
        // The outer timer repeats without end, so only this cancel, made from inside its own
        // callback in frame 3, stops it. The seven frames left must add no tick.
        if (e.count == 3) timer::cancel(e.source);
    }, 0);
    h.step(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(innerFrame, 2u);
}

// ---- easing and transitions ----

struct EasingCase {
    const char* name;
    double (*fn)(double);
    // The fraction of the time gone by, from 0 to 1, and the fraction of the way covered at that
    // point.
    double t, expected;
};

class Easings : public ::testing::TestWithParam<EasingCase> {};

TEST_P(Easings, GiveTheirCurve) {
    const EasingCase& c = GetParam();
    EXPECT_NEAR(c.fn(c.t), c.expected, 1e-9) << c.name << " at " << c.t;
}

// inOutQuad has one case in each half: 2 * 0.25 * 0.25 = 0.125, and 1 - 2 * 0.25 * 0.25 = 0.875.
// The ends are tested where a formula can miss them: 1 - 2^(-10t) gives 0.99902 at t = 1, which
// the tolerance of 1e-9 would not accept as 1. continuousLoop reaches 1 half way and is back at 0
// at the end.
INSTANTIATE_TEST_SUITE_P(Curves, Easings, ::testing::Values(
    EasingCase{"linear", easing::linear, 0.3, 0.3},
    EasingCase{"inQuad", easing::inQuad, 0.5, 0.25},
    EasingCase{"outQuad", easing::outQuad, 0.5, 0.75},
    EasingCase{"inOutQuad", easing::inOutQuad, 0.25, 0.125},
    EasingCase{"inOutQuad", easing::inOutQuad, 0.75, 0.875},
    EasingCase{"inSine", easing::inSine, 1, 1},
    EasingCase{"outSine", easing::outSine, 0.5, std::sqrt(0.5)},
    EasingCase{"inOutSine", easing::inOutSine, 0.5, 0.5},
    EasingCase{"outExpo", easing::outExpo, 1, 1},
    EasingCase{"outExpo", easing::outExpo, 0, 0},
    EasingCase{"inOutBack", easing::inOutBack, 0, 0},
    EasingCase{"inOutBack", easing::inOutBack, 1, 1},
    EasingCase{"outBounce", easing::outBounce, 1, 1},
    EasingCase{"continuousLoop", easing::continuousLoop, 0.5, 1},
    EasingCase{"continuousLoop", easing::continuousLoop, 1, 0}));

TEST(Transitions, RunFromTheValueAtTheirStartToTheTarget) {
    Harness h;
    h.start();
    auto r = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0, started = 0;
    transition::TransitionOptions o;
    o.time = 100;
    o.delay = 50;
    o.onStart = [&] { ++started; };
    o.onComplete = [&] { ++completed; };
    // The start values are read when the delay is over, not in this call. Had x been read here as
    // 0, the half-way value below would be 55, not 60.
    transition::to(r, {{"x", 110}, {"alpha", 0}}, o);
    h.step(1);
    r->x = 10;                  // changed during the delay: the run starts from here
    h.step(2);                  // 50 ms: started
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(r->x, 10, 1e-9);
    h.step(3);                  // 100 ms: half way
    EXPECT_NEAR(r->x, 60, 1e-6);
    EXPECT_NEAR(r->alpha, 0.5, 1e-6);
    h.step(3);
    // An exact comparison: the last frame must set the target itself and not a sum that is nearly
    // 110.
    EXPECT_DOUBLE_EQ(r->x, 110);
    EXPECT_DOUBLE_EQ(r->alpha, 0);
    EXPECT_EQ(completed, 1);
    // More frames after the end show that the completion callback is not called again.
    h.step(5);
    EXPECT_EQ(completed, 1);
}

TEST(Transitions, IterationsRestartFromTheStartWithACallbackBetweenThem) {
    Harness h;
    h.start();
    auto r = newRect(nullptr, 0, 0, 10, 10);
    int repeats = 0, completed = 0;
    std::vector<double> atRepeat;
    transition::TransitionOptions o;
    o.time = 100;
    o.iterations = 3;
    o.onRepeat = [&] { ++repeats; };
    o.onComplete = [&] { ++completed; };
    transition::to(r, {{"rotation", 360}}, o);
    // One round takes six frames. The seventh is one sixth into the second round, and a sixth of
    // 360 is 60, so the value has gone back to its start before running on.
    h.step(7);                  // 116.7 ms: second iteration, 16.7 ms in
    EXPECT_EQ(repeats, 1);
    EXPECT_NEAR(r->rotation, 60, 1e-6);
    h.step(20);
    // Three rounds have two gaps between them, so onRepeat runs twice and the last round ends in
    // onComplete instead. The value stays at 360 and does not jump back to 0.
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(r->rotation, 360);
}

// Frame times are sums of 1000/60 ms; at some start frames a whole number of frames comes out a hair
// short of the transition's time when subtracted, which must not cost an extra frame.
struct WholeFramesCase {
    int startFrame;
    double time;
    // The frame, counted from the start of the transition, in which it must be complete.
    int frames;
};

class TransitionFrames : public ::testing::TestWithParam<WholeFramesCase> {};

// Stops one frame short of the expected end and checks that the transition is still running, then
// takes the last frame. Ending too early and ending too late both fail.
TEST_P(TransitionFrames, EndOnTheFrameThatReachesTheirTimeWhateverFrameTheyStartIn) {
    Harness h;
    h.start();
    const WholeFramesCase& c = GetParam();
    // Moves the clock forward first, because the rounding of the later subtraction depends on the
    // start time.
    h.step(c.startFrame);
    auto r = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    transition::TransitionOptions o;
    o.time = c.time;
    o.onComplete = [&] { ++completed; };
    transition::to(r, {{"x", 100}}, o);
    h.step(c.frames - 1);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(r->x, 100);
    h.step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(r->x, 100);
}

// 250 ms is exactly 15 frames and 1000 ms exactly 60. 260 ms is 15.6 frames, so it ends in the
// sixteenth; leniency about rounding must not bring it down to 15.
INSTANTIATE_TEST_SUITE_P(Transitions, TransitionFrames, ::testing::Values(
    WholeFramesCase{0, 250, 15},
    WholeFramesCase{27, 250, 15},
    WholeFramesCase{99, 1000, 60},
    WholeFramesCase{10, 260, 16}));

TEST(Transitions, PauseAllFreezesThemAndResumeAllGoesOn) {
    Harness h;
    h.start();
    auto a = newRect(nullptr, 0, 0, 10, 10);
    auto b = newRect(nullptr, 0, 0, 10, 10);
    transition::TransitionOptions o;
    o.time = 200;
    transition::to(a, {{"x", 200}}, o);
    auto hb = transition::to(b, {{"x", 200}}, o);
    h.step(3);                  // 50 ms
    transition::pauseAll();
    // 500 ms, more than the whole transition, so any progress during the pause would show in x.
    h.step(30);
    EXPECT_NEAR(a->x, 50, 1e-6);
    EXPECT_NEAR(b->x, 50, 1e-6);
    transition::resumeAll();
    h.step(3);
    EXPECT_NEAR(a->x, 100, 1e-6);
    // Only b is held from here on; a covers another 50 units in the next three frames while b
    // stays at 100.
    EXPECT_TRUE(transition::pause(hb));
    h.step(3);
    EXPECT_NEAR(a->x, 150, 1e-6);
    EXPECT_NEAR(b->x, 100, 1e-6);
}

TEST(Transitions, APauseSetAndATagResumeOnlyWhatTheyPaused) {
    Harness h;
    h.start();
    auto cloud = newRect(nullptr, 0, 0, 10, 10);
    auto pulse = newRect(nullptr, 0, 0, 10, 10);
    auto fly = newRect(nullptr, 0, 0, 10, 10);
    transition::TransitionOptions o;
    o.time = 200;
    o.tag = "clouds";
    auto hc = transition::to(cloud, {{"x", 200}}, o);
    // The same options serve for the next transitions; clearing the tag keeps them out of the
    // "clouds" group.
    o.tag = "";
    transition::to(pulse, {{"x", 200}}, o);
    h.step(3); // 50 ms
    EXPECT_EQ(transition::pauseTag("clouds"), 1);
    // The set holds the handles this call paused itself. The cloud, stopped earlier by its tag, is
    // left out, so resuming the set cannot wake it.
    auto set = transition::pauseAll();
    EXPECT_EQ(set.handles.size(), 1u) << "the cloud was already paused for its own reason";
    // pauseAll stops what exists at that moment and is no lasting state: fly runs at once and is
    // at 50 after three frames.
    auto late = transition::to(fly, {{"x", 200}}, o); // made while paused: not in the set
    h.step(3);
    EXPECT_EQ(transition::resume(set), 1);
    h.step(3);
    EXPECT_NEAR(cloud->x, 50, 1e-6) << "the cloud stays paused";
    EXPECT_NEAR(pulse->x, 100, 1e-6);
    EXPECT_NEAR(fly->x, 100, 1e-6);
    EXPECT_TRUE(transition::isActive(late));
    EXPECT_EQ(transition::resumeTag("clouds"), 1);
    h.step(3);
    EXPECT_NEAR(cloud->x, 100, 1e-6);
    // The pulse is in the set and still active, but it is running, so there is nothing to resume
    // and the count is 0.
    EXPECT_EQ(transition::resume(set), 0) << "nothing of the set is paused any more";
    // The cloud is only half way, so its transition is alive and can be cancelled.
    EXPECT_TRUE(transition::cancel(hc));
}

TEST(Transitions, ATargetRemovedMidwayEndsQuietlyAndTagsCancelTogether) {
    Harness h;
    h.start();
    auto a = newRect(nullptr, 0, 0, 10, 10);
    auto b = newRect(nullptr, 0, 0, 10, 10);
    auto c = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    transition::TransitionOptions o;
    o.time = 100;
    o.onComplete = [&] { ++completed; };
    auto ha = transition::to(a, {{"x", 100}}, o);
    o.tag = "cards";
    transition::to(b, {{"x", 100}}, o);
    transition::to(c, {{"x", 100}}, o);
    transition::TransitionOptions bad;
    bad.time = 50;
    bad.onComplete = [&] { ++completed; };
    // Ends after 50 ms in spite of the unknown name, and its callback is the one completion
    // expected below.
    transition::to(newRect(nullptr, 0, 0, 1, 1), {{"noSuchNumber", 3}}, bad);  // skipped property, still ends
    h.step(2);
    // Taken off the display and then released by the test. Its transition must stop without a
    // completion and without touching the object again.
    a->removeSelf();
    a.reset();
    EXPECT_EQ(transition::cancelTag("cards"), 2);
    // b is kept to show where a cancelled transition leaves its target: at the value reached,
    // neither the start nor the end.
    double bx = b->x;
    h.step(10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(transition::isActive(ha));
    EXPECT_DOUBLE_EQ(b->x, bx);
}

TEST(AppLoop, WorkFromOtherThreadsRunsOnTheLoopEvenWhenOnePieceThrows) {
    Harness h;
    h.start();
    int ran = 0;
    std::thread worker([&] {
        mainQueue::post([] { throw std::runtime_error("reply handler failed"); });
        mainQueue::post([&] { ++ran; });
    });
    // After the join both pieces are surely in the queue, and ran can be read without racing the
    // worker. That it is still 0 shows that posting does not run the work on the posting thread.
    worker.join();
    EXPECT_EQ(ran, 0);
    // The first piece throws; the second must still run in the same frame.
    h.step(1);
    EXPECT_EQ(ran, 1);
}

TEST(AppLoop, TheHeadlessFrameFollowsTheHarnessPixelSize) {
    Harness h({{"--pixel-size", "768x1024"}});
    h.start();
    // 1024 pixels show 960 units in height, so 768 pixels show 768 * 960 / 1024 = 720 units in
    // width. That is 80 more than the 640 of the design, 40 on each side, which puts the left edge
    // at -40.
    EXPECT_DOUBLE_EQ(config::screen().visibleWidth, 720);
    EXPECT_DOUBLE_EQ(config::screen().screenLeft, -40);
    auto r = newRect(nullptr, -20, 480, 40, 960);   // in the side bar that a 3:4 screen shows
    r->setFillColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(h.pixel(-20, 480).r, 1);
}

TEST(AppLoop, HeadlessFramesDrawNothingUntilAFrameIsCaptured) {
    Harness h;
    h.start();
    auto* renderer = display::renderer();
    ASSERT_NE(renderer, nullptr);
    auto r = newRect(nullptr, 320, 480, 100, 100);
    r->setFillColor({0, 0, 1, 1});
    // A count from before the steps, as frames may already have been drawn.
    const auto before = renderer->framesRendered();
    h.step(30);
    EXPECT_EQ(renderer->framesRendered(), before);
    // Captures still draw the frame as it is now.
    r->setFillColor({0, 1, 0, 1});
    // The colour was changed after the last step, so green proves that the capture draws afresh
    // and does not return an older picture.
    EXPECT_FLOAT_EQ(h.pixel(320, 480).g, 1);
    auto shot = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "app_loop" / "headless_capture.png";
    std::filesystem::create_directories(shot.parent_path());
    // A file left by an earlier run would otherwise hide a screenshot that writes nothing.
    std::filesystem::remove(shot);
    ASSERT_TRUE(h.screenshot(shot));
    SDL_Surface* s = IMG_Load(shot.string().c_str());
    ASSERT_NE(s, nullptr);
    // Brings the loaded picture to four bytes per pixel in the order red, green, blue, alpha,
    // which the indexing below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are reached through pitch, as SDL may pad them beyond width * 4 bytes.
    const auto* px = static_cast<const Uint8*>(rgba->pixels) + 480 * rgba->pitch + 320 * 4;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

TEST(AppLoop, APictureReachingFarOffTheFrameIsCapturedWithItsVisiblePart) {
    Harness h;
    h.start();
    // A background layer as the play's stage holds it: taller than the screen by half again.
    auto img = newImage(nullptr, "lvl1/1.jpg", Dir::resource, 720, 1600);
    ASSERT_NE(img, nullptr);
    img->x = 320;
    img->y = 480;
    const auto shot = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "app_loop" / "far_picture.png";
    std::filesystem::create_directories(shot.parent_path());
    // The picture is 1600 units high and the frame 960, so 640 units of it lie outside and must be
    // cut off without losing the rest.
    ASSERT_TRUE(h.screenshot(shot));
    EXPECT_GT(h.pixel(320, 480).b, 0.8) << "the sky of the far layer";
}
