/*
 * Runs one play of a challenge, from building the level to cleaning up after it. create() builds
 * everything with physics paused; enter() starts a chain of opening card, training page and zoom,
 * which ends in afterZoom(), where physics, clock and input start. The game table t is shared with
 * the modules, which call back through functions stored in it. Delayed work holds a weak pointer
 * and checks tornDown, so it does nothing after teardown(), which runs once, whichever way the
 * play ends.
 */
#include "scenes/challengeScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "appState.h"
#include "config.h"
#include "modules/androidBackKeyClass.h"
#include "modules/barrierClass.h"
#include "modules/countdownTimer.h"
#include "modules/dataSave.h"
#include "modules/dropShape.h"
#include "modules/explosionClass.h"
#include "modules/gameTblClass.h"
#include "modules/gameTimer.h"
#include "modules/hudClass.h"
#include "modules/killShape.h"
#include "modules/languages.h"
#include "modules/levelBuilder.h"
#include "modules/levelNameClass.h"
#include "modules/levelStats.h"
#include "modules/numberFormat.h"
#include "modules/objectFlags.h"
#include "modules/objectControl.h"
#include "modules/parallaxController.h"
#include "modules/physicsClass.h"
#include "modules/powerups/eliminate.h"
#include "modules/powerups/nail.h"
#include "modules/soundClass.h"
#include "modules/specialItemsData.h"
#include "modules/stackQueue.h"
#include "modules/targetClass.h"
#include "modules/worldObjects.h"
#include "modules/zoomClass.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"
#include "physicsShapes.h"
#include "platform/analytics/analytics.h"
#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "platform/particles/particles.h"
#include "platform/physics/physics.h"
#include "platform/time/easing.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"
#include "platform/widgets/button.h"
#include "scenes/loadingScene.h"

namespace scenes {

namespace physics = platform::physics;
namespace transition = platform::transition;
namespace timer = platform::timer;
using modules::gameTblClass::GameTbl;
using modules::objectControl::UserShape;

// Defaults for the cards around a play: the opening card and training page finish at once, so the
// intro runs straight through, and a game over shows nothing.
PlayHooks defaultPlayHooks() {
    PlayHooks h;
    h.showOpeningCard = [](const std::shared_ptr<ChallengeParams>&, std::function<void()> callback) {
        if (callback) callback();
    };
    h.showTrainingPage = [](const DialogEntry&, bool, std::function<void()> callback) {
        if (callback) callback();
    };
    // Resumes at once. This works because Impl::pause() sets the paused state and onResume before
    // it calls the hook.
    h.showPauseCard = [](const std::shared_ptr<ChallengeParams>& params) {
        if (params && params->onResume) params->onResume();
    };
    h.gameOver = [](const std::shared_ptr<ChallengeParams>&) {};
    return h;
}

// One shared set for the whole program, handed out by reference so that a caller can replace
// single hooks. It is read at the moment of use, so a change also counts for a play already
// running.
PlayHooks& playHooks() {
    static PlayHooks hooks = defaultPlayHooks();
    return hooks;
}

namespace {

constexpr double introDelay = 500;   // ms before the opening card, and after it
constexpr double zoomDelay = 250;    // ms before the zoom-in starts
constexpr double zoomTime = 1250;    // ms of the zoom-in
// A message stays at full strength this many ms, then fades over messageFadeTime.
constexpr double messageShowTime = 2000;
constexpr double messageFadeTime = 500;
// ms between a contact and its weld; both objects are checked again when the time is up.
constexpr double weldDelay = 10;
// Seconds that one gravity item adds to the effect.
constexpr double gravitySeconds = 10;
constexpr int alignEvery = 25;       // frames between two moves of the spark emitters
// The element of the sticking object's own body whose contacts count in unicornListener();
// contacts on its other elements are ignored.
constexpr int unicornFixture = 14;

// Seeded once, on first use, and shared by all plays after that.
std::mt19937& rng() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

// Reads a column counted from 1. A column outside the row gives a static empty string, so the
// returned reference stays valid and callers need no length check of their own.
const std::string& field(const modules::importData::ChallengeRow& row, int column) {
    static const std::string empty;
    return column >= 1 && column <= static_cast<int>(row.size()) ? row[static_cast<size_t>(column - 1)] : empty;
}

} // namespace

// The state and steps of one play, apart from the scene object. It must be owned by a shared_ptr,
// since its timers, hooks and listeners take weak pointers from weak_from_this().
struct ChallengeScene::Impl : std::enable_shared_from_this<Impl> {
    ChallengeScene* scene = nullptr;
    std::shared_ptr<GameTbl> t;
    std::shared_ptr<ChallengeParams> params;
    PlayState state = PlayState::created;
    // Set first in teardown(); from then on later() and the table's callbacks do nothing.
    bool tornDown = false;
    // Tells whether create() ran, for without it there is nothing to tear down.
    bool created = false;

    // Prepared when the scene is made.
    modules::imageSheets::SheetRef menuSheet, gameSheet, buttonSheet;
    std::unique_ptr<modules::explosionClass::ExplosionPool> explosion;
    std::shared_ptr<platform::particles::Kit> kit;
    std::map<std::string, std::string> powerupModules; // item key -> power-up module name
    std::array<std::string, 3> messages;               // nail, eliminate, gravity

    // Built by create.
    modules::zoomClass::Camera camera; // the stage and its layers, for the zoom and the pan
    std::shared_ptr<modules::countdownTimer::CountdownTimer> countDown;
    // Weak, so the play does not keep removed display objects alive; a use has to lock the pointer
    // and test it.
    std::weak_ptr<platform::Text> objectText, messageText;
    std::weak_ptr<platform::DisplayObject> objectTextBg, messageBg, blocker, timerGroup;
    std::weak_ptr<platform::widgets::Button> pauseButton, replayButton;
    // True when the play has a time limit. It decides whether the clock is started after the zoom
    // and again after a pause.
    bool clockVisible = false;
    double hudTargetX = 368; // where the HUD puts its target count, beside the scene's own numbers

    // Running state.
    std::vector<timer::TimerHandle> timers;
    // The fades of the message now showing, kept so that the next message can cancel them.
    std::vector<transition::TransitionHandle> messageFades;
    // Seconds left of the gravity effect; items taken while it runs add to it.
    double gravityLeft = 0;
    timer::TimerHandle gravityCountdown;
    int frameCounter = 0;
    platform::App::EnterFrameId enterFrameId = 0;
    // The frame listener is added in afterZoom(), so a play left during the intro has none to
    // remove.
    bool hasEnterFrame = false;
    // What a sticky object has touched and the welds it made. User shapes keep these lists
    // themselves; this is for the rest.
    struct Sticky {
        std::vector<std::weak_ptr<physics::Body>> collided;
        std::vector<std::shared_ptr<physics::Joint>> joints;
    };
    std::map<std::uint64_t, Sticky> sticky; // world objects made of a special sprite, by display object id

    double W() const { return t->screenWidth; }
    double H() const { return t->screenHeight; }
    double top() const { return t->minY; }
    double bottom() const { return t->maxY; }
    double right() const { return t->maxX; }

    // Runs fn(Impl&) after ms, unless the play has gone or been torn down by then. fn gets the
    // play as its argument and should not capture a strong pointer to it, which would defeat the
    // weak one.
    template <class F>
    timer::TimerHandle later(double ms, F fn) {
        std::weak_ptr<Impl> weak = weak_from_this();
        auto h = timer::performWithDelay(ms, [weak, fn] {
            if (auto self = weak.lock(); self && !self->tornDown) fn(*self);
        });
        timers.push_back(h);
        return h;
    }

