#include "scenes/overlays/challengeOpeningOverlay.h"

#include <memory>

#include "appState.h"
#include "config.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/time/timer.h"
#include "scenes/overlays/cardPieces.h"

namespace scenes::overlays {

namespace {

namespace cp = cardPieces;

class ChallengeOpeningOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override {
        params_ = platform::sharedParamsAs<OpeningParams>(params);
        if (!params_) params_ = std::make_shared<OpeningParams>();
        state_ = std::make_shared<State>();
        const auto screen = config::screen();
        const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;

        auto layer = platform::newRect(&view(), cx, cy, screen.visibleWidth + 20, screen.visibleHeight + 20);
        layer->setFillColor({0, 0, 0, 0.5f});
        layer->name = "touchArea";
        touchArea_ = layer;

        auto card = platform::newGroup(&view());
        card->name = "card";
        platform::newImage(card.get(), "images/menuBG.png", platform::Dir::resource, 520, 350);
        card->x = cx;
        card->y = cy;

        cp::Limits limits;
        std::string name;
        const nlohmann::json* record = nullptr;
        if (auto table = modules::gameTblClass::running()) {
            limits = {table->shapeTarget, table->timeTarget};
            name = table->levelName;
        }
        if (!params_->training) record = modules::dataSave::playData(params_->level, params_->challenge);

        platform::TextOptions title;
        title.text = name;
        title.font = appState().font;
        title.fontSize = 1.6 * appState().currentFontSize;
        title.align = "center";
        title.y = -128;
        auto t = cp::fitText(card.get(), title, 490);
        t->setFillColor(cp::titleBlue);
        t->name = "title";

        const cp::StarRow row = cp::starRow(card.get(), 0, -45, 0.8, limits);
        const double stars = record && (*record)["bestStars"].is_number() ? (*record)["bestStars"].get<double>() : 0;
        cp::showStars(row, static_cast<int>(stars));
        cp::bestLine(card.get(), 0, 112, 1.1 * appState().currentFontSize, limits, record);
        if (!params_->testMode)
            cp::levelLabel(card.get(), -228, 148, params_->level, params_->challenge, params_->training);
    }

    void enter(const platform::ParamsPtr&) override {
        std::weak_ptr<State> weak = state_;
        auto params = params_;
        auto closeOnce = [weak, params] {
            auto s = weak.lock();
            if (!s || s->closed) return;
            s->closed = true;
            platform::timer::cancel(s->autoClose);
            platform::scenes().hideOverlay({platform::SceneEffect::fade, 200});
            if (params->callback) params->callback();
        };
        if (auto layer = touchArea_.lock())
            layer->addTouchListener([closeOnce](const platform::TouchEvent& e) {
                if (e.phase == platform::TouchPhase::began) closeOnce();
                return true;
            });
        state_->autoClose = platform::timer::performWithDelay(openingAutoCloseMs, closeOnce);
    }

    void exit() override {
        if (state_) platform::timer::cancel(state_->autoClose);
    }

    void didExit() override {
        state_.reset();
        platform::scenes().removeScene(challengeOpeningOverlayName);
    }

private:
    struct State {
        bool closed = false;
        platform::timer::TimerHandle autoClose;
    };
    std::shared_ptr<OpeningParams> params_;
    std::shared_ptr<State> state_;
    std::weak_ptr<platform::DisplayObject> touchArea_;
};

} // namespace

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::challengeOpeningOverlayName, scenes::overlays::ChallengeOpeningOverlay);
