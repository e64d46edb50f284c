/*
 * Shows the result of a won challenge and carries the player on from it. Building the card leaves
 * its buttons transparent and its earned stars unshown; entering then flies the stars in and fades
 * the buttons up, after the new-pack notice if there is one. A press picks the way out, and a
 * single flag lets just one leaving press through. Home and the list first hide the card and
 * change scene once it is gone, while Replay and Next change scene directly. The animations share
 * one set of loops, which is cancelled on the way out.
 */
#include "scenes/overlays/levelCompleteOverlay.h"

#include <algorithm>
#include <array>
#include <string>

#include "appState.h"
#include "config.h"
#include "configs/dialogConfig.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/facebookShare.h"
#include "modules/gameOver.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/display/displayObject.h"
#include "platform/files/files.h"
#include "platform/input/touch.h"
#include "platform/time/easing.h"
#include "platform/widgets/button.h"
#include "scenes/loadingScene.h"
#include "scenes/overlays/cardPieces.h"
#include "scenes/theReloadScene.h"

namespace scenes::overlays {

namespace cp = cardPieces;

// Works on a new record, so the finished play's record stays as it was and can still be handed to
// Replay. Of the old record only the level, the challenge number and the training flag are read.
std::shared_ptr<ChallengeParams> nextChallenge(const ChallengeParams& params) {
    auto next = std::make_shared<ChallengeParams>();
    next->level = params.level;
    if (params.training) {
        const auto& packs = modules::dataSave::levelData();
        size_t trainings = 0;
        // Levels count from 1 and the array from 0. A level outside the array, or a pack without a
        // training list, leaves the count at 0, which leads on to the pack's first regular
        // challenge.
        if (packs.is_array() && params.level >= 1 && params.level <= static_cast<int>(packs.size())) {
            const auto& list = packs[static_cast<size_t>(params.level - 1)];
            if (list.is_object() && list.contains("trainingLevelData") && list["trainingLevelData"].is_array())
                trainings = list["trainingLevelData"].size();
        }
        // With 3 trainings, training 2 leads to training 3; after training 3 the test 4 <= 3
        // fails, and the result is regular challenge 1.
        next->training = params.challenge + 1 <= static_cast<int>(trainings);
        next->challenge = next->training ? params.challenge + 1 : 1;
        if (!next->training && modules::dataSave::challengeCount(params.level) < 1) return nullptr;
    } else {
        // In a pack of 10, challenge 9 gives 10, while challenge 10 would need an eleventh and
        // gives nullptr.
        if (modules::dataSave::challengeCount(params.level) < params.challenge + 1) return nullptr;
        next->challenge = params.challenge + 1;
    }
    // The table is looked up by level and challenge alone, so a training is kept out of it: it
    // would otherwise pick up the dialog of the regular challenge with the same number.
    if (!next->training) {
        const auto& table = configs::dialogConfig::challengeConfig();
        if (auto it = table.find(cp::challengeKey(next->level, next->challenge)); it != table.end())
            next->dialogConfig = it->second;
    }
    return next;
}

namespace {

constexpr double fadeMs = 250;
constexpr double cardW = 560, cardH = 800;
constexpr double pictureH = 400;
// At 400 high the picture spans -384 to 16, which leaves 16 above it inside the 800 high card.
constexpr double pictureY = -184;  // the picture's centre, from the card's

class LevelCompleteOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& p) override {
        params_ = platform::sharedParamsAs<ChallengeParams>(p);
        // Without a record of the right type the card still builds from a default one, so the rest
        // of the class can use params_ unchecked.
        if (!params_) params_ = std::make_shared<ChallengeParams>();
        const auto screen = config::screen();
        const double font = appState().currentFontSize;

        auto card = cardPieces::newCardFrame(view(), cardW, cardH);
        card_ = card;

