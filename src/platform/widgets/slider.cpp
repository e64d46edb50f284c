/*
 * Maps a finger's x on a track to a value in a range and back, and draws the result as a knob and
 * a fill. onTouch() claims one finger, turns its x into a value with valueAt(), stores it through
 * setValue() and then calls the listener. value_ is the single source: knobX() derives the knob
 * from it and place() moves the shapes. newSlider() calls build() after construction, because the
 * touch listener needs a shared_ptr owner.
 */
#include "platform/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/input/touch.h"

namespace platform::widgets {

Slider::Slider(SliderOptions options) : options_(std::move(options)) {
    x = options_.x;
    y = options_.y;
    // An empty or reversed range is widened: 5 to 5 becomes 5 to 6, which leaves knobX() a range
    // to divide by.
    if (!(options_.maxValue > options_.minValue)) options_.maxValue = options_.minValue + 1;
    // valueAt() divides by the width, so it must not be 0.
    options_.width = std::max(options_.width, 1.0);
    value_ = std::clamp(options_.value, options_.minValue, options_.maxValue);
}

void Slider::build() {
    const double w = options_.width, r = options_.knobRadius;
    // Touches within a knob's reach of the track count as the slider's.
    auto area = newRect(this, 0, 0, w + 2 * r, 2 * r);
    area->anchorX = area->anchorY = 0.5;
    area->isVisible = false;
    area->isHitTestable = true;

    auto track = newRoundedRect(this, 0, 0, w, options_.trackHeight, options_.trackHeight / 2);
    track->anchorX = track->anchorY = 0.5;
    track->setFillColor(options_.trackColor);

    auto fill = newRect(this, -w / 2, 0, 0, options_.trackHeight);
    // Anchored at its left edge, so a wider fill grows to the right towards the knob.
    fill->anchorX = 0;
    fill->anchorY = 0.5;
    fill->setFillColor(options_.fillColor);
    fill_ = fill;

    auto knob = newCircle(this, 0, 0, r);
    knob->setFillColor(options_.knobColor);
    knob->setStroke({0.35f, 0.35f, 0.35f, 1}, 2);
    knob_ = knob;
    place();

    addTouchListener([weak = std::weak_ptr<DisplayObject>(shared_from_this())](const TouchEvent& e) {
        auto self = std::static_pointer_cast<Slider>(weak.lock());
        return self && self->onTouch(e);
    });
}

double Slider::knobX() const {
    const double f = (value_ - options_.minValue) / (options_.maxValue - options_.minValue);
    // Value 25 of 0 to 100 on a 250 wide track gives -125 + 0.25 * 250 = -62.5.
    return -options_.width / 2 + f * options_.width;
}

Point Slider::pointOf(double v) const {
    const double f = (std::clamp(v, options_.minValue, options_.maxValue) - options_.minValue) /
                     (options_.maxValue - options_.minValue);
    return localToContent({-options_.width / 2 + f * options_.width, 0});
}

void Slider::place() {
    const double kx = knobX();
    if (auto knob = knob_.lock()) knob->x = kx;
    if (auto fill = fill_.lock()) fill->setWidth(kx + options_.width / 2);
}

void Slider::setValue(double v) {
    if (!std::isfinite(v)) return;
    value_ = std::clamp(v, options_.minValue, options_.maxValue);
    place();
}

double Slider::valueAt(double localX) const {
    // A finger beyond either end of the track counts as being at that end.
    const double f = std::clamp((localX + options_.width / 2) / options_.width, 0.0, 1.0);
    return options_.minValue + f * (options_.maxValue - options_.minValue);
}

bool Slider::onTouch(const TouchEvent& e) {
    // Holds the slider for the whole call, even if the listener removes it.
    auto self = std::static_pointer_cast<Slider>(shared_from_this());
    const Point local = contentToLocal({e.x, e.y});
    if (e.phase == TouchPhase::began) {
        if (touchId_ >= 0) return true; // one finger at a time
        touchId_ = e.id;
        input::setFocus(self, e.id);
        // Taking the knob off its centre must not make it jump; a touch on the track brings it there.
        const double kx = knobX();
        // With the knob at 0 and the finger at 10, grab_ is -10, so a move to 30 puts the knob at
        // 20.
        grab_ = std::abs(local.x - kx) <= options_.knobRadius ? kx - local.x : 0;
        return true;
    }
    // Other fingers are swallowed without moving the knob.
    if (e.id != touchId_) return true;
    const bool ends = e.phase != TouchPhase::moved;
    if (ends) {
        input::setFocus(nullptr, e.id);
        // The finger is let go before the listener runs, so the slider is ready for a new touch by
        // then.
        touchId_ = -1;
    }
    // A cancelled drag still reports where the knob rests, so listeners can settle it.
    if (e.phase != TouchPhase::cancelled) setValue(valueAt(local.x + grab_));
    if (options_.listener) options_.listener(*this, {ends ? SliderPhase::ended : SliderPhase::moved, value_});
    return true;
}

std::shared_ptr<Slider> newSlider(Group* parent, SliderOptions options) {
    std::shared_ptr<Slider> slider(new Slider(std::move(options)));
    (parent ? *parent : display::appLayer()).insert(slider);
    slider->build();
    return slider;
}

} // namespace platform::widgets
