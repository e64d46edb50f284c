/*
 * Edits the five numeric settings and the fill switch of one object button, directly in the
 * EditorButton that arrives with the params. `create` lays out a text field per setting; a
 * finished edit goes to `commit`, which skips empty or unchanged text, checks the rest with
 * `invalidReason` and only then stores it. Accepted changes are in the button at once, so closing
 * only has to end an edit in progress.
 */
#include "scenes/overlays/buttonPropertiesOverlay.h"

#include <cmath>

#include "config.h"
#include "modules/levelBuilder.h"
#include "modules/numberFormat.h"
#include "platform/display/text.h"
#include "platform/log.h"
#include "platform/native/alert.h"
#include "scenes/editorButton.h"

namespace scenes::overlays {

namespace {

namespace native = platform::native;
using modules::numberFormat::format;

constexpr platform::Color black{0, 0, 0, 1};

struct SettingInfo {
    const char* label;
    EditorNumber EditorButton::*field;
};

// The order must match ButtonSetting: a setting's numeric value indexes both this table and
// `fields_`, so a row out of place would write its number into another member.
constexpr SettingInfo settings[buttonSettingCount] = {
    {"X Offset (pixels):", &EditorButton::buttonXOffset},
    {"Y Offset (pixels):", &EditorButton::buttonYOffset},
    {"Offset Time (msec):", &EditorButton::buttonXYTime},
    {"Rotation Change (deg):", &EditorButton::buttonRotation},
    {"Rotation Time (msec):", &EditorButton::buttonRotationTime},
};

// Text that was read or typed comes back exactly as it stood, so "1.50" is not reformatted;
// `commit` relies on this to recognise an unchanged field.
std::string shown(const EditorNumber& n) { return n.text.empty() ? format(n.value) : n.text; }

std::string fillLabel(const EditorButton& b) {
    return b.changeFill == "true" ? "Change Fill: true" : "Change Fill: false";
}

} // namespace

// Returns an empty string for acceptable text, otherwise a phrase that `commit` places between the
// setting's label and the value that stays.
std::string invalidReason(ButtonSetting setting, const std::string& text) {
    const auto v = modules::numberFormat::parse(text);
    namespace limits = modules::levelBuilder::limits;
    switch (setting) {
    case ButtonSetting::xOffset:
    case ButtonSetting::yOffset:
        if (!v || std::abs(*v) > limits::coordinate)
            return "takes a number from -" + format(limits::coordinate) + " to " + format(limits::coordinate);
        return {};
    case ButtonSetting::rotationChange:
        if (!v || std::abs(*v) > limits::rotation)
            return "takes a number from -" + format(limits::rotation) + " to " + format(limits::rotation);
        return {};
    case ButtonSetting::offsetTime:
    case ButtonSetting::rotationTime:
        // Times have no upper limit here: "250" passes, while "2.5", "-1" and text that doesn't
        // parse are refused.
        if (!v || *v < 0 || *v != std::floor(*v)) return "takes a whole number from 0";
        return {};
    }
    return {};
}

std::string ButtonPropertiesOverlay::title() const { return title_ ? title_->text() : std::string(); }

void ButtonPropertiesOverlay::commit(ButtonSetting s, const std::string& text) {
    auto& field = fields_[static_cast<size_t>(s)];
    if (!target_) return;
    EditorNumber& value = (*target_).*settings[static_cast<size_t>(s)].field;
    // Unchanged text returns before the check, so a stored value outside the limits raises no
    // alert when its field is merely visited. It also makes a second event for the same edit
    // harmless.
    if (text.empty() || text == shown(value)) {
        if (field) field->setText(shown(value));  // an empty field keeps the old value
        return;
    }
    // With "100" stored in Offset Time, typing "2.5" reports "Offset Time (msec): takes a whole
    // number from 0; it stays 100" and puts "100" back in the field.
    if (const std::string why = invalidReason(s, text); !why.empty()) {
        const std::string label = settings[static_cast<size_t>(s)].label;
        native::showAlert("Invalid value", label + " " + why + "; it stays " + shown(value), {"OK"});
        if (field) field->setText(shown(value));
        return;
    }
    value = EditorNumber::fromText(text);
}

void ButtonPropertiesOverlay::create(const platform::ParamsPtr& params) {
    if (auto p = platform::sharedParamsAs<ButtonPropertiesParams>(params)) target_ = p->target;
    if (!target_) platform::log::warn("buttonPropertiesOverlay: shown without a button; nothing to edit");

    const auto screen = config::screen();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    auto dim = platform::newRect(&view(), cx, cy, screen.visibleWidth, screen.visibleHeight);
    dim->setFillColor({0, 0, 0, 0.7f});
    // Returning true consumes the touch, which keeps the editor underneath from reacting while the
    // overlay is up.
    dim->addTouchListener([](const platform::TouchEvent&) { return true; });
    auto panel = platform::newRect(&view(), cx, cy, 600, 800);
    panel->setFillColor({1, 1, 1, 1});
    panel->alpha = 0.8;

    const bool second = target_ && target_->ID == 2;
    platform::TextOptions t;
    t.text = second ? "Button 2 affects Button 1" : "Button 1 affects Object";
    t.font = platform::display::systemFontBold;
    t.fontSize = 30;
    t.align = "center";
    title_ = platform::newText(&view(), t);
    title_->x = cx;
    title_->y = cy - 350;
    title_->setFillColor(black);

    // The widgets' callbacks hold the overlay weakly; a strong pointer would form a cycle, since
    // the overlay itself owns the fields and buttons.
    std::weak_ptr<ButtonPropertiesOverlay> me = std::static_pointer_cast<ButtonPropertiesOverlay>(shared_from_this());
    // Rows are 100 apart with the field 40 below its label. Five rows take `y` from cy - 280 to cy
    // + 220, which puts the fill switch at cy + 230 and Close at cy + 310, inside the panel's
    // lower edge at cy + 400.
    double y = cy - 280;
    for (int i = 0; i < buttonSettingCount; ++i) {
        const auto s = static_cast<ButtonSetting>(i);
        platform::TextOptions l;
        l.text = settings[i].label;
        l.fontSize = 24;
        l.align = "center";
        auto label = platform::newText(&view(), l);
        label->x = cx;
        label->y = y;
        label->setFillColor(black);

        native::TextFieldOptions o;
        o.x = cx;
        o.y = y + 40;
        o.width = 200;
        o.height = 40;
        o.text = target_ ? shown((*target_).*settings[i].field) : std::string();
        o.listener = [me, s](native::TextField& f, const native::TextFieldEvent& e) {
            if (e.phase != native::TextFieldPhase::ended && e.phase != native::TextFieldPhase::submitted) return;
            auto self = me.lock();
            if (!self) return;
            self->commit(s, e.text);
            if (e.phase == native::TextFieldPhase::submitted) f.blur();
        };
        fields_[static_cast<size_t>(i)] = native::newTextField(&view(), o);
        y += 100;
    }

    auto labelled = [&](const std::string& label, double at, double w, std::function<void()> act) {
        platform::widgets::ButtonOptions o;
        o.id = label;
        o.label = label;
        o.x = cx;
        o.y = at;
        o.width = w;
        o.height = 50;
        o.font = platform::display::systemFontBold;
        o.fontSize = 26;
        o.labelColor = black;
        o.labelOverColor = platform::Color{0, 0, 1, 1};
        o.onRelease = [act = std::move(act)](platform::widgets::Button&) { act(); };
        return platform::widgets::newButton(&view(), o);
    };
    toggle_ = labelled(target_ ? fillLabel(*target_) : "Change Fill: false", y + 10, 300, [me] {
        auto self = me.lock();
        if (!self || !self->target_) return;
        auto& b = *self->target_;
        b.changeFill = b.changeFill == "true" ? "false" : "true";
        self->toggle_->setLabel(fillLabel(b));
    });
    // The fill switch is offered for button 1 only; it is disabled as well as hidden.
    if (second || !target_) {
        toggle_->isVisible = false;
        toggle_->setEnabled(false);
    }
    close_ = labelled("Close", y + 90, 200, [] {
        native::dismissKeyboard();  // an edit in progress is taken first
        platform::scenes().hideOverlay({platform::SceneEffect::fade, 250});
    });
}

// Also covers a hide that did not come from the Close button.
void ButtonPropertiesOverlay::exit() { native::dismissKeyboard(); }

void ButtonPropertiesOverlay::didExit() { platform::scenes().removeScene(buttonPropertiesOverlayName); }

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::buttonPropertiesOverlayName, scenes::overlays::ButtonPropertiesOverlay);
