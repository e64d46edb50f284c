#pragma once
// A horizontal slider: a track and a knob the finger drags between the two ends. A touch that begins
// on the slider keeps to it; the listener hears every move and the release (not the press), with the
// value under the knob. setValue() may be called from inside the listener (to snap the knob): the
// knob then stays where it was put.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/display/displayObject.h"

namespace platform::widgets {

class Slider;

enum class SliderPhase { moved, ended };

struct SliderEvent {
    SliderPhase phase = SliderPhase::moved;
    double value = 0;
};

struct SliderOptions {
    double x = 0, y = 0;          // centre of the track
    double width = 250;           // track length, end to end
    double minValue = 0, maxValue = 100;
    double value = 0;             // clamped into the range
    double knobRadius = 16;
    double trackHeight = 8;
    Color trackColor{0.55f, 0.55f, 0.55f, 1};
    Color fillColor{0.2f, 0.45f, 0.95f, 1};   // the track left of the knob
    Color knobColor{1, 1, 1, 1};
    std::function<void(Slider&, const SliderEvent&)> listener;
};

class Slider : public Group {
public:
    double value() const { return value_; }
    /// Moves the knob to `v` (clamped); no event.
    void setValue(double v);
    double minValue() const { return options_.minValue; }
    double maxValue() const { return options_.maxValue; }
    /// The knob's x in the slider's own frame (-width/2 .. width/2).
    double knobX() const;
    /// The content point of a value on the track (tests and scripts).
    Point pointOf(double value) const;

private:
    friend std::shared_ptr<Slider> newSlider(Group* parent, SliderOptions options);
    explicit Slider(SliderOptions options);
    void build();
    bool onTouch(const TouchEvent& e);
    double valueAt(double localX) const;
    void place();

    SliderOptions options_;
    double value_ = 0;
    std::int64_t touchId_ = -1;
    double grab_ = 0;   // knob x minus finger x when the touch began on the knob
    std::weak_ptr<Rect> fill_;
    std::weak_ptr<Circle> knob_;
};

/// Makes a slider inside `parent` (nullptr: the app layer).
std::shared_ptr<Slider> newSlider(Group* parent, SliderOptions options);

} // namespace platform::widgets
