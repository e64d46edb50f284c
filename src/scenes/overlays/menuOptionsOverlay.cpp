/*
 * Builds the options card and keeps three things in step while it is open: the "options" object in
 * the player record, the live settings such as TOUCHSENSITIVITY and the menu music, and the texts
 * on the card. create() lays out the widgets and gives them their handlers; a handler changes the
 * record or the live setting and then refreshes the part of the card that shows it. Texts go
 * through relabel(), which sets and fits them before it places whatever depends on their widths.
 * Handlers reach the card through a weak pointer and skip the card's part once it is gone.
 */
#include "scenes/overlays/menuOptionsOverlay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "appState.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "config.h"
#include "platform/device/device.h"
#include "platform/native/alert.h"
#include "platform/native/system.h"

namespace scenes {

namespace {

namespace lang = modules::languages;
using platform::widgets::Button;

// The card is 650 tall and centred on y 480, so it runs from 155 to 805; the round buttons stand
// at 255 and the close button at 725.
constexpr double cardTop = 480 - 650 / 2.0, cardBottom = 480 + 650 / 2.0;
constexpr double rowY = cardTop + 100;
// Rows stand at 370, 436 and 502, or at the first two where there is no notifications row.
constexpr double columnTop = 370, columnPitch = 66;
constexpr double sliderY = 640;
const platform::Color labelColor{0.22f, 0.2f, 0.2f, 1};

// The reference points into the live record, so a write through it changes memory at once and
// reaches the file with the next save(). A missing or non-object "options" becomes an empty object
// first, so callers can index it by key.
nlohmann::json& options() {
    auto& record = modules::dataSave::gameData();
    if (!record["options"].is_object()) record["options"] = nlohmann::json::object();
    return record["options"];
}

// A missing or non-boolean value counts as on, so a new player starts with music and sound.
bool optionFlag(const char* key) {
    const auto& o = options();
    const auto it = o.find(key);
    return it == o.end() || !it->is_boolean() || it->get<bool>();
}

// The default is the reverse of optionFlag(): this option is stored as text, and a value other
// than exactly "On", or none, counts as off.
bool notificationsOn() {
    const auto& o = options();
    const auto it = o.find("notifications");
    return it != o.end() && it->is_string() && it->get<std::string>() == "On";
}

void save() { modules::dataSave::saveTable(modules::dataSave::gameData(), "gameData.json"); }

void pressSound(Button&) { SOUND_CLASS.playSfx("button"); }

void close() { platform::scenes().hideOverlay({platform::SceneEffect::fade, 200}); }

std::string notificationsLabel() {
    return lang::getText("notifications") + " " + lang::getText(notificationsOn() ? "on" : "off");
}

// Fixed notation keeps one decimal for whole values too: 3 gives "3.0", 2.5 gives "2.5".
std::string formatSensitivity(double t) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << t;
    return s.str();
}

// Labels keep the card's size; one too wide for its button is drawn smaller to fit.
void fitLabel(Button& button, double width) {
    auto label = button.labelObject();
    if (!label) return;
    const double w = label->width();
    // A 400 wide label in a 355 wide space is drawn at 0.8875. One that fits gets 1, which also
    // undoes the shrinking left by a longer word in the previous language.
    const double scale = w > width ? width / w : 1;
    label->xScale = label->yScale = scale;
}

} // namespace

// Works in steps of 12.5, eight of them over 0..100: 40 / 12.5 = 3.2 rounds to 3 and gives 2.5,
// while 31.25 lies exactly halfway, at 2.5 steps, and also goes up to 3. There is no clamp, so the
// 1.0 to 5.0 range rests on the input staying within 0..100.
double sensitivityFor(double sliderValue) {
    const double r = std::floor(sliderValue / 12.5 + 0.5);
    return 1 + r / 2;
}

std::string feedbackSubject() {
    const AppState& s = appState();
    return lang::getText("Cairnfall") + " - " + s.platform + " - " + s.version;
}

std::string feedbackBody() {
    const auto info = platform::device::info();
    std::ostringstream b;
    // The leading line breaks leave the player room to write above the device details.
    b << "\n\n\n\n\n\n\n" << lang::getText("Cairnfall") << "\nLanguage: " << lang::getText("languageEnglish")
      << "\nPlatform: " << info.platformVersion << "\nArchitecture Info: " << info.architecture
      << "\nTexture Mem: " << info.textureMemoryUsed << "\n";
    return b.str();
}

