/*
 * Turns planned moves into finger touches, plays them frame by frame on the game's own modules and
 * reports whether the challenge was won and with how many stars. play and replay each open a new
 * Session over one of two backends, chosen when the program is built. Session works out where the
 * finger goes, and its touch method records each touch and steps the game, so the recording is
 * made by the same path that plays it. Touch times count from the backend's t0, which lets replay
 * send them again at the same moments.
 */
#include "solverPlay.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "modules/dataSave.h"
#include "modules/numberFormat.h"
#include "modules/worldObjects.h"
#include "playWorld.h"
#if __has_include("scenes/challengeScene.h")
// Defined when the scene's header can be found; play, replay and playScene all follow it, so
// touches are recorded and replayed on the same backend.
#define CAIRNFALL_SOLVER_PLAY_SCENE 1
#include "modules/gameTimer.h"
#include "modules/objectControl.h"
#include "modules/powerups/crosshair.h"
#include "modules/targetClass.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#endif

namespace solver {

// Empty or unreadable text counts as 0, which rate takes as "not rated".
double num(const std::string& text) { return modules::numberFormat::parse(text).value_or(0); }

Record shippedRecord(const std::string& key) {
    static nlohmann::json doc = [] {
        std::ifstream in(std::string(CAIRNFALL_RESOURCE_DIR) + "/level_data/levelData.json");
        auto d = nlohmann::json::parse(in, nullptr, false);
        return d.is_discarded() ? nlohmann::json::array() : d;
    }();
    const auto dash = key.find('-');
    if (dash == std::string::npos) return {};
    const int p = std::stoi(key.substr(0, dash)), c = std::stoi(key.substr(dash + 1));
    // The file is parsed once, but its content is put back at each call, so the lookup does not
    // depend on what an earlier play left in the module's data. A key without a dash gives an
    // empty record.
    modules::dataSave::levelData() = doc;
    const nlohmann::json* stored = modules::dataSave::challengeRecord(p, c);
    return stored ? modules::importData::fromJson(*stored) : Record{};
}

// Rates a win, so one star is the least. Limits are inclusive: with shapes2 at 5 and shapes3 at 3,
// four shapes give two stars and three shapes give three. The limits sit in columns 45 and 46 of
// the first two rows, and a record without them makes at() throw.
int rate(const Record& r, int shapes, double seconds) {
    const double shapes2 = num(r.at(0).at(45)), shapes3 = num(r.at(1).at(45));
    const double time2 = num(r.at(0).at(46)), time3 = num(r.at(1).at(46));
    int stars = 1;
    if (time3 != 0) {
        if (seconds <= time2) stars = 2;
        if (seconds <= time3) stars = 3;
    }
    if (shapes2 != 0) {
        if (shapes <= shapes2) stars = 2;
        if (shapes <= shapes3) stars = 3;
    }
    return stars;
}

// Time is rounded to whole milliseconds and positions to tenths, so a touch read back can differ
// slightly from the one recorded.
std::string formatTouch(const Touch& t) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.0f %s %d %.1f %.1f", t.ms, t.phase.c_str(), t.id, t.x, t.y);
    return buf;
}

// Comment lines, blank lines and lines without all five values give nothing, so callers can feed a
// whole solution file through here.
std::optional<Touch> parseTouch(const std::string& line) {
    if (line.empty() || line[0] == '#') return std::nullopt;
    Touch t;
    char phase[16];
    if (std::sscanf(line.c_str(), "%lf %15s %d %lf %lf", &t.ms, phase, &t.id, &t.x, &t.y) != 5) return std::nullopt;
    t.phase = phase;
    return t;
}

// Applies the rounding of the file format, so a win can be tested on the very values a solution
// file will hold.
std::vector<Touch> asWritten(const std::vector<Touch>& touches) {
    std::vector<Touch> out;
    for (const auto& t : touches)
        if (auto back = parseTouch(formatTouch(t))) out.push_back(*back);
    return out;
}