        // The win's picture, its width from the screen's framed shape.
        double pictureW = pictureH * (screen.visibleWidth + 35) / (screen.visibleHeight + 35);
        // The flag is set only when the file exists and the image was really made from it; the
        // Share button further down depends on it.
        if (platform::files::exists(modules::gameOver::winPicture, platform::Dir::caches)) {
            if (auto pic = platform::newImage(card.get(), modules::gameOver::winPicture, platform::Dir::caches,
                                              pictureW, pictureH)) {
                pic->y = pictureY;
                pic->name = "winPicture";
                hasPicture_ = true;
            }
        }

        // With no table running the limits keep their defaults. A training has no stored record to
        // compare with, so its pointer stays null.
        cp::Limits limits;
        if (auto table = modules::gameTblClass::running()) limits = {table->shapeTarget, table->timeTarget};
        const nlohmann::json* record =
            params_->training ? nullptr : modules::dataSave::playData(params_->level, params_->challenge);

        // A training earns no stars: its empty places are hidden here, and entering the scene
        // skips the fly-in too.
        stars_ = cp::starRow(card.get(), 0, 45, 0.8, limits);
        if (params_->training)
            for (auto& e : stars_.empty)
                if (e) e->isVisible = false;
        auto best = cp::bestLine(card.get(), 0, 0, 0.65 * font, limits, record);
        auto result = cp::resultLine(card.get(), 0, 0, 0.75 * font, limits, params_->objectsUsed, params_->timeUsed);
        // This play's result and the best so far share one line under the limit marks, which leaves the
        // buttons their row.
        {
            constexpr double gap = 8;
            const double spacing = 0.8 * font;
            const auto r = cp::boundsInParent(*result);
            const auto b = best ? cp::boundsInParent(*best) : platform::Bounds{};
            // Both texts are measured first so that the pair can be centred as one. With font size
            // 30 and widths 200 and 150 the spacing is 24 and the total 374: the result starts at
            // -187 and the best at 37. Without a best line the result is centred alone. The lower
            // of the two is then centred on the height of the taller.
            const double width = r.width() + (best ? spacing + b.width() : 0);
            const double height = std::max(r.height(), b.height());
            const double top = cp::rowBottom(stars_) + gap;
            cp::setLeft(*result, -width / 2);
            cp::setTop(*result, top + (height - r.height()) / 2);
            if (best) {
                cp::setLeft(*best, -width / 2 + r.width() + spacing);
                cp::setTop(*best, top + (height - b.height()) / 2);
            }
        }

        // Each button starts at alpha 0 and is brought up by fadeInButtons. The id serves three
        // ends: the button's id, its display name, and the word that press compares, so a renamed
        // id must be changed there too.
        auto make = [&](const char* id, const char* normal, const char* pressed, double x, double y,
                        const std::string& label = {}) {
            auto o = modules::imageSheets::sheetButton(id, normal, pressed, {{id, 120, 120}});
            if (!label.empty()) {
                if (o.sheet) o.label = label;  // a stand-in keeps its id
                o.font = appState().font;
                // Dividing by 0.7 cancels the scale set on the button below: at font size 42 the
                // label is made at 30 and appears at 21.
                o.fontSize = 0.5 * font / 0.7;
                o.labelColor = {1, 1, 1, 1};
                o.labelOverColor = cp::titleBlue;
                o.labelYOffset = 36;
            }
            const std::string which = id;
            o.onPress = [](platform::widgets::Button&) { SOUND_CLASS.playSfx("button"); };
            o.onRelease = [this, which](platform::widgets::Button&) { press(which); };
            auto b = platform::widgets::newButton(card.get(), o);
            b->xScale = b->yScale = 0.7;
            b->x = x;
            b->y = y;
            b->alpha = 0;
            b->name = id;
            return b;
        };
        // Positions are design-area coordinates less the centre (320, 480), because the card's
        // children are placed from its middle. The row lies at y 275, with buttons at x -170, -60,
        // 50 and 160.
        const double rowY = 755 - 480;
        buttons_[0] = make("home", "Home-Normal", "Home-Press", 150 - 320, rowY);
        buttons_[1] = make("list", "Screen-Normal", "Screen-Press", 260 - 320, rowY);
        buttons_[2] = make("replay", "Replay-Normal", "Replay-Press", 370 - 320, rowY);
        buttons_[3] = make("next", "Skip-Normal", "Skip-Press", 480 - 320, rowY);
        next_ = nextChallenge(*params_);
        // After the pack's last challenge the button stays in the row but takes no press, and
        // fadeInButtons stops it at half opacity.
        if (!next_) buttons_[3]->setEnabled(false);
        // Without a picture there is nothing to share.
        if (hasPicture_) {
            // Half the picture's width puts the button's centre on the picture's right edge, at
            // mid-height.
            buttons_[4] = make("share", "Facebook-Normal", "Facebook-Press", pictureW / 2, pictureY,
                               modules::languages::getText("share"));
        }

