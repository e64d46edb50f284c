#pragma once
// A scroll view: a clipped window onto a content group that a finger drags one way (up and down, or
// sideways), with no bounce and no scroll bar. Content outside the window is neither drawn nor hit.
// Items inside it take their own touches; an item hands a touch over with takeFocus() (say once the
// finger has moved far enough), and from then on the finger scrolls the view. The item gets no further
// events of that touch.
//
// The scroll position is how far the content has moved up (left): it runs from -topPadding to
// scrollHeight + bottomPadding - height (at least the lower bound), so the padding is room left before
// the content's start and after its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/display/displayObject.h"

namespace platform::widgets {

enum class ScrollAxis { vertical, horizontal };

struct ScrollViewOptions {
    double left = 0, top = 0;          // the window's top-left corner in the parent's frame
    double width = 640, height = 960;
    ScrollAxis axis = ScrollAxis::vertical;
    /// Length of the content along the axis; 0 takes the content's own bounds.
    double scrollHeight = 0;           // vertical
    double scrollWidth = 0;            // horizontal
    double topPadding = 0, bottomPadding = 0;   // vertical
    double leftPadding = 0, rightPadding = 0;   // horizontal
    bool locked = false;
    std::optional<Color> backgroundColor;       // none: see-through
    /// After each change of the scroll position.
    std::function<void(class ScrollView&)> onScroll;
};

class ScrollView : public Group {
public:
    /// The scrolled group: insert items here, in the content's own frame ((0, 0) is the window's
    /// top-left corner at scroll position 0).
    Group& content() const { return *content_; }
    std::shared_ptr<Group> contentGroup() const { return content_; }

    bool isLocked() const { return locked_; }
    /// A locked view does not scroll; a drag in progress stops where it is.
    void setLocked(bool locked);
    void setScrollHeight(double h);   // the content length along the axis (either axis)
    double scrollPosition() const { return position_; }
    /// Moves the content to this position at once (clamped to the range).
    void scrollTo(double position);
    double minPosition() const;
    double maxPosition() const;
    double viewWidth() const { return options_.width; }
    double viewHeight() const { return options_.height; }

    /// Takes over touch `e.id` from an item inside: the finger scrolls the view from where it is now.
    /// False (the item keeps the touch) while the view is locked.
    bool takeFocus(const TouchEvent& e);

private:
    friend std::shared_ptr<ScrollView> newScrollView(Group* parent, ScrollViewOptions options);
    explicit ScrollView(ScrollViewOptions options);
    void build();
    bool onTouch(const TouchEvent& e);
    double along(double px, double py) const { return vertical() ? py : px; }
    bool vertical() const { return options_.axis == ScrollAxis::vertical; }
    double length() const;
    void place();

    ScrollViewOptions options_;
    std::shared_ptr<Group> content_;
    bool locked_ = false;
    double position_ = 0;
    std::int64_t touchId_ = -1;
    double dragFrom_ = 0;          // finger position along the axis when the drag (re)started
    double positionFrom_ = 0;      // scroll position then
};

/// Makes a scroll view inside `parent` (nullptr: the app layer).
std::shared_ptr<ScrollView> newScrollView(Group* parent, ScrollViewOptions options);

} // namespace platform::widgets