namespace {

constexpr double kWinMs = 4375;      // the win timer, once every zone is covered and nothing is held
constexpr double kStepPx = 12;       // finger travel per frame
constexpr int kHoldFrames = 30;      // the shape steadies under the finger before it is let go
constexpr int kSettleFrames = 70;    // after a drop, before the next move

/// The world alone, built by the modules the play scene uses; the win judged as the win trigger judges it.
class WorldBackend {
public:
    WorldBackend(const std::string&, const Record& record) {
        w_.build(record);
        w_.startPlay();
        t0 = w_.harness.now();
    }
    testsupport::Harness& harness() { return w_.harness; }
    std::shared_ptr<modules::gameTblClass::GameTbl> table() const { return w_.t; }
    void afterFrame(int held) {
        // targetChanges grows during play; seen_ marks how far it has been added up, so no change
        // is counted twice.
        for (; seen_ < w_.targetChanges.size(); ++seen_) covered_ += w_.targetChanges[seen_];
        const double ms = w_.harness.now() - t0;
        const bool full = covered_ == w_.t->targetCount && held == 0;
        // An uncovered zone or a held finger stops the countdown, and it starts again from zero.
        // Zones covered and released at 10000 ms win at the first frame from 14375 ms on; -1 means
        // it is not running.
        if (!full) countdownFrom_ = -1;
        else if (countdownFrom_ < 0) countdownFrom_ = ms;
        if (countdownFrom_ >= 0 && ms - countdownFrom_ >= kWinMs && !won) {
            won = true;
            shapes = w_.t->objectCounter;
            seconds = ms / 1000;
        }
    }
    void touched() { countdownFrom_ = -1; }
    int covered() const { return covered_; }
    double t0 = 0;
    bool won = false;
    int shapes = 0;
    double seconds = 0;

private:
    playworld::PlayWorld w_;
    int covered_ = 0;
    size_t seen_ = 0;
    double countdownFrom_ = -1;
};

#ifdef CAIRNFALL_SOLVER_PLAY_SCENE
/// The real play scene, entered as the challenge grid enters it, with its camera, intro and win trigger;
/// the cards over it are left out (their hooks call straight through).
class SceneBackend {
public:
    SceneBackend(const std::string& key, const Record&) {
        h_.startGame();
        h_.stepMs(playEntryMs);
        // The hooks are set before the scene is entered, so that the win reaches this object. t0
        // is also taken before gotoScene, so touch times include the entrance, which a replay goes
        // through again.
        scenes::playHooks() = scenes::defaultPlayHooks();
        scenes::playHooks().gameOver = [this](const std::shared_ptr<scenes::ChallengeParams>&) {
            won = true;
            shapes = modules::gameTblClass::current()->objectCounter;
            seconds = modules::gameTimer::getTotalTime() / 10;
        };
        auto p = std::make_shared<scenes::ChallengeParams>();
        const auto dash = key.find('-');
        p->level = std::stoi(key.substr(0, dash));
        p->challenge = std::stoi(key.substr(dash + 1));
        t0 = h_.now();
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        // Waits at most 600 frames for play to start. A scene that is not there yet reads as
        // created, so the wait goes on.
        for (int i = 0; i < 600 && state() != scenes::PlayState::running; ++i) h_.step(1);
    }
    // The gameOver hook holds a pointer to this object and must not outlive it.
    ~SceneBackend() { scenes::playHooks() = scenes::defaultPlayHooks(); }
    testsupport::Harness& harness() { return h_; }
    std::shared_ptr<modules::gameTblClass::GameTbl> table() const { return modules::gameTblClass::current(); }
    void afterFrame(int) {}
    void touched() {}
    int covered() const { return modules::targetClass::activeTargets(); }
    double t0 = 0;
    bool won = false;
    int shapes = 0;
    double seconds = 0;

private:
    scenes::PlayState state() const {
        auto* s = dynamic_cast<scenes::ChallengeScene*>(platform::scenes().find(scenes::challengeSceneName));
        return s ? s->state() : scenes::PlayState::created;
    }
    testsupport::Harness h_;
};
#endif

template <class Backend>
class Session {
public:
    // Box 1 starts with queue row 1, box 2 with row 2 and so on. cursor_ is the last row handed
    // out; the next box to be emptied gets the row after it.
    Session(const std::string& key, const Record& record) : record_(record), b_(key, record) {
        const auto& q = b_.table()->stackQueueVars;
        for (int b = 1; b <= q.stackQueueSize; ++b) boxRow_[b] = b;
        cursor_ = q.stackQueueSize;
    }

