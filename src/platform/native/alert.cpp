/*
 * Shows modal message boxes one at a time from a queue. showAlert appends and draws at once only
 * if nothing else waits; answerAlert, called by a button or directly, takes the front alert off,
 * clears its view, runs its callback and then draws the next. The view is built anew from the
 * front alert each time, and the press in progress is kept in the same shared State.
 */
#include "platform/native/alert.h"

#include <algorithm>
#include <deque>

#include "platform/display/displayObject.h"
#include "platform/display/text.h"
#include "platform/events.h"
#include "platform/input/touch.h"
#include "platform/screen.h"

namespace platform::native {
namespace {

struct Alert {
    AlertInfo info;
    std::function<void(int)> onButton;
};

struct State {
    std::deque<Alert> alerts;       // front: on screen
    std::shared_ptr<Group> view;    // the front alert's drawing
    // Starts at 1 and is not reset by resetAlerts, so an id is not handed out again during a run.
    std::uint64_t nextId = 1;
    // -1 means no touch is pressing a button; button numbers start at 1, so 0 below means none.
    std::int64_t pressedTouch = -1;
    int pressedButton = 0;
};

State& state() {
    static State s;
    return s;
}

constexpr double kBoxWidth = 520, kPad = 28, kButtonHeight = 76, kLabelPad = 10;

void hideView() {
    if (state().view) state().view->removeSelf();
    state().view.reset();
    // The press is forgotten with the view, so a finger put down on one alert cannot answer the
    // next when it lifts.
    state().pressedButton = 0;
    state().pressedTouch = -1;
}

// y is the top edge of the text, so callers can stack labels by adding each height. The width is
// 520 - 2 * 28 = 464.
std::shared_ptr<Text> label(Group* g, const std::string& text, double y, double size, const char* font, Color c) {
    TextOptions o;
    o.text = text;
    o.x = screen::contentWidth() / 2;
    o.y = y;
    o.width = kBoxWidth - 2 * kPad;
    o.font = font;
    o.fontSize = size;
    o.align = "center";
    auto t = newText(g, o);
    t->anchorX = 0.5;
    t->anchorY = 0;
    t->setFillColor(c);
    return t;
}

void draw() {
    hideView();
    State& s = state();
    if (s.alerts.empty()) return;
    const AlertInfo& a = s.alerts.front().info;
    auto g = newGroup(&display::nativeLayer());
    g->name = "platform.alert";
    s.view = g;

    // Modal: a dimmed backdrop over the whole screen swallows every touch.
    auto dim = newRect(g.get(), screen::contentWidth() / 2, screen::contentHeight() / 2, screen::contentWidth() * 4,
                       screen::contentHeight() * 4);
    dim->anchorX = dim->anchorY = 0.5;
    dim->setFillColor({0, 0, 0, 0.45f});
    dim->addTouchListener([](const TouchEvent&) { return true; });

    // The height of 100 is provisional: the box must be created before the labels to lie behind
    // them, but its real height is known only after they are laid out.
    auto box = newRoundedRect(g.get(), screen::contentWidth() / 2, 0, kBoxWidth, 100, 18);
    box->anchorX = 0.5;
    box->anchorY = 0;
    box->setFillColor({0.96f, 0.96f, 0.96f, 1});

    double y = kPad;
    std::vector<std::shared_ptr<Text>> texts;
    if (!a.title.empty()) {
        auto t = label(g.get(), a.title, y, 30, display::systemFontBold, {0, 0, 0, 1});
        y += t->height() + 12;
    }
    if (!a.message.empty()) {
        auto t = label(g.get(), a.message, y, 24, display::systemFont, {0.15f, 0.15f, 0.15f, 1});
        y += t->height();
    }
    y += kPad;

    // Up to three buttons side by side, more one under the other.
    const int n = std::max<int>(1, static_cast<int>(a.buttons.size()));
    const bool row = n <= 3;
    // Two buttons get 520 / 2 = 260 each in one row; four get the full 520 each and stack to 4 *
    // 76 = 304.
    const double bw = row ? kBoxWidth / n : kBoxWidth;
    double buttonsTop = y;
    for (int i = 0; i < static_cast<int>(a.buttons.size()); ++i) {
        // The box's left edge plus the offset in the row. With a content width of 640 the edge is
        // 320 - 260 = 60, so two buttons start at 60 and 320.
        double bx = screen::contentWidth() / 2 - kBoxWidth / 2 + (row ? i * bw : 0);
        double by = buttonsTop + (row ? 0 : i * kButtonHeight);
        auto b = newRect(g.get(), bx, by, bw, kButtonHeight);
        b->anchorX = b->anchorY = 0;
        b->setFillColor({0.96f, 0.96f, 0.96f, 1});
        b->setStroke({0.8f, 0.8f, 0.8f, 1}, 1);
        b->name = "platform.alertButton" + std::to_string(i + 1);
        int index = i + 1;
        std::weak_ptr<Rect> wb = b;
        // A button answers only when the touch that pressed it last ends on it. The weak pointer
        // keeps the listener from holding its own button alive.
        b->addTouchListener([index, wb](const TouchEvent& e) {
            State& s = state();
            if (e.phase == TouchPhase::began) {
                s.pressedTouch = e.id;
                s.pressedButton = index;
                if (auto r = wb.lock()) r->setFillColor({0.85f, 0.85f, 0.85f, 1});
            } else if (e.phase == TouchPhase::ended && s.pressedTouch == e.id && s.pressedButton == index) {
                // This takes down the view the button belongs to, so nothing after it may use the
                // button.
                answerAlert(index);
            } else if (e.phase == TouchPhase::ended || e.phase == TouchPhase::cancelled) {
                s.pressedTouch = -1;
            }
            return true;
        });
        TextOptions o;
        o.text = a.buttons[i];
        o.x = bx + bw / 2;
        o.y = by + kButtonHeight / 2;
        o.font = display::systemFontBold;
        o.fontSize = 26;
        o.align = "center";
        auto t = newText(g.get(), o);
        t->name = "platform.alertLabel" + std::to_string(i + 1);
        t->anchorX = t->anchorY = 0.5;
        t->setFillColor({0.1f, 0.35f, 0.85f, 1});
        // A label too long for its button (three buttons, a long translation) shrinks to fit.
        const double room = bw - 2 * kLabelPad;
        // Three buttons leave 520 / 3 - 20, about 153, so a label 200 wide is scaled to about
        // 0.77. Both axes shrink together to keep the letters' shape.
        if (t->width() > room) t->xScale = t->yScale = room / t->width();
    }
    double total = buttonsTop + (row ? kButtonHeight : n * kButtonHeight);
    box->setHeight(total + 18);  // room for the rounded corners under the buttons
    // Centre the box vertically: every part was laid out from the box's top at 0.
    double top = (screen::contentHeight() - total) / 2;
    for (auto& c : g->children())
        if (c != dim) c->y += top;
}

} // namespace

std::uint64_t showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                        std::function<void(int)> onButton) {
    State& s = state();
    Alert a{{s.nextId++, std::move(title), std::move(message), std::move(buttons)}, std::move(onButton)};
    // An alert without buttons could not be dismissed by touch, so it gets one.
    if (a.info.buttons.empty()) a.info.buttons.push_back("OK");
    std::uint64_t id = a.info.id;
    s.alerts.push_back(std::move(a));
    // With others ahead it only waits; answerAlert draws it when its turn comes.
    if (s.alerts.size() == 1) draw();
    return id;
}

bool answerAlert(int index) {
    State& s = state();
    if (s.alerts.empty()) return false;
    // Indices count from 1, as in the button names; any other number leaves the alert on screen.
    if (index < 1 || index > static_cast<int>(s.alerts.front().info.buttons.size())) return false;
    // Taken off the queue and the screen before the callback runs, so the callback can show or
    // answer alerts without meeting this one again.
    Alert a = std::move(s.alerts.front());
    s.alerts.pop_front();
    hideView();
    if (a.onButton) events::guarded("alert callback (" + a.info.title + ")", [&] { a.onButton(index); });
    // The callback may have queued more; show the next one unless it already is.
    if (!s.alerts.empty() && !s.view) draw();
    return true;
}

std::vector<AlertInfo> pendingAlerts() {
    std::vector<AlertInfo> out;
    // Copies only the descriptions, front alert first; the callbacks stay in the queue.
    for (auto& a : state().alerts) out.push_back(a.info);
    return out;
}

bool isAlertShowing() { return !state().alerts.empty(); }

// Drops the waiting alerts without calling their callbacks.
void resetAlerts() {
    hideView();
    state().alerts.clear();
}

} // namespace platform::native
