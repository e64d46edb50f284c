/*
 * Edits the challenge editor's settings in place, through pointers shared with the editor. One
 * table of rows produces the labels and the text fields, and each field remembers its kind and the
 * number it edits. When an edit ends, its text is checked and either stored or replaced by the
 * last accepted value. Closing ends an open edit first and then reports the ratio; the native
 * fields are removed as the scene begins to leave.
 */
#include "scenes/overlays/levelSettingsOverlay.h"

#include <cmath>

#include "config.h"
#include "modules/languages.h"
#include "modules/numberFormat.h"
#include "platform/display/text.h"
#include "platform/log.h"
#include "platform/native/alert.h"
#include "platform/widgets/button.h"
#include "scenes/overlays/editorMenu.h"

namespace scenes::overlays {

namespace {

namespace native = platform::native;

// Strips spaces and tabs at both ends, so " 12 " gives "12". Blank text returns early, because
// there would be no first character to cut from.
std::string trimmed(const std::string& s) {
    const auto from = s.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// The challenge file separates fields by commas and rows by line breaks.
std::string fileSafeName(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ',' && c != '\r' && c != '\n') out += c;
    return out;
}

} // namespace

void LevelSettingsOverlay::create(const platform::ParamsPtr& params) {
    params_ = platform::sharedParamsAs<LevelSettingsParams>(params);
    // All four pointers are needed, so a single missing one replaces the whole set with private
    // values. The fields then work as usual, but their edits reach no editor and `update` is
    // empty.
    if (!params_ || !params_->starCount || !params_->timeCount || !params_->ratioMult || !params_->levelName) {
        platform::log::warn("levelSettingsOverlay: shown without the editor's settings; nothing to edit");
        params_ = std::make_shared<LevelSettingsParams>();
        params_->starCount = std::make_shared<std::array<EditorNumber, 2>>();
        params_->timeCount = std::make_shared<std::array<EditorNumber, 2>>();
        params_->ratioMult = std::make_shared<EditorNumber>(1);
        params_->levelName = std::make_shared<std::string>();
    }
    auto& p = *params_;
    const double cx = config::contentWidth / 2;
    editorMenu::frame(view(), 600, 800, 0.8f);

    struct Row {
        const char* label;
        Kind kind;
        EditorNumber* number;
    };
    // The rows keep plain pointers into the shared numbers, which stay valid because params_ holds
    // their owners. The order here is also the numbering used by field(). The name row has no
    // number, since it edits a string.
    const Row rows[] = {
        {"Ratio Multiplier:", Kind::ratio, p.ratioMult.get()},
        {"Objects for 2 Stars:", Kind::shapes, &(*p.starCount)[0]},
        {"Objects for 3 Stars:", Kind::shapes, &(*p.starCount)[1]},
        {"Time for 2 Stars:", Kind::seconds, &(*p.timeCount)[0]},
        {"Time for 3 Stars:", Kind::seconds, &(*p.timeCount)[1]},
        {"Level Name:", Kind::name, nullptr},
    };
    // Labels stand at 135, 240 and so on to 660, each with its field 42 below; the last field, at
    // 702, stays clear of the Close button at 810.
    double y = 135;
    fields_.reserve(std::size(rows));
    for (const Row& r : rows) {
        platform::TextOptions t;
        t.text = r.label;
        t.font = platform::display::systemFontBold;
        t.fontSize = 26;
        auto label = platform::newText(&view(), t);
        label->x = cx;
        label->y = y;
        label->setFillColor({0, 0, 0, 1});

        native::TextFieldOptions o;
        o.x = cx;
        o.y = y + 42;
        o.text = r.number ? r.number->asText() : *p.levelName;
        // The place this field will take once it is pushed below. The listener looks it up at each
        // event and checks the range, so an event that arrives before the push is ignored.
        const size_t index = fields_.size();
        // The scene holds the field and the field holds the listener; a strong pointer here would
        // close that circle and keep the scene alive.
        std::weak_ptr<LevelSettingsOverlay> weak = std::static_pointer_cast<LevelSettingsOverlay>(shared_from_this());
        o.listener = [weak, index](native::TextField& field, const native::TextFieldEvent& e) {
            auto self = weak.lock();
            if (!self || index >= self->fields_.size()) return;
            if (e.phase == native::TextFieldPhase::ended) self->commit(self->fields_[index]);
            if (e.phase == native::TextFieldPhase::submitted) field.blur();  // ends the edit, which commits it
        };
        fields_.push_back({r.kind, r.number, native::newTextField(&view(), o)});
        y += 105;
    }

    platform::widgets::ButtonOptions b;
    b.id = "close";
    b.label = modules::languages::getText("close");
    b.x = cx;
    b.y = 810;
    b.width = 300;
    b.height = 50;
    b.font = platform::display::systemFontBold;
    b.fontSize = 30;
    b.labelColor = {0, 0, 0, 1};
    b.labelOverColor = platform::Color{0, 0, 1, 1};
    std::weak_ptr<LevelSettingsOverlay> weak = std::static_pointer_cast<LevelSettingsOverlay>(shared_from_this());
    b.onRelease = [weak](platform::widgets::Button&) {
        if (auto self = weak.lock()) self->close();
    };
    close_ = platform::widgets::newButton(&view(), b);
}

// Takes the field's text into the settings, or puts the stored value back. The stored value
// changes only after every check has passed. Once exit has dropped the view there is no text to
// read, so the call does nothing.
void LevelSettingsOverlay::commit(Field& f) {
    if (!f.view) return;
    auto& p = *params_;
    if (f.kind == Kind::name) {
        const std::string name = fileSafeName(f.view->text());
        // A text of nothing but commas becomes empty, so the old name is kept; the field is then
        // rewritten to show what is really stored.
        if (!name.empty()) *p.levelName = name;
        f.view->setText(*p.levelName);
        return;
    }
    const std::string typed = trimmed(f.view->text());
    // Clearing a field restores its number without an alert, and unchanged text is not parsed
    // again.
    if (typed.empty() || typed == f.number->asText()) {
        f.view->setText(f.number->asText());
        return;
    }
    const auto v = modules::numberFormat::parse(typed);
    const char* title = "Ratio Multiplier";
    const char* message = "Please enter a number above 0.";
    // Text that does not parse leaves `v` empty and fails under each kind. The ratio's rule is the
    // default: 0 is refused here but allowed for objects and seconds.
    bool valid = v && *v > 0;
    if (f.kind == Kind::shapes) {
        title = "Objects for Stars";
        message = "Please enter a whole number of objects, 0 or more.";
        // Comparing with the floor refuses fractions: 2.5 gives 2 and fails, 3 gives 3 and passes.
        valid = v && *v >= 0 && std::floor(*v) == *v;
    } else if (f.kind == Kind::seconds) {
        title = "Time for Stars";
        message = "Please enter a number of seconds, 0 or more (0: no time limit).";
        valid = v && *v >= 0;
    }
    if (!valid) {
        f.view->setText(f.number->asText());
        native::showAlert(title, std::string(message) + " \"" + typed + "\" was not taken.", {"OK"});
        return;
    }
    // Value and text are set together, so the number and its written form always describe the same
    // entry.
    f.number->value = *v;
    f.number->text = typed;
    f.view->setText(typed);
}

void LevelSettingsOverlay::close() {
    native::dismissKeyboard();  // an edit still open is taken as if it had ended
    // Must follow the dismissal above, or a ratio still being typed would be reported with its old
    // value. The other settings are not passed; they are changed through the shared pointers.
    if (params_->update) params_->update(*params_->ratioMult);
    platform::scenes().hideOverlay({platform::SceneEffect::fade, 250});
}

// Counts from 1: field(1) is the ratio and field(6) the name. Any other number gives nullptr, as
// does every number after exit.
std::shared_ptr<native::TextField> LevelSettingsOverlay::field(int n) const {
    return n >= 1 && n <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(n - 1)].view : nullptr;
}

// Removes the native fields as the scene starts to leave. The entries themselves stay, with empty
// views, so indexes held by listeners remain in range.
void LevelSettingsOverlay::exit() {
    for (auto& f : fields_) {
        if (f.view) f.view->removeSelf();
        f.view.reset();
    }
}

void LevelSettingsOverlay::didExit() { platform::scenes().removeScene(name()); }

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::levelSettingsOverlayName, scenes::overlays::LevelSettingsOverlay);