    double ms() const { return b_.harness().now() - b_.t0; }

    void frame() {
        b_.harness().step(1);
        b_.afterFrame(held_);
    }
    void frames(int n) {
        for (int i = 0; i < n && !b_.won; ++i) frame();
    }

    void touch(const std::string& phase, int id, platform::Point p) {
        // Points as a solution file holds them, so that what is played is what is written.
        p = {std::round(p.x * 10) / 10, std::round(p.y * 10) / 10};
        touches_.push_back({ms(), phase, id, p.x, p.y});
        if (phase == "began") ++held_;
        // Kept from going below zero, since an end without a beginning would otherwise upset the
        // count that the win depends on.
        if (phase == "ended" || phase == "cancelled") held_ = std::max(0, held_ - 1);
        if (phase == "began") b_.touched();
        b_.harness().queueTouch(*platform::touchPhaseFromName(phase), id, p.x, p.y);
        frame();
    }

    // The half millisecond makes up for the rounding of written times. A touch made at 1016.7 is
    // stored as 1017; without the allowance it would go out one frame late and the physics could
    // run differently.
    void replayTouch(const Touch& t) {
        while (ms() + 0.5 < t.ms) frame();
        touch(t.phase, t.id, {t.x, t.y});
    }

    platform::Point toScreen(platform::Point world) const { return b_.table()->master->localToContent(world); }

    bool inWorldQueue() const { return b_.table()->stackQueueVars.objectsInMaster; }
    bool vertical() const { return b_.table()->stackQueueVars.stackQueueDirection == "vertical"; }

    // A queue inside the world gives world points, which follow the camera and must be converted;
    // otherwise the position is already on the screen.
    platform::Point boxScreen(int box) const {
        const auto p = b_.table()->stackQueue->getPosition(box, inWorldQueue());
        return inWorldQueue() ? toScreen(p) : p;
    }

    /// The y of the lane along which shapes are carried above the world.
    double laneY() const {
        // Column 7 of the first row is the queue's y, so a queue at 120 puts the lane at world y
        // 250, below the boxes.
        if (inWorldQueue() && !vertical()) return toScreen({0, num(record_.at(0).at(7)) + 130}).y;
        return 260;
    }

    void carry(int id, platform::Point from, platform::Point to) {
        // One touch is sent per frame, none further than kStepPx from the last: 100 units take 9
        // steps of about 11. The last step lands exactly on the end point, and a distance of zero
        // still sends one touch.
        const double d = std::hypot(to.x - from.x, to.y - from.y);
        const int n = std::max(1, static_cast<int>(std::ceil(d / kStepPx)));
        for (int i = 1; i <= n; ++i)
            touch("moved", id, {from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n});
    }

    /// The box a move takes from: its own, or the one holding its row.
    int boxOf(const Move& m) const {
        // A box named by the move wins over its row number. 0 means that no box holds the row now,
        // and the move fails.
        if (m.box > 0) return boxRow_.count(m.box) ? m.box : 0;
        for (const auto& [b, r] : boxRow_)
            if (r == m.index) return b;
        return 0;
    }

    bool drop(const Move& m) {
        const int box = boxOf(m);
        if (box == 0) return false;
        // The box must have been refilled and its door opened.
        while (ms() < boxReady_[box]) frame();
        const int id = nextId_++;
        platform::Point p = boxScreen(box);
        touch("began", id, p);
        platform::Point out = p;
        if (!inWorldQueue()) out.y += 40;
        else if (vertical()) out.x += p.x < 320 ? 130 : -130;  // out of the column, towards the middle
        else out.y += 80;
        carry(id, p, out);
        // With three boxes holding rows 1 to 3, taking from box 2 puts row 4 there. The 700 ms
        // keep the next move from reaching for the box before it is refilled.
        boxRow_[box] = ++cursor_;
        boxReady_[box] = ms() + 700;
        const double lane = laneY();
        const platform::Point target = toScreen({m.x, m.y});
        // The shape goes to the lane, then across, then to the target, rather than straight
        // through the world. It is not lowered to reach the lane, except under a horizontal queue
        // in the world, where the lane is taken as it is to clear the boxes.
        platform::Point a{out.x, std::min(out.y, lane)};
        if (inWorldQueue() && !vertical()) a.y = lane;
        carry(id, out, a);
        platform::Point b{target.x, a.y};
        carry(id, a, b);
        carry(id, b, target);
        for (int i = 0; i < kHoldFrames; ++i) touch("moved", id, target);
        touch("ended", id, target);
        frames(kSettleFrames);
        return true;
    }

