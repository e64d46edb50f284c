/*
 * Lets a finger drag a group of content along one axis behind a fixed window. Touches that no item
 * takes reach onTouch(), which claims the finger through takeFocus(); an item inside may call
 * takeFocus() itself. Either way the finger and scroll positions are noted, and later moves go
 * through scrollTo(), which clamps, places the content and reports. touchId_ ties a drag to one
 * finger, -1 meaning none. build() needs a shared_ptr owner, so newScrollView() runs it after
 * construction.
 */
#include "platform/widgets/scrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/input/touch.h"

namespace platform::widgets {

ScrollView::ScrollView(ScrollViewOptions options) : options_(std::move(options)), locked_(options_.locked) {
    x = options_.left;
    y = options_.top;
    options_.width = std::max(options_.width, 0.0);
    options_.height = std::max(options_.height, 0.0);
    clip = Bounds{0, 0, options_.width, options_.height};
}

void ScrollView::build() {
    // Takes the touches that no item takes, anywhere in the window.
    auto area = newRect(this, 0, 0, options_.width, options_.height);
    area->anchorX = area->anchorY = 0;
    if (options_.backgroundColor) {
        area->setFillColor(*options_.backgroundColor);
    } else {
        // Not drawn but still hit, so a see-through view can be dragged by its empty parts.
        area->isVisible = false;
        area->isHitTestable = true;
    }
    content_ = newGroup(this);
    content_->name = "scrollContent";
    place();
    addTouchListener([weak = std::weak_ptr<DisplayObject>(shared_from_this())](const TouchEvent& e) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        return self && self->onTouch(e);
    });
}

double ScrollView::length() const {
    const double set = vertical() ? options_.scrollHeight : options_.scrollWidth;
    // A set length wins over the measured one; 0 falls through to the far edge of the content's
    // bounds.
    if (set > 0) return set;
    const Bounds b = content_->localBounds();
    return std::max(0.0, vertical() ? b.yMax : b.xMax);
}

double ScrollView::minPosition() const { return -(vertical() ? options_.topPadding : options_.leftPadding); }

double ScrollView::maxPosition() const {
    const double after = vertical() ? options_.bottomPadding : options_.rightPadding;
    const double window = vertical() ? options_.height : options_.width;
    // Content shorter than the window cannot scroll: length 500 in a 960 window without padding
    // gives max(0, -460) = 0. The outer max also keeps the range ordered for std::clamp.
    return std::max(minPosition(), length() + after - window);
}

void ScrollView::place() {
    if (vertical()) {
        content_->x = 0;
        content_->y = -position_;
    } else {
        content_->x = -position_;
        content_->y = 0;
    }
}

void ScrollView::scrollTo(double position) {
    if (!std::isfinite(position)) return;
    const double p = std::clamp(position, minPosition(), maxPosition());
    // An unchanged position ends here, so onScroll hears real changes and not a drag held against
    // an end.
    if (p == position_) return;
    position_ = p;
    place();
    if (options_.onScroll) options_.onScroll(*this);
}

void ScrollView::setScrollHeight(double h) {
    (vertical() ? options_.scrollHeight : options_.scrollWidth) = std::max(0.0, h);
    // Clamps the old position again, since a shorter content lowers the upper limit.
    scrollTo(position_);
}

void ScrollView::setLocked(bool locked) {
    locked_ = locked;
    if (locked && touchId_ >= 0) {
        input::setFocus(nullptr, touchId_);
        touchId_ = -1;
    }
}

bool ScrollView::takeFocus(const TouchEvent& e) {
    if (locked_ || isRemoved()) return false;
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    const Point local = contentToLocal({e.x, e.y});
    touchId_ = e.id;
    dragFrom_ = along(local.x, local.y);
    positionFrom_ = position_;
    input::setFocus(self, e.id);
    return true;
}

bool ScrollView::onTouch(const TouchEvent& e) {
    if (e.phase == TouchPhase::began) {
        if (locked_ || touchId_ >= 0) return false;
        return takeFocus(e);
    }
    if (e.id != touchId_) return false;
    const Point local = contentToLocal({e.x, e.y});
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    // Content follows the finger: a drag begun at 300 with position 100 gives 100 - (250 - 300) =
    // 150 once the finger is at 250.
    scrollTo(positionFrom_ - (along(local.x, local.y) - dragFrom_));
    if (e.phase != TouchPhase::moved) {
        input::setFocus(nullptr, e.id);
        touchId_ = -1;
    }
    return true;
}

std::shared_ptr<ScrollView> newScrollView(Group* parent, ScrollViewOptions options) {
    std::shared_ptr<ScrollView> view(new ScrollView(std::move(options)));
    (parent ? *parent : display::appLayer()).insert(view);
    view->build();
    return view;
}

} // namespace platform::widgets
