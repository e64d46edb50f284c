/*
 * Shows the pack map, whose pictures drop into place and whose background layers shift as it
 * scrolls. create builds the pictures raised and the scroll view locked; enter starts the fall if
 * it has not run yet, and the landing of the last pack stores the scroll reference and unlocks the
 * view. On every enter, refresh derives the open, locked and pulsing packs from the saved record.
 * packs_ keeps pack p at index p - 1, even when its picture is missing, and the callbacks rely on
 * that.
 */
#include "scenes/levelSelectScene.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "appState.h"
#include "config.h"
#include "configs/levelSelectConfig.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/levelStats.h"
#include "modules/soundClass.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/menuPieces.h"
#include "scenes/overlays/levelLockedOverlay.h"

namespace scenes {

namespace progression {

namespace {
int bestStarsOf(const nlohmann::json& entry) {
    const auto it = entry.find("bestStars");
    return it != entry.end() && it->is_number() ? it->get<int>() : 0;
}
// Adds up the best stars of one pack and skips gaps: three entries with 3 stars, null and 2 stars
// give 5. Iterating a json object visits its values, so the array and object forms share one loop.
int starsIn(const nlohmann::json& pack) {
    int sum = 0;
    if (!pack.is_object()) return 0;
    const auto it = pack.find("playData");
    if (it == pack.end()) return 0;
    if (it->is_array() || it->is_object())
        for (const auto& c : *it)
            if (c.is_object()) sum += bestStarsOf(c);
    return sum;
}
} // namespace

int earnedStars() {
    const auto& record = modules::dataSave::gameData();
    const auto it = record.find("levels");
    if (it == record.end() || !(it->is_array() || it->is_object())) return 0;
    int sum = 0;
    for (const auto& pack : *it) sum += starsIn(pack);
    return sum;
}

int packStars(int pack) {
    const nlohmann::json* entry = modules::dataSave::levelEntry(pack);
    return entry ? starsIn(*entry) : 0;
}

// A pack outside 1 to packCount gets 0, which isOpenByRule takes as reached even with no stars
// earned.
int threshold(int pack) {
    if (pack < 1 || pack > modules::levelStats::packCount) return 0;
    return modules::levelStats::compute(appState().starMultipler)[static_cast<std::size_t>(pack - 1)].starsToUnlock;
}

// Only the boolean true counts; a missing entry, the number 1 or the text "true" leaves the flag
// unset.
bool storedFlag(int pack) {
    const nlohmann::json* entry = modules::dataSave::levelEntry(pack);
    if (!entry || !entry->is_object()) return false;
    const auto it = entry->find("unlocked");
    return it != entry->end() && it->is_boolean() && it->get<bool>();
}

// The flag can open a pack early: with 10 stars earned and 20 required, it is open only if stored
// as unlocked.
bool isOpenByRule(int pack) { return earnedStars() >= threshold(pack) || storedFlag(pack); }

} // namespace progression

namespace {

namespace cfg = configs::levelSelectConfig;
namespace tr = platform::transition;

constexpr double hoverSlop = 10;  // content units of vertical travel before a touch scrolls instead

// A record without didPlay counts as unplayed, so its pack can be chosen for the pulse.
bool firstChallengeUnplayed(int pack) {
    const nlohmann::json* first = modules::dataSave::playData(pack, 1);
    if (!first || !first->is_object()) return false;  // no record: never the one to pulse
    const auto it = first->find("didPlay");
    return !(it != first->end() && it->is_boolean() && it->get<bool>());
}

std::shared_ptr<platform::Image> sheetFrame(const modules::imageSheets::SheetRef& ref, platform::Group* parent,
                                            const char* name, double w = 0, double h = 0) {
    return ref.frame(parent, name, w, h);
}

} // namespace

// Runs in create and again at every willEnter, so the earlier image is removed first. A new image
// would cover what the view already holds; toBack puts it behind the layers, the map and the
// buttons.
void LevelSelectScene::setBackground(int pack) {
    const auto screen = config::screen();
    if (background_) background_->removeSelf();
    background_ = platform::newImage(&view(), modules::levelStats::layerImage(pack, 1), platform::Dir::resource,
                                     720, 1140);
    if (!background_) return;
    background_->setWidth(screen.visibleWidth);
    background_->setHeight(screen.visibleHeight);
    background_->x = (screen.screenLeft + screen.screenRight) / 2;
    background_->y = screen.screenBottom - screen.visibleHeight / 2;
    background_->toBack();
}

void LevelSelectScene::create(const platform::ParamsPtr&) {
    const auto screen = config::screen();
    AppState& s = appState();
    // The pictures built below start raised, so enter must run the fall again; with true left here
    // they would stay above their places.
    s.levelSceneAlreadyLoaded = false;
    setBackground(1);

    // The two picture layers, lower edges on the screen's lower edge.
    const double midX = (screen.screenLeft + screen.screenRight) / 2;
    layers_.resize(2);
    for (int i = 0; i < 2; ++i) {
        layers_[i].group = platform::newGroup(&view());
        layers_[i].ratio = cfg::parallaxConfig[i];
    }
    if (auto b = sheetFrame(cfg::backgroundSheet(), layers_[0].group.get(), "Buildings")) {
        const double h = 2 * b->height();
        b->setWidth(screen.visibleWidth);
        b->setHeight(h);
        b->x = midX;
        b->y = screen.screenBottom - h / 2;
    }
    if (auto hs = sheetFrame(cfg::backgroundSheet(), layers_[1].group.get(), "Houses")) {
        hs->setWidth(screen.visibleWidth);
        hs->x = midX;
        hs->y = screen.screenBottom + 5 - hs->height() / 2;
    }
    cloudLayer_ = platform::newGroup(&view());

    platform::widgets::ScrollViewOptions so;
    so.width = 600;
    so.height = screen.visibleHeight;
    so.left = 320 - so.width / 2;
    so.top = screen.screenBottom - so.height;
    so.topPadding = 100;
    so.bottomPadding = 50;
    so.scrollHeight = 1250;
    so.locked = true;
    scroll_ = platform::widgets::newScrollView(&view(), so);
    platform::Group& content = scroll_->content();

    const auto& objects = cfg::objectSheet();
    for (int p = 1; p <= appState().totalLevels && p <= 8; ++p) {
        const auto& row = cfg::objectConfig(p);
        std::vector<platform::Sequence> seqs;
        if (objects.frameIndex) {
            if (auto on = objects.frameIndex(row.onFrame)) seqs.push_back({"on", *on});
            if (row.lockedFrame)
                if (auto locked = objects.frameIndex(*row.lockedFrame)) seqs.push_back({"locked", *locked});
        }
        Pack pack;
        pack.myID = p;
        pack.restY = row.y;
        pack.object = platform::newSprite(&content, objects.sheet, seqs);
        if (!pack.object) platform::log::warn("level map: no picture for pack " + std::to_string(p));
        const double objX = row.x + 100;
        if (pack.object) {
            pack.object->toBack();
            pack.object->x = objX;
            // The picture starts 125 * p^0.75 above its resting place: 125 for pack 1, about 595
            // for pack 8. runIntro repeats the formula for its duration, so the two must change
            // together.
            pack.object->y = row.y - 125 * std::pow(p, 0.75);
            pack.object->rotation = row.rotation;
            pack.object->name = "pack" + std::to_string(p);
            if (p == 3 && !appState().ignoreMasking &&
                pack.object->setMask("images/level_select/horse-mask.png", platform::Dir::resource)) {
                pack.object->maskScaleX = pack.object->maskScaleY = 0.5;
            }
        }
        platform::TextOptions t;
        t.font = s.font;
        t.fontSize = 0.75 * s.baseFontSize;
        t.align = "center";
        t.x = objX + row.textOffsetX;
        t.y = row.y + row.textOffsetY;
        pack.starText = platform::newText(&content, t);
        pack.starText->rotation = row.textRotation;
        // Both texts start transparent and fade in on landing; refresh decides through isVisible
        // which of the two can be seen.
        pack.starText->alpha = 0;
        t.x = objX + row.lockedTextOffsetX;
        t.y = row.y + row.lockedTextOffsetY;
        pack.lockedStarText = platform::newText(&content, t);
        pack.lockedStarText->rotation = row.lockedTextRotation;
        pack.lockedStarText->alpha = 0;
        packs_.push_back(pack);
    }
    std::weak_ptr<Scene> weak = weak_from_this();
    for (std::size_t i = 0; i < packs_.size(); ++i) {
        if (!packs_[i].object) continue;
        // The listener keeps an index instead of a reference and looks the pack up at each touch.
        packs_[i].object->addTouchListener([weak, i](const platform::TouchEvent& e) {
            auto self = std::static_pointer_cast<LevelSelectScene>(weak.lock());
            return self && self->onPackTouch(self->packs_[i], e);
        });
    }
    refresh();

    // Two clouds drifting once across the top, in front of the picture and behind the packs.
    const double cloudY[2] = {screen.screenTop + 80, screen.screenTop + 120};
    const double from[2] = {540, 100}, to[2] = {100, 540};
    for (int i = 0; i < 2; ++i) {
        auto cloud = sheetFrame(cfg::backgroundSheet(), cloudLayer_.get(), "Cloud-2");
        if (!cloud) continue;
        cloud->x = from[i];
        cloud->y = cloudY[i];
        tr::TransitionOptions o;
        o.time = cfg::cloudTransTime;
        clouds_.push_back(tr::to(cloud, {{"x", to[i]}}, o));
    }

    if (!s.screenshotMode) {
        starTotal_ = menuPieces::newStarTotal(&view());
        starTotal_->setText(std::to_string(progression::earnedStars()) + "/720");
        menuPieces::newBackButton(&view(), [weak] {
            if (auto self = std::static_pointer_cast<LevelSelectScene>(weak.lock())) self->goBack();
        });
    }
    // 1300 is the scroll height of 1250 plus the bottom padding of 50, so the view starts at the
    // lower end of the map: a visible height of 1000 gives 300.
    scroll_->scrollTo(1300 - screen.visibleHeight);
    scroll_->setLocked(true);
}

// Can be called repeatedly, as it recomputes everything from the record. The pulse goes to the
// lowest pack that is open by the rule with its first challenge unplayed; developer and unlocked
// mode draw packs open but do not affect that choice.
void LevelSelectScene::refresh() {
    stopPulse();
    pulsing_ = 0;
    const AppState& s = appState();
    const int earned = progression::earnedStars();
    for (Pack& pack : packs_) {
        const int p = pack.myID;
        const bool open = progression::isOpenByRule(p);
        if (pulsing_ == 0 && open && firstChallengeUnplayed(p)) pulsing_ = p;
        const bool drawnOpen = open || s.devMode || s.unlockedMode;
        pack.isLocked = !drawnOpen;
        // A pack without a "locked" sequence falls back to its normal picture; the visible text
        // still shows that it is locked.
        if (pack.object && !pack.object->setSequence(drawnOpen ? "on" : "locked")) pack.object->setSequence("on");
        pack.starText->isVisible = drawnOpen;
        pack.starText->setText(std::to_string(progression::packStars(p)));
        pack.lockedStarText->isVisible = !drawnOpen;
        pack.starsRequiredToUnlock = progression::threshold(p);
        pack.lockedStarText->setText(std::to_string(pack.starsRequiredToUnlock));
    }
    if (pulsing_ != 0) pulse(true);
    if (starTotal_) starTotal_->setText(std::to_string(earned) + "/720");
}

// Raising pulseRun_ disarms a completion still on its way: one started in run 3 finds 4 and does
// not begin the next half. The object's scale stays where the tween left it.
void LevelSelectScene::stopPulse() {
    ++pulseRun_;
    if (pulseTween_) tr::cancel(pulseTween_);
    pulseTween_ = {};
}

// Runs half a pulse and starts the opposite half on completion: 750 ms up to 1.1, then 750 ms back
// to 1. The two easings make the motion slowest around the largest size.
void LevelSelectScene::pulse(bool up) {
    if (pulsing_ == 0) return;
    auto object = packs_[static_cast<std::size_t>(pulsing_ - 1)].object;
    if (!object) return;
    tr::TransitionOptions o;
    o.time = 750;
    o.easing = up ? platform::easing::outSine : platform::easing::inSine;
    const unsigned run = pulseRun_;
    o.onComplete = [weak = weak_from_this(), up, run] {
        auto self = std::static_pointer_cast<LevelSelectScene>(weak.lock());
        if (self && self->pulseRun_ == run) self->pulse(!up);
    };
    const double scale = up ? 1.1 : 1;
    pulseTween_ = tr::to(object, {{"xScale", scale}, {"yScale", scale}}, o);
}

// The flag is set at once, so returning to the kept scene does not repeat the fall. The time is
// twice the distance, 250 ms for pack 1 and about 1189 ms for pack 8, so packs land in the order
// of their numbers.
void LevelSelectScene::runIntro() {
    appState().levelSceneAlreadyLoaded = true;
    for (Pack& pack : packs_) {
        if (!pack.object) continue;
        const double fall = 125 * std::pow(pack.myID, 0.75);
        tr::TransitionOptions o;
        o.time = 2 * fall;
        o.easing = platform::easing::inQuad;
        o.onComplete = [weak = weak_from_this(), i = pack.myID - 1] {
            if (auto self = std::static_pointer_cast<LevelSelectScene>(weak.lock()))
                self->landed(self->packs_[static_cast<std::size_t>(i)]);
        };
        tr::to(pack.object, {{"y", pack.restY}}, o);
    }
}

void LevelSelectScene::landed(Pack& pack) {
    SOUND_CLASS.playSfx("leveldrop");
    tr::TransitionOptions o;
    o.time = 250;
    tr::to(pack.starText, {{"alpha", 1}}, o);
    tr::to(pack.lockedStarText, {{"alpha", 1}}, o);
    // The last pack falls longest, so pack 1 is at rest by now and its position can serve as the
    // parallax reference. It is measured before the view is unlocked, since a scroll would shift
    // it.
    if (pack.myID != static_cast<int>(packs_.size())) return;
    const auto& first = packs_.front().object;
    if (first) scrollStartY_ = first->parent()->localToContent({first->x, first->y}).y;
    for (Layer& l : layers_) l.startY = l.group->y;
    hasReference_ = true;
    scroll_->setLocked(false);
    scroll_->setScrollHeight(1250);
}

void LevelSelectScene::updateParallax() {
    if (!hasReference_ || packs_.empty() || !packs_.front().object) return;
    const auto& first = packs_.front().object;
    // The distance pack 1 has moved down the screen since the landing measures the scroll. With a
    // start of 800, a current 900 and a ratio of 0.5, a layer sits 50 below its own start; upward
    // movement counts as 0.
    const double d = std::max(0.0, first->parent()->localToContent({first->x, first->y}).y - scrollStartY_);
    for (Layer& l : layers_) l.group->y = l.startY + d * l.ratio;
}

// ownTouches_ holds the touches that began on a pack and may still become a tap. Focus keeps their
// later phases coming to the pack, so each branch that ends a touch has to give it back.
bool LevelSelectScene::onPackTouch(Pack& pack, const platform::TouchEvent& e) {
    if (!listening_) return false;
    const auto own = std::find(ownTouches_.begin(), ownTouches_.end(), e.id);
    switch (e.phase) {
    case platform::TouchPhase::began:
        if (own == ownTouches_.end()) ownTouches_.push_back(e.id);
        platform::input::setFocus(pack.object, e.id);
        return true;
    case platform::TouchPhase::moved:
        // Vertical travel beyond the slop turns a tap into a scroll: from 500 to 511 hands the
        // touch over, to 510 does not. With its id erased, the touch opens nothing when it ends.
        if (own != ownTouches_.end() && std::abs(e.y - e.yStart) > hoverSlop) {
            ownTouches_.erase(own);
            if (!scroll_->takeFocus(e)) platform::input::setFocus(nullptr, e.id);
        }
        return true;
    case platform::TouchPhase::cancelled:
        if (own != ownTouches_.end()) ownTouches_.erase(own);
        platform::input::setFocus(nullptr, e.id);
        return true;
    case platform::TouchPhase::ended:
        break;
    }
    if (own == ownTouches_.end()) return true;  // a touch that did not begin here
    ownTouches_.erase(own);
    platform::input::setFocus(nullptr, e.id);
    SOUND_CLASS.playSfx("button");
    if (pack.isLocked) {
        SOUND_CLASS.playSfx("lock");
        const std::string& store = appState().platform;
        if (store == "apple" || store == "google" || store == "amazon") {
            auto params = std::make_shared<LevelLockedParams>();
            params->starsReq = pack.starsRequiredToUnlock;
            params->myStars = progression::earnedStars();
            platform::scenes().showOverlay(levelLockedOverlayName, {platform::SceneEffect::fade, 250, params, true});
        }
        return true;
    }
    auto params = std::make_shared<ChallengeSelectParams>();
    params->level = pack.myID;
    platform::scenes().gotoScene(challengeSelectSceneName, {platform::SceneEffect::slideLeft, 400, params});
    return true;
}

void LevelSelectScene::goBack() { platform::scenes().gotoScene("scenes.menuScene", {platform::SceneEffect::slideRight, 400}); }

void LevelSelectScene::willEnter(const platform::ParamsPtr&) {
    int pack = 5;
    if (!appState().screenshotMode) {
        static std::mt19937 random{std::random_device{}()};
        // The distribution needs its lower bound not above the upper one, so max keeps the range
        // valid when totalLevels is 0.
        pack = std::uniform_int_distribution<int>(1, std::max(1, appState().totalLevels))(random);
    }
    setBackground(pack);
}

void LevelSelectScene::enter(const platform::ParamsPtr&) {
    auto& app = platform::App::instance();
    // Entering again without a didExit between would otherwise leave two listeners running, with
    // the older handle lost.
    if (frame_) app.removeEnterFrame(frame_);
    frame_ = app.addEnterFrame([weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<LevelSelectScene>(weak.lock())) self->updateParallax();
    });
    SOUND_CLASS.playMenuMusic();
    if (!appState().levelSceneAlreadyLoaded.value_or(false)) runIntro();
    listening_ = true;
    refresh();
    for (const auto& c : clouds_) tr::resume(c);
    modules::androidBackKeyClass::setCallback([weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<LevelSelectScene>(weak.lock())) self->goBack();
    });
    // The grid reads its pack when it is created, so the old grid has to go before another pack
    // can be shown.
    platform::scenes().removeScene(challengeSelectSceneName);
    platform::scenes().removeScene("scenes.menuScene");
}