    // ---- building ----
    void installCallbacks();
    void readLimits();
    void buildStage();
    void buildHud();
    void readQueueSettings();
    void buildRows();
    void makeButtons();

    // ---- intro and running ----
    void openingSequence();
    void cardStep();
    void afterCardStep();
    void startStep();
    void afterZoom();
    void pause(bool fromBackKey);
    void replay();
    void leave();
    void teardown();

    // ---- callbacks ----
    void dropShape(double x, double y, int box, bool inMaster);
    void isTouched(std::optional<bool> flag);
    void disableTouch();
    void dropSpecial(const std::shared_ptr<UserShape>& item);
    void onEnterFrame();
    void onNailHit(const std::optional<modules::MyID>& id, double x, double y);
    void onEliminateHit(const std::optional<modules::MyID>& id);
    void showMessage(const std::string& text);
    void showMessageNow(const std::string& text);
    void gravityEffect(double gx, double gy, double seconds);
    void stopGravity();
    void cactusListener(const std::shared_ptr<platform::DisplayObject>& self, const physics::CollisionEvent& e);
    void unicornListener(const std::shared_ptr<platform::DisplayObject>& self, const physics::CollisionEvent& e);
    Sticky& stickyOf(const std::shared_ptr<platform::DisplayObject>& self);
};

using Impl = ChallengeScene::Impl;

// ============================================================================ building

ChallengeScene::ChallengeScene() : impl_(std::make_shared<Impl>()) {
    // Prepares what needs no parameters: the table, the sheets, the physics outlines and the
    // texts. Parameters and display objects wait for create().
    auto& m = *impl_;
    m.scene = this;
    // A table left over by a play that never reached its did-exit is not this play's.
    modules::gameTblClass::discard();
    m.t = modules::gameTblClass::current();
    // Needs m.t to be set and Impl to be owned by a shared_ptr already. In Impl's own constructor
    // weak_from_this() would still be empty and the callbacks would do nothing.
    m.installCallbacks();
    m.menuSheet = modules::imageSheets::menu();
    m.gameSheet = modules::imageSheets::game();
    m.buttonSheet = modules::imageSheets::buttons();
    m.t->otParams.physicsData = {
        std::make_shared<const physicsShapes::PhysicsData>(objectsPhysics::physicsData(0.5)),
        std::make_shared<const physicsShapes::PhysicsData>(objects2Physics::physicsData(0.5))};
    m.t->stackQueue = modules::stackQueue::init();
    // A pointer into the module's own data, not a copy.
    m.t->specials = &modules::specialItemsData::data();
    for (const auto& [key, item] : modules::specialItemsData::data())
        if (item.myrequire) m.powerupModules[key] = "modules.powerups." + *item.myrequire;
    m.explosion = modules::explosionClass::init();
    m.kit = platform::particles::shared();
    m.kit->setDebug(appState().debugMode);
    // The order counts: dropSpecial() uses 0 and 1 and the gravity countdown uses 2.
    m.messages = {modules::languages::getText("nailPowerup"), modules::languages::getText("eliminatePowerup"),
                  modules::languages::getText("gravityPowerup")};
}

// The last chance to clean up, for a scene that goes away without exit() or destroy(). impl_ is
// still alive here, so teardown() can use it as usual.
ChallengeScene::~ChallengeScene() {
    if (impl_ && !impl_->tornDown && impl_->created) impl_->teardown();
}

// A win is not stored in the play. It is asked of the target module while the play runs, so a
// paused or leaving play reports that state even if the targets are met.
PlayState ChallengeScene::state() const {
    if (impl_->state == PlayState::running && modules::targetClass::hasWon()) return PlayState::won;
    return impl_->state;
}

void ChallengeScene::pause(bool fromBackKey) { impl_->pause(fromBackKey); }
void ChallengeScene::replay() { impl_->replay(); }

// Fills the table with the functions through which the modules reach this play. The play owns the
// table, so a strong pointer back from a callback would keep both alive for good.
void Impl::installCallbacks() {
    std::weak_ptr<Impl> weak = weak_from_this();
    // Wraps a function taking Impl& first: the wrapper locks the weak pointer, drops the call if
    // the play is gone or torn down, and otherwise passes the arguments on.
    auto with = [weak](auto fn) {
        return [weak, fn](auto&&... args) {
            if (auto self = weak.lock(); self && !self->tornDown) fn(*self, std::forward<decltype(args)>(args)...);
        };
    };
    t->dropShape = with([](Impl& m, double x, double y, int box, bool inMaster) { m.dropShape(x, y, box, inMaster); });
    t->onExplode = with([](Impl& m, double x, double y, const std::shared_ptr<platform::DisplayObject>& o) {
        if (m.explosion) m.explosion->newExplosion(x, y, o.get());
    });
    t->killShape = with([](Impl& m, int key) {
        auto it = m.t->object.find(key);
        // An unknown key is ignored, so killing an object twice does no harm.
        if (it == m.t->object.end()) return;
        // The copy keeps the object alive once its map entry is gone. The entry goes before kill()
        // runs, so a nested call with the same key finds nothing.
        auto object = it->second;
        m.t->object.erase(it);
        modules::killShape::kill(object);
    });
    t->targetCheck = [] {};
    t->isTouched = with([](Impl& m, std::optional<bool> flag) { m.isTouched(flag); });
    t->updateTargets = with([](Impl& m, int change) { modules::targetClass::checkTargets(change, m.t->touches); });
    t->disableTouch = with([](Impl& m) { m.disableTouch(); });
    // Test plays, and a play without parameters, end without telling the hook.
    t->gameOver = with([](Impl& m) {
        if (!m.params || m.params->testMode) return;
        if (auto& hook = playHooks().gameOver) hook(m.params);
    });
    t->dropSpecial = with([](Impl& m, const std::shared_ptr<UserShape>& item) { m.dropSpecial(item); });
    t->onEnterFrame = with([](Impl& m) { m.onEnterFrame(); });
    t->otParams.cactusListener = with([](Impl& m, const std::shared_ptr<platform::DisplayObject>& self,
                                         const physics::CollisionEvent& e) { m.cactusListener(self, e); });
    t->otParams.unicornListener = with([](Impl& m, const std::shared_ptr<platform::DisplayObject>& self,
                                          const physics::CollisionEvent& e) { m.unicornListener(self, e); });
}

// Builds the play but does not start it. The order matters: the level data comes first, the limits
// before the HUD that is laid out by them, and the HUD numbers before the HUD module that gets
// their position.
void ChallengeScene::create(const platform::ParamsPtr& p) {
    auto& m = *impl_;
    auto& t = *m.t;
    m.created = true;
    m.params = platform::sharedParamsAs<ChallengeParams>(p);
    if (!m.params) {
        platform::log::warn("play: entered without its record; challenge 1-1 is played");
        m.params = std::make_shared<ChallengeParams>();
    }
    auto& params = *m.params;

    modules::physicsClass::init();
    // Bodies made below must not fall during the intro; afterZoom() starts physics.
    physics::pause();
    modules::physicsClass::forceCollisionListenerCount = 0;
    // Bodies, joints and touch points live in master's frame, whatever the camera does with the stage.
    physics::setReferenceGroup(t.master);

    view().insert(t.dg);
    t.sceneParams = m.params;

    // A test play brings its rows along; a normal one looks them up by level and challenge.
    if (params.testMode) {
        t.levelData = params.levelData;
    } else if (const auto* record = modules::dataSave::challengeRecord(params.level, params.challenge, params.training)) {
        t.levelData = modules::importData::fromJson(*record);
    }
    // An empty level is logged but not refused. readLimits() then finds no limits and buildRows()
    // has nothing to loop over, so the stage appears without objects.
    if (t.levelData.empty())
        platform::log::warn("play: challenge " + std::to_string(params.level) + "-" + std::to_string(params.challenge) +
                            " has no record; nothing is built");

    if (!params.testMode)
        platform::analytics::logEvent("Challenge " + std::to_string(params.level) + "-" +
                                      std::to_string(params.challenge) + " started");
    t.otParams.showJoints = appState().showTouchJoints;
    // buildHud() chooses its layout from these limits, so they have to be known by then.
    m.readLimits();
    if (!params.testMode) t.levelName = modules::levelNameClass::getLevelName(params.level, params.challenge);

    m.buildStage();
    m.buildHud();
    m.readQueueSettings();
    m.buildRows();

    m.explosion->create(t.master, m.kit);
    modules::dropShape::initParams();
    // Kept in the play because afterZoom() hands its stage and layers to the parallax module.
    m.camera = modules::zoomClass::playCamera(m.t, params.testMode);
    modules::zoomClass::create(m.camera);
    modules::hudClass::Options hud;
    hud.training = params.training;
    // Set by buildHud() to 368 or 400, depending on how many limits share the row.
    hud.targetX = m.hudTargetX;
    modules::hudClass::create(&view(), hud);
    modules::targetClass::initParams();
}

// Fills the time and shape limits. Row and column count from 1, and 0 stands for no limit, whether
// the row is absent or the text is not a number.
void Impl::readLimits() {
    // Rows 1 and 2 carry the limits (columns 46 and 47); a limit that is not a number counts as none.
    auto limit = [&](int row, int column) {
        if (row > static_cast<int>(t->levelData.size())) return 0.0;
        const std::string& text = field(t->levelData[static_cast<size_t>(row - 1)], column);
        if (auto v = modules::numberFormat::parse(text)) return *v;
        platform::log::debug("play: row " + std::to_string(row) + " column " + std::to_string(column) + " ('" + text +
                             "') is not a number; no such limit");
        return 0.0;
    };
    // The second row comes first: index 0 holds row 2 and index 1 holds row 1. buildHud() depends
    // on this when it tests timeTarget[0] and shapeTarget[1].
    t->timeTarget = {limit(2, 47), limit(1, 47)};
    t->shapeTarget = {limit(2, 46), limit(1, 46)};
}

// Stacks the four background layers and then master inside the stage, and records them all for the
// parallax. Index 0 of bg is the far layer and index 3 the near one.
void Impl::buildStage() {
    auto& stage = *t->stage;
    // Stretches the backgrounds by half of what the screen has beyond 640 by 960: a width of 768
    // gives ((768 + 640) / 2) / 640 = 1.1, and 640 gives 1.
    const double fx = ((W() + 640) / 2) / 640;
    const double fy = ((H() + 960) / 2) / 960;
    // Keeps the background lookup inside the known packs: level 0 takes pack 1, and a level past
    // the end takes the last.
    const int level = std::clamp(params->level, 1, modules::levelStats::packCount);
    const auto& pack = modules::levelStats::level(level);

    t->background.clear();
    auto& layers = t->stageValues;
    layers.paraGroups.clear();
    t->bg.clear();
    stage.anchorChildren = true;
    stage.anchorX = 0.5;
    stage.anchorY = 0;
    // The images are enlarged by groupScale in turn, so the two cancel out at first: with
    // groupScale 2 the stage is at 0.5, an image at 2 * fx, and it shows at fx.
    stage.xScale = stage.yScale = 1 / t->groupScale;
    stage.x = 320;
    stage.y = -1800 + 2 * top();
    // Index 0 puts the stage behind everything else in dg, so the HUD lies on top.
    t->dg->insert(0, t->stage);

    for (int i = 1; i <= 4; ++i) {
        auto group = platform::Group::create();
        group->name = "background " + std::to_string(i);
        const auto& layer = pack.layer(i);
        auto image = modules::worldObjects::imageOrStandIn(group.get(), modules::levelStats::layerImage(level, i),
                                                           layer.width, layer.height);
        image->anchorX = 0.5;
        // Anchored at the bottom, so the layers share a base line at 960 and stretching makes them
        // grow upwards.
        image->anchorY = 1;
        image->x = 320;
        image->y = 960;
        image->xScale = t->groupScale * fx;
        image->yScale = t->groupScale * fy;
        modules::ParallaxLayer l;
        l.group = group;
        l.distanceRatio = t->bgRatio[static_cast<size_t>(i - 1)];
        layers.paraGroups.push_back(l);
        stage.insert(group);
        t->background.push_back(group);
        t->bg.push_back(image);
    }
    // Added after the backgrounds, so the game objects are drawn in front of them.
    stage.insert(t->master);
    modules::ParallaxLayer world;
    world.group = t->master;
    // World objects move with the full camera movement, while the backgrounds take their ratio
    // from bgRatio.
    world.distanceRatio = 1;
    world.isMaster = true;
    layers.paraGroups.push_back(world);

    const auto& far = t->bg[0];
    const double farW = far->width() * far->xScale, farH = far->height() * far->yScale;
    // Raised by half its own height, which keeps its lower edge on the far layer's base. With farH
    // 400 it is 1000 high and its centre lies 500 above that base.
    auto big = platform::newRect(&stage, far->x, far->y - 2.5 * farH / 2, 4 * farW, 2.5 * farH);
    big->setFillColor({1, 1, 1, 1});
    big->isVisible = appState().screenshotMode && !params->testMode;
    big->name = "bigBG";
    stage.insert(4, big); // behind master
    t->bigBG = big;

    // The height comes from the far layer and the width from the near one; afterZoom() works out
    // the barriers from both.
    layers.bgHeight = pack.layer(1).height * t->groupScale * fy;
    layers.bgWidth = pack.layer(4).width * t->groupScale * fx;
    layers.bgRatio = 1;
}

// Builds the counters, the clock, the message box and the buttons in dg, outside the stage, so
// that zooming and panning leave them where they are.
void Impl::buildHud() {
    auto* dg = t->dg.get();
    const AppState& app = appState();
    const bool byTime = !t->timeTarget.empty() && t->timeTarget[0] != 0;
    const bool byShapes = t->shapeTarget.size() > 1 && t->shapeTarget[1] != 0;
    const double iconY = top() + modules::hudClass::iconRow, numberY = top() + modules::hudClass::numberRow;
    // One limit: its number under its icon left of the target count. Both: the shape count, the clock
    // and the target count side by side, on a wider backing.
    const bool both = byTime && byShapes;
    // With both limits the 256 wide backing spans 192 to 448 and holds the count at 232, the clock
    // from 262 and the target count at 400. With one it is 196 wide, 222 to 418.
    const double counterX = both ? 232 : 272, clockLeft = both ? 262 : 240;
    hudTargetX = both ? 400 : 368;

    auto backing = platform::newRoundedRect(dg, 320, top() + 39, both ? 256 : 196, 74, 10);
    backing->setFillColor({0, 0, 0, 0.22f});
    backing->name = "objectTextBg";
    objectTextBg = backing;
    // The table gets the same objects, so modules can reach them without knowing the scene.
    t->objectTextBg = backing;

    platform::TextOptions o;
    o.text = std::to_string(t->objectCounter);
    o.x = counterX;
    o.y = numberY;
    o.font = app.font;
    o.fontSize = app.baseFontSize * 0.9;
    o.align = "center";
    auto counter = platform::newText(dg, o);
    counter->name = "objectText";
    objectText = counter;
    t->objectText = counter;

    // Made in any case, since the table refers to it; without a time limit it is just hidden.
    auto clock = modules::gameTimer::create(dg, clockLeft, numberY);
    timerGroup = clock;
    t->timerText = clock;

    countDown = modules::countdownTimer::create();
    dg->insert(countDown->group());
    countDown->newTimer();
    t->countDown = countDown;

    clockVisible = byTime;
    // A play with no limit at all also comes here and shows the shape count. With both limits
    // neither branch runs, so both numbers show and there is no icon.
    if (!byTime) {
        clock->isVisible = false;
        auto frame = gameSheet.frame(dg, "queue-frame");
        auto door = gameSheet.frame(dg, "queue-door");
        // A sheet may lack either picture, so both are tested before use.
        for (auto& part : {frame, door})
            if (part) {
                part->x = counterX;
                part->y = iconY;
                part->name = "modeIcon";
            }
        if (frame) frame->xScale = frame->yScale = 0.3;
        if (door) door->xScale = door->yScale = 0.27;
    } else if (!byShapes) {
        counter->isVisible = false;
        if (auto icon = gameSheet.frame(dg, "timer")) {
            icon->x = counterX;
            icon->y = iconY;
            icon->xScale = icon->yScale = 0.3;
            icon->name = "modeIcon";
        }
    }

    platform::TextOptions msg;
    msg.x = 320;
    msg.y = 480;
    msg.font = app.font;
    msg.fontSize = app.currentFontSize;
    msg.align = "center";
    auto back = platform::newRect(dg, 320, 480, 10, 10);
    back->anchorY = 0;
    back->setFillColor({0, 0, 0, 1});
    // Starts invisible and tiny; showMessageNow() fits it to the text and lets it show.
    back->alpha = 0;
    back->name = "messageBg";
    auto text = platform::newText(dg, msg);
    // Text and backing are both anchored at the top, so a message of several lines grows downwards
    // and the backing can follow by height alone.
    text->anchorY = 0;
    text->setFillColor({1, 1, 1, 1});
    text->name = "messageText";
    messageBg = back;
    messageText = text;

    makeButtons();

    // Clears the screen for pictures. The pause button comes back after ten seconds so that the
    // play can still be left; the replay button stays hidden.
    if (app.screenshotMode) {
        clock->alpha = 0;
        backing->alpha = 0;
        counter->isVisible = false;
        for (auto& b : {pauseButton.lock(), replayButton.lock()})
            if (b) b->isVisible = false;
        later(10000, [](Impl& m) {
            if (auto b = m.pauseButton.lock()) b->isVisible = true;
        });
    }
}

// Makes the pause and replay buttons in the top right corner, from the sheet if it has their
// frames and as plain labelled buttons if not.
void Impl::makeButtons() {
    std::weak_ptr<Impl> weak = weak_from_this();
    auto make = [&](const char* normal, const char* pressed, const char* id, double rightEdge) {
        platform::widgets::ButtonOptions o;
        o.id = id;
        o.sheet = buttonSheet.sheet;
        if (buttonSheet.frameIndex) {
            // 0 means that the frame was not found.
            o.defaultFrame = buttonSheet.frameIndex(normal).value_or(0);
            o.overFrame = buttonSheet.frameIndex(pressed).value_or(0);
        }
        // Without a sheet or a normal frame the button falls back to its id as the label, on a 120
        // by 120 area. Clearing the sheet keeps a half-found picture out of it.
        if (!o.sheet || o.defaultFrame == 0) {
            o.sheet = nullptr;
            o.label = id;
            o.width = 120;
            o.height = 120;
        }
        const std::string which = id;
        o.onRelease = [weak, which](platform::widgets::Button&) {
            auto self = weak.lock();
            // canExit is false until afterZoom(), so a press during the intro does nothing.
            if (!self || self->tornDown || !self->t->canExit) return;
            if (which == "pause")
                self->pause(false);
            else
                self->replay();
        };
        auto b = platform::widgets::newButton(t->dg.get(), o);
        // Scaled before it is measured, because the bounds below have to be those of the button as
        // shown.
        b->xScale = b->yScale = 0.5;
        const auto bounds = b->contentBounds();
        const double w = bounds.xMax - bounds.xMin, h = bounds.yMax - bounds.yMin;
        // Moves the button by the distance its right edge is off: an edge at 380 that belongs at
        // 635 adds 255 to x. The top edge is put 5 below the screen's top in the same way.
        b->x += rightEdge - bounds.xMax;
        b->y += top() + 5 - bounds.yMin;
        b->name = id;
        (void)w;
        (void)h;
        return b;
    };
    // Pause comes first, because replay is placed 6 to the left of its measured left edge.
    auto pause = make("Pause-Normal", "Pause-Press", "pause", right() - 5);
    pauseButton = pause;
    const double pauseLeft = pause->contentBounds().xMin;
    replayButton = make("Replay-Normal", "Replay-Press", "replay", pauseLeft - 6);
}

// Reads where the queue lies, which way it runs and how many boxes it has from columns 4 to 6 of
// the first row. An unusable entry is logged and replaced by top, horizontal or 5.
void Impl::readQueueSettings() {
    auto& q = t->stackQueueVars;
    if (t->levelData.empty()) return;
    const auto& row = t->levelData[0];
    const std::string& pos = field(row, 4);
    if (pos == "top" || pos == "ingame") {
        q.stackQueuePos = pos;
    } else {
        platform::log::debug("play: queue position '" + pos + "' is neither top nor ingame; top is used");
        q.stackQueuePos = "top";
    }
    const std::string& dir = field(row, 5);
    if (dir == "horizontal" || dir == "vertical") {
        q.stackQueueDirection = dir;
    } else {
        platform::log::debug("play: queue direction '" + dir + "' is unknown; horizontal is used");
        q.stackQueueDirection = "horizontal";
    }
    const auto size = modules::numberFormat::parse(field(row, 6));
    // The size must be a whole number from 1 to 5: 3 is taken as it is, while 2.5, 7 or an empty
    // field give 5.
    if (size && *size >= 1 && *size <= 5 && std::floor(*size) == *size) {
        q.stackQueueSize = static_cast<int>(*size);
    } else {
        platform::log::debug("play: queue size '" + field(row, 6) + "' is not a whole number from 1 to 5; 5 is used");
        q.stackQueueSize = 5;
    }
    // The count starts with the boxes already filled. dropShape() adds one before it passes the
    // count on, so with 5 boxes the first drop passes 6.
    t->objectsAtTop = q.stackQueueSize;
}

// Builds the objects of the level, one row after the other.
void Impl::buildRows() {
    modules::levelBuilder::initParams({params->level, params->challenge});
    t->targetCount = 0;
    for (int i = 1; i <= static_cast<int>(t->levelData.size()); ++i) {
        // The key is the row number, counted from 1, and killShape, onNailHit() and
        // onEliminateHit() find objects by it. A row that builds nothing gets no entry.
        if (auto o = modules::levelBuilder::buildLevel(i)) t->object[i] = o;
        // Targets are counted from the rows themselves, whether or not an object was made.
        if (field(t->levelData[static_cast<size_t>(i - 1)], 1) == "target") ++t->targetCount;
    }
}

// ============================================================================ intro

void ChallengeScene::enter(const platform::ParamsPtr&) {
    // Starts the intro once. Entering again in any later state changes nothing, so the music and
    // the chain of steps cannot start twice.
    auto& m = *impl_;
    if (m.state != PlayState::created) return;
    m.state = PlayState::intro;
    // After a replay the music is still playing and is left alone. The flag is cleared because the
    // same record may serve a later play.
    if (m.params->isReload)
        m.params->isReload = false;
    else
        SOUND_CLASS.playLevelMusic();

    auto block = platform::newRect(&view(), 320, 480, m.W(), m.H());
    // Invisible but still hit, over the whole screen: it swallows touches during the intro until
    // afterZoom() removes it.
    block->isVisible = false;
    block->isHitTestable = true;
    block->name = "touchBlocker";
    block->addTouchListener([](const platform::TouchEvent&) { return true; });
    m.blocker = block;
    m.openingSequence();
}

// Chooses how the intro begins. Test and training plays skip both the wait and the opening card.
void Impl::openingSequence() {
    if (params->testMode || params->training) {
        afterCardStep();
        return;
    }
    later(introDelay, [](Impl& m) {
        // Stays 0 if there is no record or it holds no number; the type is checked before the
        // value is read, since get<int>() fails on other types.
        int best = 0;
        if (const auto* rec = modules::dataSave::playData(m.params->level, m.params->challenge))
            if (rec->is_object() && rec->contains("bestStars") && (*rec)["bestStars"].is_number())
                best = (*rec)["bestStars"].get<int>();
        const bool hasTutorial = m.params->dialogConfig && m.params->dialogConfig->trainingID;
        // A tutorial challenge without stars yet goes straight to its training page. Once it has
        // stars the opening card is shown first, and the training page follows from
        // afterCardStep().
        if (best == 0 && hasTutorial)
            m.afterCardStep();
        else
            m.cardStep();
    });
}

// Hands control to the opening card. Its callback may come much later, even after the play was
// left, so it checks that the play is still there.
void Impl::cardStep() {
    std::weak_ptr<Impl> weak = weak_from_this();
    playHooks().showOpeningCard(params, [weak] {
        if (auto self = weak.lock(); self && !self->tornDown) self->afterCardStep();
    });
}

// Shows the training page if the challenge has one, and startStep() then waits for the page to be
// closed. Otherwise startStep() follows after introDelay.
void Impl::afterCardStep() {
    if (params->dialogConfig && params->dialogConfig->trainingID) {
        std::weak_ptr<Impl> weak = weak_from_this();
        playHooks().showTrainingPage(*params->dialogConfig, false, [weak] {
            if (auto self = weak.lock(); self && !self->tornDown) self->startStep();
        });
        return;
    }
    later(introDelay, [](Impl& m) { m.startStep(); });
}

// Measures the stage and zooms it to the default scale; the rest of the start happens when the
// zoom is complete.
void Impl::startStep() {
    auto stage = t->stage;
    const auto b = stage->localBounds();
    // Taken from the local bounds, so the stage's own scale does not enter into it and the result
    // can be multiplied by the new scale.
    const double originalHeight = b.yMax - b.yMin;
    t->stageValues.originalHeight = originalHeight;
    // The height is captured by value, so the zoom uses the one measured here even if the stage
    // changes during the wait.
    later(zoomDelay, [originalHeight](Impl& m) {
        const double dz = appState().defaultZoom;
        std::weak_ptr<Impl> weak = m.weak_from_this();
        transition::TransitionOptions o;
        o.time = zoomTime;
        o.easing = platform::easing::inOutQuad;
        o.onComplete = [weak] {
            if (auto self = weak.lock(); self && !self->tornDown) self->afterZoom();
        };
        // The stage is anchored at its top, so this y brings its lower edge to the bottom of the
        // screen: height 2000 at zoom 0.5 with bottom 960 gives y = -40, and -40 + 1000 = 960.
        transition::to(m.t->stage,
                       {{"xScale", dz}, {"yScale", dz}, {"x", 320.0}, {"y", m.bottom() - originalHeight * dz}},
                       std::move(o));
    });
}

// Turns the built and zoomed stage into a running play: touches are let through, the barriers are
// set up, and then clock, physics and camera control start.
void Impl::afterZoom() {
    // A play left or torn down during the zoom must not be started any more.
    if (state != PlayState::intro) return;
    if (auto b = blocker.lock()) b->removeSelf();
    auto& stage = *t->stage;
    // The limits below depend on the scale, so they can be worked out only once the zoom is over.
    const double s = stage.xScale;
    auto& v = t->stageValues;
    const auto& c = v;
    // Half of what the background has beyond the screen, in stage units. With bgWidth 2000, scale
    // 0.5, W 640 and bgRatio 1 this is (1000 - 640) * 0.5 / 0.5, so the range is -360 to 360.
    v.barrierXmin = -(c.bgWidth * s - W()) * 0.5 / (c.bgRatio * s);
    v.barrierXmax = (c.bgWidth * s - W()) * 0.5 / (c.bgRatio * s);
    // The vertical range runs from this limit up to 0 and is divided by the far layer's ratio,
    // because the far layer's height was used for bgHeight.
    v.barrierYmin = -(c.bgHeight * s - H()) / (modules::parallaxController::farLayerRatio * s);
    v.barrierYmax = 0;

    const int level = std::clamp(params->level, 1, modules::levelStats::packCount);
    // If the four layers are not all there, only the fixed part of the width is left.
    const auto& near = t->bg.size() == 4 ? t->bg[3] : nullptr;
    const double width = near ? near->width() * near->xScale + 580 : 580;
    std::weak_ptr<Impl> weak = weak_from_this();
    modules::barrierClass::create(
        t->stageValues, *t->master, t->bg,
        [weak](int key) {
            // Goes through the table's killShape, so an object reported by the barriers also
            // leaves t->object.
            if (auto self = weak.lock(); self && self->t->killShape) self->t->killShape(key);
        },
        width, modules::levelStats::level(level).groundHeight);

    if (clockVisible) modules::gameTimer::startTimer();
    // Calls the table's function, not onEnterFrame() directly, so a module that replaces the entry
    // is heard from the next frame on. The id is kept for teardown().
    enterFrameId = platform::App::instance().addEnterFrame([weak] {
        if (auto self = weak.lock(); self && !self->tornDown && self->t->onEnterFrame) self->t->onEnterFrame();
    });
    hasEnterFrame = true;
    // From here on pause() and replay() are no longer turned away.
    t->canExit = true;
    // Doors are counted from 1, and as many are opened as the queue has boxes.
    if (t->stackQueue && !t->stackQueue->door.empty())
        for (int i = 1; i <= t->stackQueueVars.stackQueueSize; ++i) t->stackQueue->openDoor(i);
    // The barriers and the frame listener are in place by now, so the first step already runs with
    // them.
    physics::start();
    state = PlayState::running;
    // A test play does not set the back key; it is left with the pause button.
    if (!params->testMode)
        modules::androidBackKeyClass::setCallback([weak] {
            if (auto self = weak.lock()) self->pause(true);
        });
    modules::zoomClass::start();
    modules::parallaxController::create(camera.stage, camera.layers);
}

// ============================================================================ pause, replay, teardown

void Impl::pause(bool fromBackKey) {
    // Stops a running play and shows the pause card; the matching restart is left behind in
    // params->onResume. For a test play the pause button means going back to the editor scene
    // instead.
    if (tornDown || !t->canExit) return;
    const bool won = modules::targetClass::hasWon();
    if (params->testMode) {
        if (state != PlayState::running) return;
        modules::targetClass::pauseCountdownTimer();
        // Changes the state first, so a second press during the cross-fade fails the test for
        // running above.
        leave();
        auto next = std::make_shared<LoadingParams>();
        next->nextScene = "scenes.newChallengeScene";
        next->timeToUse = 500;
        platform::scenes().gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, 250, next});
        return;
    }
    // Only a running play pauses: not during the intro, not once won, not while it is being left.
    if (state != PlayState::running || won) return;
    transition::pauseAll();
    physics::pause();
    modules::gameTimer::pauseTimer();
    SOUND_CLASS.pauseLevelMusic();
    modules::targetClass::pauseCountdownTimer();
    // Set before the card is shown, because the hook may resume at once and onResume acts on a
    // paused play only.
    state = PlayState::paused;
    std::weak_ptr<Impl> weak = weak_from_this();
    // Kept in params, which the play owns, so a strong pointer here would form a cycle. The test
    // for paused makes a second call harmless.
    params->onResume = [weak] {
        auto self = weak.lock();
        if (!self || self->tornDown || self->state != PlayState::paused) return;
        transition::resumeAll();
        physics::start();
        // A clock that was not started after the zoom must not be started by a pause either.
        if (self->clockVisible) modules::gameTimer::startTimer();
        SOUND_CLASS.resumeLevelMusic();
        modules::targetClass::resumeCountdownTimer();
        self->state = PlayState::running;
    };
    if (!fromBackKey) SOUND_CLASS.playSfx("button");
    // Comes last: the hook may already have resumed the play by the time it returns.
    playHooks().showPauseCard(params);
}

