// Geometry far outside the frame: the software renderer is handed only what it can draw.
#include <gtest/gtest.h>

#include <cmath>

#include "display_testing.h"
#include "platform/display/renderer.h"

using namespace platform;
using platform::display::Renderer;

namespace {

class DisplayClip : public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        renderer = Renderer::createHeadless(640, 960);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer.reset();
        DisplayFixture::TearDown();
    }
    std::unique_ptr<Renderer> renderer;
};

// A ring of `n` vertices round (cx, cy) with vertex `spike` pulled out to (sx, sy).
std::vector<Point> spikedRing(int n, double cx, double cy, double r, int spike, Point far) {
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / n;
        v.push_back(i == spike ? far : Point{cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return v;
}

TEST_F(DisplayClip, ShapesReachingFarOffTheFrameDrawTheirVisiblePartExactly) {
    const Point fars[] = {{300, 2232}, {300, -9000}, {-1e7, 400}, {1e12, -1e12}, {300, 3e38}};
    for (const Point far : fars) {
        SCOPED_TRACE(far.y);
        auto poly = newPolygon(nullptr, 320, 480, spikedRing(49, 100, 100, 80, 20, far));
        poly->setFillColor({0, 1, 0, 1});
        poly->setStroke({1, 0, 0, 1}, 6);
        // A bar a hundred screens long through the middle, turned.
        auto bar = newRect(nullptr, 320, 480, 64000, 30);
        bar->setFillColor({0, 0, 1, 1});
        bar->setStroke({1, 1, 1, 1}, 4);
        bar->rotation = 33;
        renderer->render();
        const double c = std::cos(33 * 3.14159265358979 / 180), s = std::sin(33 * 3.14159265358979 / 180);
        for (double along : {0.0, -300.0, 250.0}) {
            const Color on = renderer->readContentPixel({320 + along * c, 480 + along * s});
            EXPECT_NEAR(on.b, 1, 0.01) << along;
            EXPECT_NEAR(on.r, 0, 0.01) << along;
        }
        const Color off = renderer->readContentPixel({320 - 40 * s, 480 + 40 * c});  // beside the bar
        EXPECT_NEAR(off.b, 0, 0.01);
        poly->removeSelf();
        bar->removeSelf();
    }
}

// The tile count of a huge shape is bounded before it becomes an int (the sanitizer build checks).
TEST_F(DisplayClip, TiledFillsOfHugeShapesCountTheirTilesWithinBounds) {
    displaytest::writePng(dir / "tile.png", 2, 2, [](int, int) { return SDL_Color{0, 255, 0, 255}; });
    for (double size : {600.0, 1e12, 1e300}) {
        auto r = newRect(nullptr, 320, 480, size, size);
        ASSERT_TRUE(r->setFillImage("tile.png", Dir::temporary, {true, 40 / size, 40 / size}));
        renderer->render();
        if (size == 600.0) EXPECT_NEAR(renderer->readContentPixel({320, 480}).g, 1, 0.01);
        r->removeSelf();
    }
}

} // namespace
