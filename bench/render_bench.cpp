// Frames of 500 rotated sprites from a sheet and 50 texts: drawn by the renderer, and a whole headless
// app frame, which draws nothing unless a frame is captured.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/display/text.h"
#include "platform/files/files.h"

using namespace platform;

namespace {

// Returns the directory and not the image's path, because callers install it as the temporary
// directory and buildScene() loads "sheet.png" from there.
std::filesystem::path writeSheet() {
    auto dir = std::filesystem::temp_directory_path() / "cairnfall-render-bench";
    std::filesystem::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 128, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, which may be larger than the width times four. The format
            // puts the bytes in memory as red, green, blue, alpha on any byte order.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(x);
            // Doubled so that 128 rows span 0 to 254, still within a byte. Blue sets the two
            // halves apart, so the two frames differ.
            p[1] = static_cast<Uint8>(y * 2);
            p[2] = x < 128 ? 200 : 60;
            p[3] = 255;
        }
    IMG_SavePNG(s, (dir / "sheet.png").string().c_str());
    SDL_FreeSurface(s);
    return dir;
}

void buildScene() {
    display::resetStage();
    // Two 128 by 128 frames side by side, which sprites pick by the numbers 1 and 2.
    SheetDescriptor desc{{{0, 0, 128, 128}, {128, 0, 128, 128}}, 256, 128};
    auto sheet = ImageSheet::load("sheet.png", Dir::temporary, desc);
    for (int i = 0; i < 500; ++i) {
        auto s = newSprite(nullptr, sheet, {{"a", 1 + i % 2}});
        // The steps 37 and 53 scatter the sprites with the same layout on every run. Sprite 17
        // gets 629 % 600 + 20 = 49 across and 901 % 920 + 20 = 921 down.
        s->x = 20 + (i * 37) % 600;
        s->y = 20 + (i * 53) % 920;
        s->rotation = i * 7.0;
        s->xScale = s->yScale = 0.4;
    }
    for (int i = 0; i < 50; ++i) {
        // Five texts to a row: i = 7 reads "Level 8" at (300, 130).
        auto t = newText(nullptr, {"Level " + std::to_string(i + 1), 60.0 + (i % 5) * 120, 40.0 + (i / 5) * 90, 0,
                                   display::systemFontBold, 24, "center"});
        t->setFillColor({1, 1, 1, 1});
    }
}

void BM_Frame500Sprites50Texts(benchmark::State& state) {
    // Must precede buildScene(), which reads the sheet from this directory.
    files::setDirectory(Dir::temporary, writeSheet());
    auto renderer = display::Renderer::createHeadless(640, 960);
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    buildScene();
    renderer->render(); // textures and text pictures are made once, not timed
    for (auto _ : state) {
        // Sprites turn every frame, as bodies do.
        for (auto& c : display::appLayer().children()) c->rotation += 1;
        renderer->render();
        // The read-back is part of the timed work and makes use of the drawn picture.
        benchmark::DoNotOptimize(renderer->readPixel(320, 480));
    }
    state.counters["drawCalls"] = renderer->lastFrameStats().drawCalls;
    state.counters["triangles"] = renderer->lastFrameStats().triangles;
    // The stage is cleared while the renderer, a local, still exists.
    display::resetStage();
}
BENCHMARK(BM_Frame500Sprites50Texts)->Unit(benchmark::kMillisecond);

AppConfig headlessConfig() {
    AppConfig c;
    c.headless = true;
    return c;
}

void BM_HeadlessAppFrameWithoutDrawing(benchmark::State& state) {
    files::setDirectory(Dir::temporary, writeSheet());
    App& app = App::instance();
    if (!app.init(headlessConfig())) {
        state.SkipWithError("no headless app");
        return;
    }
    buildScene();
    auto* renderer = display::renderer();
    // The renderer's count may already be above zero, so the difference gives this run's frames.
    const auto drawnBefore = renderer->framesRendered();
    for (auto _ : state) {
        // The scene changes every frame, so a frame that isn't drawn can't be put down to a still
        // picture.
        for (auto& c : display::appLayer().children()) c->rotation += 1;
        app.stepFrames(1);
    }
    state.counters["framesDrawn"] = static_cast<double>(renderer->framesRendered() - drawnBefore);
    display::resetStage();
    app.shutdown();
}
BENCHMARK(BM_HeadlessAppFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
