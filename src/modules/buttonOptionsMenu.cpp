/*
 * Builds the options column for one editor button and applies each entry to that button. A press
 * goes to press(), which turns the shape at once and starts a repeating turn; a release goes to
 * release(), which stops the repeat and carries out the entry's action. The menu refers to the
 * button weakly, so its handlers check that the button still exists. Editing the properties and
 * closing are left to the hooks.
 */
#include "modules/buttonOptionsMenu.h"

#include <cmath>
#include <string>

#include "config.h"
#include "platform/display/text.h"
#include "platform/native/alert.h"
#include "platform/time/clock.h"
#include "scenes/editorButton.h"

namespace modules::buttonOptionsMenu {

namespace {

using scenes::EditorButton;

constexpr double doubleTapMs = 350;
// Each repeat turns by one degree, so holding an entry turns the shape by at most about 100
// degrees a second.
constexpr double repeatMs = 10;
constexpr platform::Color green{0, 1, 0, 1};

std::string bodyLabel(const EditorButton& b) {
    // The "kinematic" type is shown to the user as Static, and every other value as Dynamic.
    return b.bodyType == "kinematic" ? "Body Type: Static" : "Body Type: Dynamic";
}

std::string soundLabel(const EditorButton& b) {
    // The stored value works in reverse: 1 means that no sound is played.
    return b.playSound.value != 1 ? "Play Sound - Yes" : "Play Sound - No";
}

// The part of a turn up to (or down to) the next multiple of 90, from 0 up to but not including 90.
double mod90(double v) {
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 60 below.
    const double m = std::fmod(v, 90);
    return m < 0 ? m + 90 : m;
}

bool repeats(int n) { return n >= 3 && n <= 6; }

// A label wider than its entry is drawn smaller, so that none runs off the screen's edge.
void setLabel(platform::widgets::Button& b, const std::string& text) {
    b.setLabel(text);
    auto label = b.labelObject();
    if (!label) return;
    const double room = entryWidth - 6, w = label->width();
    // A label 388 wide gets the scale 194 / 388 = 0.5. One that fits is set back to 1, which
    // undoes the shrinking left by a longer text.
    label->xScale = label->yScale = w > room ? room / w : 1;
}

} // namespace

std::shared_ptr<platform::widgets::Button> Menu::entry(int n) const {
    return n >= 1 && n <= static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(n - 1)] : nullptr;
}

void Menu::cleanUp() {
    platform::timer::cancel(repeat_);
    // The flag backs up the cancel: a timer callback that still runs sees it and neither turns nor
    // schedules again.
    repeating_ = false;
    if (auto b = button_.lock(); b && b->base) b->base->setStrokeWidth(0);
}

void Menu::turn(int n, bool snap) {
    auto b = button_.lock();
    if (!b || !b->base || (n != 5 && n != 6)) return;
    double& r = b->base->rotation;
    // From 30, a snap adds mod90(60) = 60 and reaches 90, while the other direction subtracts
    // mod90(120) = 30 and reaches 0. A shape already on a multiple of 90 stays there.
    if (n == 5) r += snap ? mod90(90 - r) : 1;
    else r -= snap ? mod90(r + 90) : 1;
    b->follow();
}

void Menu::repeat(int n) {
    // A weak reference keeps a pending timer from holding the menu alive. Each callback schedules
    // the next one, so repeat_ refers to the latest timer.
    std::weak_ptr<Menu> weak = weak_from_this();
    repeat_ = platform::timer::performWithDelay(repeatMs, [weak, n] {
        auto self = weak.lock();
        if (!self || !self->repeating_) return;
        self->turn(n, false);
        self->repeat(n);
    });
}

void Menu::press(int n) {
    const double now = platform::clock::now();
    const bool doubleTap = lastPress_ > 0 && now - lastPress_ <= doubleTapMs;
    // Zero means no earlier press to pair with, so a third quick press starts a new pair. Presses
    // at 1000, 1200 and 1300 ms count as single, double and single.
    lastPress_ = doubleTap ? 0 : now;
    if (!repeats(n)) return;
    platform::timer::cancel(repeat_);
    // The first press has already turned the shape a little, and the snap makes up for it: from 30
    // a quick tap gives 31, then the snap adds 59 and lands on 90.
    if (doubleTap && (n == 5 || n == 6)) {
        turn(n, true);
        repeating_ = false;
        return;
    }
    turn(n, false);
    repeating_ = true;
    repeat(n);
}

void Menu::touchEnded() {
    platform::timer::cancel(repeat_);
    repeating_ = false;
}

