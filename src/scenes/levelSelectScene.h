#pragma once
// The level-pack map: eight pack objects stacked up a vertically scrolling picture, each open or locked
// by the stars the player has earned, leading into an open pack's challenge grid.
#include <memory>
#include <vector>

#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/time/transition.h"
#include "platform/widgets/scrollView.h"

namespace scenes {

inline constexpr const char* levelSelectSceneName = "scenes.levelSelectScene";

/// The progression rule, computed afresh from the player record at every call. Packs and challenges
/// without a record add no stars and have no stored flag.
namespace progression {
/// Best stars over every challenge of every pack.
int earnedStars();
/// Best stars over the challenges of pack `pack`.
int packStars(int pack);
/// The stars that open pack `pack` on this build's store.
int threshold(int pack);
/// The stored `unlocked` flag of pack `pack` (false without a record).
bool storedFlag(int pack);
/// Open by the rule: the earned stars reach the threshold, or the stored flag is set.
bool isOpenByRule(int pack);
} // namespace progression

class LevelSelectScene final : public platform::Scene {
public:
    struct Pack {
        int myID = 0;
        bool isLocked = true;
        int starsRequiredToUnlock = 0;
        double restY = 0;
        std::shared_ptr<platform::Sprite> object;
        std::shared_ptr<platform::Text> starText;        // the pack's stars
        std::shared_ptr<platform::Text> lockedStarText;  // its threshold
    };

    void create(const platform::ParamsPtr& params) override;
    void willEnter(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;
    void destroy() override;

    const std::vector<Pack>& packs() const { return packs_; }
    /// The pack number that pulses (0: none).
    int pulsingPack() const { return pulsing_; }
    platform::widgets::ScrollView* scrollView() const { return scroll_.get(); }
    /// The two picture layers, far ("Buildings") first.
    const std::shared_ptr<platform::Group>& layer(int i) const { return layers_[i - 1].group; }

private:
    struct Layer {
        std::shared_ptr<platform::Group> group;
        double startY = 0, ratio = 0;
    };

    void setBackground(int pack);
    void refresh();
    void stopPulse();
    void pulse(bool up);
    void runIntro();
    void landed(Pack& pack);
    void updateParallax();
    bool onPackTouch(Pack& pack, const platform::TouchEvent& e);
    void goBack();

    std::shared_ptr<platform::Image> background_;
    std::vector<Layer> layers_;
    std::shared_ptr<platform::Group> cloudLayer_;
    std::shared_ptr<platform::widgets::ScrollView> scroll_;
    std::vector<Pack> packs_;
    std::shared_ptr<platform::Text> starTotal_;
    int pulsing_ = 0;
    platform::transition::TransitionHandle pulseTween_;
    unsigned pulseRun_ = 0;
    std::vector<platform::transition::TransitionHandle> clouds_;
    bool hasReference_ = false;
    double scrollStartY_ = 0;
    bool listening_ = false;
    std::vector<std::int64_t> ownTouches_;  // touches that began on a pack and are still its own
    platform::App::EnterFrameId frame_ = 0;
};

} // namespace scenes