void LevelSelectScene::exit() {
    listening_ = false;
    // A finger may still be down; dropping its id here keeps its end from opening a pack later.
    for (std::int64_t id : ownTouches_) platform::input::setFocus(nullptr, id);
    ownTouches_.clear();
    const int was = pulsing_;
    stopPulse();
    // The cancelled tween can leave the picture at a size between 1 and 1.1, so the scale is
    // reset.
    if (was != 0)
        if (const auto& object = packs_[static_cast<std::size_t>(was - 1)].object) object->xScale = object->yScale = 1;
}

// Parallax and clouds keep running after exit and stop only here; the cloud tweens are paused, so
// enter can resume them.
void LevelSelectScene::didExit() {
    if (frame_) platform::App::instance().removeEnterFrame(frame_);
    frame_ = 0;
    for (const auto& c : clouds_) tr::pause(c);
}

// Repeats the listener cleanup for a scene destroyed without didExit; a frame_ of 0 prevents a
// second removal.
void LevelSelectScene::destroy() {
    if (frame_) platform::App::instance().removeEnterFrame(frame_);
    frame_ = 0;
    for (const auto& c : clouds_) tr::cancel(c);
    clouds_.clear();
    stopPulse();
}

} // namespace scenes

CAIRNFALL_SCENE(scenes::levelSelectSceneName, scenes::LevelSelectScene);
