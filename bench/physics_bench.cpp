// The cost of the physics layer: one frame's step of a pile of 200 resting dynamic bodies, through the
// layer (display objects following their bodies, display changes pushed back, events queued and
// delivered) and through bare Box2D with the same world. The layer's runs report "vsBare", the ratio of
// their mean step time to bare Box2D's.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>

#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"

namespace physics = platform::physics;

namespace {

constexpr int columns = 10, rows = 20;  // 200 bodies
constexpr double side = 30, gap = 2;     // content units
constexpr double scale = 30;             // content units per metre
constexpr int settleSteps = 600;

// Shared between benchmarks: the bare run writes it and the layer runs divide by it. If the bare
// run is filtered out it stays 0 and "vsBare" is left out.
double bareMeanNs = 0;

// Centres the ten columns on x = 320: column 0 is at 176 and column 9 at 464.
double cellX(int c) { return 320 + (c - columns / 2.0 + 0.5) * (side + gap); }
// Row 0 is centred at 885, so its lower edge meets the ground's top at 900. Each further row is 32
// higher.
double cellY(int r) { return 900 - side / 2 - r * (side + gap); }

// Keeps its own clock because the ratio needs a mean inside the program, before the library
// reports its own. The library may call a benchmark several times with growing iteration counts;
// each bare call overwrites the mean, so the last one counts.
template <class Fn>
void timed(benchmark::State& state, Fn&& stepOnce, bool isBare) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        stepOnce();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    const double mean = total / double(state.iterations());
    if (isBare)
        bareMeanNs = mean;
    else if (bareMeanNs > 0)
        state.counters["vsBare"] = mean / bareMeanNs;
}

void BareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, 12));
    auto box = [&](b2BodyType type, double x, double y, double w, double h) {
        b2BodyDef def;
        def.type = type;
        // Box2D works in metres, so content units are divided by the scale. A side of 30 becomes 1
        // metre, and SetAsBox, which takes half sizes, gets 0.5.
        def.position.Set(float(x / scale), float(y / scale));
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(float(w / 2 / scale), float(h / 2 / scale));
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = 0.3f;
        fd.restitution = 0.2f;
        b->CreateFixture(&fd);
        // A resting pile would otherwise fall asleep, and the step would then measure almost
        // nothing.
        b->SetSleepingAllowed(false);
    };
    box(b2_staticBody, 320, 910, 1000, 20);
    // The side walls' inner faces are at 160 and 480, one unit clear of the outer boxes, which
    // keeps the pile upright.
    box(b2_staticBody, 320 - columns * (side + gap) / 2 - 10, 600, 20, 700);
    box(b2_staticBody, 320 + columns * (side + gap) / 2 + 10, 600, 20, 700);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            box(b2_dynamicBody, cellX(c), cellY(r), side, side);
    // Ten simulated seconds, untimed, let the gaps close and the pile come to rest.
    for (int i = 0; i < settleSteps; ++i)
        world.Step(1.0f / 60, 4, 10);
    timed(state, [&] { world.Step(1.0f / 60, 4, 10); }, true);
}

// Builds the same pile as BareBox2D through the layer. Scale, gravity, iteration counts, sizes and
// positions must match the bare world, or "vsBare" would compare different work.
void Layer(benchmark::State& state, bool withListeners) {
    platform::display::resetStage();
    physics::stop();
    physics::setScale(scale);
    physics::start();
    physics::setGravity(0, 12);
    physics::setVelocityIterations(4);
    physics::setPositionIterations(10);
    auto master = platform::newGroup(&platform::display::scenesLayer());
    physics::setReferenceGroup(master);
    physics::addBody(platform::newRect(master.get(), 320, 910, 1000, 20), physics::BodyType::staticBody);
    physics::addBody(platform::newRect(master.get(), 320 - columns * (side + gap) / 2 - 10, 600, 20, 700), physics::BodyType::staticBody);
    physics::addBody(platform::newRect(master.get(), 320 + columns * (side + gap) / 2 + 10, 600, 20, 700), physics::BodyType::staticBody);
    // The listeners count into this local by reference, so physics has to be stopped before the
    // function returns.
    long events = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto body = physics::addBody(platform::newRect(master.get(), cellX(c), cellY(r), side, side), physics::BodyType::dynamicBody);
            body->setSleepingAllowed(false);
            if (withListeners) {
                body->addCollisionListener([&events](const physics::CollisionEvent&) { ++events; });
                body->addPostCollisionListener([&events](const physics::PostCollisionEvent& e) {
                    if (e.force > 10)
                        ++events;
                });
            }
        }
    for (int i = 0; i < settleSteps; ++i)
        physics::step();
    timed(state, [] { physics::step(); }, false);
    // Makes the count observable, so the listeners' work can't be optimised away.
    benchmark::DoNotOptimize(events);
    physics::stop();
    platform::display::resetStage();
}

void LayerPile(benchmark::State& state) { Layer(state, false); }
void LayerPileWithListeners(benchmark::State& state) { Layer(state, true); }

} // namespace

// Registered first because benchmarks run in order of registration, and the layer runs need its
// mean.
BENCHMARK(BareBox2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerPile)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerPileWithListeners)->Unit(benchmark::kMicrosecond);
