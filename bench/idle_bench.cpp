// An idle window: a still menu-like screen (panels and texts) in a real window of the app, one app frame
// per iteration on the real loop's path. "framesDrawn" is the share of frames that were rendered and
// presented; a still screen should draw none. Uses whichever video driver SDL picks (dummy under ./dev
// bench, a real window under X).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/display/text.h"

using namespace platform;

namespace {

void buildMenu() {
    display::resetStage();
    auto bg = newRect(nullptr, 320, 480, 640, 960);
    bg->setFillColor({0.1f, 0.2f, 0.3f, 1});
    for (int i = 0; i < 8; ++i) {
        auto panel = newRoundedRect(nullptr, 320, 160 + i * 90, 420, 70, 12);
        panel->setFillColor({0.9f, 0.8f, 0.3f, 1});
        auto t = newText(nullptr, {"Level " + std::to_string(i + 1), 320, 160.0 + i * 90, 0, display::systemFontBold,
                                   30, "center"});
        t->setFillColor({0, 0, 0, 1});
    }
}

AppConfig windowConfig() {
    AppConfig c;
    c.pixelWidth = 640;
    c.pixelHeight = 960;
    return c;
}

void BM_IdleWindowFrame(benchmark::State& state) {
    App& app = App::instance();
    if (!app.init(windowConfig())) {
        state.SkipWithError("no window");
        return;
    }
    buildMenu();
    app.stepFrames(2); // the first frames draw the screen once
    auto* renderer = display::renderer();
    const auto before = renderer->framesRendered();
    for (auto _ : state) app.stepFrames(1);
    state.counters["framesDrawn"] = benchmark::Counter(static_cast<double>(renderer->framesRendered() - before),
                                                       benchmark::Counter::kAvgIterations);
    display::resetStage();
    app.shutdown();
}
BENCHMARK(BM_IdleWindowFrame)->Unit(benchmark::kMicrosecond);

} // namespace
