// A play's frame with 25, 50, 100 and 200 player shapes: the game's sprites and physics shapes from the
// built resources, built through the game's modules, with the game's impact listener on every shape and
// none allowed to sleep. Measured apart: the physics layer's update, the bare Box2D step of the same
// world, and the software-rendered frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <string>

#include "appState.h"
#include "config.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/objectControl.h"
#include "modules/physicsClass.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"
#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/files/files.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

using namespace platform;

namespace {

constexpr int settleFrames = 240;
constexpr double impactForce = 10;

AppConfig headlessConfig() {
    AppConfig c;
    c.headless = true;
    return c;
}

// One world of the given number of shapes, built by the constructor and taken down by the
// destructor. The impact listeners hold a pointer to this object, so it must stay in place for as
// long as the world can deliver events. The physics state is global, so two of these can't be
// alive together.
struct Play {
    std::shared_ptr<Group> master;
    modules::gameTblClass::OtParams ot;
    long impacts = 0;

    explicit Play(int shapes) {
        App& app = App::instance();
        app.init(headlessConfig());
        files::setDirectory(Dir::resource, CAIRNFALL_RESOURCE_DIR);
        display::resetStage();
        physics::stop();
        // Physics is set up before the reference group and the bodies, which all depend on it.
        modules::physicsClass::init();
        master = newGroup(&display::scenesLayer());
        physics::setReferenceGroup(master);
        // The outlines are loaded at half scale, one set per sheet in sheet order. They must be in
        // place before the loop below calls fixturesFor.
        ot.physicsData = {std::make_shared<const physicsShapes::PhysicsData>(objectsPhysics::physicsData(0.5)),
                          std::make_shared<const physicsShapes::PhysicsData>(objects2Physics::physicsData(0.5))};
        // Positions are centres: the floor's top is at 940 and the side walls' inner faces are at
        // 10 and 630.
        auto wall = [&](double x, double y, double w, double h) {
            auto r = newRect(master.get(), x, y, w, h);
            r->setFillColor({0.3f, 0.3f, 0.3f, 1});
            physics::addBody(r, physics::BodyType::staticBody, {});
        };
        wall(320, 950, 640, 20);
        wall(5, 480, 10, 960);
        wall(635, 480, 10, 960);
        const std::array<modules::imageSheets::SheetRef, 2> sheets{modules::imageSheets::objects(1),
                                                                   modules::imageSheets::objects(2)};
        const int columns = 10;
        for (int i = 0; i < shapes; ++i) {
            modules::objectControl::ShapeSetup setup;
            setup.sheet = 1;
            // Cycles through eight sprites, "1-2" to "1-9"; shape 8 starts again at "1-2".
            setup.sprite = "1-" + std::to_string(2 + i % 8);
            setup.key = i + 1;
            // Ten shapes to a row, filled from the floor upwards. Shape 23 starts at (226, 760).
            // With 200 shapes the top row starts at y = -430, above the screen, and falls in.
            setup.x = 40 + (i % columns) * 62;
            setup.y = 900 - (i / columns) * 70.0;
            auto s = modules::objectControl::makeUserShape(setup, sheets);
            master->insert(s);
            auto body = physics::addBody(s, physics::BodyType::dynamicBody,
                                         modules::objectControl::fixturesFor(ot, 1, setup.sprite));
            // A shape that gets no body stays on screen but takes no part in the physics and
            // counts no impacts.
            if (!body) continue;
            body->setSleepingAllowed(false);
            // The game's impact rule: only forces above 10 make a sound.
            body->addPostCollisionListener(
                [this](const physics::PostCollisionEvent& e) {
                    // The comparison is strict, so a force of exactly 10 isn't counted.
                    if (e.force > impactForce) ++impacts;
                },
                impactForce);
        }
        // Started only when every shape is placed, so they all fall together; the settling frames
        // are not timed.
        physics::start();
        app.stepFrames(settleFrames);
    }
    ~Play() {
        physics::stop();
        display::resetStage();
    }
};

void BM_PlayUpdate(benchmark::State& state) {
    Play play(static_cast<int>(state.range(0)));
    // Steps the layer directly and not through an app frame, so timers and other per-frame work
    // stay out of the figure.
    for (auto _ : state) physics::step();
    benchmark::DoNotOptimize(play.impacts);
}

void BM_PlayBareStep(benchmark::State& state) {
    Play play(static_cast<int>(state.range(0)));
    auto& world = physics::World::instance();
    b2World* b2 = world.box2dWorld();
    if (!b2) {
        state.SkipWithError("no world");
        return;
    }
    // Without its listeners the world no longer calls back into the layer, which leaves Box2D's
    // own work to be timed.
    b2->SetContactListener(nullptr);
    b2->SetDestructionListener(nullptr);
    b2->SetContinuousPhysics(true); // Box2D's default
    // Uses the layer's iteration counts, so the solver does as much work here as in BM_PlayUpdate.
    for (auto _ : state) b2->Step(1.0f / 60, physics::velocityIterations(), physics::positionIterations());
    // The layer gets its callbacks back before the Play destructor stops physics.
    b2->SetContactListener(&world);
    b2->SetDestructionListener(&world);
}

void BM_PlayDraw(benchmark::State& state) {
    Play play(static_cast<int>(state.range(0)));
    auto* renderer = display::renderer();
    // Work done once, on the first drawing, is kept out of the timed loop.
    renderer->render();
    for (auto _ : state) {
        state.PauseTiming();
        physics::step(); // the shapes move, as in play
        state.ResumeTiming();
        renderer->render();
    }
    // Describes the last frame alone, not a sum or a mean over the run.
    state.counters["drawCalls"] = renderer->lastFrameStats().drawCalls;
}

} // namespace

BENCHMARK(BM_PlayUpdate)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayBareStep)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayDraw)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
