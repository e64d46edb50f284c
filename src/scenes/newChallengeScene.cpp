/*
 * Runs the challenge editor: it turns a stored record into display objects with physics bodies,
 * lets the user change them, and tries them out in place. Views, pins and the queue live in the
 * master_ group, whose coordinates are also those of the physics world. Bodies are disposable:
 * addTheShape() rebuilds them from the view and the object's settings, and registry_ remembers
 * them so that they can be dropped together. The mode decides what a touch does, moving views
 * directly in edit mode and pulling through touch joints in a trial. Joints have to be released
 * before the bodies they hold are removed.
 */
#include "scenes/newChallengeScene.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "appState.h"
#include "config.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/imageSheets.h"
#include "modules/levelStats.h"
#include "modules/masking.h"
#include "modules/numberFormat.h"
#include "modules/parallaxController.h"
#include "modules/physicsClass.h"
#include "modules/touchGrip.h"
#include "modules/triangulate.h"
#include "modules/worldObjects.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"
#include "platform/display/text.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "platform/native/alert.h"
#include "platform/time/timer.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/editorButton.h"
#include "scenes/overlays/levelSettingsOverlay.h"
#include "scenes/overlays/physicsOptionsOverlay.h"
#include "scenes/overlays/stackQueueSettings.h"
#include "scenes/theReloadScene.h"

namespace scenes {

namespace {

namespace physics = platform::physics;
namespace multitouch = platform::input::multitouch;
using modules::importData::ChallengeRecord;
using modules::importData::ChallengeRow;
using platform::Point;
using platform::TouchPhase;
using modules::worldObjects::FillKind;

// Milliseconds within which a second touch on the same object counts as a double tap.
constexpr double doubleTapMs = 350;
// How far down, in content units, a preview must be pulled before it leaves the bar. A pull of
// exactly 25 is not enough.
constexpr double dropDistance = 25;
// Longer side of the previews that updateQueue() lays out; those that refill() slides in use
// refillSide.
constexpr double previewSide = 95;
constexpr double refillSide = 100;
constexpr platform::Color black{0, 0, 0, 1};
constexpr platform::Color white{1, 1, 1, 1};
constexpr platform::Color green{0, 1, 0, 1};
constexpr platform::Color blue{0, 0, 1, 1};

// Columns count from 1, as in the file. Rows differ in length, so a column past the end reads as
// empty text instead of being an error.
std::string col(const ChallengeRow& row, int c) {
    return c >= 1 && c <= static_cast<int>(row.size()) ? row[static_cast<size_t>(c - 1)] : std::string();
}

// A result without a value leaves the default to the caller, which is why most uses end in
// value_or().
std::optional<double> num(const ChallengeRow& row, int c) { return modules::numberFormat::parse(col(row, c)); }

bool isDrawn(const EditorObject& o) { return o.shape != EditorShape::sprite; }

// Carries the three material values but no shape; the caller adds vertices or a radius.
physics::FixtureDef material(const EditorNumber& d, const EditorNumber& f, const EditorNumber& b) {
    physics::FixtureDef def;
    def.density = d.value;
    def.friction = f.value;
    def.bounce = b.value;
    return def;
}

// Clockwise on the y-down screen has a positive shoelace sum.
bool isClockwise(const std::vector<double>& v) {
    // The triangle (0,0), (10,0), (10,10) sums to 100 and is clockwise. An outline without area
    // sums to 0 and counts as not clockwise.
    double sum = 0;
    const size_t n = v.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        sum += v[2 * i] * v[2 * j + 1] - v[2 * j] * v[2 * i + 1];
    }
    return sum > 0;
}

// Turns the order of the points but keeps x before y within each pair: 0,0,1,2 becomes 1,2,0,0.
// The test with i-- lets the unsigned index reach 0 without wrapping.
std::vector<double> reversedPoints(const std::vector<double>& v) {
    std::vector<double> out;
    for (size_t i = v.size() / 2; i-- > 0;) {
        out.push_back(v[2 * i]);
        out.push_back(v[2 * i + 1]);
    }
    return out;
}

// A last value without a partner is ignored.
std::vector<Point> pointsOf(const std::vector<double>& coords) {
    std::vector<Point> pts;
    for (size_t i = 0; i + 1 < coords.size(); i += 2) pts.push_back({coords[i], coords[i + 1]});
    return pts;
}

// One factor for both axes keeps the proportions: a frame of 190 by 60 fitted to 95 gets the scale
// 0.5. An object without size keeps the scale 1, which avoids a division by zero.
void scaleToSide(platform::DisplayObject& o, double side) {
    const double larger = std::max(o.width(), o.height());
    const double s = larger > 0 ? side / larger : 1;
    o.xScale = o.yScale = s;
}

} // namespace

// The text is kept even when it is not a number; the value is then 0, while a save writes the text
// back unchanged.
EditorNumber EditorNumber::fromText(const std::string& text) {
    EditorNumber n;
    n.value = modules::numberFormat::parse(text).value_or(0);
    n.text = text;
    return n;
}

std::string EditorNumber::asText() const { return text.empty() ? modules::numberFormat::format(value) : text; }

// Works only while a shared pointer owns the scene. Callbacks store the result as a weak pointer,
// so a pending one doesn't keep the editor alive.
std::shared_ptr<NewChallengeScene> NewChallengeScene::self() {
    return std::static_pointer_cast<NewChallengeScene>(shared_from_this());
}

// --- create, enter, exit ---

void NewChallengeScene::create(const platform::ParamsPtr& params) {
    // The editor's own record is shared, not copied, so a doesExist set by saveLevel() is still
    // there when Reset Level passes params_ on. The challenge grid sends another type, whose
    // fields are copied into a new record.
    params_ = platform::sharedParamsAs<NewChallengeParams>(params);
    if (auto* grid = platform::paramsAs<EditorEntryParams>(params)) {
        params_ = std::make_shared<NewChallengeParams>();
        params_->level = grid->level;
        params_->challenge = grid->challenge;
        params_->doesExist = grid->doesExist;
        params_->training = grid->training;
    }
    // Neither type matched. The record's defaults are edited instead, so the code below can rely
    // on params_ not being null.
    if (!params_) {
        platform::log::warn("editor: entered without its record; editing a new challenge of pack 1");
        params_ = std::make_shared<NewChallengeParams>();
    }
    const NewChallengeParams& p = *params_;
    levelName_ = std::to_string(p.level) + "-" + std::to_string(p.challenge);

    // The record to edit: the stored one at this index, else the one handed in, else none.
    const auto& doc = modules::dataSave::levelData();
    const char* list = p.training ? "trainingLevelData" : "levelData";
    if (doc.is_array() && p.level >= 1 && p.level <= static_cast<int>(doc.size())) {
        const auto& pack = doc[static_cast<size_t>(p.level - 1)];
        if (pack.is_object() && pack.contains(list) && pack[list].is_array() && p.challenge >= 1 &&
            p.challenge <= static_cast<int>(pack[list].size())) {
            auto rec = modules::importData::fromJson(pack[list][static_cast<size_t>(p.challenge - 1)]);
            // A stored entry that yields no rows does not count, so the record handed in still
            // gets its chance below.
            if (!rec.empty()) record_ = std::move(rec);
        }
    }
    if (!record_ && p.levelData && !p.levelData->empty()) record_ = p.levelData;

    // Index 0 belongs to object sheet 1 and index 1 to sheet 2; lookups subtract 1 from the sheet
    // number.
    physicsData_[0] = std::make_shared<const physicsShapes::PhysicsData>(objectsPhysics::physicsData(0.5));
    physicsData_[1] = std::make_shared<const physicsShapes::PhysicsData>(objects2Physics::physicsData(0.5));

    // These defaults must be in place before loadRecord(), which keeps them for a position that
    // the record leaves out.
    stackQueueVars_.stackQueueX = config::contentWidth / 2;
    stackQueueVars_.stackQueueY = config::screen().screenTop + 60;
    queue_ = modules::stackQueue::init();

    // Comes before the physics calls because it creates master_, the reference group. The world is
    // started and paused at once, so bodies can be added without anything moving.
    buildWorld();
    physics::setScale(appState().physicsScale);
    physics::setReferenceGroup(master_);
    physics::start();
    physics::pause();
    physics::setDrawMode(appState().showPhysics ? "hybrid" : "normal");

    // A record that was handed in is ignored unless the challenge is marked as existing. Loading
    // comes before buildQueue(), which takes the position, size and direction of the queue from
    // the loaded settings.
    if (p.doesExist && record_) loadRecord(*record_);
    buildQueue();
    buildGround();
    buildControls();
}