void MenuOptionsOverlay::create(const platform::ParamsPtr&) {
    const auto screen = config::screen();
    const AppState& s = appState();
    auto shade = platform::newRect(&view(), 320, 480, screen.visibleWidth, screen.visibleHeight);
    shade->setFillColor({0, 0, 0, 0.5f});
    // Takes the touches that land beside the card, so that they do not go on to the menu behind
    // it.
    shade->addTouchListener([](const platform::TouchEvent&) { return true; });
    if (auto card = platform::newImage(&view(), "images/menuBG.png", platform::Dir::resource, 500, 650)) {
        card->x = 320;
        card->y = 480;
    }

    // A toggle is removed and made again when it flips. In a group of its own the new button stays
    // in this layer, below the widgets added afterwards.
    toggles_ = platform::newGroup(&view());
    buildToggle("music", 0);
    buildToggle("sound", 1);
    if (s.platform != "nabi") {
        auto o = modules::imageSheets::sheetButton("rate", "Rate-Normal", "Rate-Press");
        o.x = 470;
        o.y = rowY;
        o.onPress = pressSound;
        o.onRelease = [weak = weak_from_this()](Button&) {
            const auto result = platform::native::rateApp(appState().platform);
            // The record is saved whatever came of the request; the alert needs the card to be
            // still there.
            save();
            auto self = std::static_pointer_cast<MenuOptionsOverlay>(weak.lock());
            if (self && result != platform::native::OpenResult::opened) self->showNothingToOpen();
        };
        auto rate = platform::widgets::newButton(toggles_.get(), o);
        rate->xScale = rate->yScale = 0.85;
    }

    // Captures create()'s locals by reference, so it must not be called from a handler that runs
    // later. The label gets the button's width less 10, which is where the 355 and 270 in
    // relabel() come from.
    auto textButton = [&](const char* id, std::string label, double y, double width,
                          std::function<void(Button&)> onRelease) {
        platform::widgets::ButtonOptions o;
        o.id = id;
        o.x = 320;
        o.y = y;
        o.width = width;
        o.height = 50;
        o.label = std::move(label);
        o.font = s.font;
        o.fontSize = s.currentFontSize;
        o.labelColor = labelColor;
        o.labelOverColor = platform::Color{0.55f, 0.5f, 0.5f, 1};
        o.onPress = pressSound;
        o.onRelease = std::move(onRelease);
        auto b = platform::widgets::newButton(&view(), o);
        fitLabel(*b, width - 10);
        return b;
    };
    // Sets y alone; x depends on the label beside the icon and is left to placeIcons(). The result
    // may be null when the sheet has no such frame.
    auto icon = [&](const char* frame, double w, double h, double y) {
        auto i = modules::imageSheets::menu().frame(&view(), frame, w, h);
        if (i) {
            i->y = y;
            i->alpha = 0.56;
        }
        return i;
    };

    // y moves down with the rows actually built: without notifications, language takes 370 instead
    // of 436 and the mail row follows it.
    double y = columnTop;
    if (s.platform != "nook" && s.platform != "nabi") {
        // The card owns this button and the button owns its handler, so a shared pointer to the
        // card in here would form a cycle and keep both alive.
        notifications_ = textButton("notifications", notificationsLabel(), y, 365, [weak = weak_from_this()](Button&) {
            // The record changes before relabel(), because the new label is read back from it.
            options()["notifications"] = notificationsOn() ? "Off" : "On";
            if (auto self = std::static_pointer_cast<MenuOptionsOverlay>(weak.lock())) self->relabel();
            save();
        });
        y += columnPitch;
    }
    language_ = textButton("language", lang::getText("language"), y, 365, [weak = weak_from_this()](Button&) {
        if (auto self = std::static_pointer_cast<MenuOptionsOverlay>(weak.lock())) self->nextLanguage();
        save();
    });
    languageIcon_ = icon("language", 36, 36, y);
    y += columnPitch;
    email_ = textButton("email", lang::getText("email"), y, 365, [weak = weak_from_this()](Button&) {
        // Subject and body are put together at the press, so they follow a language chosen while
        // the card was open.
        const auto result = platform::native::composeSupportMail(feedbackSubject(), feedbackBody());
        auto self = std::static_pointer_cast<MenuOptionsOverlay>(weak.lock());
        if (self && result != platform::native::OpenResult::opened) self->showNothingToOpen();
    });
    emailIcon_ = icon("email", 125 / 3.0, 119 / 3.0, y);
    close_ = textButton("close", lang::getText("exitMenu"), cardBottom - 80, 280, [](Button&) {
        // Also writes the sensitivity, which the slider has so far changed in memory alone.
        save();
        close();
    });

    // The sensitivity slider, its label and value under it, low and high at its ends.
    platform::widgets::SliderOptions so;
    so.x = 320;
    so.y = sliderY;
    so.width = 250;
    // The inverse of sensitivityFor(): 1.0 stands at 0, 2.5 at 37.5 and 5.0 at 100.
    so.value = (TOUCHSENSITIVITY - 1) * 25;
    so.listener = [weak = weak_from_this()](platform::widgets::Slider& slider, const platform::widgets::SliderEvent& e) {
        const double t = sensitivityFor(e.value);
        // Pulls the knob onto the step that was chosen: a drag to 40 gives 2.5 and puts the knob
        // back at 37.5.
        slider.setValue((t - 1) * 25);
        TOUCHSENSITIVITY = t;
        options()["sensitivity"] = t;
        if (auto self = std::static_pointer_cast<MenuOptionsOverlay>(weak.lock())) {
            self->sensitivityValue_->setText(formatSensitivity(t));
            self->placeValueText();
        }
    };
    slider_ = platform::widgets::newSlider(&view(), so);

    platform::TextOptions t;
    t.font = s.font;
    t.fontSize = 0.6 * s.currentFontSize;
    t.align = "center";
    t.x = 320;
    // Clears the knob's lower edge by 12; half the font size is added because y is the middle of
    // the text.
    t.y = sliderY + so.knobRadius + 12 + t.fontSize / 2;
    sensitivityLabel_ = platform::newText(&view(), t);
    t.align = "left";
    sensitivityValue_ = platform::newText(&view(), t);
    // The value is placed by its left edge and the label before it by its centre; placeValueText()
    // counts on both.
    sensitivityValue_->anchorX = 0;
    sensitivityValue_->setText(formatSensitivity(TOUCHSENSITIVITY));
    t.fontSize = 0.5 * s.currentFontSize;
    t.align = "center";
    t.y = sliderY;
    t.x = 160;
    low_ = platform::newText(&view(), t);
    t.x = 480;
    high_ = platform::newText(&view(), t);
    for (auto* text : {&sensitivityLabel_, &sensitivityValue_, &low_, &high_}) (*text)->setFillColor(labelColor);

    // Without a language list the vector stays empty, and nextLanguage() then does nothing.
    codes_ = lang::getLanguages().value_or(std::vector<std::string>{});
    languageIndex_ = lang::getLanguageIndex();
    // Has to come last: it uses the buttons, the slider and the four texts without checking them,
    // and gives the label, Low and High their words.
    relabel();
}