// Freezes the play and restarts the same challenge by way of the loading scene. A paused play does
// not pass the second test and has to be resumed first.
void Impl::replay() {
    if (tornDown || !t->canExit) return;
    if (state != PlayState::running) return;
    SOUND_CLASS.playSfx("button");
    // Drops held objects and disables the buttons, so nothing can be moved while the scenes
    // change.
    if (t->disableTouch) t->disableTouch();
    transition::pauseAll();
    physics::pause();
    modules::gameTimer::pauseTimer();
    modules::targetClass::pauseCountdownTimer();
    leave();
    // Tells the next enter() not to start the music again.
    params->isReload = true;
    auto next = std::make_shared<LoadingParams>();
    next->timeToUse = 500;
    // The scene is named both as the one to remove and as the next one, so the challenge is built
    // afresh instead of shown again.
    next->sceneToKill = challengeSceneName;
    next->nextScene = challengeSceneName;
    next->isReload = true;
    // The same record is handed on, so the new play gets the same level, challenge and settings.
    next->sceneParams = params;
    platform::scenes().gotoScene(loadingSceneName, {platform::SceneEffect::crossFade, 250, next});
}

// Every way out: the back key does nothing from here on, and the play takes no more actions.
void Impl::leave() {
    state = PlayState::leaving;
    // An empty function takes the place of the old one, so the key no longer leads to pause().
    modules::androidBackKeyClass::setCallback([] {});
}