// Runs after create() and again on a return from a test play, so it restores what exit() and the
// play took away: the physics frame, the parallax list and, on request, the bodies.
void NewChallengeScene::enter(const platform::ParamsPtr&) {
    auto& manager = platform::scenes();
    manager.removeScene("scenes.challengeSelectScene");
    manager.removeScene("scenes.fileSharingScene");

    // A play may have stopped the world since the last entry, which forgets its frame and scale.
    physics::setReferenceGroup(master_);
    physics::setScale(appState().physicsScale);
    physics::setDrawMode(appState().showPhysics ? "hybrid" : "normal");
    physics::start();
    physics::pause();
    // Leaving the editor by the back key would drop unsaved work: the key does nothing here.
    modules::androidBackKeyClass::setCallback([] {});

    // exit() removes the list, so it is made anew at each entry.
    modules::parallaxController::create(world_, stage_);
    // The stored ratio only at the first entry, so that one set in this visit stays after a test play.
    if (params_->doesExist && !entered_) {
        const auto stored = record_ && !record_->empty() ? num((*record_)[0], 48) : std::nullopt;
        // loadRecord() has filled ratioMult_ but not ratio_. Passing the value through update()
        // brings the parallax layers in line with it.
        update(stored ? ratioMult_ : EditorNumber(1));  // a stored one is written back as it was read
    }
    // The views have outlived the play but their bodies have not. Objects, queue and ground get
    // new ones, and the flag is cleared so that the next entry does not repeat this.
    if (rebuildAtEnter_) {
        for (auto& o : objects_) addTheShape(*o, o->myDensity, o->myFriction, o->myBounce);
        if (queue_->inMaster) queue_->addPhysics();
        physics::pause();
        buildGround();
        rebuildAtEnter_ = false;
    }
    mode_ = Mode::edit;
    if (physicsButton_) physicsButton_->setLabel("Physics Paused");
    entered_ = true;
}

// Touch joints go first because they hold bodies that removeAllBodies() is about to remove.
void NewChallengeScene::exit() {
    releaseTrialTouches();
    modules::parallaxController::removeList();
    removeAllBodies();
}

// --- the world ---

void NewChallengeScene::buildWorld() {
    const auto screen = config::screen();
    // The picture grows half as fast as the screen. A visible width of 640 gives 1.875, and 1280
    // gives (1280 + 640) / 2 = 960, so 1.875 * 1.5 = 2.8125.
    const double sx = 1.875 * ((screen.visibleWidth + 640) / 2) / 640;
    const double sy = 1.875 * ((screen.visibleHeight + 960) / 2) / 960;
    const double bgW = 720 * sx, bgH = 1140 * sy;
    const double cx = config::contentWidth / 2, bottom = config::contentHeight;

    world_ = platform::newGroup(&view());
    // Keeps the world behind the buttons and previews, which are placed straight in the scene's
    // view.
    world_->toBack();
    world_->name = "editor.world";
    auto bg = platform::newGroup(world_.get());
    if (!platform::newImage(bg.get(), "lvl1/1.jpg", platform::Dir::resource, bgW, bgH))
        platform::log::debug("editor: background 'lvl1/1.jpg' is missing");
    for (auto& c : bg->children()) c->x = cx, c->y = bottom - bgH / 2;
    auto fg = platform::newGroup(world_.get());
    // Centred one picture height above the bottom and two high, so its lower edge meets the bottom
    // of the content. It is inserted after bg and fg, and so is drawn over them but under master_.
    auto backdrop = platform::newRect(world_.get(), cx, bottom - bgH, 4 * bgW, 2 * bgH);
    backdrop->setFillColor(white);
    master_ = platform::newGroup(world_.get());
    master_->name = "editor.master";
    if (auto grid = platform::newImage(master_.get(), "images/grid.png", platform::Dir::resource,
                                       1152 * sx, 1824 * sy)) {
        grid->x = cx;
        grid->y = bottom - grid->height() / 2;
    }

    const double ratio = ratio_;
    // The order matters: index 2 is marked as the master just below. The two background layers
    // scale with the ratio, while master_ is entered with a plain 1.
    stage_->paraGroups = {
        {bg, 0.35 * ratio},
        {fg, 0.5 * ratio},
        {master_, 1},
    };
    stage_->paraGroups[2].isMaster = true;
    stage_->bgWidth = bgW;
    stage_->bgHeight = bgH;
    stage_->bgRatio = 0.35 * ratio;
    // The backdrop and the ground span the group, which stands so that `master` coordinates are
    // content coordinates until a pan.
    world_->xScale = world_->yScale = 1;
    world_->x = 0;
    world_->y = 0;
}

// Needs the final stackQueueVars_. A queue in the game belongs to the world and gets bodies; one
// at the top sits in the scene's view, hidden, because the previews stand for it in the editor.
void NewChallengeScene::buildQueue() {
    queue_->create(stackQueueVars_);
    if (stackQueueVars_.stackQueuePos == "ingame") queue_->addPhysics();
    queue_->openAll();
    queue_->inMaster = stackQueueVars_.stackQueuePos == "ingame";
    if (queue_->inMaster) {
        master_->insert(queue_->dg);
        queue_->dg->isVisible = true;
    } else {
        view().insert(queue_->dg);
        queue_->dg->isVisible = false;
    }
    queue_->dg->x = stackQueueVars_.stackQueueX;
    queue_->dg->y = stackQueueVars_.stackQueueY;
    std::weak_ptr<NewChallengeScene> weak = self();
    queue_->dg->addTouchListener([weak](const platform::TouchEvent& e) {
        auto s = weak.lock();
        return s ? s->onQueueTouch(e) : false;
    });
}

void NewChallengeScene::buildGround() {
    const auto screen = config::screen();
    // A pack number outside the known range takes the ground height of the nearest pack.
    const double h = modules::levelStats::level(std::clamp(params_->level, 1, modules::levelStats::packCount)).groundHeight;
    // The rectangle outlives the removal of the bodies, so a later call reuses it and adds just a
    // new body. With a screen bottom of 960 and a height of 100 it is centred at 910 and covers
    // 860 to 960.
    if (!ground_ || ground_->isRemoved()) {
        ground_ = platform::newRect(master_.get(), config::contentWidth / 2, screen.screenBottom - h / 2, 2000, h);
        ground_->setFillColor({0, 0, 1, 0.5f});
        ground_->name = "editor.ground";
    }
    auto def = physics::FixtureDef::box(ground_->width(), ground_->height());
    def.bounce = 0.2;
    def.density = 1;
    def.friction = 0.5;
    physics::addBody(ground_, physics::BodyType::kinematicBody, {def});
    // Registered without pins, so removeAllBodies() takes the ground's body away with the others.
    registerBody(*ground_, nullptr);
}

