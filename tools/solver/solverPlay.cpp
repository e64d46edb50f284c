#include "solverPlay.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "modules/dataSave.h"
#include "modules/numberFormat.h"
#include "modules/worldObjects.h"
#include "playWorld.h"

namespace solver {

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
    modules::dataSave::levelData() = doc;
    const nlohmann::json* stored = modules::dataSave::challengeRecord(p, c);
    return stored ? modules::importData::fromJson(*stored) : Record{};
}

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

std::string formatTouch(const Touch& t) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.0f %s %d %.1f %.1f", t.ms, t.phase.c_str(), t.id, t.x, t.y);
    return buf;
}

namespace {

constexpr double kWinMs = 4375;      // the win timer, once every zone is covered and nothing is held
constexpr double kStepPx = 18;       // finger travel per frame
constexpr int kHoldFrames = 20;      // the shape steadies under the finger before it is let go
constexpr int kSettleFrames = 70;    // after a drop, before the next move

class Session {
public:
    explicit Session(const Record& record) : record_(record) {
        w_.build(record);
        w_.startPlay();
        t0_ = w_.harness.now();
        const auto& q = w_.t->stackQueueVars;
        for (int b = 1; b <= q.stackQueueSize; ++b) boxRow_[b] = b;
        cursor_ = q.stackQueueSize;
    }

    double ms() const { return w_.harness.now() - t0_; }

    void frame() {
        w_.harness.step(1);
        for (; seen_ < w_.targetChanges.size(); ++seen_) covered_ += w_.targetChanges[seen_];
        const bool full = covered_ == w_.t->targetCount && held_ == 0;
        if (!full) countdownFrom_ = -1;
        else if (countdownFrom_ < 0) countdownFrom_ = ms();
        if (countdownFrom_ >= 0 && ms() - countdownFrom_ >= kWinMs && winMs_ < 0) winMs_ = ms();
    }
    void frames(int n) {
        for (int i = 0; i < n && winMs_ < 0; ++i) frame();
    }

    void touch(const std::string& phase, int id, platform::Point p) {
        touches_.push_back({ms(), phase, id, p.x, p.y});
        if (phase == "began") ++held_;
        if (phase == "ended" || phase == "cancelled") held_ = std::max(0, held_ - 1);
        if (phase == "began") countdownFrom_ = -1;
        w_.harness.queueTouch(phase, id, p.x, p.y);
        frame();
    }

    void replayTouch(const Touch& t) {
        while (ms() + 0.5 < t.ms) frame();
        touch(t.phase, t.id, {t.x, t.y});
    }

    platform::Point toScreen(platform::Point world) const { return w_.t->master->localToContent(world); }

    bool inWorldQueue() const { return w_.t->stackQueueVars.objectsInMaster; }
    bool vertical() const { return w_.t->stackQueueVars.stackQueueDirection == "vertical"; }

    platform::Point boxScreen(int box) const {
        const auto p = w_.t->stackQueue->getPosition(box, inWorldQueue());
        return inWorldQueue() ? toScreen(p) : p;
    }

    /// The y of the lane along which shapes are carried above the world.
    double laneY() const {
        if (inWorldQueue() && !vertical()) return toScreen({0, num(record_.at(0).at(7)) + 130}).y;
        return 260;
    }

    void carry(int id, platform::Point from, platform::Point to) {
        const double d = std::hypot(to.x - from.x, to.y - from.y);
        const int n = std::max(1, static_cast<int>(std::ceil(d / kStepPx)));
        for (int i = 1; i <= n; ++i)
            touch("moved", id, {from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n});
    }

    bool drop(const Move& m) {
        int box = 0;
        for (const auto& [b, r] : boxRow_)
            if (r == m.index) box = b;
        if (box == 0) return false;
        // The box must have been refilled and its door opened.
        while (ms() < boxReady_[box]) frame();
        const int id = nextId_++;
        platform::Point p = boxScreen(box);
        touch("began", id, p);
        platform::Point out = p;
        if (!inWorldQueue()) out.y += 40;
        else if (vertical()) out.x += 130;
        else out.y += 80;
        carry(id, p, out);
        boxRow_[box] = ++cursor_;
        boxReady_[box] = ms() + 700;
        const double lane = laneY();
        const platform::Point target = toScreen({m.x, m.y});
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
        auto it = w_.t->object.find(firstObject + m.index - 1);
        if (it == w_.t->object.end()) return false;
        auto obj = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(it->second);
        if (!obj || !obj->body()) return false;
        const auto body = obj->body();
        const platform::Point p = toScreen({body->x, body->y});
        const int id = nextId_++;
        touch("began", id, p);
        const platform::Point target = toScreen({m.x, m.y});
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

    bool tap(const Move& m) {
        int box = 0;
        for (const auto& [b, r] : boxRow_)
            if (r == m.index) box = b;
        if (box == 0) return false;
        const int id = nextId_++;
        touch("began", id, boxScreen(box));
        frames(3);
        touch("ended", id, boxScreen(box));
        frames(10);
        return true;
    }

    void shot(const std::string& path) { w_.harness.screenshot(path); }

    Outcome finish() {
        for (int i = 0; i < 60 * 9 && winMs_ < 0; ++i) frame();
        Outcome o;
        o.touches = touches_;
        o.won = winMs_ >= 0;
        o.shapes = w_.t->objectCounter;
        o.seconds = winMs_ / 1000;
        o.stars = o.won ? rate(record_, o.shapes, o.seconds) : 0;
        return o;
    }

private:
    const Record& record_;
    playworld::PlayWorld w_;
    double t0_ = 0;
    std::map<int, int> boxRow_;
    std::map<int, double> boxReady_;
    int cursor_ = 0;
    int nextId_ = 1;
    int held_ = 0;
    int covered_ = 0;
    size_t seen_ = 0;
    double countdownFrom_ = -1, winMs_ = -1;
    std::vector<Touch> touches_;
};

}  // namespace

Outcome play(const Record& record, const std::vector<Move>& moves, const std::string& shots) {
    Session s(record);
    int n = 0;
    for (const auto& m : moves) {
        bool ok = m.kind == Move::Kind::drop ? s.drop(m) : m.kind == Move::Kind::drag ? s.drag(m) : s.tap(m);
        if (!shots.empty()) s.shot(shots + "-" + std::to_string(++n) + ".png");
        if (!ok) break;
    }
    auto o = s.finish();
    if (!shots.empty()) s.shot(shots + "-end.png");
    return o;
}

Outcome replay(const Record& record, const std::vector<Touch>& touches) {
    Session s(record);
    for (const auto& t : touches) s.replayTouch(t);
    return s.finish();
}

}  // namespace solver