void ChallengeScene::exit() {
    // Here, in destroy() and in the destructor tornDown is tested first, so the cleanup runs once
    // whichever of them comes first.
    if (impl_->created && !impl_->tornDown) impl_->teardown();
}

// Undoes what the build and the play set up. Timers and fades go first, then the objects with
// their joints, and after them the modules.
void Impl::teardown() {
    // Set before anything is removed, so callbacks set off by the cleanup itself find the play
    // closed and do nothing.
    tornDown = true;
    state = PlayState::exited;
    modules::androidBackKeyClass::setCallback([] {});
    for (auto h : timers) timer::cancel(h);
    timers.clear();
    for (auto h : messageFades) transition::cancel(h);
    messageFades.clear();

    // Physics may still be paused from the intro, a pause or a replay; it is put back to running
    // here.
    physics::start();
    if (explosion) explosion->cleanup();
    if (kit) kit->cleanUp();
    modules::barrierClass::cleanup();
    modules::zoomClass::cleanup();

    // Must come before destroy() below, while the queue still exists.
    if (t->stackQueueVars.stackQueuePos == "ingame" && t->stackQueue) t->stackQueue->removePhysics();
    for (auto& [key, object] : t->object) {
        if (!object) continue;
        // A kill timer that is still waiting would otherwise fire on an object that has been
        // cleaned up.
        timer::cancel(modules::flagsOf(*object).killTimer);
        if (auto shape = std::dynamic_pointer_cast<UserShape>(object)) {
            transition::cancel(shape->myTrans);
            // A shape that is no longer alive skips this block, but still leaves the control lists
            // below.
            if (shape->isAlive()) {
                // Touch joints, markers and nails go before the body they are attached to, which
                // is removed last.
                for (auto& [id, joint] : shape->touchJoint)
                    if (joint) joint->remove();
                shape->touchJoint.clear();
                for (auto& [id, marker] : shape->touchJointMarker)
                    if (auto mk = marker.lock()) mk->removeSelf();
                shape->touchJointMarker.clear();
                // Releases the fingers still holding the shape, so that none stays bound to it.
                for (auto id : shape->touchID) platform::input::multitouch::releaseFocus(id);
                // Last nail first, and for each nail its two joints before the image that carries
                // its body.
                for (auto it = shape->nails.rbegin(); it != shape->nails.rend(); ++it) {
                    if (it->nailFrictionJoint) it->nailFrictionJoint->remove();
                    if (it->nailJoint) it->nailJoint->remove();
                    if (auto img = it->image.lock()) img->removeSelf();
                }
                shape->nails.clear();
                if (auto body = shape->body()) body->remove();
            }
            modules::objectControl::removeList(shape);
        } else if (auto world = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(object)) {
            world->onRemove();
        }
    }
    if (hasEnterFrame) platform::App::instance().removeEnterFrame(enterFrameId);
    hasEnterFrame = false;

    if (t->stackQueue) t->stackQueue->destroy();
    modules::parallaxController::removeList();
    // Stopped before it is reset and cleaned up, as the play may be left while the clock runs.
    modules::gameTimer::pauseTimer();
    modules::gameTimer::resetTimer();
    modules::gameTimer::cleanUp();
    modules::levelBuilder::cleanup();
    modules::dropShape::cleanup();
    modules::targetClass::cleanup();
    modules::objectControl::cleanup();
    modules::hudClass::cleanup();
    if (countDown) {
        countDown->stopTimer();
        countDown->cleanUp();
    }
    // The physics world outlives the play, so a weakened gravity must not be carried into the next
    // one.
    stopGravity();
    sticky.clear();
    // Called at the very end, when the test play has let go of its objects and modules.
    if (params && params->testMode && params->addShapeAfterTest) params->addShapeAfterTest();
}