void NewChallengeScene::buildControls() {
    const auto screen = config::screen();
    std::weak_ptr<NewChallengeScene> weak = self();
    // Wraps a method as a button handler. The scene owns its buttons, so a shared pointer inside a
    // handler would form a cycle and keep both alive.
    auto act = [weak](void (NewChallengeScene::*fn)()) {
        return [weak, fn](platform::widgets::Button&) {
            if (auto s = weak.lock()) ((*s).*fn)();
        };
    };

    auto b = modules::imageSheets::sheetButton("back", "btn_back", "btn_back_ON", {{"Back", 100, 50}});
    b.onRelease = act(&NewChallengeScene::back);
    auto backButton = platform::widgets::newButton(&view(), b);
    backButton->xScale = backButton->yScale = 0.65;  // clear of the first preview slot
    const double backSize = backButton->height() * backButton->yScale;
    // The position is that of the centre, so half the scaled width is added to leave a gap of 10
    // at the screen's edge.
    backButton->x = screen.screenLeft + 10 + backButton->width() * backButton->xScale / 2;
    backButton->y = screen.screenTop + 10 + backSize / 2;
    controls_.push_back(backButton);

    // The label doubles as the button's id, which control() searches for. Two buttons with one
    // label would leave the later one out of its reach.
    auto labelled = [&](const std::string& label, double x, double y, double w,
                        std::function<void(platform::widgets::Button&)> onRelease) {
        platform::widgets::ButtonOptions o;
        o.id = label;
        o.label = label;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = 50;
        o.font = platform::display::systemFontBold;
        o.fontSize = 20;
        o.labelColor = black;
        o.labelOverColor = blue;
        o.labelAlign = "left";
        o.onRelease = std::move(onRelease);
        auto button = platform::widgets::newButton(&view(), o);
        controls_.push_back(button);
        return button;
    };

    // Centre of a column whose buttons are 155 wide and start 5 from the left edge. Each following
    // row adds 55: a height of 50 and a gap of 5.
    const double left = screen.screenLeft + 5 + 155.0 / 2;
    double y = backButton->y + backSize / 2 + 40;
    // The parameters are built at the moment of the press, from the scene as it is then.
    auto showOverlay = [weak](const char* name, platform::SceneEffect effect, double ms) {
        return [weak, name, effect, ms](platform::widgets::Button&) {
            auto s = weak.lock();
            if (!s) return;
            platform::scenes().showOverlay(name, {effect, ms, s->overlayParams(), true});
        };
    };
    labelled("Add Object", left, y, 155, showOverlay("scenes.overlays.addObjectOverlay", platform::SceneEffect::fade, 150));
    labelled("Edit Queue", left, y += 55, 155, showOverlay("scenes.overlays.userShapesOverlay", platform::SceneEffect::none, 0));
    labelled("Edit Queue Container", left, y += 55, 155, [weak](platform::widgets::Button&) {
        auto s = weak.lock();
        if (!s) return;
        // The overlay changes the editor's own settings record, which lives as long as the editor.
        auto p = std::make_shared<overlays::StackQueueSettingsParams>();
        // Points at a member but shares ownership of the whole scene, so the record cannot vanish
        // while the overlay holds it.
        p->stackQueueVars = std::shared_ptr<modules::gameTblClass::StackQueueVars>(s, &s->stackQueueVars_);
        p->stackQueue = s->queue_;
        p->dg = s->viewPtr();
        p->master = s->master_;
        platform::scenes().showOverlay(overlays::stackQueueSettingsName, {platform::SceneEffect::fade, 150, p, true});
    });
    labelled("Level Settings", left, y += 55, 155, [weak](platform::widgets::Button&) {
        auto s = weak.lock();
        if (!s) return;
        auto p = std::make_shared<overlays::LevelSettingsParams>();
        // The same kind of pointer as for the queue settings: edits land in the scene's members
        // and go into the next challengeText(). The ratio has a callback as well, since the
        // parallax layers must follow it.
        p->starCount = std::shared_ptr<std::array<EditorNumber, 2>>(s, &s->starCount_);
        p->timeCount = std::shared_ptr<std::array<EditorNumber, 2>>(s, &s->timeCount_);
        p->ratioMult = std::shared_ptr<EditorNumber>(s, &s->ratioMult_);
        p->levelName = std::shared_ptr<std::string>(s, &s->levelName_);
        p->update = [weak](const EditorNumber& ratio) {
            if (auto editor = weak.lock()) editor->update(ratio);
        };
        p->level = s->params_->level;
        p->challenge = s->params_->challenge;
        platform::scenes().showOverlay(overlays::levelSettingsOverlayName, {platform::SceneEffect::fade, 150, p, true});
    });
    // Kept apart from the other buttons because its label changes with the mode.
    physicsButton_ = labelled("Physics Paused", left, y += 55, 155, [weak](platform::widgets::Button&) {
        auto s = weak.lock();
        if (!s) return;
        if (s->mode_ == Mode::edit) s->startTrial();
        else s->pauseTrial();
    });
    labelled("Reset Queue", left, y += 55, 155, [weak](platform::widgets::Button&) {
        platform::native::showAlert("Reset Shape Queue", "Are you Sure?", {"Yes", "Cancel"}, [weak](int i) {
            auto s = weak.lock();
            // Buttons are numbered from 1, so 1 is "Yes". The scene is looked up after the answer,
            // as it may be gone by then.
            if (s && i == 1) s->resetQueue();
        });
    });
    labelled("Reset Level", left, y += 55, 155, [weak](platform::widgets::Button&) {
        platform::native::showAlert("Reset Level", "Are you Sure?", {"Yes", "Cancel"}, [weak](int i) {
            auto s = weak.lock();
            if (!s || i != 1) return;
            // The reload enters the editor again with the same params_. After a save doesExist is
            // true, so the stored challenge is loaded, and changes made since then are lost.
            auto r = std::make_shared<ReloadParams>();
            r->remove = true;
            r->scene = newChallengeSceneName;
            r->params = s->params_;
            platform::scenes().gotoScene(theReloadSceneName, {platform::SceneEffect::none, 0, r});
        });
    });
    labelled("Test Level", left, y += 55, 155, act(&NewChallengeScene::testLevel));
    labelled("Save Level", left, y += 55, 155, [weak](platform::widgets::Button&) {
        if (auto s = weak.lock()) s->saveLevel();
    });

    const double right = screen.screenRight - 5 - 100.0 / 2;
    y = backButton->y + backSize / 2 + 40;
    // One press moves the level by two units; y grows downwards, so "Up" is negative.
    const std::pair<const char*, Point> arrows[] = {{"Up", {0, -2}}, {"Down", {0, 2}}, {"Left", {-2, 0}}, {"Right", {2, 0}}};
    for (const auto& [label, d] : arrows) {
        labelled(label, right, y, 100, [weak, d](platform::widgets::Button&) {
            if (auto s = weak.lock()) s->moveAll(d.x, d.y);
        });
        y += 55;
    }
}

// Gives null for a label that no button carries.
std::shared_ptr<platform::widgets::Button> NewChallengeScene::control(const std::string& label) const {
    for (auto& c : controls_)
        if (c->buttonId() == label) return c;
    return nullptr;
}

Point NewChallengeScene::creationPosition() const {
    // The middle of the content, expressed in master_ coordinates. With a content width of 640 and
    // master_ panned to x = -100, new objects appear at 320 + 100 = 420, which is still the middle
    // of the view.
    return {config::contentWidth / 2 - master_->x, config::contentHeight / 2 - master_->y};
}

std::shared_ptr<EditorParams> NewChallengeScene::overlayParams() {
    auto p = std::make_shared<EditorParams>();
    std::weak_ptr<NewChallengeScene> weak = self();
    p->level = params_->level;
    p->addWorld = [weak](const std::string& kind, int sheet, const std::string& item) {
        if (auto s = weak.lock()) s->addWorld(kind, sheet, item);
    };
    p->addTarget = [weak](const std::string& kind) {
        if (auto s = weak.lock()) s->addTarget(kind);
    };
    // The live list itself, not a copy: the overlay changes it directly and then calls updateQueue
    // or resetQueue to bring the previews in line.
    p->shapeQueue = shapeQueue_;
    p->updateQueue = [weak] {
        if (auto s = weak.lock()) s->updateQueue();
    };
    p->resetQueue = [weak] {
        if (auto s = weak.lock()) s->resetQueue();
    };
    return p;
}

void NewChallengeScene::back() {
    // Leaves without saving. As before a test play, previews, joints and bodies are gone before
    // the world stops.
    resetQueue();
    releaseTrialTouches();
    removeAllBodies();
    physics::stop();
    auto grid = std::make_shared<ChallengeSelectParams>();
    grid->level = params_->level;
    platform::scenes().gotoScene(challengeSelectSceneName, {platform::SceneEffect::crossFade, 150, grid});
}

// Refuses infinity, NaN, zero and negative numbers and keeps the former ratio.
void NewChallengeScene::update(const EditorNumber& ratio) {
    if (!std::isfinite(ratio.value) || ratio.value <= 0) {
        platform::log::warn("editor: the ratio multiplier must be a number above 0; kept " +
                            modules::numberFormat::format(ratio_));
        return;
    }
    // Needs both the old and the new ratio, so ratio_ may change only after this call.
    modules::parallaxController::updateRatio(ratio_, ratio.value);
    ratio_ = ratio.value;
    ratioMult_ = ratio;
}

// --- loading a record ---

