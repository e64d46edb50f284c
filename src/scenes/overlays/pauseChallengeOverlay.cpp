/*
 * Builds the pause card over a running challenge and carries out what the player picks on it.
 * Button releases meet in press(), which flips an option, changes scene through loading(), or
 * resumes play and fades the card out. left_ is set by the first press that leaves, and later
 * presses then do nothing. The slider changes TOUCHSENSITIVITY directly; the value is copied into
 * the player record by the presses that change scene and again in exit().
 */
#include "scenes/overlays/pauseChallengeOverlay.h"

#include <cmath>
#include <memory>

#include "appState.h"
#include "config.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/slider.h"
#include "scenes/challengeScene.h"
#include "scenes/loadingScene.h"
#include "scenes/overlays/cardPieces.h"
#include "scenes/overlays/levelCompleteOverlay.h"

namespace scenes::overlays {

namespace cp = cardPieces;

// Rounds to the nearest of the 12.5 wide steps, then clamps: 40 gives 3 steps and 2.5, and a value
// of 110 would give 9 steps and 5.5, held at 5.0.
double sensitivityFor(double sliderValue) {
    const double n = std::floor(sliderValue / 12.5 + 0.5);
    return std::clamp(n / 2 + 1, 1.0, 5.0);
}

// The inverse for values on a step: 2.5 gives 37.5, and sensitivityFor() turns that back into 2.5.
double sliderValueFor(double sensitivity) { return (sensitivity - 1) * 25; }

std::string sensitivityText(double sensitivity) {
    // Going through whole tenths keeps floating-point digits out of the text and drops a zero
    // decimal: 2.5 becomes 25 and "2.5", 3.0 becomes 30 and "3".
    const long long tenths = std::llround(sensitivity * 10);
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10) s += "." + std::to_string(tenths % 10);
    return s;
}

namespace {

constexpr double fadeMs = 250;
constexpr const char* gameDataFile = "gameData.json";

// Gives a reference into the live record, putting an empty object in place of a missing or
// malformed "options" so that keys can be written straight away.
nlohmann::json& options() {
    auto& data = modules::dataSave::gameData();
    if (!data["options"].is_object()) data["options"] = nlohmann::json::object();
    return data["options"];
}

// Off needs a stored false; a missing or non-boolean value reads as on.
bool option(const char* key) {
    const auto& o = options();
    return !o.contains(key) || !o[key].is_boolean() || o[key].get<bool>();
}

void save() {
    if (!modules::dataSave::saveTable(modules::dataSave::gameData(), gameDataFile))
        platform::log::warn("pause card: the player record could not be saved; it stays in memory");
}

class PauseChallengeOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& p) override {
        params_ = platform::sharedParamsAs<ChallengeParams>(p);
        // Default params stand in when none were passed, so the code below and press() can use
        // params_ without a check.
        if (!params_) params_ = std::make_shared<ChallengeParams>();
        const double font = appState().currentFontSize;

        auto card = cardPieces::newCardFrame(view(), 520, 700);
        card_ = card;

        cp::Limits limits;
        std::string name;
        // With no running table the title stays empty and the limits keep their defaults.
        if (auto table = modules::gameTblClass::running()) {
            limits = {table->shapeTarget, table->timeTarget};
            name = table->levelName;
        }
        // Training has no play record; the null pointer then means no stars and is passed on to
        // bestLine().
        const nlohmann::json* record =
            params_->training ? nullptr : modules::dataSave::playData(params_->level, params_->challenge);

        platform::TextOptions title;
        title.text = name;
        title.font = appState().font;
        title.fontSize = 1.6 * font;
        title.align = "center";
        title.y = -290;
        auto t = cp::fitText(card.get(), title, 490);
        t->setFillColor(cp::titleBlue);
        t->name = "title";

