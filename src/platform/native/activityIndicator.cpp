/*
 * Draws a dimmed, touch-swallowing layer with a twelve-spoke spinner and turns it with a timer.
 * Showing and hiding share one Indicator, which holds the layer weakly, so the indicator counts as
 * shown only while that layer exists and has not been removed.
 */
#include "platform/native/activityIndicator.h"

#include <memory>

#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/time/timer.h"

namespace platform::native {
namespace {

struct Indicator {
    std::weak_ptr<Group> layer;
    timer::TimerHandle spin;
};

Indicator& indicator() {
    static Indicator i;
    return i;
}

} // namespace

bool isActivityIndicatorShowing() {
    auto layer = indicator().layer.lock();
    return layer && !layer->isRemoved();
}

void showActivityIndicator() {
    // A second layer would overwrite the stored layer and timer handle, leaving the first out of
    // reach of hide.
    if (isActivityIndicatorShowing()) return;
    auto layer = newGroup(&display::nativeLayer());
    layer->name = "activityIndicator";
    auto dim = newRect(layer.get(), 320, 480, 4000, 4000);   // past any letterbox
    dim->anchorX = dim->anchorY = 0.5;
    dim->setFillColor({0, 0, 0, 0.45f});
    dim->addTouchListener([](const TouchEvent&) { return true; });
    auto back = newRoundedRect(layer.get(), 320, 480, 120, 120, 16);
    back->setFillColor({0.1f, 0.1f, 0.1f, 0.8f});
    auto spinner = newGroup(layer.get());
    spinner->x = 320;
    spinner->y = 480;
    for (int i = 0; i < 12; ++i) {
        auto group = newGroup(spinner.get());
        group->rotation = i * 30;
        auto spoke = newRoundedRect(group.get(), 0, -28, 8, 22, 4);
        // Opacity climbs from 0.25 at spoke 0 to 1 at spoke 11, which gives the trailing look.
        spoke->setFillColor({1, 1, 1, 0.25f + 0.75f * i / 11.0f});
    }
    std::weak_ptr<Group> weakSpinner = spinner;
    indicator().layer = layer;
    indicator().spin = timer::performWithDelay(
        1000.0 / 12, [weakSpinner] {
            // Twelve steps a second of 30 degrees make one full turn each second.
            if (auto s = weakSpinner.lock()) s->rotation += 30;
        },
        0);
}

void hideActivityIndicator() {
    timer::cancel(indicator().spin);
    indicator().spin = {};
    if (auto layer = indicator().layer.lock()) layer->removeSelf();
    indicator().layer.reset();
}

} // namespace platform::native