void NewChallengeScene::loadRecord(const ChallengeRecord& record) {
    // The first two rows carry the limits in columns 46 and 47, and the first also the ratio, the
    // name and the queue settings. After that each row is handled by its type, so row 1 can be
    // both settings and the first queue shape.
    if (record.empty()) return;
    const ChallengeRow& r1 = record[0];
    // Stands in for a missing second row; r2 may refer to it, so it has to live as long as r2.
    const ChallengeRow empty;
    const ChallengeRow& r2 = record.size() > 1 ? record[1] : empty;
    ratioMult_ = col(r1, 48).empty() ? EditorNumber(1) : EditorNumber::fromText(col(r1, 48));
    if (!col(r1, 49).empty()) levelName_ = col(r1, 49);
    auto limit = [](const ChallengeRow& r, int c) {
        const std::string t = col(r, c);
        return t.empty() ? EditorNumber(0) : EditorNumber::fromText(t);
    };
    timeCount_ = {limit(r1, 47), limit(r2, 47)};
    starCount_ = {limit(r1, 46), limit(r2, 46)};

    for (size_t i = 0; i < record.size(); ++i) {
        const ChallengeRow& row = record[i];
        if (i == 0 && !col(row, 4).empty()) {
            // Read as the play reads them: an unknown position is the top, an unknown direction horizontal.
            const std::string pos = col(row, 4), direction = col(row, 5);
            if (pos != "top" && pos != "ingame")
                platform::log::warn("editor: queue position '" + pos + "' is neither top nor ingame; top is used");
            if (direction != "horizontal" && direction != "vertical")
                platform::log::warn("editor: queue direction '" + direction + "' is unknown; horizontal is used");
            stackQueueVars_.stackQueuePos = pos == "ingame" ? "ingame" : "top";
            const auto size = num(row, 6);
            // "3" gives 3, while "2.5", "6" and empty text give 5.
            if (size && *size >= 1 && *size <= 5 && std::floor(*size) == *size) {
                stackQueueVars_.stackQueueSize = static_cast<int>(*size);
            } else {
                platform::log::warn("editor: queue size '" + col(row, 6) + "' is not a whole number from 1 to 5; 5 is used");
                stackQueueVars_.stackQueueSize = 5;
            }
            stackQueueVars_.stackQueueDirection = direction == "vertical" ? "vertical" : "horizontal";
            stackQueueVars_.stackQueueX = num(row, 7).value_or(stackQueueVars_.stackQueueX);
            stackQueueVars_.stackQueueY = num(row, 8).value_or(stackQueueVars_.stackQueueY);
        }
        const std::string type = col(row, 1);
        if (type == "user") {
            shapeQueue_->push_back({"user", static_cast<int>(num(row, 2).value_or(1)), col(row, 3)});
        } else if (type == "world" || type == "target") {
            const std::string item = col(row, 3);
            const double x = num(row, 6).value_or(0), y = num(row, 7).value_or(0);
            std::shared_ptr<EditorObject> o;
            if (item == "polygon") {
                std::vector<double> coords;
                // Reads numbers from column 46 until a field is missing or is not a number. Seven
                // values lose the last one and still make a triangle; five leave two points and
                // the row is skipped.
                for (int c = 46; c <= static_cast<int>(row.size()); ++c) {
                    auto v = num(row, c);
                    if (!v) break;
                    coords.push_back(*v);
                }
                if (coords.size() % 2) coords.pop_back();
                if (coords.size() < 6) {
                    platform::log::warn("editor: row " + std::to_string(i + 1) +
                                        " is a polygon of fewer than three points; left out");
                    continue;
                }
                o = std::make_shared<EditorObject>();
                o->shape = EditorShape::polygon;
                o->coords = coords;
                o->maxX = 0;
                o->minY = 10000;
                // addTheShape() needs the right and the upper edge of the outline to move its
                // points around the centre of the view.
                for (size_t k = 0; k + 1 < coords.size(); k += 2) {
                    o->maxX = std::max(o->maxX, coords[k]);
                    o->minY = std::min(o->minY, coords[k + 1]);
                }
                o->view = platform::newPolygon(master_.get(), x, y, pointsOf(coords));
            } else if (item == "rectangle") {
                o = std::make_shared<EditorObject>();
                o->shape = EditorShape::rectangle;
                o->view = platform::newRect(master_.get(), x, y, num(row, 8).value_or(100), num(row, 9).value_or(100));
            } else if (item == "circle") {
                o = std::make_shared<EditorObject>();
                o->shape = EditorShape::circle;
                // For a circle column 8 is the radius, for a rectangle the width, hence the
                // defaults 50 and 100.
                o->view = platform::newCircle(master_.get(), x, y, num(row, 8).value_or(50));
            } else {
                o = makeObject(EditorShape::sprite, type == "target", x, y, item,
                               static_cast<int>(num(row, 2).value_or(1)));
            }
            // An unknown fill keeps the kind the object already has: the one makeObject() chose
            // for a sprite, the type's default for a drawn shape.
            o->friendly = modules::worldObjects::fillKindFromName(col(row, 5)).value_or(o->friendly);
            if (!modules::worldObjects::fillKindFromName(col(row, 5)))
                platform::log::warn("editor: row " + std::to_string(i + 1) + " has the unknown fill '" + col(row, 5) +
                                    "'; it is shown as " + std::string(modules::worldObjects::fillKindName(o->friendly)));
            // Drawn shapes are built here without makeObject(), so type, shape name and flags
            // still have to be set for them.
            o->isWorld = type == "world";
            o->isTarget = type == "target";
            o->myType = type;
            o->myShape = item;
            paint(*o);
            o->hasButton1 = o->hasButton2 = 0;
            // Column 23 tells whether there is a first button and 35 whether there is a second; a
            // missing number counts as none.
            for (int id : {1, 2}) {
                if (num(row, id == 1 ? 23 : 35).value_or(0) <= 0) continue;
                loadButton(*o, row, id);
                syncButtons(*o);
            }
            // The pairs stand in columns 15/16, 17/18, 19/20 and 21/22. A pin needs both of its
            // numbers.
            for (int k = 0; k < 4; ++k) {
                const auto px = num(row, 15 + 2 * k), py = num(row, 16 + 2 * k);
                if (px && py) addMarker(*o, *px, *py);
            }
            o->startX = x;
            o->startY = y;
            // Body type, rotation and pins are in place before addTheShape() below, which chooses
            // the kind of body from the first and last of these.
            o->myBodyType = col(row, 11);
            o->view->rotation = num(row, 10).value_or(0);
            const auto d = EditorNumber::fromText(col(row, 12)), f = EditorNumber::fromText(col(row, 13)),
                       b = EditorNumber::fromText(col(row, 14));
            std::weak_ptr<EditorObject> weak = o;
            std::weak_ptr<NewChallengeScene> me = self();
            multitouch::add(o->view, [me, weak](const platform::TouchEvent& e) {
                auto s = me.lock();
                return s ? s->onObjectTouch(weak, e) : false;
            });
            objects_.push_back(o);
            addTheShape(*o, d, f, b);
        }
        // Repeating this after a row does no harm: it adds a preview just for a slot that has
        // none.
        updateQueue();
    }
}

// --- objects ---

std::shared_ptr<EditorObject> NewChallengeScene::makeObject(EditorShape shape, bool target, double x, double y,
                                                            const std::string& item, int sheet) {
    // Makes the record and the view but no body, and does not enter the object in objects_. A
    // polygon comes back without a view, which the caller must create before finishNew() uses it.
    auto o = std::make_shared<EditorObject>();
    o->shape = shape;
    o->isTarget = target;
    o->isWorld = !target;
    o->myType = target ? "target" : "world";
    o->friendly = target ? FillKind::target : FillKind::friendly;
    switch (shape) {
    case EditorShape::rectangle:
        o->view = platform::newRect(master_.get(), x, y, 100, 100);
        o->myShape = "rectangle";
        break;
    case EditorShape::circle:
        o->view = platform::newCircle(master_.get(), x, y, 50);
        o->myShape = "circle";
        break;
    case EditorShape::polygon:
        o->myShape = "polygon";
        break;
    case EditorShape::sprite: {
        o->myShape = item;
        o->sheet = sheet;
        o->view = modules::imageSheets::objects(sheet).frame(master_.get(), item);
        if (!o->view) {
            platform::log::warn("editor: no frame '" + item + "' on object sheet " + std::to_string(sheet) +
                                "; a grey stand-in takes its place");
            auto r = platform::newRect(master_.get(), 0, 0, 60, 60);
            r->setFillColor({0.5f, 0.5f, 0.5f, 1});
            o->view = r;
        }
        o->view->x = x;
        o->view->y = y;
        break;
    }
    }
    o->startX = x;
    o->startY = y;
    return o;
}

void NewChallengeScene::paint(EditorObject& o) {
    if (isDrawn(o)) {
        modules::worldObjects::paintDrawnShape(*o.view, modules::worldObjects::fillPicture(o.friendly, params_->level),
                                               true);
        return;
    }
    // Cleared first, so that a sprite changed from one kind to another does not keep the earlier
    // effect.
    o.view->setEffect(platform::Effect::none);
    if (o.friendly == FillKind::unfriendly) {
        o.view->setEffect(platform::Effect::exposure);
        o.view->exposure = 0.25;
    } else if (o.friendly == FillKind::untouchable) {
        o.view->setEffect(platform::Effect::grayscale);
    }
}

void NewChallengeScene::addMarker(EditorObject& o, double x, double y) {
    auto m = platform::newCircle(master_.get(), x, y, 10);
    m->setFillColor(black);
    m->setStroke(white, 1.5);
    m->name = "editor.pin";
    std::weak_ptr<platform::Circle> weak = m;
    std::weak_ptr<NewChallengeScene> me = self();
    m->addTouchListener([me, weak](const platform::TouchEvent& e) {
        auto s = me.lock();
        return s ? s->onMarkerTouch(weak, e) : false;
    });
    // The pivot stays null until addTheShape() makes the bodies. The limit of four pins is not
    // checked here but in addPin().
    o.myJoint.push_back({m, nullptr});
    o.jStart.push_back({x, y});
    // Coordinates are added just while the list is shorter than the pins, so an entry that is
    // already there is kept.
    if (o.myJointX.size() < o.myJoint.size()) o.myJointX.push_back(x), o.myJointY.push_back(y);
}

// The record has columns for four pins, so a fifth is refused with false.
bool NewChallengeScene::addPin(EditorObject& o, double x, double y) {
    if (o.myJoint.size() >= 4) return false;
    addMarker(o, x, y);
    return true;
}

// The last step for objects made in the editor. The view must exist by now, as it is painted and
// gets the touch handler. The starting material is density 1, friction 0.3 and bounce 0.2.
void NewChallengeScene::finishNew(const std::shared_ptr<EditorObject>& o) {
    paint(*o);
    std::weak_ptr<EditorObject> weak = o;
    std::weak_ptr<NewChallengeScene> me = self();
    multitouch::add(o->view, [me, weak](const platform::TouchEvent& e) {
        auto s = me.lock();
        return s ? s->onObjectTouch(weak, e) : false;
    });
    objects_.push_back(o);
    addTheShape(*o, 1, 0.3, 0.2);
}

void NewChallengeScene::openPolygonTool(bool target) {
    // One tool at a time. A second request brings the open one to the front, and the outline keeps
    // the kind, world or target, of the first request.
    if (polyTool_) {
        polyTool_->group->toFront();  // the tool reports by itself once its outline is joined
        return;
    }
    polyToolTarget_ = target;
    std::weak_ptr<NewChallengeScene> me = self();
    polyTool_ = modules::drawPoly::create(&view(), [me](const std::string&) {
        if (auto s = me.lock()) s->polygonFromTool(s->polyToolTarget_);
    });
}

void NewChallengeScene::addWorld(const std::string& kind, int sheet, const std::string& item) {
    const Point at = creationPosition();
    // A polygon is not made here: it arrives through polygonFromTool() once the user has closed
    // the outline.
    if (kind == "poly") {
        openPolygonTool(false);
        return;
    }
    std::shared_ptr<EditorObject> o;
    if (kind == "rect") o = makeObject(EditorShape::rectangle, false, at.x, at.y);
    else if (kind == "circ") o = makeObject(EditorShape::circle, false, at.x, at.y);
    else if (kind == "stack") o = makeObject(EditorShape::sprite, false, at.x, at.y, item, sheet);
    else {
        platform::log::warn("editor: unknown object kind '" + kind + "'");
        return;
    }
    finishNew(o);
}