        // The button rows leave little room: the stars stand higher and the best line is a little smaller
        // than on the other cards, so neither runs into the limit marks or the music and sound buttons.
        const auto row = cp::starRow(card.get(), 0, -235, 0.5, limits);
        const double stars = record && (*record)["bestStars"].is_number() ? (*record)["bestStars"].get<double>() : 0;
        cp::showStars(row, static_cast<int>(stars));
        cp::bestLine(card.get(), 0, -145, 0.7 * font, limits, record);

        toggle("music");
        toggle("sound");
        make("home", "Home-Normal", "Home-Press", 155, 520, 0.7);
        make("list", "Screen-Normal", "Screen-Press", 265, 520, 0.7);
        make("replay", "Replay-Normal", "Replay-Press", 375, 520, 0.7);
        auto skip = make("skip", "Skip-Normal", "Skip-Press", 485, 520, 0.7);
        // The same two conditions are checked again in press(); here they make the button look and
        // act disabled.
        if (params_->training || !nextChallenge(*params_)) {
            skip->setEnabled(false);
            skip->alpha = 0.5;
        }
        make("play", "Play-Normal", "Play-Press", 320, 645, 0.9);

        platform::widgets::SliderOptions so;
        // Children of the card are placed from its centre, so screen y 720 becomes 240. make()
        // subtracts 320 and 480 for the same reason.
        so.y = 720 - 480;
        so.width = 250;
        so.value = sliderValueFor(TOUCHSENSITIVITY);
        so.listener = [this](platform::widgets::Slider& s, const platform::widgets::SliderEvent& e) {
            TOUCHSENSITIVITY = sensitivityFor(e.value);
            // Moves the knob to the rounded value, so it rests on a step and agrees with the
            // caption.
            s.setValue(sliderValueFor(TOUCHSENSITIVITY));
            if (auto c = caption_.lock()) c->setText(captionText());
        };
        auto slider = platform::widgets::newSlider(card.get(), so);
        slider->name = "sensitivity";
        // Low and High shrink to stay on the card in every language.
        auto text = [&](const std::string& s, double x, double y, double size, const char* align, double maxWidth) {
            platform::TextOptions o;
            o.text = s;
            o.font = appState().font;
            o.fontSize = size;
            o.align = align;
            o.x = x;
            o.y = y;
            auto tx = cp::fitText(card.get(), o, maxWidth);
            tx->setFillColor(cp::grey);
            return tx;
        };
        auto low = text(modules::languages::getText("low"), -145, so.y, 0.6 * font, "right", 85);
        low->name = "sensitivityLow";
        // Pins the right edge 20 units outside the track's end at -125, so longer words grow away
        // from the slider; at the full 85 they reach -230, inside the card's edge at -260. High
        // mirrors this.
        low->anchorX = 1;
        low->x = -145;
        auto high = text(modules::languages::getText("high"), 145, so.y, 0.6 * font, "left", 85);
        high->name = "sensitivityHigh";
        high->anchorX = 0;
        high->x = 145;
        auto caption = text(captionText(), 0, so.y + 36, 0.6 * font, "center", 440);
        caption->name = "sensitivityCaption";
        caption_ = caption;

        cp::levelLabel(card.get(), -228, 314, params_->level, params_->challenge, params_->training);
    }

    // Covers leaving by "play", which does not copy the value itself. This changes the record in
    // memory and does not write the file.
    void exit() override { options()["sensitivity"] = TOUCHSENSITIVITY; }

    void didExit() override { platform::scenes().removeScene(pauseChallengeOverlayName); }