    bool drag(const Move& m) {
        int firstObject = 0;
        for (size_t i = 0; i < record_.size(); ++i)
            if (!record_[i].empty() && (record_[i][0] == "world" || record_[i][0] == "target")) {
                firstObject = static_cast<int>(i) + 1;
                break;
            }
        // Objects are keyed by their row in the record, counted from 1: if the first object is in
        // row 4, object 2 has key 5.
        auto it = b_.table()->object.find(firstObject + m.index - 1);
        if (it == b_.table()->object.end()) return false;
        auto obj = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(it->second);
        if (!obj || !obj->body()) return false;
        const auto body = obj->body();
        // The body's present position is used, because earlier moves may have shifted it from
        // where the record put it.
        const platform::Point p = toScreen({body->x, body->y});
        const int id = nextId_++;
        touch("began", id, p);
        const platform::Point target = toScreen({m.x, m.y});
        // Stays at least 40 above the target, so the object comes down onto it: a lane of 320 with
        // a target at 300 becomes 260.
        const double lane = std::min(laneY() + 60, target.y - 40);
        platform::Point a{p.x, std::min(p.y, lane)};
        carry(id, p, a);
        platform::Point b{target.x, a.y};
        carry(id, a, b);
        carry(id, b, target);
        for (int i = 0; i < kHoldFrames + 10; ++i) touch("moved", id, target);
        touch("ended", id, target);
        frames(kSettleFrames);
        return true;
    }

    /// The crosshair of the nail or eliminate item pulled out last, if it is on the screen.
    std::shared_ptr<platform::DisplayObject> crosshair() const {
        std::shared_ptr<platform::DisplayObject> found;
        for (const auto& [key, o] : b_.table()->object) {
            auto shape = std::dynamic_pointer_cast<modules::objectControl::UserShape>(o);
            if (!shape || !shape->mySpecial || shape->flags().isShape) continue;
            if (shape->flags().whichSpecial != "nail" && shape->flags().whichSpecial != "eliminate") continue;
            // The static cast relies on the check above, which lets through just the two items
            // that have a crosshair.
            auto c = std::static_pointer_cast<modules::powerups::Crosshair>(shape->mySpecial)->crosshair();
            if (c && !c->isRemoved()) found = c;
        }
        return found;
    }

    bool use(const Move& m) {
        const int box = boxOf(m);
        if (box == 0) return false;
        while (ms() < boxReady_[box]) frame();
        const int id = nextId_++;
        const platform::Point p = boxScreen(box);
        touch("began", id, p);
        platform::Point out = p;
        if (inWorldQueue() && vertical()) out.x += p.x < 320 ? 60 : -60;
        else out.y += 60;
        carry(id, p, out);
        touch("ended", id, out);
        boxRow_[box] = ++cursor_;
        boxReady_[box] = ms() + 700;
        // Using an item takes two touches: the first pulls it out of its box and lets go, the
        // second drags its crosshair to the target. These frames let the crosshair appear before
        // it is looked up.
        frames(5);
        const auto cross = crosshair();
        // The gravity item has no crosshair: it takes effect as it is let go.
        if (!cross) return platform::physics::gravity().y < 9.8 * 0.5;
        const platform::Point c = cross->localToContent({0, 0});
        const platform::Point target = toScreen({m.x, m.y});
        const int id2 = nextId_++;
        touch("began", id2, c);
        carry(id2, c, target);
        for (int i = 0; i < 12; ++i) touch("moved", id2, target);  // the probe settles on what is under it
        touch("ended", id2, target);
        frames(kSettleFrames);
        return true;
    }

