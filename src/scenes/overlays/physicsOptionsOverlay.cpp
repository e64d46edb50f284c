/*
 * Builds a card with one slider per quantity and keeps the edited numbers in values_ until the
 * button is released. create() copies the target's stored numbers, or defaults, and lays out the
 * rows; slider events go through onSlider(), which corrects the value, stores it and rewrites the
 * caption. The sliders do not touch the world object: the release handler passes the three values
 * to addTheShape and hides the overlay. scales, values_, sliders_ and labels_ share the Quantity
 * index.
 */
#include "scenes/overlays/physicsOptionsOverlay.h"

#include <cmath>

#include "config.h"
#include "modules/numberFormat.h"
#include "platform/display/text.h"
#include "platform/log.h"
#include "scenes/overlays/editorMenu.h"

namespace scenes::overlays {

namespace {

struct Scale {
    const char* label;
    double perUnit;  // slider steps (0 to 100) per unit of the quantity
    double least;
};
// Rows stand in the order of Quantity, which indexes them. With 100 as the slider's end, density
// runs from 0.5 to 4, friction from 0.1 to 2 and bounce from 0 to 1.
constexpr Scale scales[] = {
    {"Density = ", 25, 0.5},
    {"Friction = ", 50, 0.1},
    {"Bounce = ", 100, 0},
};

} // namespace

void PhysicsOptionsOverlay::create(const platform::ParamsPtr& params) {
    params_ = platform::sharedParamsAs<PhysicsOptionsParams>(params);
    // An empty record stands in, because the release handler dereferences params_ unchecked.
    if (!params_) params_ = std::make_shared<PhysicsOptionsParams>();
    auto target = params_->target.lock();
    if (!target) platform::log::warn("physicsOptionsOverlay: shown without an object; nothing will be rebuilt");
    if (target) values_ = {target->myDensity, target->myFriction, target->myBounce};
    else values_ = {EditorNumber(1), EditorNumber(0.3), EditorNumber(0.2)};

    const double cx = config::contentWidth / 2;
    editorMenu::frame(view(), 600, 500);
    // The scene holds the widgets and they store these callbacks, so a strong pointer here would
    // keep the scene alive in a cycle.
    std::weak_ptr<PhysicsOptionsOverlay> weak = std::static_pointer_cast<PhysicsOptionsOverlay>(shared_from_this());
    double y = 290;
    for (int q = density; q <= bounce; ++q) {
        platform::TextOptions t;
        t.text = std::string(scales[q].label) + values_[q].asText();
        t.font = platform::display::systemFontBold;
        t.fontSize = 26;
        labels_[q] = platform::newText(&view(), t);
        labels_[q]->x = cx;
        labels_[q]->y = y;
        labels_[q]->setFillColor({0, 0, 0, 1});

        platform::widgets::SliderOptions o;
        o.x = cx;
        o.y = y + 45;
        o.width = 500;
        o.value = values_[q].value * scales[q].perUnit;
        o.listener = [weak, q](platform::widgets::Slider& s, const platform::widgets::SliderEvent& e) {
            if (auto self = weak.lock()) self->onSlider(static_cast<Quantity>(q), s, e.value);
        };
        sliders_[q] = platform::widgets::newSlider(&view(), o);
        y += 110;
    }

    platform::widgets::ButtonOptions b;
    b.id = "Update Properties";
    b.label = "Update Properties";
    b.x = cx;
    b.y = 655;
    b.width = 300;
    b.height = 50;
    b.font = platform::display::systemFontBold;
    b.fontSize = 30;
    b.labelColor = {0, 0, 0, 1};
    b.labelOverColor = platform::Color{0, 0, 1, 1};
    b.onRelease = [weak](platform::widgets::Button&) {
        auto self = weak.lock();
        if (!self) return;
        auto& p = *self->params_;
        // The object may have gone since create(), so it is locked again; the overlay closes
        // either way.
        if (auto obj = p.target.lock(); obj && p.addTheShape)
            p.addTheShape(*obj, self->values_[density], self->values_[friction], self->values_[bounce]);
        platform::scenes().hideOverlay({platform::SceneEffect::fade, 250});
    };
    update_ = platform::widgets::newButton(&view(), b);
}

void PhysicsOptionsOverlay::onSlider(Quantity q, platform::widgets::Slider& s, double v) {
    const Scale& sc = scales[q];
    // The slider moves in whole steps; below the least value it is put back to that value's step.
    v = std::round(v);
    double amount = v / sc.perUnit;
    // A density step of 7 is 7 / 25 = 0.28, under 0.5, so the amount becomes 0.5 and the knob goes
    // to 12.5.
    if (amount < sc.least) {
        amount = sc.least;
        v = sc.least * sc.perUnit;
    }
    s.setValue(v);
    values_[q] = EditorNumber(amount);
    labels_[q]->setText(std::string(sc.label) + modules::numberFormat::format(amount));
}

void PhysicsOptionsOverlay::didExit() { platform::scenes().removeScene(name()); }

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::physicsOptionsOverlayName, scenes::overlays::PhysicsOptionsOverlay);