private:
    static std::string captionText() {
        return modules::languages::getText("sensitivity") + ":" + sensitivityText(TOUCHSENSITIVITY);
    }

    // Takes x and y as screen positions and adds the button to the card, so card_ must be set
    // first. The id is both the button's name and the word press() acts on.
    std::shared_ptr<platform::widgets::Button> make(const char* id, const char* normal, const char* pressed,
                                                    double x, double y, double scale) {
        auto card = card_.lock();
        auto o = modules::imageSheets::sheetButton(id, normal, pressed, {{id, 120, 120}});
        const std::string which = id;
        o.onPress = [](platform::widgets::Button&) { SOUND_CLASS.playSfx("button"); };
        o.onRelease = [this, which](platform::widgets::Button&) { press(which); };
        auto b = platform::widgets::newButton(card.get(), o);
        b->xScale = b->yScale = scale;
        b->x = x - 320;
        b->y = y - 480;
        b->name = id;
        return b;
    }

    /// The music or sound toggle, its one frame showing the option's state; made again when it flips.
    void toggle(const std::string& which) {
        const bool music = which == "music";
        auto& slot = music ? music_ : sound_;
        // Nothing to remove on the first call from create(); later the old button goes before its
        // successor is made in the same place.
        if (auto old = slot.lock()) old->removeSelf();
        // Read from the record, so press() has to store the new state before calling toggle().
        const bool on = option(music ? "music" : "sound");
        const char* frame = music ? (on ? "Music-Normal" : "Music-Press") : (on ? "Sound-Normal" : "Sound-Press");
        slot = make(music ? "music" : "sound", frame, nullptr, music ? 265 : 375, 410, 0.7);
    }

    // Sets left_ first, which blocks further presses while the scenes cross-fade. A null kill
    // leaves sceneToKill at its default.
    void loading(const char* next, double ms, const char* kill, bool reload, platform::ParamsPtr params) {
        left_ = true;
        auto lp = std::make_shared<LoadingParams>();
        lp->nextScene = next;
        lp->timeToUse = ms;
        if (kill) lp->sceneToKill = kill;
        lp->isReload = reload;
        lp->sceneParams = std::move(params);
        platform::scenes().gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, fadeMs, lp});
    }

    void press(const std::string& which) {
        if (left_) return;
        if (which == "music") {
            const bool on = !option("music");
            options()["music"] = on;
            // The music follows the switch at once; the sound option below changes the record and
            // its button.
            if (on) SOUND_CLASS.playLevelMusic();
            else SOUND_CLASS.stopLevelMusic();
            toggle("music");
        } else if (which == "sound") {
            options()["sound"] = !option("sound");
            toggle("sound");
        } else if (which == "home") {
            // Copied before the save() at the end of this method, so the file gets the new value
            // without depending on when exit() runs.
            options()["sensitivity"] = TOUCHSENSITIVITY;
            loading(levelSelectSceneName, 1000, nullptr, false, nullptr);
        } else if (which == "list") {
            options()["sensitivity"] = TOUCHSENSITIVITY;
            loading(challengeSelectSceneName, 1000, nullptr, false, nullptr);
        } else if (which == "replay") {
            options()["sensitivity"] = TOUCHSENSITIVITY;
            // Names the challenge scene both as the next one and as the one to remove, with the
            // same params and the reload flag set.
            loading(challengeSceneName, 500, challengeSceneName, true, params_);
        } else if (which == "skip") {
            if (params_->training) return;
            auto next = nextChallenge(*params_);
            if (!next) return;
            // Marks the skipped challenge as played before moving on; without a record there is
            // nothing to mark and the skip still goes ahead.
            if (auto* record = modules::dataSave::playData(params_->level, params_->challenge))
                (*record)["didPlay"] = true;
            options()["sensitivity"] = TOUCHSENSITIVITY;
            loading(challengeSceneName, 1000, challengeSceneName, false, next);
        } else if (which == "play") {
            // Set before resuming, so a second press during the fade cannot call onResume again.
            left_ = true;
            if (params_->onResume) params_->onResume();
            platform::scenes().hideOverlay({platform::SceneEffect::fade, fadeMs});
        }
        // Reached after toggles and leaving presses alike, but not when a skip is turned down
        // above.
        save();
    }

    std::shared_ptr<ChallengeParams> params_;
    // Weak, so these members do not keep removed widgets alive; the code locks them before use.
    std::weak_ptr<platform::Group> card_;
    std::weak_ptr<platform::widgets::Button> music_, sound_;
    std::weak_ptr<platform::Text> caption_;
    bool left_ = false;
};

} // namespace

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::pauseChallengeOverlayName, scenes::overlays::PauseChallengeOverlay);