        label_ = cp::levelLabel(card.get(), -250, 355, params_->level, params_->challenge, params_->training);
    }

    // Replaces the back key's callback with an empty one, so the handler set before does not act
    // on the play beneath while the card is up.
    void enter(const platform::ParamsPtr&) override {
        modules::androidBackKeyClass::setCallback([] {});
        if (!params_->training)
            for (int i = 1; i <= std::min(3, params_->starsReward); ++i) {
                // Star i starts after 150 * i ms and takes 500 ms, so three stars start at 150,
                // 300 and 450 and the last lands at 950. The reward is capped at 3, the number of
                // places in the row; 0 shows none.
                auto star = stars_.full[static_cast<size_t>(i - 1)];
                if (!star) continue;
                // The star is shrunk before it is made visible, otherwise it would stand at full
                // size until its delay is over.
                star->xScale = star->yScale = 0.01;
                star->isVisible = true;
                platform::transition::TransitionOptions o;
                o.time = 500;
                o.delay = 150.0 * i;
                o.easing = platform::easing::inOutBack;
                o.onStart = [] { SOUND_CLASS.playSfx("star"); };
                loops_.tween(star, {{"xScale", 0.8}, {"yScale", 0.8}}, o);
            }
        // The notice comes in after 800 ms and starts the buttons' fade itself, so exactly one of
        // the two branches brings the buttons up.
        if (params_->unlockedNewLevel)
            loops_.after(800, [this] { showNotice(); });
        else
            fadeInButtons();
    }

    // Stops the endless pulse and a notice still waiting; their callbacks hold a bare `this` and
    // must not run once the scene is gone.
    void exit() override { loops_.cancelAll(); }

    // The target and the record are copied to locals before the scene is removed, since the
    // removal may end this object's life and nothing after it may read a member. An empty target
    // means that neither Home nor the list was chosen, so no scene change is started here.
    void didExit() override {
        loops_.cancelAll();
        const std::string target = goTo_;
        auto params = params_;
        platform::scenes().removeScene(levelCompleteOverlayName);
        if (target.empty()) return;
        auto lp = std::make_shared<LoadingParams>();
        lp->nextScene = target;
        lp->timeToUse = 1000;
        lp->sceneToKill = challengeSceneName;
        lp->sceneParams = params;
        platform::scenes().gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, fadeMs, lp});
    }