    int covered() const { return b_.covered(); }
    int targets() const { return b_.table()->targetCount; }

    bool tap(const Move& m) {
        const int box = boxOf(m);
        if (box == 0) return false;
        const int id = nextId_++;
        touch("began", id, boxScreen(box));
        // The finger stays in place between the two touches, so this is a tap and not a pull.
        frames(3);
        touch("ended", id, boxScreen(box));
        frames(10);
        return true;
    }

    void shot(const std::string& path) { b_.harness().screenshot(path); }

    Outcome finish(int waitFrames = 60 * 10) {
        // The default of 600 frames leaves room for the win timer to run out after the last move;
        // with 0 the result is taken at once.
        for (int i = 0; i < waitFrames && !b_.won; ++i) frame();
        Outcome o;
        o.touches = touches_;
        o.won = b_.won;
        o.shapes = b_.shapes;
        o.seconds = b_.seconds;
        // Shapes and seconds are set at the moment of the win, so without one there is nothing to
        // rate.
        o.stars = o.won ? rate(record_, o.shapes, o.seconds) : 0;
        return o;
    }

private:
    const Record& record_;
    // Mutable because const methods such as ms and toScreen go through the backend's harness,
    // which it hands out from a non-const method.
    mutable Backend b_;
    std::map<int, int> boxRow_;
    // A box not yet used reads as 0 here, so it is ready from the start.
    std::map<int, double> boxReady_;
    int cursor_ = 0;
    int nextId_ = 1;
    int held_ = 0;
    std::vector<Touch> touches_;
};

template <class Backend>
Outcome playWith(const std::string& key, const Record& record, const std::vector<Move>& moves, const std::string& shots,
                 bool finish) {
    Session<Backend> s(key, record);
    int n = 0;
    bool done = true;
    for (const auto& m : moves) {
        const bool ok = m.kind == Move::Kind::drop ? s.drop(m)
                        : m.kind == Move::Kind::drag ? s.drag(m)
                        : m.kind == Move::Kind::use  ? s.use(m)
                                                     : s.tap(m);
        if (!shots.empty()) s.shot(shots + "-" + std::to_string(++n) + ".png");
        // Later moves build on this one, so the play stops here; the picture above still shows
        // where it got stuck.
        if (!ok) {
            done = false;
            break;
        }
    }
    // Read before finish, which may run many more frames: the search compares moves by what they
    // cover once things have settled.
    const int covered = s.covered(), targets = s.targets();
    Outcome o = s.finish(finish ? 60 * 10 : 0);
    o.movesDone = done;
    o.covered = covered;
    o.targets = targets;
    if (!shots.empty()) s.shot(shots + "-end.png");
    return o;
}

template <class Backend>
Outcome replayWith(const std::string& key, const Record& record, const std::vector<Touch>& touches,
                   const std::string& shots) {
    Session<Backend> s(key, record);
    for (const auto& t : touches) s.replayTouch(t);
    auto o = s.finish();
    if (!shots.empty()) s.shot(shots + "-end.png");
    return o;
}

}  // namespace

bool playScene() {
#ifdef CAIRNFALL_SOLVER_PLAY_SCENE
    return true;
#else
    return false;
#endif
}

Outcome play(const std::string& key, const Record& record, const std::vector<Move>& moves, const std::string& shots,
             bool finish) {
#ifdef CAIRNFALL_SOLVER_PLAY_SCENE
    return playWith<SceneBackend>(key, record, moves, shots, finish);
#else
    return playWith<WorldBackend>(key, record, moves, shots, finish);
#endif
}

Outcome replay(const std::string& key, const Record& record, const std::vector<Touch>& touches,
               const std::string& shots) {
#ifdef CAIRNFALL_SOLVER_PLAY_SCENE
    return replayWith<SceneBackend>(key, record, touches, shots);
#else
    return replayWith<WorldBackend>(key, record, touches, shots);
#endif
}

}  // namespace solver
