/*
 * Stacks rows of equal height in a scroll view and decides for each touch whether it presses a row
 * or scrolls the list. insertRow() gives every row a listener bound to its index, which leads to
 * onRowTouch(). That method tracks a single touch through touchId_ and pressedRow_, both -1 when
 * idle, and hands the touch to the scroll view once it moves too far vertically. view_ is null
 * until build() has run, so newListView() calls it before returning the list.
 */
#include "platform/widgets/listView.h"

#include <cmath>

#include "platform/input/touch.h"

namespace platform::widgets {

void ListView::build() {
    ScrollViewOptions o;
    o.left = options_.left;
    o.top = options_.top;
    o.width = options_.width;
    o.height = options_.height;
    o.bottomPadding = options_.bottomPadding;
    o.backgroundColor = options_.backgroundColor;
    view_ = newScrollView(this, o);
    view_->setScrollHeight(0);
}

int ListView::insertRow() {
    // The index is the row count before the append and fixes the position: with rows 100 high,
    // index 3 sits at y = 300 and the scroll height becomes 400.
    const int index = numRows();
    const double h = options_.rowHeight, w = options_.width;
    auto row = newGroup(&view_->content());
    row->y = index * h;
    // Has to remain the row's first child, because showPressed() recolours child 0.
    auto back = newRect(row.get(), 0, 0, w, h);
    back->anchorX = back->anchorY = 0;
    back->setFillColor(options_.rowColor);
    auto line = newRect(row.get(), 0, h - 1, w, 1);
    line->anchorX = line->anchorY = 0;
    line->setFillColor(options_.lineColor);
    rows_.push_back(row);
    view_->setScrollHeight((index + 1) * h);
    std::weak_ptr<ListView> weak = std::static_pointer_cast<ListView>(shared_from_this());
    row->addTouchListener([weak, index](const TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onRowTouch(index, e);
    });
    // Runs last, so the caller's content goes over the background and line, and row(index) already
    // finds the row.
    if (options_.onRowRender) options_.onRowRender(*row, index);
    return index;
}

void ListView::deleteAllRows() {
    // Focus and touch state go before the rows do; a touchId_ left set would make onRowTouch()
    // swallow every later press.
    if (touchId_ >= 0) input::setFocus(nullptr, touchId_);
    touchId_ = -1;
    pressedRow_ = -1;
    for (auto& weak : rows_)
        if (auto row = weak.lock()) row->removeSelf();
    rows_.clear();
    view_->setScrollHeight(0);
    view_->scrollTo(0);
}

std::shared_ptr<Group> ListView::row(int index) const {
    if (index < 0 || index >= numRows()) return nullptr;
    // Can still be null for a valid index if the row's group was destroyed elsewhere.
    return rows_[static_cast<size_t>(index)].lock();
}

Point ListView::rowCentre(int index) const {
    auto r = row(index);
    return r ? r->localToContent({options_.width / 2, options_.rowHeight / 2}) : Point{};
}

void ListView::showPressed(int index, bool pressed) {
    auto r = row(index);
    if (!r || r->numChildren() == 0) return;
    r->child(0)->setFillColor(pressed ? options_.rowOverColor : options_.rowColor);
}

bool ListView::onRowTouch(int index, const TouchEvent& e) {
    // Keeps the list alive if onRowRelease drops the last other reference to it.
    auto self = std::static_pointer_cast<ListView>(shared_from_this());
    auto r = row(index);
    if (!r) return false;
    if (e.phase == TouchPhase::began) {
        if (touchId_ >= 0) return true;
        touchId_ = e.id;
        pressedRow_ = index;
        input::setFocus(r, e.id);
        showPressed(index, true);
        return true;
    }
    if (e.id != touchId_ || index != pressedRow_) return true;
    if (e.phase == TouchPhase::moved) {
        // Only vertical distance from the starting point counts, in either direction: 10 is still
        // a press, 11 becomes a scroll.
        if (std::abs(e.y - e.yStart) > kRowSlop) {
            showPressed(index, false);
            // Giving up the touch here means the row reports no release for it later. If the
            // scroll view declines the touch, the focus is freed so that it does not stay with the
            // row.
            touchId_ = -1;
            pressedRow_ = -1;
            if (!view_->takeFocus(e)) input::setFocus(nullptr, e.id);
        }
        return true;
    }
    input::setFocus(nullptr, e.id);
    // Reset before the callback, which may therefore delete all rows or insert new ones.
    touchId_ = -1;
    pressedRow_ = -1;
    showPressed(index, false);
    // Row coordinates take the current scroll position into account, so the test is against the
    // row where it is now.
    const Point local = r->contentToLocal({e.x, e.y});
    const bool inside = local.x >= 0 && local.x <= options_.width && local.y >= 0 && local.y <= options_.rowHeight;
    if (e.phase == TouchPhase::ended && inside && options_.onRowRelease) options_.onRowRelease(index);
    return true;
}

std::shared_ptr<ListView> newListView(Group* parent, ListViewOptions options) {
    // The list must be held by a shared_ptr before insertRow() can call shared_from_this().
    std::shared_ptr<ListView> list(new ListView(std::move(options)));
    (parent ? *parent : display::appLayer()).insert(list);
    list->build();
    return list;
}

} // namespace platform::widgets