// The frame itself shows the state, "-Normal" for on and "-Press" for off, with no separate
// pressed frame. Flipping the option therefore means building the button again.
void MenuOptionsOverlay::buildToggle(const char* option, int slot) {
    const bool on = optionFlag(option);
    const std::string base = slot == 0 ? "Music" : "Sound";
    auto o = modules::imageSheets::sheetButton(option, base + (on ? "-Normal" : "-Press"), nullptr);
    o.x = slot == 0 ? 170 : 320;
    o.y = rowY;
    o.onPress = pressSound;
    o.onRelease = [weak = weak_from_this(), key = std::string(option), slot](Button& self) {
        const bool nowOn = !optionFlag(key.c_str());
        // Written before the rebuild below, since buildToggle() picks its frame from the record.
        options()[key] = nowOn;
        if (key == "music") {
            if (nowOn)
                SOUND_CLASS.playMenuMusic();
            else
                SOUND_CLASS.stopMenuMusic();
        }
        self.removeSelf();
        if (auto card = std::static_pointer_cast<MenuOptionsOverlay>(weak.lock())) card->buildToggle(key.c_str(), slot);
        save();
    };
    auto b = platform::widgets::newButton(toggles_.get(), o);
    b->xScale = b->yScale = 0.85;
}

void MenuOptionsOverlay::nextLanguage() {
    if (codes_.empty()) return;
    // The index counts from 1 and wraps: with three languages 1 goes to 2, 2 to 3 and 3 back to 1.
    languageIndex_ = languageIndex_ % static_cast<int>(codes_.size()) + 1;
    const std::string& code = codes_[static_cast<std::size_t>(languageIndex_ - 1)];
    lang::setLanguage(code);
    appState().currentLanguage = lang::getLanguageIndex();
    relabel();
    // The record keeps the code rather than the index, so it does not depend on the order of the
    // list. Saving is left to the button's handler.
    options()["language"] = code;
}

