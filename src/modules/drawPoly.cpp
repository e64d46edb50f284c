/*
 * Turns taps that end inside the box into a growing outline, with three buttons that close it,
 * start it over or report it. create wires the touch listener to addPoint and the buttons to join,
 * clear and add. joined_ decides what is allowed: while it is false points are accepted and add is
 * refused, and once join sets it the outline is frozen until a confirmed clear.
 */
#include "modules/drawPoly.h"

#include <algorithm>

#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "platform/widgets/button.h"

namespace modules::drawPoly {

namespace {

constexpr platform::Color blue{0, 0, 1, 1};

// The edges count as inside: x = 20 and x = 620 pass, 19.9 does not.
bool overBox(double x, double y) {
    return x >= boxX - boxSize / 2 && x <= boxX + boxSize / 2 && y >= boxY - boxSize / 2 &&
           y <= boxY + boxSize / 2;
}

} // namespace

void Tool::remove() {
    if (group) group->removeSelf();
}

void Tool::addPoint(double x, double y) {
    if (joined_) return;
    if (!outline_ || outline_->isRemoved()) {
        // A line is created from two ends, so the first tap gets a stub 0.1 long; the stub's far
        // end is drawn only and never enters coords.
        outline_ = platform::newLine(group.get(), x, y, x + 0.1, y + 0.1);
        outline_->setStroke(blue, 2);
        // The first point starts both extremes afresh, so values from a cleared outline do not
        // carry over and the optionals are set before the other branch reads them.
        maxX = x;
        minY = y;
    } else {
        outline_->append(x, y);
        maxX = std::max(*maxX, x);
        minY = std::min(*minY, y);
    }
    if (!dot_ || dot_->isRemoved()) {
        dot_ = platform::newCircle(group.get(), x, y, 5);
        dot_->setFillColor(blue);
    }
    dot_->x = x;
    dot_->y = y;
    dot_->toFront();
    coords.push_back(x);
    coords.push_back(y);
}

void Tool::join() {
    if (joined_) return;
    // Two numbers per point: 4 values are two points and are refused, 6 values are three and pass.
    if (coords.size() <= 4) {
        platform::native::showAlert("Join", "You must have at least 2 points to join the shape", {"OK"});
        return;
    }
    // The closing segment is only drawn; coords does not repeat the first point.
    outline_->append(coords[0], coords[1]);
    if (dot_) dot_->removeSelf();
    dot_.reset();
    joined_ = true;
}

void Tool::clear() {
    if (!outline_ || outline_->isRemoved()) return;
    // The answer comes through a callback, so the tool is held weakly and may be gone by then.
    std::weak_ptr<Tool> weak = weak_from_this();
    platform::native::showAlert("Clear", "Clear this shape and start again?", {"Yes", "Cancel"}, [weak](int i) {
        auto self = weak.lock();
        if (!self || i != 1) return;
        self->coords.clear();
        if (self->outline_) self->outline_->removeSelf();
        if (self->dot_) self->dot_->removeSelf();
        self->outline_.reset();
        self->dot_.reset();
        self->joined_ = false;
    });
}

void Tool::add() {
    if (!joined_) {
        platform::native::showAlert("Add", "Join Shape First", {"OK"});
        return;
    }
    if (add_) add_("poly");
}

std::shared_ptr<Tool> create(platform::Group* parent, std::function<void(const std::string&)> add) {
    auto tool = std::make_shared<Tool>();
    tool->add_ = std::move(add);
    tool->group = platform::newGroup(parent);
    auto box = platform::newRect(tool->group.get(), boxX, boxY, boxSize, boxSize);
    box->alpha = 0.6;
    box->name = "drawPoly.box";
    std::weak_ptr<Tool> weak = tool;
    // A shared_ptr captured here would let the tool's own box keep it alive. The end position is
    // tested because a touch can finish outside the box.
    box->addTouchListener([weak](const platform::TouchEvent& e) {
        auto self = weak.lock();
        if (self && e.phase == platform::TouchPhase::ended && overBox(e.x, e.y)) self->addPoint(e.x, e.y);
        return true;
    });

    platform::TextOptions t;
    t.text = "1. Tap inside the box to start drawing polygon.\n2. Work in a clockwise motion.\n3. Tap join to "
             "complete the shape";
    t.x = boxX;
    t.y = boxY;
    t.width = 560;
    t.font = platform::display::systemFont;
    t.fontSize = 22;
    t.align = "center";
    auto text = platform::newText(tool->group.get(), t);
    text->setFillColor({0.5f, 0.5f, 0.5f, 1});

    const char* labels[] = {"join", "clear", "add"};
    for (int i = 0; i < 3; ++i) {
        platform::widgets::ButtonOptions o;
        o.id = labels[i];
        o.label = labels[i];
        o.x = boxX - 150 + 150 * i;
        o.y = boxY + boxSize / 2;
        o.width = 120;
        o.height = 50;
        o.font = platform::display::systemFontBold;
        o.fontSize = 26;
        o.labelColor = {0, 0, 0, 1};
        o.labelOverColor = platform::Color{0, 0, 1, 1};
        o.onRelease = [weak, i](platform::widgets::Button&) {
            auto self = weak.lock();
            if (!self) return;
            if (i == 0) self->join();
            else if (i == 1) self->clear();
            else self->add();
        };
        platform::widgets::newButton(tool->group.get(), o);
    }
    return tool;
}

} // namespace modules::drawPoly
