// Large challenges through the level builder: the build of every row, and one frame of the play world
// (physics step, bodies and display objects kept in step) and its drawing, for many rows, overlapping
// dynamic rows and many-vertex polygons. The frame is timed from the third frame on, while the bodies
// still push each other apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "appState.h"
#include "config.h"
#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/levelBuilder.h"
#include "modules/numberFormat.h"
#include "modules/physicsClass.h"
#include "modules/specialItemsData.h"
#include "modules/stackQueue.h"
#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/files/files.h"
#include "platform/physics/physics.h"

namespace {

using modules::importData::ChallengeRecord;
using modules::importData::ChallengeRow;
using modules::numberFormat::format;

// A row of 49 columns. The eight leading values fill columns 0 to 7, the resize pads with empty
// strings up to column 44, and the insert puts the last four values in columns 45 to 48. Resizing
// after the insert would shift or cut them.
ChallengeRow emptySlot() {
    ChallengeRow r{" ", " ", " ", "top", "horizontal", "5", "320", "200"};
    r.resize(45);
    r.insert(r.end(), {"3", "20", "1", "bench"});
    return r;
}

// Fourteen columns are given and the rest stay empty up to 45, so that whatever a caller appends
// begins at column 45. Numbers pass through format because a row holds only strings.
ChallengeRow object(std::string kind, double x, double y, double w, double h, std::string bodyType) {
    ChallengeRow r{"world", "", std::move(kind), "", "friendly", format(x), format(y), format(w), format(h),
                   "0", std::move(bodyType), "1", "0.3", "0"};
    r.resize(45);
    return r;
}

// A regular polygon of radius 60, its vertices appended as x, y pairs from column 45 on, so n =
// 100 gives a row of 245 columns. Width and height are 0, since the vertices carry the outline.
// They are absolute positions: with n = 100, i = 25 gives a quarter turn and the point (cx, cy +
// 60).
ChallengeRow ring(int n, double cx, double cy, std::string bodyType) {
    ChallengeRow r = object("polygon", cx, cy, 0, 0, std::move(bodyType));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / n;
        r.push_back(format(cx + 60 * std::cos(t)));
        r.push_back(format(cy + 60 * std::sin(t)));
    }
    return r;
}

// The play's groups and physics, as the play scene sets them up, over a fresh table.
std::shared_ptr<modules::gameTblClass::GameTbl> playWorld() {
    // The app is one instance for the whole program, so only the first world made starts it up.
    auto& app = platform::App::instance();
    if (!app.isInitialised()) {
        platform::AppConfig c;
        c.headless = true;
        app.init(c);
    }
    platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
    config::setDevicePixelSize(640, 960);
    // Whatever an earlier run left is stopped and cleared before the table is discarded, and
    // current() is asked for only after that.
    platform::physics::stop();
    platform::display::resetStage();
    modules::gameTblClass::discard();
    auto t = modules::gameTblClass::current();
    platform::display::scenesLayer().insert(t->dg);
    t->dg->insert(t->stage);
    t->stage->insert(t->master);
    // The reference group is set after the physics set-up and before any row is built, so the
    // bodies are made with master already in place.
    modules::physicsClass::init();
    platform::physics::setReferenceGroup(t->master);
    t->stackQueue = modules::stackQueue::init();
    t->specials = &modules::specialItemsData::data();
    return t;
}

// Expects a table from playWorld(). The queue settings repeat columns 3 to 5 of emptySlot(). Rows
// are numbered from 1, and a row for which the builder returns null leaves no entry in the object
// table.
void build(modules::gameTblClass::GameTbl& t, ChallengeRecord record) {
    t.levelData = std::move(record);
    t.stackQueueVars.stackQueuePos = "top";
    t.stackQueueVars.stackQueueDirection = "horizontal";
    t.stackQueueVars.stackQueueSize = 5;
    modules::levelBuilder::initParams({1, 1});
    for (int i = 1; i <= static_cast<int>(t.levelData.size()); ++i)
        if (auto o = modules::levelBuilder::buildLevel(i)) t.object[i] = o;
}

// Runs the level builder's cleanup first, while the table and the world it built into still exist.
void tearDown() {
    modules::levelBuilder::cleanup();
    modules::gameTblClass::discard();
    platform::physics::stop();
    platform::display::resetStage();
}

// Two filler rows come first, so the record has n + 2 rows: an argument of 498 makes 500.
ChallengeRecord record(const std::function<ChallengeRow(int)>& row, int n) {
    ChallengeRecord r{emptySlot(), emptySlot()};
    for (int i = 0; i < n; ++i) r.push_back(row(i));
    return r;
}

// The index is ignored: every row has the same centre, so the bodies start fully overlapped and
// have to be pushed apart.
ChallengeRow overlapping(int) { return object("rectangle", 320, 500, 60, 40, "dynamic"); }
// Sixty squares to a line, 6 wide and 10 apart, so none touch. Row 61 lands at (30, 110).
ChallengeRow spread(int i) { return object("rectangle", 20 + (i % 60) * 10, 100 + (i / 60) * 10, 6, 6, "static"); }
ChallengeRow dynamicRing(int i) { return ring(100, 100 + (i % 5) * 110, 300 + (i / 5) * 130, "dynamic"); }
ChallengeRow staticRing(int i) { return ring(100, 100 + (i % 5) * 110, 300 + (i / 5) * 130, "static"); }

void BM_ChallengeBuild(benchmark::State& state, ChallengeRow (*row)(int)) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto t = playWorld();
        build(*t, record(row, n));
        // Only the teardown is left out of the time; setting up the world and making the record
        // count with the build.
        state.PauseTiming();
        tearDown();
        state.ResumeTiming();
    }
}

void BM_ChallengeFrame(benchmark::State& state, ChallengeRow (*row)(int)) {
    const int n = static_cast<int>(state.range(0));
    auto t = playWorld();
    build(*t, record(row, n));
    // Physics starts after the last row is built, so the first rows don't move while later ones
    // are made.
    platform::physics::start();
    auto& app = platform::App::instance();
    app.stepFrames(2);
    for (auto _ : state) {
        app.stepFrames(1);
        platform::display::renderer()->render();
    }
    // Counted before the teardown, which stops physics.
    state.counters["bodies"] = static_cast<double>(platform::physics::bodies().size());
    tearDown();
}

} // namespace

BENCHMARK_CAPTURE(BM_ChallengeBuild, spreadStaticRows, spread)->Arg(100)->Arg(498)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChallengeFrame, spreadStaticRows, spread)->Arg(100)->Arg(498)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChallengeFrame, overlappingDynamicRows, overlapping)->Arg(100)->Arg(300)->Arg(498)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChallengeFrame, staticHundredVertexPolygons, staticRing)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChallengeFrame, dynamicHundredVertexPolygons, dynamicRing)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
