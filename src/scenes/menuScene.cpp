/*
 * Builds the menu's pictures and buttons once in create, and keeps apart the two things that must
 * be redone later: the logo, which depends on the current language, and the back key's callback.
 * Entering installs the callback; the end of an overlay rebuilds the logo, recomputes the font
 * size and installs the callback again. Work that outlives a call, such as the music delay and the
 * press timers, holds weak pointers, so it does nothing once its owner is gone.
 */
#include "scenes/menuScene.h"

#include <memory>
#include <sstream>

#include "appState.h"
#include "config.h"
#include "modules/androidBackKeyClass.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/device/device.h"
#include "platform/native/system.h"
#include "platform/time/timer.h"
#include "platform/widgets/button.h"
#include "scenes/levelSelectScene.h"

namespace scenes {

namespace {

constexpr double doublePressMs = 1000;

// The language number counts from 1, so 1 reads element 0 of the list. A missing list or a number
// outside it gives "en", which leads to the plain logo.
std::string currentCode() {
    const auto codes = modules::languages::getLanguages();
    const int i = appState().currentLanguage;
    if (!codes || i < 1 || i > static_cast<int>(codes->size())) return "en";
    return (*codes)[static_cast<std::size_t>(i - 1)];
}

std::shared_ptr<platform::widgets::Button> menuButton(platform::Group* parent, const char* id, const char* normal,
                                                     const char* down, std::function<void()> onRelease) {
    const auto sheet = modules::imageSheets::menu();
    platform::widgets::ButtonOptions o;
    o.id = id;
    o.sheet = sheet.sheet;
    // A frame the sheet does not know becomes 0, which stands here for "no frame". The normal
    // frame alone decides whether the plain hit area below is used.
    if (sheet.frameIndex) {
        o.defaultFrame = sheet.frameIndex(normal).value_or(0);
        o.overFrame = sheet.frameIndex(down).value_or(0);
    }
    if (o.defaultFrame == 0) {  // no sheet: a plain hit area keeps the menu usable
        o.width = 150;
        o.height = 150;
    }
    o.onPress = [](platform::widgets::Button&) { SOUND_CLASS.playSfx("button"); };
    o.onRelease = [fn = std::move(onRelease)](platform::widgets::Button&) { fn(); };
    return platform::widgets::newButton(parent, o);
}

} // namespace

std::string logoFileFor(const std::string& code) {
    if (code == "it" || code == "ja" || code == "zh_cn" || code == "ko") return "images/logo-" + code + ".png";
    return "images/logo.png";
}

void MenuScene::create(const platform::ParamsPtr&) {
    const auto screen = config::screen();
    // The weak pointer drops the music if the scene is destroyed within these 150 ms.
    platform::timer::performWithDelay(150, [weak = weak_from_this()] {
        if (weak.lock()) SOUND_CLASS.playMenuMusic();
    });
    if (auto bg = platform::newImage(&view(), "images/mainmenubg.jpg", platform::Dir::resource, 720, 1140)) {
        bg->x = 320;
        bg->y = 480;
    }

    auto play = menuButton(&view(), "play", "play_normal", "play_down", [] {
        platform::scenes().gotoScene(levelSelectSceneName, {platform::SceneEffect::slideLeft, 400});
    });
    // Placed after creation because the offset needs the button's real width and height.
    play->x = screen.screenLeft + 35 + play->width() / 2;
    play->y = screen.screenBottom - play->height() / 2;
    auto options = menuButton(&view(), "options", "options_normal", "options_down", [] {
        platform::scenes().showOverlay("scenes.overlays.menuOptionsOverlay", {platform::SceneEffect::fade, 250, nullptr, true});
    });
    options->x = screen.screenRight - 30 - options->width() / 2;
    options->y = screen.screenBottom - options->height() / 2;

    if (appState().debugMode) {
        const auto info = platform::device::info();
        const std::string suffix = config::imageSuffixInUse();
        std::ostringstream text;
        text << "architectureInfo: " << info.architecture << "\nplatformVersion: " << info.platformVersion
             << "\ndisplay: " << (suffix.empty() ? "1x" : suffix) << "\nandroidHeightInches: "
             << (info.displayHeightInches ? std::to_string(*info.displayHeightInches) : "unknown");
        platform::TextOptions t;
        t.text = text.str();
        t.width = 320;
        t.fontSize = 12;
        auto device = platform::newText(&view(), t);
        device->name = "deviceText";
        device->anchorX = device->anchorY = 0;
        device->x = screen.screenLeft;
        device->y = screen.screenTop;
    }
    buildLogo();
}

void MenuScene::buildLogo() {
    // The old logo is taken off first, so repeated calls leave one logo on the screen. If the new
    // picture cannot be loaded, logo_ stays null and the next call simply tries again.
    if (logo_) logo_->removeSelf();
    logoFile_ = logoFileFor(currentCode());
    logo_ = platform::newImage(&view(), logoFile_, platform::Dir::resource);
    if (!logo_) return;
    logo_->name = "logo";
    logo_->x = 320;
    logo_->y = config::screen().screenTop + 10 + logo_->height() / 2;
}

void MenuScene::installDoublePress() {
    // Each installation counts afresh; a press's reset timer only touches its own count.
    auto count = std::make_shared<int>(0);
    modules::androidBackKeyClass::setCallback([count] {
        ++*count;
        // Each press starts its own reset. Presses at 0 and 900 ms reach a count of 2 and quit;
        // with presses at 0 and 1100 ms, the reset at 1000 ms comes between them and the second
        // counts as 1 again.
        platform::timer::performWithDelay(doublePressMs, [weak = std::weak_ptr<int>(count)] {
            if (auto c = weak.lock()) *c = 0;
        });
        if (*count >= 2) platform::native::requestQuit();
    });
}

void MenuScene::enter(const platform::ParamsPtr&) { installDoublePress(); }

// An overlay may have changed the language or set its own back key callback, so everything that
// depends on either is renewed here, whichever overlay has ended. The size is worked out from
// baseFontSize, so repeated calls do not multiply it up.
void MenuScene::overlayEnded(const std::string&) {
    buildLogo();
    AppState& s = appState();
    s.currentFontSize = modules::languages::getLanguageFontSizeMultiplier() * s.baseFontSize;
    installDoublePress();
}

} // namespace scenes

CAIRNFALL_SCENE(scenes::menuSceneName, scenes::MenuScene);
