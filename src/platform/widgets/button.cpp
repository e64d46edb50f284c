/*
 * Builds a button as a group of frames, hit area and label, and turns touches into pressed looks
 * and callbacks. newButton() creates the object, inserts it and then calls build(), which settles
 * the size before placing the label and adding the touch listener. onTouch() follows one touch at
 * a time through touchId_, where -1 means none, and holds the input focus for it until it ends, is
 * cancelled or the button is disabled. The parts are kept as weak pointers, so each use first
 * checks that the part still exists.
 */
#include "platform/widgets/button.h"

#include "platform/input/touch.h"

namespace platform::widgets {

// The parameter has been moved from, so id_ and enabled_ read options_, which has to stay declared
// before them in the class.
Button::Button(ButtonOptions options) : options_(std::move(options)), id_(options_.id), enabled_(options_.isEnabled) {
    x = options_.x;
    y = options_.y;
}

// Needs the button to be owned by a shared_ptr already, since shared_from_this() is used below;
// the constructor could not do this work.
void Button::build() {
    double w = options_.width, h = options_.height;
    if (options_.sheet && options_.defaultFrame > 0) {
        auto normal = newFrameImage(this, options_.sheet, options_.defaultFrame, w, h);
        if (normal) {
            normal->anchorX = normal->anchorY = 0.5;
            normal->x = normal->y = 0;
            // The frame's real size replaces a requested 0, and the pressed frame is then made at
            // that same size.
            w = normal->width();
            h = normal->height();
            normal_ = normal;
            hitArea_ = normal;
        }
        if (options_.overFrame > 0) {
            auto over = newFrameImage(this, options_.sheet, options_.overFrame, w, h);
            if (over) {
                over->anchorX = over->anchorY = 0.5;
                over->x = over->y = 0;
                over->isVisible = false;
                over_ = over;
            }
        }
    }
    // Also reached when a sheet was given but no normal frame could be made.
    if (hitArea_.expired()) {
        // A labelled button: an invisible area of the given size takes the touches.
        auto area = newRect(this, 0, 0, w, h);
        area->anchorX = area->anchorY = 0.5;
        area->isVisible = false;
        area->isHitTestable = true;
        hitArea_ = area;
    }
    // Stored before setLabel(), which aligns left and right labels by options_.width.
    options_.width = w;
    options_.height = h;
    if (!options_.label.empty()) setLabel(options_.label);
    // Holds the button weakly, so the listener does not keep it alive.
    addTouchListener([weak = std::weak_ptr<DisplayObject>(shared_from_this())](const TouchEvent& e) {
        auto self = std::static_pointer_cast<Button>(weak.lock());
        return self && self->onTouch(e);
    });
}

void Button::setLabel(const std::string& text) {
    options_.label = text;
    if (auto label = label_.lock()) {
        label->setText(text);
        for (auto* copy : {&highlight_, &shadow_})
            if (auto c = copy->lock()) c->setText(text);
        return;
    }
    // Positions are relative to the button's centre: at width 200 with an X offset of 10, a left
    // label starts at -90 and a right one ends at 110.
    auto make = [&](double dx, double dy) {
        TextOptions t;
        t.text = text;
        t.font = options_.font;
        t.fontSize = options_.fontSize;
        t.align = options_.labelAlign;
        auto label = newText(this, t);
        label->anchorY = 0.5;
        label->y = options_.labelYOffset + dy;
        if (options_.labelAlign == "left") {
            label->anchorX = 0;
            label->x = -options_.width / 2 + options_.labelXOffset + dx;
        } else if (options_.labelAlign == "right") {
            label->anchorX = 1;
            label->x = options_.width / 2 + options_.labelXOffset + dx;
        } else {
            label->anchorX = 0.5;
            label->x = options_.labelXOffset + dx;
        }
        return label;
    };
    // Both copies are made before the label itself, so that the label lies over them.
    if (options_.embossed) {
        auto highlight = make(1, 1);
        highlight->setFillColor({1, 1, 1, 0.55f});
        highlight_ = highlight;
        auto shadow = make(-1, -1);
        shadow->setFillColor({0, 0, 0, 0.55f});
        shadow_ = shadow;
    }
    auto label = make(0, 0);
    // A label first set during a press must start in the pressed colour, as showPressed() has
    // already run.
    label->setFillColor(pressed_ && options_.labelOverColor ? *options_.labelOverColor : options_.labelColor);
    label_ = label;
}

std::string Button::getLabel() const {
    auto label = label_.lock();
    return label ? label->text() : std::string();
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A disabled button no longer handles touch events, so the touch in progress has to be let go
    // here. It ends without onRelease or onEnd, and clearing touchId_ lets a new touch begin after
    // re-enabling.
    if (!enabled && touchId_ >= 0) {
        input::setFocus(nullptr, touchId_);
        touchId_ = -1;
        showPressed(false);
    }
}

void Button::showPressed(bool pressed) {
    pressed_ = pressed;
    auto normal = normal_.lock();
    auto over = over_.lock();
    // The frames swap only when both exist; hiding the normal one alone would leave nothing to
    // see.
    if (normal && over) {
        normal->isVisible = !pressed;
        over->isVisible = pressed;
    }
    if (auto label = label_.lock())
        label->setFillColor(pressed && options_.labelOverColor ? *options_.labelOverColor : options_.labelColor);
}

// Tests the bounding box in content coordinates, edges included. Without a hit area nothing is
// inside, so a release does not act.
bool Button::inside(double px, double py) const {
    auto area = hitArea_.lock();
    if (!area) return false;
    const Bounds b = area->contentBounds();
    return px >= b.xMin && px <= b.xMax && py >= b.yMin && py <= b.yMax;
}

bool Button::onTouch(const TouchEvent& e) {
    if (!enabled_) return false;
    // Keeps the button alive through its own callbacks (one may remove it).
    auto self = std::static_pointer_cast<Button>(shared_from_this());
    if (e.phase == TouchPhase::began) {
        // Extra fingers are consumed rather than passed on to what lies below.
        if (touchId_ >= 0) return true;  // one touch at a time
        touchId_ = e.id;
        input::setFocus(self, e.id);
        showPressed(true);
        if (options_.onPress) options_.onPress(*this);
        return true;
    }
    if (e.id != touchId_) return true;
    if (e.phase == TouchPhase::moved) {
        // Sliding out only changes the look; the touch stays with the button, and sliding back in
        // shows it pressed again.
        showPressed(inside(e.x, e.y));
        return true;
    }
    // Decided before any callback can move or remove the button. A cancelled touch never counts as
    // a release.
    const bool released = e.phase == TouchPhase::ended && inside(e.x, e.y);
    input::setFocus(nullptr, e.id);
    // Cleared before the callbacks, so a setEnabled(false) inside them finds no touch left to let
    // go.
    touchId_ = -1;
    showPressed(false);
    if (released && options_.onRelease) options_.onRelease(*this);
    if (options_.onEnd) options_.onEnd(*this);
    return true;
}

std::shared_ptr<Button> newButton(Group* parent, ButtonOptions options) {
    // The private constructor is open to this friend function but not to std::make_shared, hence
    // the plain new.
    std::shared_ptr<Button> button(new Button(std::move(options)));
    (parent ? *parent : display::appLayer()).insert(button);
    button->build();
    return button;
}

} // namespace platform::widgets
