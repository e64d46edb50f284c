// The screen model (letterbox bounds) and the choice of "@2x" images.
#include <gtest/gtest.h>

#include "config.h"
#include "display_testing.h"
#include "platform/display/displayObject.h"
#include "platform/display/images.h"
#include "platform/screen.h"

using namespace platform;

namespace {

struct ScreenCase {
    const char* label;
    int pixelWidth, pixelHeight;
    config::ScreenBounds expected;
    bool highRes;
};

// GoogleTest finds this overload through the argument's namespace and prints the label on failure
// instead of the struct's raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.label; }

class ScreenModel : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override { config::configureEngine(); }
    // The device size is engine-wide and outlives the test, so 640 x 960 is put back for whatever
    // runs next.
    void TearDown() override { config::setDevicePixelSize(640, 960); }
};

TEST_P(ScreenModel, LetterboxBoundsAndImageSuffix) {
    const auto& c = GetParam();
    config::setDevicePixelSize(c.pixelWidth, c.pixelHeight);
    auto s = config::screen();
    EXPECT_NEAR(s.visibleWidth, c.expected.visibleWidth, 1e-9);
    EXPECT_NEAR(s.visibleHeight, c.expected.visibleHeight, 1e-9);
    EXPECT_NEAR(s.screenLeft, c.expected.screenLeft, 1e-9);
    EXPECT_NEAR(s.screenRight, c.expected.screenRight, 1e-9);
    EXPECT_NEAR(s.screenTop, c.expected.screenTop, 1e-9);
    EXPECT_NEAR(s.screenBottom, c.expected.screenBottom, 1e-9);
    EXPECT_EQ(config::imageSuffixInUse(), c.highRes ? "@2x" : "");
}

constexpr double tallH = 640.0 * 1920 / 1080; // 9:16: the extra height is split above and below

// Pixels a unit is the smaller of width / 640 and height / 960. For 768 x 1024 that is min(1.2,
// 1.067), so the height fills and 720 units show across, 40 beyond each side. The suffix applies
// from 1.5 inclusive: 960 / 640 is 1.5, but 958 / 640 is about 1.497.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenModel,
    ::testing::Values(ScreenCase{"design_size", 640, 960, {640, 960, 0, 640, 0, 960}, false},
                      ScreenCase{"phone_9_16", 1080, 1920,
                                 {640, tallH, 0, 640, (960 - tallH) / 2, (960 + tallH) / 2}, true},
                      ScreenCase{"tablet_3_4", 768, 1024, {720, 960, -40, 680, 0, 960}, false},
                      ScreenCase{"tablet_3_4_double", 1536, 2048, {720, 960, -40, 680, 0, 960}, true},
                      ScreenCase{"exactly_1_5", 960, 1440, {640, 960, 0, 640, 0, 960}, true},
                      ScreenCase{"just_below_1_5", 958, 1437, {640, 960, 0, 640, 0, 960}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ScreenModelExact, TabletBoundsAreExact) {
    // 0.9375 is 960 / 1024 units a pixel, or 15/16, which a double holds exactly, so 768 of them
    // make exactly 720 and no tolerance is needed.
    auto s = config::screenFor({768, 1024, 0.9375, 0.9375});
    EXPECT_EQ(s.visibleWidth, 720);
    EXPECT_EQ(s.screenLeft, -40);
    EXPECT_EQ(s.screenRight, 680);
}

TEST(ScreenModelExact, TheEngineUsesTheContentAndImageRuleItIsGiven) {
    screen::setContent({320, 480, "-hd", 2, 2});
    screen::setDevicePixelSize(800, 960);  // 0.5 content units a pixel: the height fills
    EXPECT_EQ(screen::bounds(), (screen::Bounds{400, 480, -40, 360, 0, 480}));
    EXPECT_EQ(screen::imageSuffixInUse(), "-hd");
    EXPECT_EQ(display::images::highResName("img/a.png"), "img/a-hd.png");
    screen::setDevicePixelSize(480, 720);  // 1.5 pixels a unit: below this game's rule
    EXPECT_EQ(screen::imageSuffixInUse(), "");
    // There is no fixture to undo setContent, so it is undone here; otherwise later tests could
    // inherit the 320 x 480 content.
    config::configureEngine();
    config::setDevicePixelSize(640, 960);
    EXPECT_EQ(screen::contentWidth(), 640);
}

struct SuffixCase {
    const char* label;
    int pixelWidth, pixelHeight;
    bool hasHighRes;
    SDL_Color expected;
};

void PrintTo(const SuffixCase& c, std::ostream* os) { *os << c.label; }

// DisplayFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HighResChoice : public displaytest::DisplayFixture, public ::testing::WithParamInterface<SuffixCase> {};

TEST_P(HighResChoice, PicksTheFileAndKeepsTheContentSize) {
    const auto& c = GetParam();
    displaytest::writeSolidPng(dir / "pic.png", 10, 8, {255, 0, 0, 255});
    // Twice the plain file's size and blue instead of red, so the pixels reveal which file was
    // loaded while the content size must stay 10 x 8.
    if (c.hasHighRes) displaytest::writeSolidPng(dir / "pic@2x.png", 20, 16, {0, 0, 255, 255});
    config::setDevicePixelSize(c.pixelWidth, c.pixelHeight);
    auto img = newImage(nullptr, "pic.png", Dir::temporary);
    ASSERT_NE(img, nullptr);
    EXPECT_DOUBLE_EQ(img->width(), 10);
    EXPECT_DOUBLE_EQ(img->height(), 8);
    auto info = display::images::info(img->imageKey());
    ASSERT_TRUE(info);
    SDL_Surface* s = display::images::surface(img->imageKey());
    ASSERT_NE(s, nullptr);
    auto* p = static_cast<Uint8*>(s->pixels);
    EXPECT_EQ(p[0], c.expected.r);
    EXPECT_EQ(p[2], c.expected.b);
}

// 1280 / 640 is 2 pixels a unit, enough for "@2x"; without that file the plain red one is the
// fallback.
INSTANTIATE_TEST_SUITE_P(Files, HighResChoice,
                         ::testing::Values(SuffixCase{"plain_screen", 640, 960, true, {255, 0, 0, 255}},
                                           SuffixCase{"double_screen", 1280, 1920, true, {0, 0, 255, 255}},
                                           SuffixCase{"double_screen_without_2x", 1280, 1920, false, {255, 0, 0, 255}}),
                         [](const auto& info) { return std::string(info.param.label); });


} // namespace