// Targets come as drawn shapes; unlike addWorld() there is no kind that takes a frame from a
// sheet.
void NewChallengeScene::addTarget(const std::string& kind) {
    const Point at = creationPosition();
    if (kind == "poly") {
        openPolygonTool(true);
        return;
    }
    std::shared_ptr<EditorObject> o;
    if (kind == "rect") o = makeObject(EditorShape::rectangle, true, at.x, at.y);
    else if (kind == "circ") o = makeObject(EditorShape::circle, true, at.x, at.y);
    else {
        platform::log::warn("editor: unknown target kind '" + kind + "'");
        return;
    }
    finishNew(o);
}

void NewChallengeScene::polygonFromTool(bool target) {
    // The tool calls this from its own callback, so the local pointer keeps it alive after
    // polyTool_ is reset. An unfinished outline leaves it open.
    auto tool = polyTool_;
    if (!tool || !tool->isJoined() || tool->pointCount() < 3 || !tool->maxX || !tool->minY) return;
    const Point at = creationPosition();
    auto o = makeObject(EditorShape::polygon, target, at.x, at.y);
    // Copied before cleanUp() and remove() take the tool down. The polygon is placed in the middle
    // of the view, not where it was drawn.
    o->coords = tool->coords;
    o->maxX = *tool->maxX;
    o->minY = *tool->minY;
    o->view = platform::newPolygon(master_.get(), at.x, at.y, pointsOf(o->coords));
    tool->cleanUp();
    tool->remove();
    polyTool_.reset();
    finishNew(o);
}

void NewChallengeScene::registerBody(const platform::DisplayObject& o, const EditorObject* pinsOf) {
    RegistryEntry e;
    // The registry holds weak references and so does not keep deleted views alive. The cast is
    // needed because a const object yields a pointer to const, while removing a body needs a
    // changeable one. Registering a view again replaces its entry.
    e.object = std::const_pointer_cast<platform::DisplayObject>(o.shared_from_this());
    if (pinsOf)
        for (auto& m : pinsOf->myJoint) e.markers.push_back(m.view);
    registry_[o.id()] = std::move(e);
}

void NewChallengeScene::forget(const platform::DisplayObject& o) { registry_.erase(o.id()); }

// Pivots go before the bodies they connect, newest pin first. The views and the pin list stay, so
// addTheShape() can build the object again.
void NewChallengeScene::removeBodyOf(EditorObject& o) {
    for (auto it = o.myJoint.rbegin(); it != o.myJoint.rend(); ++it) {
        if (it->pivotJoint) it->pivotJoint->remove();
        it->pivotJoint.reset();
        if (it->view) physics::removeBody(*it->view);
    }
    physics::removeBody(*o.view);
    forget(*o.view);
}

void NewChallengeScene::removeAllBodies() {
    for (auto& [id, e] : registry_) {
        for (auto& m : e.markers)
            if (auto v = m.lock()) physics::removeBody(*v);
        if (auto v = e.object.lock()) physics::removeBody(*v);
    }
    // Cleared after the walk, then the pivot handles are dropped so that none refers to a joint of
    // a removed body. Views stay on screen, ready for a rebuild.
    registry_.clear();
    for (auto& o : objects_)
        for (auto& m : o->myJoint) m.pivotJoint.reset();
    if (queue_) queue_->removePhysics();
}

// Builds the body from the current view and may be repeated at will. Without pins the object gets
// its own body type; with pins it becomes a dynamic body hung on one kinematic body per pin. The
// material comes by value because callers pass the object's own fields, which are overwritten at
// the end.
void NewChallengeScene::addTheShape(EditorObject& o, EditorNumber density, EditorNumber friction,
                                    EditorNumber bounce) {
    const double w = o.view->width(), h = o.view->height();
    std::vector<double> vertices;
    if (o.shape == EditorShape::polygon) {
        for (size_t i = 0; i + 1 < o.coords.size(); i += 2) {
            // Moves the outline so that its points lie around the centre of the view. With (0,0),
            // (100,0), (100,50), maxX 100, minY 0, w 100 and h 50 the points become (-50,-25),
            // (50,-25), (50,25).
            vertices.push_back(o.coords[i] - o.maxX + w / 2);
            vertices.push_back(o.coords[i + 1] - o.minY - h / 2);
        }
        // The drawing asks for clockwise points; an outline drawn the other way is turned for the body.
        if (!isClockwise(vertices)) vertices = reversedPoints(vertices);
    }
    // A rebuild first takes the former body and pivots away, so that the view does not end up with
    // two sets.
    if (o.isEnabled) removeBodyOf(o);

    // Other sheets have no shape data; the lookup then gets a null pointer, and a lookup without a
    // result gives an empty fixture list.
    const auto* data = o.sheet >= 1 && o.sheet <= 2 ? physicsData_[o.sheet - 1].get() : nullptr;
    auto spriteFixtures = [&] {
        return modules::worldObjects::fixturesOf(data, o.myShape).value_or(std::vector<physics::FixtureDef>{});
    };
    const physics::FixtureDef given = material(density, friction, bounce);
    std::shared_ptr<physics::Body> body;

    if (o.myJoint.empty()) {
        // An empty or unknown name makes the object kinematic.
        physics::BodyType type =
            physics::bodyTypeFromName(o.myBodyType).value_or(physics::BodyType::kinematicBody);
        std::vector<physics::FixtureDef> fixtures;
        physics::FixtureDef def;  // drawn shapes keep the engine's own material in the editor
        switch (o.shape) {
        case EditorShape::polygon:
            def.shape = vertices;
            fixtures.push_back(def);
            break;
        case EditorShape::rectangle:
            // The body includes the drawn border: with a stroke of 4, a width of 100 gives a box
            // of 104, which is 2 more on each side. The circle below adds half the stroke to its
            // radius for the same effect.
            fixtures.push_back(physics::FixtureDef::box(w + appState().defaultStroke, h + appState().defaultStroke));
            break;
        case EditorShape::circle:
            def.radius = w / 2 + appState().defaultStroke / 2;
            fixtures.push_back(def);
            break;
        case EditorShape::sprite:
            fixtures = spriteFixtures();
            // Sprites are narrowed to two kinds and the choice is written back: static becomes
            // kinematic, and everything else, empty included, becomes dynamic.
            if (o.myBodyType == "static" || o.myBodyType == "kinematic") {
                o.myBodyType = "kinematic";
                type = physics::BodyType::kinematicBody;
            } else {
                o.myBodyType = "dynamic";
                type = physics::BodyType::dynamicBody;
            }
            break;
        }
        // Overrides the choice above, whatever the object's settings say. A target detects contact
        // as a sensor but does not push anything, and it is brought to the front.
        if (o.isTarget) type = physics::BodyType::kinematicBody;
        body = physics::addBody(o.view, type, fixtures);
        if (o.shape == EditorShape::sprite && type == physics::BodyType::dynamicBody)
            modules::masking::applyMask(o.myShape, *o.view);
        registerBody(*o.view, nullptr);
        if (o.isTarget) {
            if (body) body->setSensor(true);
            o.myBodyType = "kinematic";
            o.view->toFront();
        }
    } else {
        std::vector<physics::FixtureDef> fixtures;
        switch (o.shape) {
        case EditorShape::polygon:
            // Three points can be used as they are. A longer outline may be concave, which a
            // single physics polygon cannot be, so it is cut into triangles that share the
            // material.
            if (vertices.size() == 6) {
                auto def = given;
                def.shape = vertices;
                fixtures.push_back(def);
            } else {
                for (const auto& t : modules::triangulate::go(vertices).triangles) {
                    auto def = given;
                    def.shape.assign(t.shape.begin(), t.shape.end());
                    fixtures.push_back(def);
                }
                // If no triangles come back, the whole outline is tried as one fixture, so that
                // the object is not left without a shape.
                if (fixtures.empty()) {
                    auto def = given;
                    def.shape = vertices;
                    fixtures.push_back(def);
                }
            }
            break;
        case EditorShape::rectangle: {
            // Pinned shapes use the bare size without the border, and take the given density,
            // friction and bounce.
            auto def = physics::FixtureDef::box(w, h);
            def.density = given.density;
            def.friction = given.friction;
            def.bounce = given.bounce;
            fixtures.push_back(def);
            break;
        }
        case EditorShape::circle: {
            auto def = given;
            def.radius = w / 2;
            fixtures.push_back(def);
            break;
        }
        case EditorShape::sprite:
            fixtures = spriteFixtures();
            break;
        }
        body = physics::addBody(o.view, physics::BodyType::dynamicBody, fixtures);
        if (o.shape == EditorShape::sprite) modules::masking::applyMask(o.myShape, *o.view);
        registerBody(*o.view, &o);
        // The markers on screen are the authority: their present positions replace the stored
        // coordinates, so a pin counts from where it was last dragged.
        o.myJointX.clear();
        o.myJointY.clear();
        for (auto& m : o.myJoint) {
            o.myJointX.push_back(m.view->x);
            o.myJointY.push_back(m.view->y);
            physics::FixtureDef pin;
            pin.radius = 8;
            auto pinBody = physics::addBody(m.view, physics::BodyType::kinematicBody, {pin});
            // The pivot needs both bodies, so it comes after the object's body and that of the
            // pin. The pin's body has a radius of 8, slightly smaller than the marker of 10.
            m.pivotJoint = physics::newPivot(body, pinBody, m.view->x, m.view->y);
            m.view->toFront();
        }
        // The trial swings pinned objects; a body type the record states is kept for the play.
        if (o.myBodyType.empty()) o.myBodyType = "dynamic";
    }
    o.myDensity = density;
    o.myFriction = friction;
    o.myBounce = bounce;
    o.isEnabled = true;
}