void ChallengeScene::didExit() {
    auto& m = *impl_;
    // A test scene is removed half a second after it has gone. The function captures nothing from
    // the scene, so it can run even if the scene no longer exists.
    if (m.params && m.params->testMode) {
        timer::performWithDelay(500, [] { platform::scenes().removeScene(challengeSceneName); });
    }
    // The current table may belong to a newer play by now, so it is dropped only if it is this
    // one's. exists() is asked first, because current() hands out a table even after a discard, as
    // in the constructor.
    if (modules::gameTblClass::exists() && modules::gameTblClass::current() == m.t) modules::gameTblClass::discard();
}

void ChallengeScene::destroy() {
    auto& m = *impl_;
    // Covers a scene that is removed without having gone through exit().
    if (m.created && !m.tornDown) m.teardown();
    if (modules::gameTblClass::exists() && modules::gameTblClass::current() == m.t) modules::gameTblClass::discard();
}

// ============================================================================ callbacks

void Impl::dropShape(double x, double y, int box, bool inMaster) {
    // Counts a shape let go by the player, shows the new count and hands the shape's place over to
    // the drop module.
    ++t->objectCounter;
    if (auto text = objectText.lock()) {
        text->setText(std::to_string(t->objectCounter));
        // The number jumps to 1.2 times its size and shrinks back within 250 ms, so the change is
        // noticed.
        text->xScale = text->yScale = 1.2;
        transition::TransitionOptions o;
        o.time = 250;
        transition::to(text, {{"xScale", 1.0}, {"yScale", 1.0}}, std::move(o));
    }
    // Follows the counter, because the stars are worked out again after the shape has been
    // counted.
    modules::hudClass::updateStars();
    ++t->objectsAtTop;
    // The new object gets an unused key and so cannot replace an entry in t->object.
    modules::dropShape::drop(x, y, box, inMaster, t->objectsAtTop, t->freshKey());
}

