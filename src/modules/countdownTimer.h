#pragma once
// The win countdown display: crosshairs, two circles, a sweeping line and five numbers over the play.
// It counts down in sweeps of 875 ms with rising beeps; after the last one it plays "beep2", fades out,
// fades the level music and hands over to the menu music after a drum roll.
//
//   auto countDown = countdownTimer::create();
//   scene->insert(countDown->group());
//   countDown->newTimer();
//   countDown->startTimer(5000);   // five sweeps
//   ...
//   countDown->cleanUp();          // at the play's exit: cancels everything it started
#include <array>
#include <memory>

#include "platform/display/displayObject.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace modules::countdownTimer {

inline constexpr double sweepMs = 875;

class CountdownTimer {
public:
    CountdownTimer();
    ~CountdownTimer();
    CountdownTimer(const CountdownTimer&) = delete;
    CountdownTimer& operator=(const CountdownTimer&) = delete;

    /// The display's group (hidden until started); the play puts it in its view.
    const std::shared_ptr<platform::Group>& group() const { return dg_; }

    /// Builds the parts, hidden.
    void newTimer();
    /// Shows the display and runs ms / 1000 sweeps.
    void startTimer(double ms);
    /// Hides the display at once and cancels the fade-in and the sweep. What follows a finished
    /// countdown (its fade-out, the music hand-over) goes on.
    void stopTimer();
    /// Cancels everything the display started, the hand-over after a finished countdown included:
    /// a drum roll that ends later no longer starts the menu music.
    void cleanUp();

    /// The number shown (n at the start, 0 once finished).
    int shown() const { return number_; }
    /// True while the sweeps run.
    bool isRunning() const { return static_cast<bool>(spin_); }

private:
    void show(int n);
    void finish();

    std::shared_ptr<platform::Group> dg_;
    std::weak_ptr<platform::DisplayObject> tLine_;
    std::weak_ptr<platform::Text> mainText_;
    std::array<std::weak_ptr<platform::Text>, 4> timeText_;
    int number_ = 0;
    double volume_ = 0.2;
    platform::transition::TransitionHandle fadeIn_, spin_, fadeOut_;
    platform::timer::TimerHandle musicFade_, drum_;
    std::shared_ptr<bool> alive_; // the drum roll's completion starts the menu music only while set
};

/// A display with an empty group.
std::shared_ptr<CountdownTimer> create();

} // namespace modules::countdownTimer