// The body goes first, while the pin list needed for its joints is still filled. Then follow the
// markers, the buttons and the list entry, and the view comes last.
void NewChallengeScene::deleteShape(const std::shared_ptr<EditorObject>& object) {
    if (!object) return;
    const auto o = object;  // the caller's reference may be the list entry erased below
    if (o->isEnabled) removeBodyOf(*o);
    multitouch::remove(o->view);
    for (auto& m : o->myJoint)
        if (m.view) m.view->removeSelf();
    o->myJoint.clear();
    // With both counts at zero, syncButtons() is told that the object has no buttons any more.
    o->hasButton1 = o->hasButton2 = 0;
    syncButtons(*o);
    // Null closes the menu without the rebuild that closeMenu() does for an object; this one is
    // about to disappear.
    if (menuObject_.lock() == o) closeMenu(nullptr);
    objects_.erase(std::remove(objects_.begin(), objects_.end(), o), objects_.end());
    o->view->removeSelf();
}

// Puts the copy 10 units to the right and below. Shape, fill, rotation and pins are taken over,
// the buttons are not.
std::shared_ptr<EditorObject> NewChallengeScene::duplicate(const EditorObject& src) {
    const double x = src.view->x + 10, y = src.view->y + 10;
    auto o = makeObject(src.shape, src.isTarget, x, y, src.myShape, src.sheet);
    if (src.shape == EditorShape::polygon) {
        o->coords = src.coords;
        o->maxX = src.maxX;
        o->minY = src.minY;
        o->view = platform::newPolygon(master_.get(), x, y, pointsOf(o->coords));
    }
    finishNew(o);
    // The copy's body stays the one of its creation until its next rebuild.
    if (src.shape == EditorShape::rectangle) {
        o->view->setWidth(src.view->width());
        o->view->setHeight(src.view->height());
    } else if (src.shape == EditorShape::circle) {
        o->view->setWidth(src.view->width());
    }
    // A sprite copy keeps the material from finishNew(); drawn shapes take over that of the
    // source.
    if (isDrawn(src)) {
        o->myDensity = src.myDensity;
        o->myFriction = src.myFriction;
        o->myBounce = src.myBounce;
    }
    o->friendly = src.friendly;
    o->view->rotation = src.view->rotation;
    paint(*o);
    // Static turns into kinematic, and an empty body type into dynamic.
    o->myBodyType = src.myBodyType == "static" || src.myBodyType == "kinematic" ? "kinematic" : "dynamic";
    o->myJointX.clear();
    o->myJointY.clear();
    // These are just markers for now; their pivots come with the next addTheShape().
    for (auto& m : src.myJoint) addMarker(*o, m.view->x + 10, m.view->y + 10);
    return o;
}

// Shifts the objects themselves, not the view, so the new positions are what gets saved. Pins and
// button bases move along, while the queue and the ground stay.
void NewChallengeScene::moveAll(double dx, double dy) {
    for (auto& o : objects_) {
        o->view->x += dx;
        o->view->y += dy;
        for (auto& m : o->myJoint) {
            m.view->x += dx;
            m.view->y += dy;
        }
        for (auto* b : {o->myButton1.get(), o->myButton2.get()}) {
            if (!b || !b->base) continue;
            b->base->x += dx;
            b->base->y += dy;
            // The base carries the position; the rest of the button is brought after it.
            b->follow();
        }
    }
}

// --- touches ---

void NewChallengeScene::openMenu(const std::shared_ptr<EditorObject>& o) {
    // One menu at a time: the object of the former one is closed properly, which also rebuilds its
    // body.
    if (auto other = menuObject_.lock(); other && other != o) closeMenu(other.get());
    // Also serves as the sign that the menu is open: onObjectTouch() reads it to decide whether a
    // double tap opens or closes.
    o->canMove = true;
    menuObject_ = o;
    std::weak_ptr<NewChallengeScene> me = self();
    modules::shapeOptionsMenu::Hooks hooks;
    hooks.close = [me](EditorObject* obj) {
        if (auto s = me.lock()) s->closeMenu(obj);
    };
    hooks.remove = [me](EditorObject& obj) {
        auto s = me.lock();
        if (!s) return;
        // The hook hands over a plain reference, so the owning pointer is looked up. The return
        // inside the loop is needed, because deleteShape() erases from the list being walked.
        for (auto& candidate : s->objects_)
            if (candidate.get() == &obj) return s->deleteShape(candidate);
    };
    hooks.duplicate = [me](EditorObject& obj) {
        if (auto s = me.lock()) s->duplicate(obj);
    };
    hooks.physicsOptions = [me](EditorObject& obj) {
        auto s = me.lock();
        if (!s) return;
        auto p = std::make_shared<overlays::PhysicsOptionsParams>();
        for (auto& candidate : s->objects_)
            if (candidate.get() == &obj) p->target = candidate;
        // The overlay applies its values by a full rebuild, since a change of material needs new
        // fixtures.
        p->addTheShape = [me](EditorObject& o, EditorNumber d, EditorNumber f, EditorNumber b) {
            if (auto editor = me.lock()) editor->addTheShape(o, d, f, b);
        };
        p->deleteShape = [me](EditorObject& o) {
            auto editor = me.lock();
            if (!editor) return;
            for (auto& candidate : editor->objects_)
                if (candidate.get() == &o) return editor->deleteShape(candidate);
        };
        platform::scenes().showOverlay(overlays::physicsOptionsOverlayName, {platform::SceneEffect::fade, 150, p, true});
    };
    hooks.addPin = [me](EditorObject& obj, double x, double y) {
        if (auto s = me.lock()) s->addPin(obj, x, y);
    };
    hooks.removePin = [me](EditorObject& obj) {
        if (auto s = me.lock()) s->removePin(obj);
    };
    hooks.repaint = [me](EditorObject& obj) {
        if (auto s = me.lock()) s->paint(obj);
    };
    hooks.syncButtons = [me](EditorObject& obj) {
        if (auto s = me.lock()) s->syncButtons(obj);
    };
    shapeMenu_ = modules::shapeOptionsMenu::create(&view(), o, std::move(hooks));
}

// Takes the newest pin away: the joint first, then its marker. The lists of coordinates are cut to
// the same length, so that a save does not write a pin that is gone.
void NewChallengeScene::removePin(EditorObject& o) {
    if (o.myJoint.empty()) return;
    auto& m = o.myJoint.back();
    if (m.pivotJoint) m.pivotJoint->remove();
    if (m.view) m.view->removeSelf();
    o.myJoint.pop_back();
    if (!o.jStart.empty() && o.jStart.size() > o.myJoint.size()) o.jStart.pop_back();
    if (o.myJointX.size() > o.myJoint.size()) o.myJointX.resize(o.myJoint.size());
    if (o.myJointY.size() > o.myJoint.size()) o.myJointY.resize(o.myJoint.size());
    if (auto it = registry_.find(o.view->id()); it != registry_.end() && !it->second.markers.empty())
        it->second.markers.pop_back();
}

void NewChallengeScene::closeMenu(EditorObject* o) {
    // With an object, the border is put back to normal and the body is rebuilt, so that changes
    // made in the menu take effect. With null the menu alone is taken down.
    if (o) {
        o->canMove = false;
        if (isDrawn(*o)) o->view->setStroke(black, appState().defaultStroke);
        else o->view->setStrokeWidth(0);
        addTheShape(*o, o->myDensity, o->myFriction, o->myBounce);
    }
    if (shapeMenu_) {
        shapeMenu_->cleanUp();
        shapeMenu_->group->removeSelf();
    }
    shapeMenu_.reset();
    menuObject_.reset();
}