void Impl::isTouched(std::optional<bool> flag) {
    // An absent flag means that the state is to be worked out anew. Even false is just a starting
    // value: a living object still under a finger sets touches back to true.
    t->touches = flag.value_or(false);
    for (auto& [key, o] : t->object)
        if (o && modules::flagsOf(*o).isAlive && modules::flagsOf(*o).isTouched)
            t->touches = true;
    // Comes after the loop, since updateTargets passes the new value of touches on. Challenges
    // with a height skip it.
    if (!params->height && t->updateTargets) t->updateTargets(0);
    // The countdown runs on an untouched stack, so holding anything stops it.
    if (t->touches) {
        if (countDown) countDown->stopTimer();
        modules::targetClass::stopTimer();
    }
}

// Takes the touch handling off all objects, the zoom and the panning, but leaves the objects
// themselves in place.
void Impl::disableTouch() {
    for (auto& [key, o] : t->object) {
        if (auto shape = std::dynamic_pointer_cast<UserShape>(o))
            modules::objectControl::removeList(shape);
        else if (auto world = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(o))
            world->removeListener();
    }
    modules::zoomClass::disableTouch();
    modules::parallaxController::removeList();
    // In developer mode the buttons stay usable.
    if (!appState().devMode)
        for (auto& b : {pauseButton.lock(), replayButton.lock()})
            if (b) b->setEnabled(false);
}

