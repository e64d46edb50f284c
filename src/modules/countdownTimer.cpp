/*
 * Draws a countdown into one group and drives it with transitions and timers. The parts have to be
 * built before a start, because the turning line carries the transition whose repeats lower the
 * number and whose end runs finish(). That last step schedules the fade-out and the sound
 * hand-over, which stopTimer() leaves alone and cleanUp() cancels. The stored handles are the
 * shared state: a new start cancels the previous fade-in and sweep through them.
 */
#include "modules/countdownTimer.h"

#include <random>
#include <utility>
#include <string>

#include "appState.h"
#include "config.h"
#include "modules/androidBackKeyClass.h"
#include "modules/soundClass.h"

namespace modules::countdownTimer {
namespace {

namespace transition = platform::transition;
namespace timer = platform::timer;
constexpr platform::Color black{0, 0, 0, 1};

transition::TransitionOptions timed(double ms, platform::easing::Easing easing = platform::easing::linear) {
    transition::TransitionOptions o;
    o.time = ms;
    o.easing = std::move(easing);
    return o;
}

// Seeded once, at the first call, and shared by all displays after that.
std::mt19937& random() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

} // namespace

CountdownTimer::CountdownTimer() : dg_(platform::Group::create()) {
    dg_->name = "countDown";
    dg_->alpha = 0;
}

CountdownTimer::~CountdownTimer() { cleanUp(); }

void CountdownTimer::newTimer() {
    const auto s = config::screen();
    const double cx = 320, cy = 480;
    for (double r : {300.0, 150.0}) {
        auto c = platform::newCircle(dg_.get(), cx, cy, r);
        c->removeFill();
        c->setStroke(black, 5);
    }
    auto vLine = platform::newLine(dg_.get(), cx, s.screenTop, cx, s.screenBottom);
    auto hLine = platform::newLine(dg_.get(), s.screenLeft, cy, s.screenRight, cy);
    auto tLine = platform::newLine(dg_.get(), cx, cy, cx, s.screenTop);
    for (auto& l : {vLine, hLine, tLine}) l->setStroke(black, 5);
    tLine->name = "tLine";
    // Only weak pointers to the parts are kept here, so each use has to lock them and cope with a
    // part that is gone.
    tLine_ = tLine;

    const auto& app = appState();
    platform::TextOptions o;
    o.font = app.font;
    o.fontSize = app.baseFontSize * 4;
    o.x = cx;
    o.y = cy;
    auto main = platform::newText(dg_.get(), o);
    main->setFillColor({1, 0, 0, 1});
    main->name = "mainText";
    mainText_ = main;

    // One number in the middle of each quarter the cross lines make.
    const double left = (s.screenLeft + cx) / 2, right = (s.screenRight + cx) / 2;
    const double top = (s.screenTop + cy) / 2, bottom = (s.screenBottom + cy) / 2;
    const std::array<platform::Point, 4> at{{{left, top}, {right, top}, {left, bottom}, {right, bottom}}};
    o.fontSize = app.baseFontSize * 2.25;
    for (int i = 0; i < 4; ++i) {
        o.x = at[i].x;
        o.y = at[i].y;
        auto t = platform::newText(dg_.get(), o);
        t->setFillColor(black);
        t->name = "timeText" + std::to_string(i + 1);
        timeText_[i] = t;
    }
}

void CountdownTimer::show(int n) {
    number_ = n;
    const std::string text = std::to_string(n);
    if (auto t = mainText_.lock()) t->setText(text);
    for (auto& w : timeText_)
        if (auto t = w.lock()) t->setText(text);
}

// The count is ms / 1000 cut to a whole number, but a sweep lasts 875 ms: 5000 gives five sweeps
// in 4375 ms, and 5999 gives the same.
void CountdownTimer::startTimer(double ms) {
    transition::cancel(fadeIn_);
    transition::cancel(spin_);
    const int n = static_cast<int>(ms / 1000);
    volume_ = 0.2;
    dg_->alpha = 0;
    if (auto line = tLine_.lock()) line->rotation = 0;
    show(n);
    fadeIn_ = transition::to(dg_, {{"alpha", 0.8}}, timed(n * sweepMs, platform::easing::inQuad));
    auto line = tLine_.lock();
    // With nothing to turn or no whole second to count, no sweep would ever reach finish(), so the
    // hand-over starts from here.
    if (!line || n <= 0) {
        finish();
        return;
    }
    auto sweep = timed(sweepMs);
    sweep.iterations = n;
    // The callbacks capture this, so the sweep must be cancelled before the object dies; the
    // destructor does it through cleanUp(). The beeps play at volume 0.2, then 0.4, then 0.6.
    sweep.onRepeat = [this] {
        show(number_ - 1);
        SOUND_CLASS.playSfx("beep", volume_);
        volume_ += 0.2;
    };
    sweep.onComplete = [this] { finish(); };
    spin_ = transition::to(line, {{"rotation", 360}}, sweep);
}

void CountdownTimer::finish() {
    // An empty handle is what makes isRunning() false.
    spin_ = {};
    SOUND_CLASS.playSfx("beep2");
    show(0);
    auto out = timed(350);
    out.delay = 500;
    transition::cancel(fadeOut_);
    timer::cancel(musicFade_);
    timer::cancel(drum_);
    fadeOut_ = transition::to(dg_, {{"alpha", 0}}, out);
    musicFade_ = timer::performWithDelay(500, [] { SOUND_CLASS.fadeLevelMusic(); });
    // Replacing the token expires the previous one, so a drum roll left over from an earlier
    // finish no longer starts the menu music.
    alive_ = std::make_shared<bool>(true);
    // The token is held weakly in place of this, because the sound can end after the display is
    // destroyed.
    drum_ = timer::performWithDelay(600, [token = std::weak_ptr<bool>(alive_)] {
        const std::string drum = "drum" + std::to_string(std::uniform_int_distribution<int>(1, 10)(random()));
        SOUND_CLASS.playSfxWithCallback(drum, [token] {
            if (!token.expired()) SOUND_CLASS.playMenuMusic();
        });
    });
    androidBackKeyClass::setCallback([] {});
}

void CountdownTimer::stopTimer() {
    dg_->alpha = 0;
    transition::cancel(fadeIn_);
    transition::cancel(spin_);
    fadeIn_ = spin_ = {};
}

void CountdownTimer::cleanUp() {
    stopTimer();
    transition::cancel(fadeOut_);
    timer::cancel(musicFade_);
    timer::cancel(drum_);
    fadeOut_ = {};
    musicFade_ = drum_ = {};
    // Cancelling drum_ cannot recall a roll that is already playing; expiring its token makes its
    // completion do nothing.
    alive_.reset();
}

std::shared_ptr<CountdownTimer> create() { return std::make_shared<CountdownTimer>(); }

} // namespace modules::countdownTimer