// In edit mode the view and its pins are moved by hand; in a trial the finger pulls the body
// through a joint. A deleted object leaves the touch unhandled.
bool NewChallengeScene::onObjectTouch(const std::weak_ptr<EditorObject>& weak, const platform::TouchEvent& e) {
    auto o = weak.lock();
    if (!o) return false;
    const Point at = master_->contentToLocal({e.x, e.y});
    if (mode_ == Mode::edit) {
        switch (e.phase) {
        case TouchPhase::began: {
            multitouch::setFocus(o->view, e.id);
            // Moves are worked out from these starting points and not added up, so rounding does
            // not build up and the pins keep their distance.
            o->startX = o->view->x;
            o->startY = o->view->y;
            o->jStart.clear();
            for (auto& m : o->myJoint) o->jStart.push_back({m.view->x, m.view->y});
            // Touches at 1000 and 1300 ms are 300 apart and count, if both hit the same view.
            const bool doubleTap = e.time - lastTapTime_ < doubleTapMs && lastTapObject_.lock() == o->view;
            if (doubleTap && !o->canMove) {
                openMenu(o);
            } else if (doubleTap) {
                closeMenu(o.get());
                // Without focus the moves of this finger are ignored below, so the tap that closes
                // the menu does not drag the object as well.
                multitouch::releaseFocus(e.id);
            } else {
                lastTapTime_ = e.time;
                lastTapObject_ = o->view;
            }
            return true;
        }
        case TouchPhase::moved: {
            if (!e.isFocused) return true;
            // The starting point is converted too, so that the difference is in master_ units. An
            // object at 200 whose finger goes from 100 to 130 ends at 230.
            const Point from = master_->contentToLocal({e.xStart, e.yStart});
            const double dx = at.x - from.x, dy = at.y - from.y;
            o->view->x = o->startX + dx;
            o->view->y = o->startY + dy;
            for (size_t i = 0; i < o->myJoint.size() && i < o->jStart.size(); ++i) {
                o->myJoint[i].view->x = o->jStart[i].x + dx;
                o->myJoint[i].view->y = o->jStart[i].y + dy;
            }
            return true;
        }
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            o->startX = o->view->x;
            o->startY = o->view->y;
            o->jStart.clear();
            for (auto& m : o->myJoint) o->jStart.push_back({m.view->x, m.view->y});
            multitouch::releaseFocus(e.id);
            return true;
        }
        return true;
    }
    // Trial: a touch joint per finger.
    auto body = physics::bodyOf(*o->view);
    switch (e.phase) {
    case TouchPhase::began:
        multitouch::setFocus(o->view, e.id);
        if (body) {
            // Joints are kept by finger id, so several fingers can hold one object. numTouches
            // counts joints and stays unchanged when none could be made.
            if (auto j = physics::newTouch(body, at.x, at.y)) {
                o->touchJoint[e.id] = j;
                ++o->numTouches;
            }
        }
        o->isTouched = true;
        return true;
    case TouchPhase::moved:
        if (auto it = o->touchJoint.find(e.id); it != o->touchJoint.end()) it->second->setTarget(at.x, at.y);
        return true;
    case TouchPhase::ended:
    case TouchPhase::cancelled:
        multitouch::releaseFocus(e.id);
        if (auto it = o->touchJoint.find(e.id); it != o->touchJoint.end()) {
            it->second->remove();
            o->touchJoint.erase(it);
            --o->numTouches;
        }
        if (o->touchJoint.empty()) {
            o->isTouched = false;
        } else if (body) {
            // One finger has left but others still hold on, so their joints are renewed for the
            // new situation. A null answer keeps the old joint.
            for (auto& [id, j] : o->touchJoint)
                if (auto again = modules::touchGrip::regrip(body, *j)) j = again;
        }
        return true;
    }
    return true;
}

bool NewChallengeScene::onMarkerTouch(const std::weak_ptr<platform::Circle>& weak, const platform::TouchEvent& e) {
    auto m = weak.lock();
    if (!m) return false;
    const Point at = master_->contentToLocal({e.x, e.y});
    const Point from = master_->contentToLocal({e.xStart, e.yStart});
    // Starting points by marker id, shared between calls because the handler has no state of its
    // own. An entry lives from the touch's beginning to its end, and a move without one does
    // nothing.
    static std::map<std::uint64_t, Point> start;
    switch (e.phase) {
    case TouchPhase::began:
        platform::input::setFocus(m, e.id);
        start[m->id()] = {m->x, m->y};
        break;
    case TouchPhase::moved:
        if (auto it = start.find(m->id()); it != start.end()) {
            // Moves the marker alone. The pivot and the saved coordinates follow when
            // addTheShape() next reads the marker's position.
            m->x = it->second.x + at.x - from.x;
            m->y = it->second.y + at.y - from.y;
        }
        break;
    case TouchPhase::ended:
    case TouchPhase::cancelled:
        start.erase(m->id());
        platform::input::setFocus(nullptr, e.id);
        break;
    }
    return true;
}

bool NewChallengeScene::onQueueTouch(const platform::TouchEvent& e) {
    auto dg = queue_->dg;
    // A hidden queue lets the touch through to what lies behind it.
    if (!dg->isVisible) return false;
    switch (e.phase) {
    case TouchPhase::began:
        platform::input::setFocus(dg, e.id);
        queueStart_ = {dg->x, dg->y};
        break;
    case TouchPhase::moved: {
        // The parent may be the scene's view or master_, which differ after a pan, so both points
        // go through whichever holds the queue now.
        auto* parent = dg->parent();
        const Point a = parent ? parent->contentToLocal({e.xStart, e.yStart}) : Point{e.xStart, e.yStart};
        const Point b = parent ? parent->contentToLocal({e.x, e.y}) : Point{e.x, e.y};
        dg->x = queueStart_.x + b.x - a.x;
        dg->y = queueStart_.y + b.y - a.y;
        break;
    }
    case TouchPhase::ended:
    case TouchPhase::cancelled: {
        platform::input::setFocus(nullptr, e.id);
        // Converted through content coordinates before the group changes its parent, so the queue
        // stays where the finger left it. Ending a touch, even a plain tap, makes the queue an
        // in-game one.
        const Point content = dg->parent() ? dg->parent()->localToContent({dg->x, dg->y}) : Point{dg->x, dg->y};
        const Point inMaster = master_->contentToLocal(content);
        master_->insert(dg);
        dg->x = inMaster.x;
        dg->y = inMaster.y;
        queue_->inMaster = true;
        stackQueueVars_.stackQueuePos = "ingame";
        stackQueueVars_.stackQueueX = dg->x;
        stackQueueVars_.stackQueueY = dg->y;
        break;
    }
    }
    return true;
}

// --- the queue preview ---

std::shared_ptr<Preview> NewChallengeScene::makePreview(int index, double x, double y, double side) {
    // Queue places count from 1, the vector from 0.
    const QueueEntry& entry = (*shapeQueue_)[static_cast<size_t>(index - 1)];
    auto p = std::make_shared<Preview>();
    p->myIndex = index;
    p->sheet = entry.sheet;
    p->item = entry.item;
    p->view = modules::imageSheets::objects(entry.sheet).frame(&view(), entry.item);
    if (!p->view) {
        platform::log::warn("editor: no frame '" + entry.item + "' on object sheet " + std::to_string(entry.sheet));
        // A missing frame is replaced by the queue's own frame picture. Without that one too there
        // is no preview, and callers have to check for null.
        p->view = modules::imageSheets::game().frame(&view(), "queue-frame", 80, 80);
        if (!p->view) return nullptr;
    }
    p->view->x = x;
    p->view->y = y;
    scaleToSide(*p->view, side);
    p->myStartX = x;
    // The resting height, not the y passed in: refill() creates the preview above the screen, but
    // it must return to the bar.
    p->myStartY = config::screen().screenTop + 60;
    p->myScale = p->view->xScale;
    previews_.push_back(p);
    return p;
}

void NewChallengeScene::updateQueue() {
    // The bar has five slots at x = 140, 240, 340, 440 and 540.
    const int n = std::min<int>(5, static_cast<int>(shapeQueue_->size()));
    const double y = config::screen().screenTop + 60;
    std::weak_ptr<NewChallengeScene> me = self();
    for (int i = 1; i <= n; ++i) {
        // Dropped previews stay in the list with their index, so a shape already in play does not
        // appear in the bar again until resetQueue().
        const bool shown = std::any_of(previews_.begin(), previews_.end(), [i](auto& p) { return p->myIndex == i; });
        if (shown) continue;
        auto p = makePreview(i, 140 + 100.0 * (i - 1), y, previewSide);
        if (!p) continue;
        std::weak_ptr<Preview> weak = p;
        multitouch::add(p->view, [me, weak](const platform::TouchEvent& e) {
            auto s = me.lock();
            return s ? s->onPreviewTouch(weak, e) : false;
        });
    }
}

// Removes the previews in the bar and those dropped into the level. Joints go before bodies, and
// the running growth is cancelled before its view disappears.
void NewChallengeScene::resetQueue() {
    for (auto& p : previews_) {
        multitouch::remove(p->view);
        for (auto& [id, j] : p->touchJoint) j->remove();
        for (auto& [id, m] : p->touchJointMarker) m->removeSelf();
        if (p->isAlive) {
            physics::removeBody(*p->view);
            forget(*p->view);
        }
        platform::transition::cancel(p->grow);
        p->view->removeSelf();
    }
    previews_.clear();
    // The return that would have cleared the lock may belong to a preview just removed, so it is
    // cleared here for the new ones.
    returnLock_ = false;
    updateQueue();
}