// Starts the effect of a special item that was dropped. Items that are shapes stay in the stack
// and get a collision listener; the others are used up by their power-up.
void Impl::dropSpecial(const std::shared_ptr<UserShape>& item) {
    if (!item) return;
    const auto& itemFlags = item->flags();
    if (itemFlags.isShape) {
        // Special shapes other than the unicorn share the cactus listener.
        auto& listener = itemFlags.whichSpecial == "unicorn" ? t->otParams.unicornListener : t->otParams.cactusListener;
        if (auto body = item->body(); body && listener) {
            // The listener belongs to the item's own body, so a strong pointer would keep the item
            // alive through itself.
            std::weak_ptr<platform::DisplayObject> self = item;
            body->addCollisionListener([self, listener](const physics::CollisionEvent& e) {
                if (auto s = self.lock()) listener(s, e);
            });
        }
        return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    // Given to the power-up, which calls it when it is done with the item; until then the item is
    // merely hidden.
    auto removeItem = [weak](const modules::powerups::Item& used) {
        if (used) used->removeSelf();
    };
    if (itemFlags.whichSpecial == "nail") {
        item->isVisible = false;
        showMessage(messages[0]);
        auto nail = modules::powerups::nail::create();
        // The item holds its power-up, so the effect lasts as long as the item needs it.
        item->mySpecial = nail;
        nail->add(*t->master, item->x, item->y,
                  [weak](const std::optional<modules::MyID>& id, double x, double y) {
                      if (auto self = weak.lock(); self && !self->tornDown) self->onNailHit(id, x, y);
                  },
                  removeItem, item);
    } else if (itemFlags.whichSpecial == "eliminate") {
        item->isVisible = false;
        showMessage(messages[1]);
        auto eliminate = modules::powerups::eliminate::create();
        item->mySpecial = eliminate;
        eliminate->add(*t->master, item->x, item->y,
                       [weak](const std::optional<modules::MyID>& id) {
                           if (auto self = weak.lock(); self && !self->tornDown) self->onEliminateHit(id);
                       },
                       removeItem, item);
    } else if (itemFlags.whichSpecial == "gravity") {
        // Gravity needs no aiming, so the item leaves the control lists and the screen at once.
        modules::objectControl::removeList(item);
        item->removeSelf();
        // Leaves a twentieth of the normal pull: a default of 10 becomes 0.5 for ten seconds.
        gravityEffect(0, appState().defaultGravity * 0.05, gravitySeconds);
    }
}

// Moves the particles on each frame. The emitters of world objects follow at every 25th frame,
// which saves the walk through all objects on the frames between.
void Impl::onEnterFrame() {
    if (kit) kit->update();
    if (++frameCounter >= alignEvery) {
        frameCounter = 0;
        for (auto& [key, o] : t->object)
            if (auto world = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(o))
                if (world->type == "world") world->alignEmitter();
    }
}

// Pins the object that was hit to the spot. A user shape gets its nail here; a world object adds
// its own.
void Impl::onNailHit(const std::optional<modules::MyID>& id, double x, double y) {
    // Objects are filed under whole numbers, so a hit on nothing or an id of another kind ends
    // here.
    if (!id || !std::holds_alternative<int>(*id)) return;
    auto it = t->object.find(std::get<int>(*id));
    if (it == t->object.end() || !it->second) return;
    if (auto shape = std::dynamic_pointer_cast<UserShape>(it->second)) {
        auto body = shape->body();
        if (!body) return;
        // Both ends are included, so one of the pictures nail1 to nail3 is chosen.
        const int n = std::uniform_int_distribution<int>(1, 3)(rng());
        auto image = gameSheet.frame(t->master.get(), "nail" + std::to_string(n));
        if (!image) return;
        image->x = x;
        image->y = y;
        physics::FixtureDef circle;
        circle.radius = 8;
        circle.density = 1;
        // A kinematic body is not moved by forces or contacts, so the nail stays put and holds the
        // shape.
        auto nailBody = physics::addBody(image, physics::BodyType::kinematicBody, {circle});
        modules::objectControl::ShapeNail nail;
        nail.image = image;
        // The pivot fixes the point and still lets the shape swing; the friction joint, with its
        // torque limit, slows that swing.
        nail.nailJoint = physics::newPivot(body, nailBody, x, y);
        nail.nailFrictionJoint = physics::newFriction(body, nailBody, x, y);
        if (nail.nailFrictionJoint) nail.nailFrictionJoint->setMaxTorque(appState().jointFriction);
        // teardown() finds the nail through this list and removes its joints and image.
        shape->nails.push_back(std::move(nail));
        SOUND_CLASS.playSfx("special-nail");
    } else if (auto world = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(it->second)) {
        world->addNail(x, y);
    }
    // The item is used up, so what is being held has to be worked out again.
    if (t->isTouched) t->isTouched(std::nullopt);
}

void Impl::onEliminateHit(const std::optional<modules::MyID>& id) {
    SOUND_CLASS.playSfx("special-eliminate");
    // Without a hit the sound has still played, but nothing is removed.
    if (id && std::holds_alternative<int>(*id) && t->killShape) t->killShape(std::get<int>(*id));
    // The item has left the finger: what was held at the hand-off no longer is.
    if (t->isTouched) t->isTouched(std::nullopt);
}

// Shows a text at once, without a fade; the gravity countdown uses it to rewrite its seconds.
void Impl::showMessageNow(const std::string& text) {
    auto msg = messageText.lock();
    auto back = messageBg.lock();
    if (!msg || !back) return;
    msg->alpha = 1;
    msg->setText(text);
    // Measured after the text is set, since its size follows from it. A text of 200 by 40 gets a
    // backing of 214 by 50, which leaves 7 at the sides and 5 above and below.
    back->setWidth(msg->width() + 14);
    back->setHeight(msg->height() + 10);
    back->x = msg->x;
    back->y = msg->y - 5;
    back->alpha = 0.22;
}

void Impl::showMessage(const std::string& text) {
    // A fade left from the previous message would make the new one vanish too early.
    for (auto h : messageFades) transition::cancel(h);
    messageFades.clear();
    showMessageNow(text);
    transition::TransitionOptions o;
    o.time = messageFadeTime;
    o.delay = messageShowTime;
    // The delay comes before the fade, so a message is gone after 2000 + 500 = 2500 ms.
    messageFades.push_back(transition::to(messageText, {{"alpha", 0.0}}, o));
    messageFades.push_back(transition::to(messageBg, {{"alpha", 0.0}}, o));
}

// Sets a changed gravity for some seconds and counts them down on the screen.
void Impl::gravityEffect(double gx, double gy, double seconds) {
    // A second item prolongs the effect: taken with 4 seconds left, it makes 14.
    gravityLeft += seconds;
    // One countdown serves all items, as a second one would take off two seconds per second.
    if (!timer::isActive(gravityCountdown)) {
        SOUND_CLASS.playSfx("special-gravity");
        std::weak_ptr<Impl> weak = weak_from_this();
        // Not made with later(), since stopGravity() cancels it by its own handle. The count of 0
        // at the end lets it repeat until then.
        gravityCountdown = timer::performWithDelay(
            1000,
            [weak] {
                auto self = weak.lock();
                if (!self || self->tornDown) return;
                // Counted before it is shown, so after ten seconds were granted the first text
                // says 9.
                self->gravityLeft -= 1;
                self->showMessageNow(self->messages[2] + ": " +
                                     modules::numberFormat::format(std::max(0.0, self->gravityLeft)));
                if (self->gravityLeft <= 0) {
                    if (auto m = self->messageText.lock()) m->alpha = 0;
                    if (auto b = self->messageBg.lock()) b->alpha = 0;
                    self->stopGravity();
                }
            },
            0);
    }
    physics::setGravity(gx, gy);
}

// Ends the gravity effect, if it runs, with the world's gravity back to normal.
void Impl::stopGravity() {
    // In the last tick gravityLeft is already 0, so the active timer is what shows that the effect
    // ran. If neither holds, gravity is left as it is.
    if (timer::isActive(gravityCountdown) || gravityLeft > 0) physics::setGravity(0, appState().defaultGravity);
    timer::cancel(gravityCountdown);
    gravityCountdown = {};
    gravityLeft = 0;
}

// Makes an empty entry on first use; entries stay until teardown().
Impl::Sticky& Impl::stickyOf(const std::shared_ptr<platform::DisplayObject>& self) { return sticky[self->id()]; }

// Glues a sticky object to what it touches, once for each body. The contact is noted here and the
// weld follows after weldDelay.
void Impl::cactusListener(const std::shared_ptr<platform::DisplayObject>& self, const physics::CollisionEvent& e) {
    if (e.phase != physics::Phase::began || !e.other) return;
    auto other = e.other->object();
    if (!other) return;
    const auto& of = modules::flagsOf(*other);
    // Targets and crosshairs are never glued.
    if (modules::isTrue(of.isTarget) || of.isCrosshair) return;
    // The other object must be part of the world or have left its queue box, so shapes still
    // waiting are not stuck to.
    if (!(of.leftBox || of.isWorld)) return;
    auto shape = std::dynamic_pointer_cast<UserShape>(self);
    // A reference to the real list, in the shape or in sticky, so the entry added below lasts.
    auto& collided = shape ? shape->collidedWithObjects : stickyOf(self).collided;
    for (auto& c : collided)
        if (c.lock() == e.other) return;
    // Noted at the contact and not at the weld, so several contacts within the 10 ms give a single
    // joint.
    collided.push_back(e.other);
    const bool cactus = modules::flagsOf(*self).whichSpecial == "cactus";
    std::weak_ptr<platform::DisplayObject> weakSelf = self;
    std::weak_ptr<physics::Body> weakOther = e.other;
    later(weldDelay, [weakSelf, weakOther, cactus](Impl& m) {
        auto s = weakSelf.lock();
        auto o = weakOther.lock();
        // Either object may have been killed or removed during the delay, so both are looked up
        // and tested again.
        if (!s || s->isRemoved() || modules::isTrue(modules::flagsOf(*s).kill)) return;
        auto body = physics::bodyOf(*s);
        if (!body || !o || o->isRemoved()) return;
        SOUND_CLASS.playSfx(cactus ? "special-cactus" : "special-booger");
        physics::WeldOptions w;
        // The cactus weld sets a frequency of its own; the unicorn weld keeps the default options.
        w.frequency = 20;
        const auto at = body->position();
        if (auto joint = physics::newWeld(body, o, at.x, at.y, w)) {
            // The joint is kept beside the matching list of contacts: in the shape, or in sticky
            // for other objects.
            if (auto shape = std::dynamic_pointer_cast<UserShape>(s))
                shape->myJoint.push_back(joint);
            else
                m.stickyOf(s).joints.push_back(joint);
        }
    });
}

// Like cactusListener(), but one element of the body does the sticking, and the other object may
// be anything except a target or crosshair.
void Impl::unicornListener(const std::shared_ptr<platform::DisplayObject>& self, const physics::CollisionEvent& e) {
    if (e.phase != physics::Phase::began || !e.other || e.selfElement != unicornFixture) return;
    auto other = e.other->object();
    if (!other) return;
    const auto& of = modules::flagsOf(*other);
    if (modules::isTrue(of.isTarget) || of.isCrosshair) return;
    std::weak_ptr<platform::DisplayObject> weakSelf = self;
    std::weak_ptr<physics::Body> weakOther = e.other;
    later(weldDelay, [weakSelf, weakOther](Impl& m) {
        auto s = weakSelf.lock();
        auto o = weakOther.lock();
        if (!s || s->isRemoved() || modules::isTrue(modules::flagsOf(*s).kill)) return;
        auto body = physics::bodyOf(*s);
        if (!body || !o || o->isRemoved()) return;
        SOUND_CLASS.playSfx("special-unicorn");
        const auto at = body->position();
        if (auto joint = physics::newWeld(body, o, at.x, at.y)) {
            if (auto shape = std::dynamic_pointer_cast<UserShape>(s))
                shape->myJoint.push_back(joint);
            else
                m.stickyOf(s).joints.push_back(joint);
        }
        // From now on gravity no longer pulls the unicorn itself, so it does not add its weight to
        // what it is stuck to.
        body->setGravityScale(0);
    });
}

} // namespace scenes

// Ties the scene's name to its class, so that gotoScene() and removeScene() can refer to it by
// name. It stands outside the namespace and therefore spells the names out in full.
CAIRNFALL_SCENE(scenes::challengeSceneName, scenes::ChallengeScene);