void Menu::release(int n) {
    // The repeat is stopped before the button is checked, so it ends even if the button is gone.
    touchEnded();
    auto b = button_.lock();
    if (!b) return;
    switch (n) {
    case 1:
        b->bodyType = b->bodyType == "kinematic" ? "dynamic" : "kinematic";
        setLabel(*entry(1), bodyLabel(*b));
        break;
    case 2:
        // Styles run from 1 to styleCount, and the last one wraps round to 1.
        b->frameIndex = b->frameIndex % EditorButton::styleCount + 1;
        b->showStyle();
        setLabel(*entry(2), "Style: " + std::to_string(b->frameIndex));
        break;
    case 7: {
        // The answer may come after the button was deleted, so the alert holds it weakly and
        // checks again.
        std::weak_ptr<EditorButton> wb = b;
        platform::native::showAlert("Reset", "Reset Shape Properties - Are you Sure", {"Yes", "Cancel"}, [wb](int i) {
            auto button = wb.lock();
            if (!button || i != 1 || !button->base) return;
            button->base->rotation = 0;
            button->follow();
            button->buttonXOffset = 0;
            button->buttonYOffset = 0;
            button->buttonXYTime = 1000;
            button->buttonRotation = 0;
            button->buttonRotationTime = 1000;
        });
        break;
    }
    case 8:
        b->playSound = b->playSound.value == 1 ? 0 : 1;
        setLabel(*entry(8), soundLabel(*b));
        break;
    case 9:
        if (hooks_.editProperties) hooks_.editProperties(b);
        break;
    case 10:
        if (hooks_.close) hooks_.close();
        break;
    default: break;
    }
}

std::shared_ptr<Menu> create(platform::Group* parent, const std::shared_ptr<EditorButton>& button, Hooks hooks) {
    auto menu = std::make_shared<Menu>();
    menu->button_ = button;
    menu->hooks_ = std::move(hooks);
    if (button->base) button->base->setStroke(green, 3);

    const auto screen = config::screen();
    menu->group = platform::newGroup(parent);
    menu->group->name = "editor.buttonMenu";
    // The column is taller than the panel (its entries overlap); both end at the screen's corner.
    const double columnHeight = entryStep * (entryCount - 1) + entryHeight;
    const double cx = screen.screenRight - entryWidth / 2;
    const double top = screen.screenBottom - columnHeight;
    auto panel = platform::newRect(menu->group.get(), cx, top + columnHeight / 2, panelWidth, panelHeight);
    panel->setFillColor({1, 1, 1, 1});
    panel->alpha = 0.9;
    // Consumes touches on the panel so that they do not reach what lies behind it.
    panel->addTouchListener([](const platform::TouchEvent&) { return true; });

    const std::string labels[entryCount] = {bodyLabel(*button),
                                            "Stlye: " + std::to_string(button->frameIndex),
                                            "",
                                            "",
                                            "+ Rotation",
                                            "- Rotation",
                                            "Reset Shape",
                                            soundLabel(*button),
                                            "Edit Properties",
                                            "Close Menu"};
    // The menu owns its entries, so a strong reference in their handlers would form a cycle and
    // never be freed.
    std::weak_ptr<Menu> weak = menu;
    for (int n = 1; n <= entryCount; ++n) {
        platform::widgets::ButtonOptions o;
        o.id = "entry" + std::to_string(n);
        o.x = cx;
        // The column is 35 * 9 + 50 = 365 high, which puts the centre of entry 1 at top + 25 and
        // that of entry 10 at top + 340.
        o.y = top + entryHeight / 2 + entryStep * (n - 1);
        o.width = entryWidth;
        o.height = entryHeight;
        o.font = platform::display::systemFontBold;
        o.fontSize = 20;
        o.labelColor = {0, 0, 0, 1};
        o.labelOverColor = platform::Color{0, 0, 1, 1};
        o.onPress = [weak, n](platform::widgets::Button&) {
            if (auto m = weak.lock()) m->press(n);
        };
        o.onRelease = [weak, n](platform::widgets::Button&) {
            if (auto m = weak.lock()) m->release(n);
        };
        o.onEnd = [weak](platform::widgets::Button&) {
            if (auto m = weak.lock()) m->touchEnded();
        };
        auto entry = platform::widgets::newButton(menu->group.get(), o);
        setLabel(*entry, labels[n - 1]);
        menu->entries_.push_back(entry);
    }
    return menu;
}

} // namespace modules::buttonOptionsMenu
