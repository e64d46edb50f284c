// The frame cost of the play scene running: shipped challenge 1-5 entered as a player enters it, with
// 100 of the player's shapes alive in its world. Timed apart: the frame's update (timers, transitions,
// the physics step with its display sync and events, the per-frame listeners; headless frames draw
// nothing), the drawing of the frame, and the bare Box2D step of the same world. The update reports
// "vsBare", the ratio of its mean to the bare step's.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "appState.h"
#include "game.h"
#include "modules/gameTblClass.h"
#include "modules/objectControl.h"
#include "modules/targetClass.h"
#include "modules/imageSheets.h"
#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/files/files.h"
#include "platform/input/touch.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"

namespace physics = platform::physics;

namespace {

constexpr int shapeCount = 100;
constexpr int columns = 10;
constexpr double scale = 30;      // content units per metre, as the play's physics set-up
constexpr int settleFrames = 600;
const char* const sprites[] = {"1-1", "1-2", "1-3", "1-4", "1-5", "1-6", "1-7", "1-8", "1-9", "1-10"};

double bareMeanNs = 0;

template <class Fn>
void timed(benchmark::State& state, Fn&& once, bool isBare) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        once();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    const double mean = total / double(state.iterations());
    if (isBare)
        bareMeanNs = mean;
    else if (bareMeanNs > 0)
        state.counters["vsBare"] = mean / bareMeanNs;
}

// Where shape i starts: a grid of columns above the play's ground.
double cellX(int i) { return 320 + (i % columns - columns / 2.0 + 0.5) * 110; }
double cellY(int i) { return 100 - (i / columns) * 110; }

std::vector<physics::FixtureDef> shapeFixtures(const modules::gameTblClass::OtParams& ot, int i) {
    return modules::objectControl::fixturesFor(ot, 1, sprites[i % 10]);
}

// The running play, made once for the whole program.
bool playReady = false;

bool startPlay() {
    if (playReady) return true;
    auto& app = platform::App::instance();
    const auto dir = std::filesystem::temp_directory_path() / "cairnfall-play-bench";
    for (const char* sub : {"documents", "temporary", "caches"}) std::filesystem::create_directories(dir / sub);
    platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
    platform::files::setDirectory(platform::Dir::documents, dir / "documents");
    platform::files::setDirectory(platform::Dir::temporary, dir / "temporary");
    platform::files::setDirectory(platform::Dir::caches, dir / "caches");
    platform::AppConfig config;
    config.headless = true;
    if (!app.isInitialised() && !app.init(config)) return false;
    app.launch(::startGame);
    app.stepFrames(2);
    auto params = std::make_shared<scenes::ChallengeParams>();
    params->level = 1;
    params->challenge = 5;
    platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, params});
    app.stepFrames(240); // the intro
    auto t = modules::gameTblClass::current();
    // The opening card with a demo waits for a touch, as the player gives it.
    for (int tries = 0; tries < 3 && !t->canExit; ++tries) {
        platform::input::inject(platform::TouchPhase::began, 1, 320, 480);
        app.stepFrames(1);
        platform::input::inject(platform::TouchPhase::ended, 1, 320, 480);
        app.stepFrames(240);
    }
    if (!t->canExit) return false;
    // The pile covers the targets: more of them than the shapes can cover keeps the play from being won.
    t->targetCount = 1000;
    modules::targetClass::initParams();
    // The shapes as pulled out of the queue: bodies in the world, alive, clear of their boxes.
    const std::array<modules::imageSheets::SheetRef, 2> sheets{modules::imageSheets::objects(1),
                                                                modules::imageSheets::objects(2)};
    for (int i = 0; i < shapeCount; ++i) {
        modules::objectControl::ShapeSetup setup;
        setup.sheet = 1;
        setup.sprite = sprites[i % 10];
        setup.key = t->freshKey();
        setup.x = cellX(i);
        setup.y = cellY(i);
        setup.inMaster = true;
        auto shape = modules::objectControl::makeUserShape(setup, sheets);
        t->master->insert(shape);
        shape->flags().isAlive = true;
        shape->flags().leftBox = true;
        if (auto area = shape->touchArea.lock()) area->removeSelf();
        auto body = physics::addBody(shape, physics::BodyType::dynamicBody, shapeFixtures(t->otParams, i));
        if (body) body->setSleepingAllowed(false);
        modules::objectControl::create(shape, t->otParams);
        t->object[setup.key] = shape;
    }
    app.stepFrames(settleFrames);
    // The engine, the play scene with it, goes down before the statics the play made do.
    std::atexit([] { platform::App::instance().shutdown(); });
    playReady = true;
    return true;
}

void BareBox2D(benchmark::State& state) {
    if (!startPlay()) {
        state.SkipWithError("the play did not start");
        return;
    }
    // The play's own Box2D world, stepped without the layer: no display sync, no contact events.
    auto& world = physics::World::instance();
    b2World* b2 = world.box2dWorld();
    if (!b2) {
        state.SkipWithError("no world");
        return;
    }
    b2->SetContactListener(nullptr);
    b2->SetDestructionListener(nullptr);
    timed(state, [&] { b2->Step(1.0f / 60, physics::velocityIterations(), physics::positionIterations()); }, true);
    b2->SetContactListener(&world);
    b2->SetDestructionListener(&world);
    state.counters["bodies"] = double(b2->GetBodyCount());
}

void PlayUpdate(benchmark::State& state) {
    if (!startPlay()) {
        state.SkipWithError("the play did not start");
        return;
    }
    auto& app = platform::App::instance();
    // Headless frames draw nothing unless a frame is captured: this is the frame's update alone.
    timed(state, [&] { app.stepFrames(1); }, false);
    state.counters["liveShapes"] = double(modules::gameTblClass::current()->object.size());
    if (!physics::isRunning() || platform::scenes().overlay()) state.SkipWithError("the play stopped while timed");
}

void PlayDraw(benchmark::State& state) {
    if (!startPlay()) {
        state.SkipWithError("the play did not start");
        return;
    }
    auto* renderer = platform::display::renderer();
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    renderer->render(); // textures and text pictures are made once, not timed
    for (auto _ : state) renderer->render();
}

} // namespace

BENCHMARK(BareBox2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayDraw)->Unit(benchmark::kMicrosecond);
