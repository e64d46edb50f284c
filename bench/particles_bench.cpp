// A frame of the particle kit: the update of a few thousand live particles, and their drawing headless.
#include <benchmark/benchmark.h>

#include "configs/particleDefs.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/particles/particles.h"

namespace pp = platform::particles;

namespace {

// Ten lightning outlines and ten explosions, topped up so that about `count` particles stay alive.
void fill(pp::Kit& kit, int count, platform::Group* into) {
    // Both types are registered before the loop attaches them to emitters by name.
    kit.createParticleType("sparks", configs::particleDefs::get(configs::particleDefs::sparks));
    kit.createParticleType("lightning", configs::particleDefs::get(configs::particleDefs::lightning));
    // Each emitter carries a tenth of the count, and dividing by the particles' life in frames
    // gives how many it must emit per frame. For a count of 3000, lightning needs 300 / 30 = 10
    // and sparks 300 / 90, about 3.3.
    for (int i = 0; i < 10; ++i) {
        std::string em = "em" + std::to_string(i);
        kit.createEmitter(em, 60 + 55 * i, 300 + 30 * i, 15 * i, {false, i % 2 == 0, false});
        pp::EmissionPath path;
        // The segments close into a 140 by 80 rectangle. Its half diagonal is about 80.6 at
        // roughly 30 degrees, so starting 80 away at 210 degrees leaves the emitter near the
        // middle.
        path.startDistance = 80;
        path.startAngle = 210;
        path.segments = {{140, 0}, {80, 90}, {140, 180}, {80, 270}};
        kit.setEmissionPath(em, path);
        // Lightning lives about 30 frames, sparks about 90.
        kit.attachParticleType(em, i % 2 ? "sparks" : "lightning", count / 10.0 / (i % 2 ? 90 : 30), 1e9, 0);
        // The update benchmark passes no group, and its emitters are then left where the kit puts
        // them.
        if (into) into->insert(kit.emitterObject(em));
        kit.startEmitter(em, false);
    }
    // Longer than the 90 frames sparks live, so births and deaths balance before the timing
    // begins.
    for (int i = 0; i < 120; ++i) kit.update();
}

void BM_ParticleUpdate(benchmark::State& state) {
    pp::Kit kit;
    fill(kit, static_cast<int>(state.range(0)), nullptr);
    for (auto _ : state) kit.update();
    state.counters["particles"] = static_cast<double>(kit.particleCount());
}
BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state) {
    auto renderer = platform::display::Renderer::createHeadless(640, 960);
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    auto world = platform::newGroup(&platform::display::scenesLayer());
    pp::Kit kit;
    fill(kit, static_cast<int>(state.range(0)), world.get());
    for (auto _ : state) {
        kit.update();
        renderer->render();
    }
    state.counters["particles"] = static_cast<double>(kit.particleCount());
    // The kit is emptied while the group holding its emitters is still on the stage.
    kit.cleanUp();
    world->removeSelf();
}
BENCHMARK(BM_ParticleDraw)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
