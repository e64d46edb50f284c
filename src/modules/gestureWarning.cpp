/*
 * Counts touches that the system cancels and, at the fourth, fades in a box explaining the matter,
 * unless the player has switched it off. create builds the box at zero alpha and createCatcher
 * lays an unseen, full-content touch layer beneath it. show and hide only fade the box, which
 * stays in place between uses. Call create before createCatcher, because the catcher takes its
 * place from the existing box.
 */
#include "modules/gestureWarning.h"

#include "config.h"
#include "modules/dataSave.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/time/transition.h"
#include "platform/widgets/button.h"

namespace modules::gestureWarning {

namespace {

namespace transition = platform::transition;
using modules::languages::getText;

// Weak references: the display tree owns both objects, and once they are freed the create
// functions can build new ones.
std::weak_ptr<platform::Group> box;
std::weak_ptr<platform::Rect> catcher;
transition::TransitionHandle fade;
int cancelledTouches = 0;

void fadeTo(double alpha) {
    auto g = box.lock();
    if (!g) return;
    // A fade still under way is stopped first; otherwise a quick show and hide would pull the same
    // alpha in two directions.
    transition::cancel(fade);
    transition::TransitionOptions options;
    options.time = fadeTime;
    fade = transition::to(g, {{"alpha", alpha}}, options);
}

std::shared_ptr<platform::widgets::Button> button(platform::Group* parent, const std::string& key, double y,
                                                  std::function<void()> onRelease) {
    platform::widgets::ButtonOptions o;
    o.id = key;
    o.x = 320;
    o.y = y;
    o.width = 200;
    o.height = 50;
    o.label = getText(key);
    o.font = platform::display::systemFontBold;
    o.fontSize = 24;
    o.labelColor = {0, 0, 0, 1};
    o.labelOverColor = platform::Color{0.5f, 0.5f, 0.5f, 1};
    o.onPress = [](platform::widgets::Button&) { SOUND_CLASS.playSfx("button"); };
    o.onRelease = [fn = std::move(onRelease)](platform::widgets::Button&) { fn(); };
    return platform::widgets::newButton(parent, o);
}

} // namespace

void create() {
    if (box.lock()) return;
    const config::ScreenBounds screen = config::screen();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    auto g = platform::newGroup(nullptr);
    g->name = "gestureWarning";
    g->alpha = 0;

    auto layer = platform::newRect(g.get(), cx, cy, screen.visibleWidth, screen.visibleHeight);
    layer->setFillColor({0, 0, 0, 1});
    layer->alpha = 0.5;
    // Returning true claims the touch, so a tap beside the panel does not carry on to the game
    // behind.
    layer->addTouchListener([](const platform::TouchEvent&) { return true; });

    auto panel = platform::newRect(g.get(), cx, cy, 500, 500);
    panel->setFillColor({1, 1, 1, 1});

    platform::TextOptions t;
    t.text = getText("gestureMessage");
    t.x = cx;
    t.y = cy - 140;
    t.width = 460;
    t.font = platform::display::systemFontBold;
    t.fontSize = 25;
    t.align = "center";
    auto message = platform::newText(g.get(), t);
    message->setFillColor({0, 0, 0, 1});

    button(g.get(), "dontShow", 550, [] {
        auto& record = dataSave::gameData();
        if (record.is_object()) {
            // Indexing creates "options" when the record has none. If the record is no object, the
            // box still closes but the choice is not kept.
            record["options"]["showGestureWarning"] = false;
            dataSave::saveTable(record, dataSave::gameDataFile);
        }
        hide();
    });
    button(g.get(), "ok", 630, [] { hide(); });
    box = g;
}

void show() { fadeTo(1); }
void hide() { fadeTo(0); }
std::shared_ptr<platform::Group> dg() { return box.lock(); }

void createCatcher() {
    if (catcher.lock()) return;
    auto rect = platform::newRect(nullptr, config::contentWidth / 2, config::contentHeight / 2, config::contentWidth,
                                  config::contentHeight);
    rect->name = "gestureCatcher";
    rect->isVisible = false;
    // An invisible object would normally be passed over by touches; this lets the catcher receive
    // them without being drawn.
    rect->isHitTestable = true;
    if (auto g = box.lock()) {
        // Just below the box.
        auto& layer = *g->parent();
        // Taking the box's own index pushes the box one place up, so its buttons stay above the
        // catcher.
        layer.insert(layer.indexOf(g.get()), rect);
    }
    cancelledTouches = 0;
    rect->addTouchListener([](const platform::TouchEvent& e) {
        // The count rises only on cancelled touches, and touches that end normally do not reset
        // it, so four cancellations add up however far apart they are.
        if (e.phase == platform::TouchPhase::cancelled && ++cancelledTouches >= 4) {
            // Cleared even when the option is off, so switching it on later starts from a new
            // count.
            cancelledTouches = 0;
            if (soundClass::optionOn("showGestureWarning")) show();
        }
        // The catcher only watches: returning false leaves the touch unclaimed for the objects
        // below.
        return false;
    });
    catcher = rect;
}

void resetForTest() {
    transition::cancel(fade);
    // Removal has to come before the resets, which give up the only references this file has to
    // the objects.
    if (auto g = box.lock()) g->removeSelf();
    if (auto c = catcher.lock()) c->removeSelf();
    box.reset();
    catcher.reset();
    cancelledTouches = 0;
}

} // namespace modules::gestureWarning
