/*
 * Works a play's camera with taps, drags and pinches and checks the zoom, the layer positions and
 * the parallax ratios that result. zoomClass scales the stage and parallax moves its layers; both
 * share one PlayStage, whose paraGroups hold the ratio and the limits of each layer. The fixture
 * sets the default zoom, creates and starts the zoom camera, then adds the pan. Touch ids 1 to 3
 * are fingers on the stage, while 9 is used for the zoom buttons. The last test runs the same
 * camera on the game's own table instead of a stage made by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "appState.h"
#include "modules/gameTblClass.h"
#include "modules/parallaxController.h"
#include "modules/zoomClass.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/time/easing.h"
#include "support/harness.h"

namespace zoomClass = modules::zoomClass;
namespace parallax = modules::parallaxController;
using platform::TouchPhase;

namespace {

constexpr double kWidth = 1200, kHeight = 1800; // every layer's picture, unscaled

// A play's camera: a stage of four background layers and master, each a plain picture 1200 x 1800 with
// its bottom edge at the stage's bottom, the stage at the default zoom 1.25 with its bottom edge on the
// screen's bottom; the zoom buttons and the pan live.
class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        harness.start();
        appState() = AppState{};
        // Set before create() because the step table and the far layer's factors depend on it.
        appState().defaultZoom = 1.25;
        root = platform::newGroup(&platform::display::scenesLayer());
        stage = std::make_shared<modules::PlayStage>();
        stageGroup = platform::newGroup(root.get());
        // From far to near, how far a layer goes for one unit of a pan; index 4 is master. The
        // first value is also the base that a zoom multiplies, for example 0.4125 x 1.24 = 0.5115
        // at zoom 2.
        const double ratios[] = {0.4125, 0.6, 0.8, 1, 1};
        for (int i = 0; i < 5; ++i) {
            auto layer = platform::newGroup(stageGroup.get());
            // The pictures shrink by 60 x 100 from layer to layer, from 1200 x 1800 down to 960 x
            // 1400, while bgWidth and bgHeight below keep the full size.
            auto picture = platform::newRect(layer.get(), 0, kHeight / 2, kWidth - 60 * i, kHeight - 100 * i);
            picture->setFillColor({0.2f + 0.15f * i, 0.5f, 0.9f - 0.15f * i, 0.5});
            // The list refers to the layer weakly. The group lives on as a child of stageGroup
            // after the local pointer is gone.
            stage->paraGroups.push_back({layer, ratios[i]});
        }
        stage->bgWidth = kWidth;
        stage->bgHeight = kHeight;
        stage->originalHeight = kHeight;
        stageGroup->x = 320;
        stageGroup->xScale = stageGroup->yScale = 1.25;
        // 960 - 1800 x 1.25 = -1290, which puts the bottom edge at 960.
        stageGroup->y = 960 - kHeight * 1.25;
        zoomClass::create({root, stageGroup, stage});
        zoomClass::start();
        parallax::create(stageGroup, stage);
    }
    void TearDown() override {
        zoomClass::cleanup();
        parallax::removeList();
    }

    double scale() const { return stageGroup->xScale; }
    const modules::ParallaxLayer& layer(int i) const { return stage->paraGroups[i]; }
    platform::Point at(int i) const {
        auto g = stage->paraGroups[i].group.lock();
        return {g->x, g->y};
    }
    void tapButton(bool in) {
        // The button's place is read at each tap, so the tests need no fixed coordinates for it.
        auto b = zoomClass::button(in);
        const auto r = b->contentBounds();
        harness.tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2, 9);
    }
    /// Every layer inside its limits, the far layer at layer 2's fraction of its range, the stage's
    /// bottom on the screen's bottom.
    void expectCameraHolds(const std::string& when) const {
        for (int i = 0; i < 5; ++i) {
            const auto& l = layer(i);
            // Either of minX and maxX may be the smaller one, so they are sorted first. In y, minY
            // has to be the lower limit.
            EXPECT_GE(at(i).x, std::min(l.minX, l.maxX) - 1e-9) << when << ", layer " << i + 1;
            EXPECT_LE(at(i).x, std::max(l.minX, l.maxX) + 1e-9) << when << ", layer " << i + 1;
            EXPECT_GE(at(i).y, l.minY - 1e-9) << when << ", layer " << i + 1;
            EXPECT_LE(at(i).y, l.maxY + 1e-9) << when << ", layer " << i + 1;
        }
        // A maxX of 0 gives layer 2 no range and so no fraction to compare. Otherwise, with layer
        // 2 at a quarter of its maxX, the far layer must be at a quarter of its own.
        if (layer(1).maxX != 0) {
            EXPECT_NEAR(at(0).x / layer(0).maxX, at(1).x / layer(1).maxX, 1e-9) << when;
        }
        if (layer(1).maxY != 0) {
            EXPECT_NEAR(at(0).y / layer(0).maxY, at(1).y / layer(1).maxY, 1e-9) << when;
        }
        // At zoom 2, for example, the stage's y has to be 960 - 3600 = -2640.
        EXPECT_NEAR(stageGroup->y + kHeight * scale(), 960, 1e-6) << when;
    }

    testsupport::Harness harness;
    std::shared_ptr<platform::Group> root;
    std::shared_ptr<platform::Group> stageGroup;
    std::shared_ptr<modules::PlayStage> stage;
};

struct StepCase {
    const char* name;
    double from;  // reached by a pinch (or the start at 1.25)
    bool zoomIn;
    double to;
    // The far layer's distanceRatio after the step: 0.4125 times 0.457 at zoom 0.6, times about
    // 1.2096 at 1.25 and times 1.24 at 2.
    double farRatio;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ZoomSteps : public Camera, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ZoomSteps, ButtonsStepThroughTheTableForDefaultZoom125) {
    const auto& c = GetParam();
    if (c.from != 1.25) {
        // zoomTo multiplies the current zoom: 1.5 / 1.25 = 1.2 brings 1.25 to 1.5. The factors
        // 0.01 and 100 go far past the limits and are cut to 0.6 and 2.
        zoomClass::zoomTo(c.from == 0.6 ? 0.01 : c.from == 2 ? 100 : c.from / 1.25);
        zoomClass::setCurrentZoom();
        ASSERT_NEAR(scale(), c.from, 1e-12);
    }
    tapButton(c.zoomIn);
    harness.stepMs(zoomClass::stepMs + 20);
    // Compared exactly, because a step must land on the table's own number and not on a rounded
    // end of the curve.
    EXPECT_EQ(scale(), c.to);
    EXPECT_EQ(stageGroup->yScale, c.to);
    EXPECT_EQ(zoomClass::currentZoom(), c.to);
    EXPECT_NEAR(layer(0).distanceRatio, c.farRatio, 1e-5);
    expectCameraHolds("after the step");
}

// A step goes to the next table value in its direction, so 0.6 and 1.1 both zoom in to 1.25. At
// either end of the table the zoom stays where it is.
INSTANTIATE_TEST_SUITE_P(
    Dz125, ZoomSteps,
    ::testing::Values(StepCase{"in_from_dz", 1.25, true, 2, 0.5115}, StepCase{"out_from_dz", 1.25, false, 0.6, 0.1885125},
                      StepCase{"in_from_1_5", 1.5, true, 2, 0.5115}, StepCase{"out_from_1_5", 1.5, false, 1.25, 0.49897},
                      StepCase{"in_from_1_1", 1.1, true, 1.25, 0.49897}, StepCase{"out_from_1_1", 1.1, false, 0.6, 0.1885125},
                      StepCase{"in_from_min", 0.6, true, 1.25, 0.49897}, StepCase{"out_from_min", 0.6, false, 0.6, 0.1885125},
                      StepCase{"in_from_max", 2, true, 2, 0.5115}, StepCase{"out_from_max", 2, false, 1.25, 0.49897}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomTables, StepsAndFarFactorsFollowTheDefaultZoom) {
    EXPECT_EQ(zoomClass::zoomSteps(1.25), (std::array<double, 3>{0.6, 1.25, 2}));
    EXPECT_NEAR(zoomClass::farLayerFactors(1.25)[1], 1.2096268, 1e-6);
    EXPECT_NEAR(zoomClass::farLayerFactors(1)[1], 0.99997, 1e-9);
    EXPECT_EQ(zoomClass::farLayerFactors(1)[0], 0.457);
    EXPECT_EQ(zoomClass::farLayerFactors(1)[2], 1.24);
}

TEST_F(Camera, AStepEasesOverTwoHundredMsFrameByFrameWithTheButtonsAsleep) {
    const double t0 = harness.now();
    tapButton(true);
    ASSERT_FALSE(platform::input::multitouch::isRegistered(zoomClass::button(true)));
    int frames = 0;
    double previous = 1.25;
    // Longer than the 200 ms step, which leaves frames for the buttons to be registered again.
    while (harness.now() - t0 < 260) {
        // If this tap were obeyed, the scale would turn back down and fail the comparison with the
        // previous frame.
        if (frames == 3) tapButton(false); // ignored during the step
        harness.step();
        ++frames;
        EXPECT_GE(scale(), previous - 1e-12) << "frame " << frames;
        EXPECT_NEAR(stageGroup->y + kHeight * scale(), 960, 1e-6) << "bottom edge, frame " << frames;
        previous = scale();
    }
    EXPECT_EQ(scale(), 2);
    EXPECT_TRUE(platform::input::multitouch::isRegistered(zoomClass::button(true)));
    EXPECT_TRUE(platform::input::multitouch::isRegistered(zoomClass::button(false)));

    // A step cut short by disableTouch leaves the buttons asleep.
    tapButton(false);
    // The zoom still arrives at 1.25. What does not happen is the buttons' return, so the later
    // tap on the in button changes nothing.
    zoomClass::disableTouch();
    harness.stepMs(300);
    EXPECT_EQ(scale(), 1.25);
    EXPECT_FALSE(platform::input::multitouch::isRegistered(zoomClass::button(true)));
    tapButton(true);
    harness.stepMs(300);
    EXPECT_EQ(scale(), 1.25);
}

TEST_F(Camera, AStepFollowsTheInOutCurve) {
    std::vector<std::pair<double, double>> seen; // (ms since the release frame, scale)
    auto b = zoomClass::button(true);
    const auto r = b->contentBounds();
    const double x = (r.xMin + r.xMax) / 2, y = (r.yMin + r.yMax) / 2;
    harness.touch(TouchPhase::began, 9, x, y);
    harness.touch(TouchPhase::ended, 9, x, y);
    // The step starts at the release, so its time is counted from here. The two touches are sent
    // singly instead of through tapButton.
    const double t0 = harness.now();
    while (harness.now() - t0 < 220) {
        harness.step();
        seen.emplace_back(harness.now() - t0, scale());
    }
    for (auto [ms, s] : seen) {
        // Half way through the step the curve gives 0.5 and the scale 1.625; a quarter of the way
        // it gives 0.125 and 1.34375. The min keeps samples taken after the end at 2.
        const double expected = 1.25 + 0.75 * platform::easing::inOutQuad(std::min(1.0, ms / zoomClass::stepMs));
        EXPECT_NEAR(s, expected, 1e-9) << ms << " ms into the step";
    }
}

TEST_F(Camera, APinchStopsAtTheZoomLimitsAndSetsTheFarRatioOnItsLine) {
    harness.touch(TouchPhase::began, 1, 200, 400);
    harness.touch(TouchPhase::began, 2, 300, 400); // 100 apart
    // The zoom is the starting zoom times the change in distance: 1.25 x 4 = 5, cut to 2. Further
    // down, 5 / 100 x 1.25 = 0.0625 is raised to 0.6.
    harness.touch(TouchPhase::moved, 2, 600, 400); // four times apart
    EXPECT_EQ(scale(), 2);
    expectCameraHolds("spread");
    harness.touch(TouchPhase::moved, 2, 205, 400);
    EXPECT_EQ(scale(), 0.6);
    EXPECT_NEAR(layer(0).distanceRatio, 0.1885125, 1e-9);
    expectCameraHolds("pinched in");
    harness.touch(TouchPhase::moved, 2, 300, 400); // back to the start distance
    EXPECT_EQ(scale(), 1.25);
    // A pinch gives 0.4125 x 1.06 here, not the 0.49897 that a button step leaves at the same
    // zoom.
    EXPECT_NEAR(layer(0).distanceRatio, 0.43725, 1e-9);
    harness.touch(TouchPhase::moved, 2, 350, 400);
    harness.touch(TouchPhase::ended, 2, 350, 400);
    harness.touch(TouchPhase::ended, 1, 200, 400);
    // 150 / 100 x 1.25 = 1.875, below the limit of 2 and so taken as it is.
    EXPECT_EQ(zoomClass::currentZoom(), 1.875) << "the next pinch starts from here";
}

struct PanCase {
    const char* name;
    // The finger's whole travel on the screen, made in five equal moves.
    double dx, dy;
};
class Pan : public Camera, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Pan, NeverLeavesALayersLimits) {
    const auto& c = GetParam();
    std::vector<platform::Point> before;
    for (int i = 0; i < 5; ++i) before.push_back(at(i));
    harness.touch(TouchPhase::began, 1, 320, 500);
    for (int k = 1; k <= 5; ++k) { // master follows the finger in the frame of each move
        harness.touch(TouchPhase::moved, 1, 320 + c.dx * k / 5, 500 + c.dy * k / 5);
        const auto& m = layer(4);
        // Screen distance divided by the zoom gives stage units, so a drag of 50 moves master by
        // 40. The expected place is the start plus the whole travel so far, clamped once, not a
        // sum of clamped moves.
        EXPECT_NEAR(at(4).x, parallax::clampTo(before[4].x + c.dx * k / 5 / 1.25, m.minX, m.maxX), 1e-9) << "move " << k;
        EXPECT_NEAR(at(4).y, parallax::clampTo(before[4].y + c.dy * k / 5 / 1.25, m.minY, m.maxY), 1e-9) << "move " << k;
    }
    harness.touch(TouchPhase::moved, 1, 320 + c.dx, 500 + c.dy); // the far layer catches up with layer 2
    expectCameraHolds(c.name);
    // The far layer is left out because it is placed by layer 2's fraction, which
    // expectCameraHolds checks. In the small drag layer 2 goes 40 x 0.6 = 24 sideways.
    for (int i = 1; i < 5; ++i) {
        const auto& l = layer(i);
        const double x = parallax::clampTo(before[i].x + c.dx / 1.25 * l.distanceRatio, l.minX, l.maxX);
        const double y = parallax::clampTo(before[i].y + c.dy / 1.25 * l.distanceRatio, l.minY, l.maxY);
        EXPECT_NEAR(at(i).x, x, 1e-9) << "layer " << i + 1;
        EXPECT_NEAR(at(i).y, y, 1e-9) << "layer " << i + 1;
    }
    harness.touch(TouchPhase::ended, 1, 320 + c.dx, 500 + c.dy);
    // Once the finger is lifted, nothing may go on holding its touch.
    EXPECT_FALSE(platform::input::focusOf(1));
}

INSTANTIATE_TEST_SUITE_P(Drags, Pan,
                         ::testing::Values(PanCase{"small", 50, 30}, PanCase{"farRight", 2000, 0},
                                           PanCase{"farLeft", -2000, 0}, PanCase{"farDown", 0, 3000},
                                           PanCase{"farUp", 0, -3000}, PanCase{"diagonal", -700, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Camera, LiftingTheFirstFingerHandsThePanToTheSecondWithoutAJump) {
    harness.touch(TouchPhase::began, 1, 200, 500);
    harness.touch(TouchPhase::moved, 1, 260, 560);
    harness.touch(TouchPhase::began, 2, 400, 500);
    harness.touch(TouchPhase::ended, 1, 260, 560);
    std::vector<platform::Point> was;
    for (int i = 0; i < 5; ++i) was.push_back(at(i));
    // A move to the place where finger 2 already is must shift nothing. Measured from finger 1's
    // last place at x 260, it would push master by 140 / 1.25 = 112 instead.
    harness.touch(TouchPhase::moved, 2, 400, 500);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(at(i).x, was[i].x) << "layer " << i + 1;
        EXPECT_EQ(at(i).y, was[i].y) << "layer " << i + 1;
    }
    harness.touch(TouchPhase::moved, 2, 420, 510);
    // 20 across and 10 down on the screen make 16 and 8 in the stage.
    EXPECT_NEAR(at(4).x, was[4].x + 20 / 1.25, 1e-9);
    EXPECT_NEAR(at(4).y, was[4].y + 10 / 1.25, 1e-9);
    EXPECT_EQ(scale(), 1.25) << "one finger left: no pinch";
}

TEST_F(Camera, AThirdFingerTakesItsTouchButNeitherPansNorZooms) {
    harness.touch(TouchPhase::began, 1, 200, 500);
    harness.touch(TouchPhase::began, 2, 400, 500);
    harness.touch(TouchPhase::began, 3, 300, 300);
    // The stage holds the third finger as well, although that finger's moves leave the layers and
    // the zoom alone.
    EXPECT_EQ(platform::input::focusOf(3), stageGroup);
    std::vector<double> xs;
    for (int i = 0; i < 5; ++i) xs.push_back(at(i).x);
    harness.touch(TouchPhase::moved, 3, 100, 700);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(i).x, xs[i]);
    EXPECT_EQ(scale(), 1.25);
}

TEST_F(Camera, CleanupRemovesTheButtonsAndEndsThePinch) {
    // Kept here so that the button can still be asked about its removal once zoomClass has let go
    // of it.
    auto in = zoomClass::button(true);
    tapButton(true);
    // Called with a zoom step just begun. The frames that follow must run without trouble although
    // the camera is gone.
    zoomClass::cleanup();
    harness.stepMs(300);
    EXPECT_TRUE(in->isRemoved());
    EXPECT_FALSE(zoomClass::button(true));
    const double s = scale();
    zoomClass::zoomTo(1.6);
    EXPECT_EQ(scale(), s) << "no camera after cleanup";
}

TEST_F(Camera, TheEditorsRatioChangeLeavesMasterLayersAlone) {
    stage->paraGroups[4].isMaster = true;
    parallax::updateRatio(1, 2);
    EXPECT_EQ(stage->bgRatio, 2);
    EXPECT_EQ(layer(0).distanceRatio, 0.825);
    // Layer 4 and master both start at ratio 1, so the isMaster flag alone decides that one
    // doubles and the other stays.
    EXPECT_EQ(layer(3).distanceRatio, 2);
    EXPECT_EQ(layer(4).distanceRatio, 1);
}

TEST_F(Camera, ScreenshotModeHidesTheZoomButtonsAfterFiveSeconds) {
    appState().screenshotMode = true;
    // SetUp made its camera with the mode off, so another is created with it on. The waits of 4900
    // and 200 ms put one check on each side of the five seconds.
    zoomClass::create({root, stageGroup, stage});
    harness.stepMs(4900);
    EXPECT_TRUE(zoomClass::button(true)->isVisible);
    harness.stepMs(200);
    EXPECT_FALSE(zoomClass::button(true)->isVisible);
    EXPECT_FALSE(zoomClass::button(false)->isVisible);
}

// Writes a picture of the zoomed and dragged stage with the finger still down. The test checks
// that the file was written, not what it shows.
TEST_F(Camera, Screenshot) {
    tapButton(true);
    harness.stepMs(300);
    harness.touch(TouchPhase::began, 1, 320, 500);
    harness.touch(TouchPhase::moved, 1, 420, 650);
    const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(harness.screenshot(dir / "camera.png"));
    harness.touch(TouchPhase::ended, 1, 420, 650);
}

} // namespace

namespace {

TEST(PlayCamera, ZoomsTheTablesStageAndWritesItsStageValues) {
    testsupport::Harness harness;
    harness.start();
    appState() = AppState{};
    appState().defaultZoom = 1.25;
    // The table outlives a single test, so an old one is dropped first and this one at the end.
    modules::gameTblClass::discard();
    auto t = modules::gameTblClass::current();
    platform::display::scenesLayer().insert(t->dg);
    t->dg->insert(t->stage);
    for (int i = 0; i < 4; ++i) {
        auto layer = platform::newGroup(t->stage.get());
        platform::newRect(layer.get(), 0, kHeight / 2, kWidth, kHeight);
        t->stageValues.paraGroups.push_back({layer, t->bgRatio[static_cast<size_t>(i)]});
    }
    t->stage->insert(t->master);
    // Master goes in fifth, after the four background layers, in the same order as in the Camera
    // fixture, so index 4 below is master.
    t->stageValues.paraGroups.push_back({t->master, 1.0});
    t->stageValues.bgWidth = kWidth;
    t->stageValues.bgHeight = kHeight;
    t->stageValues.originalHeight = kHeight;
    t->stage->xScale = t->stage->yScale = 1.25;

    zoomClass::create(zoomClass::playCamera(t, false));
    zoomClass::start();
    // 1.25 x 1.6 = 2, exactly the upper limit.
    zoomClass::zoomTo(1.6);
    EXPECT_EQ(t->stage->xScale, 2);
    // The ratio and limits are read from the table's own stageValues, so the camera has to write
    // there and not into a private copy.
    EXPECT_NEAR(t->stageValues.paraGroups[0].distanceRatio, 0.5115, 1e-9);
    EXPECT_GT(t->stageValues.paraGroups[4].maxX, 0);
    // The stage's y was not set above, so -2640 comes from the zoom itself.
    EXPECT_NEAR(t->stage->y, 960 - kHeight * 2, 1e-9);
    zoomClass::cleanup();
    modules::gameTblClass::discard();
}

} // namespace