private:
    // The level label is hidden first because the notice takes nearly the same place, y 345
    // against 355.
    void showNotice() {
        if (auto l = label_.lock()) l->isVisible = false;
        auto card = card_.lock();
        if (!card) return;
        platform::TextOptions o;
        o.text = modules::languages::getText("newLevel");
        o.font = appState().font;
        o.fontSize = 1.4 * appState().currentFontSize;
        o.align = "center";
        o.y = 345;
        auto notice = cp::fitText(card.get(), o, 500);
        notice->setFillColor(cp::titleBlue);
        notice->name = "newLevel";
        notice->alpha = 0;
        SOUND_CLASS.playSfx("tada");
        platform::transition::TransitionOptions in;
        in.time = 500;
        // A weak pointer goes into the callbacks so that the repeating pulse does not keep the
        // text alive after the card.
        std::weak_ptr<platform::Text> weak = notice;
        in.onComplete = [this, weak] { pulse(weak); };
        loops_.tween(notice, {{"alpha", 1}}, in);
        fadeInButtons();
    }

    // Grows the text by 5% in 600 ms, shrinks it back in 600 ms and then calls itself, so the 1.2
    // s cycle runs until the loops are cancelled.
    void pulse(std::weak_ptr<platform::Text> notice) {
        platform::transition::TransitionOptions up;
        up.time = 600;
        up.onComplete = [this, notice] {
            platform::transition::TransitionOptions down;
            down.time = 600;
            down.onComplete = [this, notice] { pulse(notice); };
            loops_.tween(notice, {{"xScale", 1}, {"yScale", 1}}, down);
        };
        loops_.tween(notice, {{"xScale", 1.05}, {"yScale", 1.05}}, up);
    }

    // Slot i waits 500 + 75 * (i + 1) ms: 575 for Home up to 875 for Share, which is fully shown
    // at 1375. The Share slot is empty when there is no picture and is passed over.
    void fadeInButtons() {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            auto b = buttons_[i];
            if (!b) continue;
            platform::transition::TransitionOptions o;
            o.time = 500;
            o.delay = 500 + 75.0 * static_cast<double>(i + 1);
            loops_.tween(b, {{"alpha", b->isEnabled() ? 1.0 : 0.5}}, o);
        }
    }

    // Share comes before the check of left_ and does not set it, so it can be used repeatedly and
    // leaves the card open. The picture is looked for again because files in the caches folder can
    // be deleted while the card is up.
    void press(const std::string& which) {
        if (which == "share") {
            if (platform::files::exists(modules::gameOver::winPicture, platform::Dir::caches))
                modules::facebookShare::shareImage(modules::facebookShare::winPost());
            return;
        }
        // From the first leaving press on, further ones are ignored; without this a quick second
        // tap during the fade would start another scene change.
        if (left_) return;
        if (which == "home" || which == "list") {
            left_ = true;
            goTo_ = which == "home" ? levelSelectSceneName : challengeSelectSceneName;
            // Only hides the card; didExit reads goTo_ and opens the loading scene.
            platform::scenes().hideOverlay({platform::SceneEffect::fade, fadeMs});
        } else if (which == "replay") {
            left_ = true;
            SOUND_CLASS.fadeMenuMusic();
            auto rp = std::make_shared<ReloadParams>();
            rp->scene = challengeSceneName;
            rp->remove = true;
            // The finished play's own record is passed on, so the same challenge starts again with
            // the same parameters.
            rp->params = params_;
            platform::scenes().gotoScene(theReloadSceneName, {platform::SceneEffect::none, 0, rp});
        } else if (which == "next" && next_) {
            left_ = true;
            auto lp = std::make_shared<LoadingParams>();
            lp->nextScene = challengeSceneName;
            lp->timeToUse = 1000;
            lp->sceneToKill = challengeSceneName;
            lp->sceneParams = next_;
            platform::scenes().gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, fadeMs, lp});
        }
    }

    std::shared_ptr<ChallengeParams> params_;
    std::shared_ptr<ChallengeParams> next_;
    std::weak_ptr<platform::Group> card_;
    std::weak_ptr<platform::Text> label_;
    cp::StarRow stars_;
    std::array<std::shared_ptr<platform::widgets::Button>, 5> buttons_{};
    cp::Loops loops_;
    std::string goTo_;
    bool left_ = false;
    bool hasPicture_ = false;
};

} // namespace

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::levelCompleteOverlayName, scenes::overlays::LevelCompleteOverlay);