void NewChallengeScene::refill(const Preview& dropped) {
    // The list does not shrink on a drop, so its size gives the next place. With five previews and
    // seven shapes, the first two drops bring numbers 6 and 7 and the third brings none.
    const int index = static_cast<int>(previews_.size()) + 1;
    if (index > static_cast<int>(shapeQueue_->size())) return;
    const auto screen = config::screen();
    auto p = makePreview(index, dropped.myStartX, screen.screenTop - 60, refillSide);
    if (!p) return;
    std::weak_ptr<Preview> weak = p;
    std::weak_ptr<NewChallengeScene> me = self();
    platform::transition::TransitionOptions o;
    o.time = 500;
    o.easing = platform::easing::outBounce;
    // The touch handler is added after the landing, so a preview cannot be grabbed while the
    // transition still moves it.
    o.onComplete = [me, weak] {
        auto s = me.lock();
        auto pv = weak.lock();
        if (!s || !pv) return;
        multitouch::add(pv->view, [me, weak](const platform::TouchEvent& e) {
            auto s2 = me.lock();
            return s2 ? s2->onPreviewTouch(weak, e) : false;
        });
    };
    platform::transition::to(p->view, {{"y", screen.screenTop + 60}}, o);
}

void NewChallengeScene::dropPreview(Preview& p, const platform::TouchEvent& e) {
    platform::transition::cancel(p.grow);
    p.isFullScale = true;
    p.view->xScale = p.view->yScale = 1;
    // The new preview takes over the slot of the dropped one, hence the argument. The drop itself
    // can happen once per preview, as isFullScale is set by now.
    refill(p);
    // Has to be worked out before the insertion below, which changes the parent and with it the
    // meaning of x and y.
    const Point inMaster = master_->contentToLocal(p.view->parent()->localToContent({p.view->x, p.view->y}));
    master_->insert(p.view);
    p.view->x = inMaster.x;
    p.view->y = inMaster.y;
    p.isAlive = true;
    const Point finger = master_->contentToLocal({e.x, e.y});
    // Where the finger holds the view. Later moves subtract it, so the centre does not jump to the
    // finger.
    p.grabOffset = {finger.x - p.view->x, finger.y - p.view->y};
    if (p.item.rfind("99", 0) == 0) return;  // special items get no body
    const auto* data = p.sheet >= 1 && p.sheet <= 2 ? physicsData_[p.sheet - 1].get() : nullptr;
    auto body = physics::addBody(p.view, physics::BodyType::dynamicBody,
                                 modules::worldObjects::fixturesOf(data, p.item).value_or(std::vector<physics::FixtureDef>{}));
    registerBody(*p.view, nullptr);
    modules::masking::applyMask(p.item, *p.view);
    if (body) body->setSleepingAllowed(false);
    // The finger is already down and no new touch will begin, so in a trial the joint is made here
    // for the drag to continue.
    if (mode_ == Mode::trial && body) {
        if (auto j = physics::newTouch(body, finger.x, finger.y)) {
            p.touchJoint[e.id] = j;
            auto m = platform::newCircle(master_.get(), finger.x, finger.y, 7);
            m->alpha = 0.7;
            p.touchJointMarker[e.id] = m;
        }
    }
}

bool NewChallengeScene::onPreviewTouch(const std::weak_ptr<Preview>& weak, const platform::TouchEvent& e) {
    auto p = weak.lock();
    if (!p) return false;
    // While one preview glides back to its slot, touches on the others are swallowed as well.
    if (returnLock_) return true;
    const Point finger = master_->contentToLocal({e.x, e.y});
    switch (e.phase) {
    case TouchPhase::began: {
        multitouch::setFocus(p->view, e.id);
        p->view->toFront();
        ++p->numTouches;
        // Three cases: a dropped preview in a trial is gripped by a joint, in edit mode it is
        // dragged by its offset, and one still in the bar grows to the scale of the world.
        if (p->isAlive && mode_ == Mode::trial) {
            if (auto body = physics::bodyOf(*p->view)) {
                if (auto j = physics::newTouch(body, finger.x, finger.y)) {
                    p->touchJoint[e.id] = j;
                    auto m = platform::newCircle(master_.get(), finger.x, finger.y, 6);
                    m->alpha = 0.7;
                    p->touchJointMarker[e.id] = m;
                }
            }
        } else if (p->isAlive) {
            p->grabOffset = {finger.x - p->view->x, finger.y - p->view->y};
        } else {
            platform::transition::TransitionOptions o;
            o.time = 50;
            p->grow = platform::transition::to(p->view, {{"xScale", world_->xScale}, {"yScale", world_->yScale}}, o);
        }
        p->isTouched = true;
        return true;
    }
    case TouchPhase::moved:
        if (!e.isFocused) return true;
        // Only the way down counts: from 60 to 86 is 26 and drops the preview, while a pull
        // sideways does not.
        if (!p->isFullScale && e.y - e.yStart > dropDistance) dropPreview(*p, e);
        if (!p->isAlive) {
            p->view->x = p->myStartX + (e.x - e.xStart);
            p->view->y = p->myStartY + (e.y - e.yStart);
        } else if (mode_ == Mode::edit || p->touchJoint.empty()) {
            p->view->x = finger.x - p->grabOffset.x;
            p->view->y = finger.y - p->grabOffset.y;
        } else if (auto it = p->touchJoint.find(e.id); it != p->touchJoint.end()) {
            it->second->setTarget(finger.x, finger.y);
            if (auto m = p->touchJointMarker[e.id]) m->x = finger.x, m->y = finger.y;
        }
        return true;
    case TouchPhase::ended:
    case TouchPhase::cancelled: {
        if (!e.isFocused) return true;
        p->numTouches = std::max(0, p->numTouches - 1);
        multitouch::releaseFocus(e.id);
        if (!p->isAlive) {
            // The growth is stopped first, as it would otherwise work on the same scale as the
            // return. The lock holds for the 100 ms of the way back.
            platform::transition::cancel(p->grow);
            returnLock_ = true;
            std::weak_ptr<NewChallengeScene> me = self();
            platform::transition::TransitionOptions o;
            o.time = 100;
            o.easing = platform::easing::inOutQuad;
            o.onComplete = [me] {
                if (auto s = me.lock()) s->returnLock_ = false;
            };
            platform::transition::to(p->view, {{"x", p->myStartX}, {"y", p->myStartY}, {"xScale", p->myScale},
                                               {"yScale", p->myScale}}, o);
            p->isTouched = false;
            return true;
        }
        if (auto it = p->touchJoint.find(e.id); it != p->touchJoint.end()) {
            it->second->remove();
            p->touchJoint.erase(it);
        }
        if (auto it = p->touchJointMarker.find(e.id); it != p->touchJointMarker.end()) {
            if (it->second) it->second->removeSelf();
            p->touchJointMarker.erase(it);
        }
        if (p->numTouches == 0) {
            p->isTouched = false;
        } else if (auto body = physics::bodyOf(*p->view)) {
            // As with objects, the remaining fingers get renewed joints after one has left.
            for (auto& [id, j] : p->touchJoint)
                if (auto again = modules::touchGrip::regrip(body, *j)) j = again;
        }
        return true;
    }
    }
    return true;
}

// --- the trial ---

void NewChallengeScene::startTrial() {
    if (mode_ == Mode::trial) return;
    // Speed left from an earlier trial is cleared, and the sensor state that pauseTrial() set is
    // lifted. Targets stay sensors, so that things can pass through them.
    for (auto& o : objects_) {
        if (auto body = physics::bodyOf(*o->view)) {
            body->setLinearVelocity(0, 0);
            body->setAngularVelocity(0);
            if (!o->isTarget) body->setSensor(false);
        }
    }
    // The trial runs with the play's gravity and solver settings, whatever the world had before.
    modules::physicsClass::init();
    physics::setReferenceGroup(master_);
    mode_ = Mode::trial;
    physicsButton_->setLabel("Physics Started");
}

// Must come before bodies are removed: a joint kept beyond its body could no longer be used or
// released properly. Focus is given back too, so a finger still down does not go on steering.
void NewChallengeScene::releaseTrialTouches() {
    for (auto& o : objects_) {
        for (auto& [id, j] : o->touchJoint) {
            j->remove();
            multitouch::releaseFocus(id);
        }
        o->touchJoint.clear();
        o->numTouches = 0;
        o->isTouched = false;
    }
    for (auto& p : previews_) {
        for (auto& [id, j] : p->touchJoint) {
            j->remove();
            multitouch::releaseFocus(id);
        }
        p->touchJoint.clear();
        for (auto& [id, m] : p->touchJointMarker)
            if (m) m->removeSelf();
        p->touchJointMarker.clear();
    }
}

void NewChallengeScene::pauseTrial() {
    if (mode_ != Mode::trial) return;
    releaseTrialTouches();
    // Only what fell out of the world (below the ground) comes back to the middle of the view.
    const double worldBottom = ground_->y + ground_->height() / 2;
    const Point home = creationPosition();
    for (auto& o : objects_) {
        auto body = physics::bodyOf(*o->view);
        // Makes objects pass through each other while they are arranged; startTrial() undoes it
        // for those that are not targets.
        if (body) body->setSensor(true);
        if (o->view->y > worldBottom) {
            if (body) {
                body->setLinearVelocity(0, 0);
                body->setAngularVelocity(0);
                body->setPosition(home.x, home.y);
            }
            // The view is set outside the check because an object without a body has nothing else
            // to move.
            o->view->x = home.x;
            o->view->y = home.y;
        }
    }
    physics::pause();
    mode_ = Mode::edit;
    physicsButton_->setLabel("Physics Paused");
}

} // namespace scenes

CAIRNFALL_SCENE(scenes::newChallengeSceneName, scenes::NewChallengeScene);
