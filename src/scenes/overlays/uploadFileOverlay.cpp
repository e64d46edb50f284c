/*
 * Asks for a remote file name over a dimmed screen and hands the checked result to the caller's
 * upload callback. create fills a text field from the local name by way of promptName and adds two
 * buttons. The upload button leads to submit, which passes the typed text through uploadName: an
 * empty result raises an alert and leaves the prompt open, while any other goes to the callback
 * before the overlay is hidden. exit takes the field down, and didExit removes the scene.
 */
#include "scenes/overlays/uploadFileOverlay.h"

#include <cctype>

#include "config.h"
#include "platform/display/text.h"
#include "platform/native/activityIndicator.h"
#include "platform/native/alert.h"
#include "platform/widgets/button.h"

namespace scenes {

std::string promptName(std::string_view filename) {
    // The search starts at 1 so that at - 1 below cannot wrap when the name begins with "csv". For
    // "1-1.csv" at is 4: the first 3 characters are kept and the rest, from 7 on, is empty.
    const size_t at = filename.find("csv", 1);
    if (at == std::string_view::npos) return std::string(filename);
    return std::string(filename.substr(0, at - 1)) + std::string(filename.substr(at + 3));
}

std::string uploadName(std::string_view typed) {
    std::string name;
    for (char c : typed)
        if (c != ' ') name.push_back(c);
    if (name.empty() || name.size() > 64) return {};
    // isalnum needs a non-negative value, hence the unsigned char. A dot is refused, so typing
    // "a.csv" gives an empty result, not "a.csv.csv".
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return {};
    return name + ".csv";
}

void UploadFileOverlay::create(const platform::ParamsPtr& params) {
    params_ = platform::sharedParamsAs<UploadFileParams>(params);
    // Stands in for missing params, so that later reads of params_ need no null check.
    if (!params_) params_ = std::make_shared<UploadFileParams>();
    const auto screen = config::screen();

    auto shade = platform::newRect(&view(), 320, 480, screen.visibleWidth, screen.visibleHeight);
    shade->setFillColor({0, 0, 0, 0.7f});
    shade->addTouchListener([](const platform::TouchEvent&) { return true; });
    auto panel = platform::newRect(&view(), 320, 480, 600, 800);
    panel->setFillColor({1, 1, 1, 0.8f});

    platform::TextOptions t;
    t.text = "Please choose a file name:";
    t.x = 320;
    t.y = 150;
    t.font = platform::display::systemFontBold;
    t.fontSize = 20;
    t.align = "center";
    platform::newText(&view(), t)->setFillColor({0, 0, 0, 1});

    platform::native::TextFieldOptions f;
    f.x = 320;
    f.y = 200;
    f.text = promptName(params_->filename);
    f.listener = [](platform::native::TextField& field, const platform::native::TextFieldEvent& e) {
        using Phase = platform::native::TextFieldPhase;
        if (e.phase == Phase::submitted) field.blur();
    };
    field_ = platform::native::newTextField(&view(), f);

    // The overlay owns its buttons through buttons_, so a shared pointer in a button's handler
    // would keep both alive in a circle.
    std::weak_ptr<UploadFileOverlay> weak = std::static_pointer_cast<UploadFileOverlay>(shared_from_this());
    auto button = [&](const char* label, double y, std::function<void()> act) {
        platform::widgets::ButtonOptions b;
        b.id = label;
        b.label = label;
        b.x = 320;
        b.y = y;
        b.width = 200;
        b.height = 50;
        b.font = platform::display::systemFontBold;
        b.fontSize = 20;
        b.labelColor = {0, 0, 0, 1};
        b.labelOverColor = platform::Color{0.5f, 0.5f, 0.5f, 1};
        b.onRelease = [act = std::move(act)](platform::widgets::Button&) { act(); };
        buttons_.push_back(platform::widgets::newButton(&view(), b));
    };
    button("Upload to dropbox", 300, [weak] {
        if (auto s = weak.lock()) s->submit();
    });
    button("Cancel", 350, [] { platform::scenes().hideOverlay({platform::SceneEffect::fade, 200}); });
}

std::shared_ptr<platform::widgets::Button> UploadFileOverlay::button(const std::string& label) const {
    for (const auto& b : buttons_)
        if (b->buttonId() == label) return b;
    return nullptr;
}

void UploadFileOverlay::submit() {
    const std::string name = field_ ? uploadName(field_->text()) : std::string();
    // Forbidden characters and names over 64 also end here, since uploadName reports each refusal
    // as an empty string.
    if (name.empty()) {
        platform::native::showAlert("Enter File Name", "Please enter a file name!", {"OK"});
        return;
    }
    if (field_) field_->blur();
    platform::native::showActivityIndicator();
    if (params_->callback) params_->callback(name);
    platform::scenes().hideOverlay({platform::SceneEffect::fade, 200});
}

void UploadFileOverlay::exit() {
    if (field_) {
        field_->blur();
        field_->removeSelf();
        field_.reset();
    }
}

void UploadFileOverlay::didExit() { platform::scenes().removeScene(uploadFileOverlayName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::uploadFileOverlayName, scenes::UploadFileOverlay);
