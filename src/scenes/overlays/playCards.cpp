/*
 * Plugs the overlay cards into the play scene's hooks and works out the result of a win. hooks()
 * starts from the default set and replaces four entries, and install() stores the result in
 * playHooks(), so it has to run before a play looks its hooks up. gameOver() reads the running
 * game table, rates and saves the result, and leaves it on the shared ChallengeParams, which then
 * travels to the level-complete card.
 */
#include "scenes/overlays/playCards.h"

#include <string>

#include "modules/dataSave.h"
#include "modules/gameOver.h"
#include "modules/gameTblClass.h"
#include "modules/gameTimer.h"
#include "modules/imageSheets.h"
#include "modules/zoomClass.h"
#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/time/timer.h"
#include "scenes/overlays/challengeOpeningOverlay.h"
#include "scenes/overlays/levelCompleteOverlay.h"
#include "scenes/overlays/pauseChallengeOverlay.h"
#include "scenes/overlays/trainingLevelOverlay.h"

namespace scenes::overlays::playCards {

namespace {

constexpr double cardFadeMs = 250;

void showLevelComplete(const std::shared_ptr<ChallengeParams>& params) {
    platform::scenes().showOverlay(levelCompleteOverlayName, {platform::SceneEffect::fade, cardFadeMs, params, true});
}

void hideHudButtons(const modules::gameTblClass::GameTbl& t) {
    if (!t.dg) return;
    for (const auto& child : t.dg->children())
        if (child && (child->name == "pause" || child->name == "replay")) child->alpha = 0;
}

} // namespace

void gameOver(const std::shared_ptr<ChallengeParams>& params) {
    if (!params || params->testMode) return;
    auto t = modules::gameTblClass::running();
    if (!t) return;
    namespace go = modules::gameOver;

    // Buttons and zoom controls go first, so that they are not in the picture saved next.
    hideHudButtons(*t);
    modules::zoomClass::cleanup();
    go::saveWinScreenshot();

    modules::gameTimer::pauseTimer();
    // The timer counts tenths of a second: a total of 123 becomes 12.3. It is paused first so that
    // the reading is final.
    const double seconds = modules::gameTimer::getTotalTime() / 10;
    const go::Limits limits{t->shapeTarget, t->timeTarget};
    const int rating = go::rate(limits, seconds, t->objectCounter);

    auto& data = modules::dataSave::gameData();
    // A training entry has no play record of its own: it must not write over the challenge's.
    if (!params->training) {
        if (auto* record = modules::dataSave::playData(params->level, params->challenge))
            go::updateRecord(*record, limits, rating, seconds, t->objectCounter);
        else
            platform::log::warn("win: no play record for challenge " + std::to_string(params->level) + "-" +
                                std::to_string(params->challenge) + "; the result is not kept");
    }
    // Comes after the record's update and before the save, so that one write carries both. It runs
    // for training entries too.
    params->unlockedNewLevel = go::unlockNext(data, params->level);
    if (!modules::dataSave::saveTable(data, gameDataFile))
        platform::log::warn("win: the player record could not be saved; the result stays in memory until the next save");

    // Both ways to the card below pass this same params object, so the fields must be set before
    // either is taken.
    params->starsReward = rating;
    params->objectsUsed = t->objectCounter;
    params->timeUsed = seconds;
    params->levelSheet = modules::imageSheets::menu();

    if (rating < 3 && params->dialogConfig && params->dialogConfig->hintID) {
        auto config = params->dialogConfig;
        // The lambda keeps the params and its own copy of the config through the delay. The card
        // is handed on as the page's callback, so it appears only once the player has closed the
        // page.
        platform::timer::performWithDelay(hintDelayMs, [params, config] {
            showTrainingPage(config, true, [params] { showLevelComplete(params); });
        });
        return;
    }
    showLevelComplete(params);
}

PlayHooks hooks() {
    PlayHooks h = defaultPlayHooks();
    h.showOpeningCard = [](const std::shared_ptr<ChallengeParams>& params, std::function<void()> callback) {
        auto p = std::make_shared<OpeningParams>();
        p->callback = std::move(callback);
        // Without params the card still gets the callback and keeps OpeningParams' own defaults.
        if (params) {
            p->level = params->level;
            p->challenge = params->challenge;
            p->testMode = params->testMode;
            p->training = params->training;
        }
        platform::scenes().showOverlay(challengeOpeningOverlayName, {platform::SceneEffect::fade, cardFadeMs, p, true});
    };
    h.showTrainingPage = [](const DialogEntry& entry, bool hint, std::function<void()> callback) {
        showTrainingPage(entry, hint, std::move(callback));
    };
    h.showPauseCard = [](const std::shared_ptr<ChallengeParams>& params) {
        platform::scenes().showOverlay(pauseChallengeOverlayName, {platform::SceneEffect::fade, cardFadeMs, params, true});
    };
    h.gameOver = [](const std::shared_ptr<ChallengeParams>& params) { gameOver(params); };
    return h;
}

void install() { playHooks() = hooks(); }

} // namespace scenes::overlays::playCards