// The order matters: labels are set, then fitted, and after that the icons, Low, High and the
// value are placed from the widths that result.
void MenuOptionsOverlay::relabel() {
    if (notifications_) {
        notifications_->setLabel(notificationsLabel());
        fitLabel(*notifications_, 355);
    }
    language_->setLabel(lang::getText("language"));
    fitLabel(*language_, 355);
    email_->setLabel(lang::getText("email"));
    fitLabel(*email_, 355);
    close_->setLabel(lang::getText("exitMenu"));
    fitLabel(*close_, 270);
    placeIcons();
    sensitivityLabel_->setText(lang::getText("sensitivity") + ":");
    low_->setText(lang::getText("low"));
    high_->setText(lang::getText("high"));
    // At x 160 and 480, moved outwards when a long word would reach the knob at either end.
    const double reach = slider_->pointOf(slider_->maxValue()).x - 320 + 18;
    // With a reach of 143, a Low 60 wide is centred on 320 - 143 - 30 = 147, while one 20 wide
    // would allow 167 and stays at 160. High mirrors this on the right.
    low_->x = std::min(160.0, 320 - reach - low_->width() / 2);
    high_->x = std::max(480.0, 320 + reach + high_->width() / 2);
    placeValueText();
}

void MenuOptionsOverlay::placeValueText() {
    // The label and its value are centred on x 320 as one line, the value 8 units after the label.
    const double labelW = sensitivityLabel_->width(), valueW = sensitivityValue_->width();
    // A label 120 wide and a value 30 wide make a line of 158: it starts at 241, the label is
    // centred on 301, and the value runs from 369 to 399.
    const double left = 320 - (labelW + 8 + valueW) / 2;
    sensitivityLabel_->x = left + labelW / 2;
    sensitivityValue_->x = left + labelW + 8;
}

void MenuOptionsOverlay::placeIcons() {
    // 105 left of the centre, or further left when a long label would run into the icon.
    const std::pair<platform::DisplayObject*, Button*> pairs[] = {{languageIcon_.get(), language_.get()},
                                                                  {emailIcon_.get(), email_.get()}};
    for (const auto& [icon, button] : pairs) {
        if (!icon || !button) continue;
        const auto label = button->labelObject();
        const double labelLeft = label ? label->contentBounds().xMin : 320;
        // Measures the label as drawn, so fitLabel() must have run. For an icon 36 wide, a label
        // starting at 230 gives 230 - 8 - 18 = 204 and moves the icon out from 215; a shorter
        // label leaves it at 215.
        icon->x = std::min(320.0 - 105, labelLeft - 8 - icon->width() / 2);
    }
}

void MenuOptionsOverlay::showNothingToOpen() {
    platform::native::showAlert(lang::getText("error"), lang::getText("nothingToOpen"), {lang::getText("ok")},
                                nullptr);
}

// The callback is a plain function that hides the overlay, so it holds no pointer to this card.
void MenuOptionsOverlay::enter(const platform::ParamsPtr&) { modules::androidBackKeyClass::setCallback(close); }

void MenuOptionsOverlay::didExit() { platform::scenes().removeScene(menuOptionsOverlayName); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::menuOptionsOverlayName, scenes::MenuOptionsOverlay);
