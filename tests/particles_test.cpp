/*
 * Steps the particle kit by hand and compares counts, positions, alpha, colour and drawn pixels
 * with values worked out in advance. The usual path is to create a type and an emitter, attach one
 * to the other with a rate, start the emitter, and then call update, which is where particles
 * appear and age. The parameterised suites take their numbers from case tables, while the single
 * tests cover emitter lifetime, restarts and the particle limit. The drawing tests at the end put
 * the emitter's object into a group of the display list and read pixels back through a harness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "configs/particleDefs.h"
#include "display_testing.h"
#include "platform/display/displayObject.h"
#include "platform/particles/particles.h"
#include "support/harness.h"

namespace pp = platform::particles;

namespace {

// A type that lives long, does not move and has no randomness: counts and positions are exact.
pp::Definition still() {
    // Fields not set here keep the defaults of Definition, so tests change only what they measure.
    // The life time of 100 s outlasts the longest run here, so no particle dies while being
    // counted.
    pp::Definition d;
    d.lifeTime = 100000;
    return d;
}

// Time advances only through update, one sixtieth of a second per call, so results do not depend
// on the speed of the machine.
void frames(pp::Kit& kit, int n) {
    for (int i = 0; i < n; ++i) kit.update();
}

// Holds a kit with type "t" and emitter "e" already created but not yet attached. Each test
// attaches them itself, because rate, duration and delay belong to that link; attaching fails
// unless both names exist.
struct KitWith {
    pp::Kit kit;
    explicit KitWith(const pp::Definition& d, pp::EmitterFlags flags = {}, double x = 0, double y = 0,
                     double rotation = 0) {
        kit.createParticleType("t", d);
        kit.createEmitter("e", x, y, rotation, flags);
    }
};

} // namespace

// One row of the schedule table. `alive` is the total emitted so far, since the particles of
// still() do not die during the run.
struct ScheduleCase {
    const char* name;
    bool burst;
    // For a burst, `rate` is the total number of particles; for a continuous emitter it is the
    // number per frame and may be a fraction. Duration and delay are in milliseconds.
    double rate, duration, delay;
    int frames;
    std::size_t alive;
};

// GoogleTest finds this overload through the namespace of the argument, so it must stay in the
// same namespace as the struct. Failures then show the case name instead of raw bytes.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class EmissionSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(EmissionSchedule, EmitsTheRateOverTheDurationAfterTheDelay) {
    const auto& c = GetParam();
    KitWith k(still());
    ASSERT_TRUE(k.kit.attachParticleType("e", "t", c.rate, c.duration, c.delay));
    ASSERT_TRUE(k.kit.startEmitter("e", c.burst));
    frames(k.kit, c.frames);
    EXPECT_EQ(k.kit.particleCount(), c.alive);
}

// A burst of 5 over 1000 ms is spaced 200 ms apart: after 33 frames about 533 ms have passed, so
// those due at 0, 200 and 400 ms exist, giving 3. Continuous fractions carry over between frames:
// 1.5 × 33 = 49.5 gives 49, and 0.25 × 33 = 8.25 gives 8. A 500 ms delay uses up 30 of 45 frames,
// leaving 15 × 1.5 = 22.5, so 22. With no duration a continuous emitter emits nothing, whereas a
// burst emits everything at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmissionSchedule,
    ::testing::Values(ScheduleCase{"burstAllAtOnce", true, 5, 0, 0, 1, 5},
                      ScheduleCase{"burstOnlyOnce", true, 5, 0, 0, 30, 5},
                      ScheduleCase{"burstRoundsItsRate", true, 7.5, 0, 0, 1, 8},
                      ScheduleCase{"burstSpreadFirstAtStart", true, 5, 1000, 0, 1, 1},
                      ScheduleCase{"burstSpreadHalfway", true, 5, 1000, 0, 33, 3},
                      ScheduleCase{"burstSpreadComplete", true, 5, 1000, 0, 90, 5},
                      ScheduleCase{"burstBeforeItsDelay", true, 5, 0, 250, 14, 0},
                      ScheduleCase{"burstAfterItsDelay", true, 5, 0, 250, 16, 5},
                      ScheduleCase{"continuousEveryFrame", false, 3, 1000, 0, 1, 3},
                      ScheduleCase{"continuousKeepsGoing", false, 1.5, 1000, 0, 33, 49},
                      ScheduleCase{"continuousStopsAtTheEnd", false, 1.5, 1010, 0, 200, 90},
                      ScheduleCase{"continuousFractionalRate", false, 0.25, 1000, 0, 33, 8},
                      ScheduleCase{"continuousAfterItsDelay", false, 1.5, 1000, 500, 45, 22},
                      ScheduleCase{"continuousWithoutDuration", false, 10, 0, 0, 60, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One particle of each game type, followed from birth to death with its variations at their extremes.
struct LifeCase {
    const char* name;
    configs::particleDefs::Number number;
    double variation;  // 0 = every variation at its lowest, 1 = at its highest
    double lifeMs;     // expected age at death, within two frames
    double peakAlpha;
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class GameTypeLife : public ::testing::TestWithParam<LifeCase> {};

TEST_P(GameTypeLife, FadesAndDiesAsItsDefinitionSays) {
    const auto& c = GetParam();
    auto d = configs::particleDefs::get(c.number);
    // Folds the chosen share of the alpha variation into the start value and then zeroes the
    // variation, so the peak no longer depends on chance.
    d.alphaStart += c.variation * d.alphaVariation;
    d.alphaVariation = 0;
    // An area this large keeps a moving particle inside it, so the particle ends by age or fading
    // and not by leaving its draw area.
    d.drawArea = pp::Area{-1e6, -1e6, 1e6, 1e6};
    KitWith k(d, {}, 320, 480);
    // Rate 1 with no duration, started as a burst, gives exactly one particle on the first update.
    k.kit.attachParticleType("e", "t", 1, 0, 0);
    k.kit.startEmitter("e", true);
    k.kit.update();
    ASSERT_EQ(k.kit.particleCount(), 1u);
    double peak = 0, lastAge = 0;
    // The limit of 600 frames, ten seconds, ends the loop even if the particle never dies; the
    // count check after the loop then fails. Values are read before update, because the particle
    // can no longer be queried once it is gone.
    for (int i = 0; i < 600 && k.kit.particleCount() > 0; ++i) {
        auto p = k.kit.particles("e").at(0);
        peak = std::max(peak, p.alpha);
        lastAge = p.age;
        k.kit.update();
    }
    EXPECT_EQ(k.kit.particleCount(), 0u);
    // lastAge is the age seen before the fatal update, so one frame is added to get the age at
    // death.
    EXPECT_NEAR(lastAge + pp::Kit::frameMs, c.lifeMs, 2 * pp::Kit::frameMs);
    EXPECT_NEAR(peak, c.peakAlpha, 0.02);
}

// The lightning ages follow from alpha divided by fade speed: 0.5 / 1.25 = 0.4 s and 0.75 / 1.25 =
// 0.6 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameTypeLife,
    ::testing::Values(
        // Sparks stay fully opaque and go out at their life time, before their fade would begin.
        LifeCase{"sparks", configs::particleDefs::sparks, 0, 1500, 1},
        // Smoke fades in for 1 s to a quarter and out again over the next second.
        LifeCase{"smoke", configs::particleDefs::smoke, 0, 2000, 0.25},
        // Lightning flashes at 0.5 to 0.75 and fades at 1.25 a second.
        LifeCase{"lightningFaint", configs::particleDefs::lightning, 0, 400, 0.5},
        LifeCase{"lightningBright", configs::particleDefs::lightning, 1, 600, 0.75}),
    [](const auto& info) { return std::string(info.param.name); });

// Velocities are in units per second and velocityChange in units per second squared. With rotation
// 0 a particle travels up, which is negative y; positive rotation turns clockwise.
struct MotionCase {
    const char* name;
    double rotation;  // of the emitter
    bool attached;
    double velocity, velocityChange, weight;
    int frames;
    double dx, dy;  // expected travel in particle space
};

void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class ParticleMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ParticleMotion, MovesWithItsVelocityAndWeight) {
    const auto& c = GetParam();
    auto d = still();
    d.velocityStart = c.velocity;
    d.velocityChange = c.velocityChange;
    d.weight = c.weight;
    // The flags are, in order, destroy when finished, attach particles to the emitter, and clear
    // old particles on a restart.
    KitWith k(d, {false, c.attached, false}, 0, 0, c.rotation);
    k.kit.attachParticleType("e", "t", 1, 0, 0);
    k.kit.startEmitter("e", true);
    // The first update only brings the particle into being, so the start position is taken after
    // it and the travel covers exactly `frames` further updates.
    k.kit.update();
    auto start = k.kit.particles("e").at(0);
    frames(k.kit, c.frames);
    auto end = k.kit.particles("e").at(0);
    EXPECT_NEAR(end.x - start.x, c.dx, 2.0);
    EXPECT_NEAR(end.y - start.y, c.dy, 2.0);
}

// In slowsToAStop the speed reaches zero after 0.5 s, having covered 60 × 0.5 − 0.5 × 120 × 0.25 =
// 15 units. It must then stay at zero: running on into negative speed would bring the particle
// back to its start by one second. The 101.7 of a fall comes from adding speed frame by frame: 200
// / 3600 × (1 + 2 + … + 60) = 101.7, slightly above the continuous 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleMotion,
    ::testing::Values(MotionCase{"upwards", 0, false, 60, 0, 0, 60, 0, -60},
                      MotionCase{"turnedByTheEmitter", 90, false, 60, 0, 0, 60, 60, 0},
                      MotionCase{"slowsToAStop", 0, false, 60, -120, 0, 60, 0, -15},
                      // Weight 1 pulls at 200 units/s^2: about 100 units in the first second.
                      MotionCase{"falls", 0, false, 0, 0, 1, 60, 0, 101.7},
                      MotionCase{"smokeRises", 0, false, 0, 0, -0.3, 60, 0, -30.5},
                      // Attached to an emitter turned a quarter clockwise, "down" is its +x axis.
                      MotionCase{"fallsAlongTheEmittersAxis", 90, true, 0, 0, 1, 60, 101.7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The lightning path: the outline of a box of 80 % of a 100 x 50 object, starting at its top-left corner.
pp::EmissionPath boxPath(bool relative) {
    double w = 80, h = 40;
    pp::EmissionPath path;
    // Distance and angle lead from the emitter at the box centre to the first corner. Here
    // hypot(40, 20) is about 44.7 and the angle about 206.6 degrees, which lands on (-40, -20),
    // the top left because y grows downwards.
    path.startDistance = std::hypot(w / 2, h / 2);
    path.startAngle = 180 + std::atan((h / 2) / (w / 2)) * 180 / M_PI;
    // Segments are a length and an angle in degrees. Relative angles turn from the previous
    // segment, so a quarter turn repeats; absolute ones give each direction outright. Both lists
    // trace the same box.
    if (relative)
        path.segments = {{w, 0}, {h, 90}, {w, 90}, {h, 90}};
    else
        path.segments = {{w, 0}, {h, 90}, {w, 180}, {h, 270}};
    path.flags.relativeAngles = relative;
    return path;
}

// The parameter selects relative or absolute angles; both must give the same outline.
class EmissionPathBox : public ::testing::TestWithParam<bool> {};

TEST_P(EmissionPathBox, ParticlesAreBornOnTheTurnedOutline) {
    const double ex = 200, ey = 300, rot = 30;
    KitWith k(still(), {}, ex, ey, rot);
    ASSERT_TRUE(k.kit.setEmissionPath("e", boxPath(GetParam())));
    k.kit.attachParticleType("e", "t", 400, 0, 0);
    k.kit.startEmitter("e", true);
    k.kit.update();
    auto ps = k.kit.particles("e");
    ASSERT_EQ(ps.size(), 400u);
    int sides[4] = {0, 0, 0, 0};  // top, right, bottom, left
    double c = std::cos(rot * M_PI / 180), s = std::sin(rot * M_PI / 180);
    for (const auto& p : ps) {
        // Subtracts the emitter position and applies the inverse rotation, so the box can be
        // checked as axis-aligned, with sides at x = ±40 and y = ±20.
        double lx = c * (p.x - ex) + s * (p.y - ey), ly = -s * (p.x - ex) + c * (p.y - ey);  // back to the emitter
        bool onTop = std::abs(ly + 20) < 1e-3, onBottom = std::abs(ly - 20) < 1e-3;
        bool onLeft = std::abs(lx + 40) < 1e-3, onRight = std::abs(lx - 40) < 1e-3;
        ASSERT_TRUE(((onTop || onBottom) && std::abs(lx) <= 40 + 1e-3) ||
                    ((onLeft || onRight) && std::abs(ly) <= 20 + 1e-3))
            << lx << ", " << ly;
        // A point on a corner counts for both sides that meet there, so the four counts may add up
        // to more than 400.
        sides[0] += onTop;
        sides[1] += onRight;
        sides[2] += onBottom;
        sides[3] += onLeft;
    }
    // A short side is 40 of the 240 units of outline, so births spread along it would give each
    // short side about 67 of the 400.
    for (int side : sides) EXPECT_GT(side, 0);
}

INSTANTIATE_TEST_SUITE_P(AbsoluteAndRelativeAngles, EmissionPathBox, ::testing::Bool());

// This plain TEST shares the suite name but not the fixture. The parameterised tests carry their
// instantiation prefix, so the names do not clash.
TEST(EmissionPathBox, InOrderWalksThePathEvenly) {
    auto path = boxPath(false);
    path.flags.inOrder = true;
    KitWith k(still());
    k.kit.setEmissionPath("e", path);
    k.kit.attachParticleType("e", "t", 12, 0, 0);  // a lap of 240 in steps of 20
    k.kit.startEmitter("e", true);
    k.kit.update();
    auto ps = k.kit.particles("e");
    ASSERT_EQ(ps.size(), 12u);
    for (std::size_t i = 0; i + 1 < ps.size(); ++i) {
        // Consecutive points are 20 apart along the outline; across a corner the straight distance is shorter.
        double step = std::hypot(ps[i + 1].x - ps[i].x, ps[i + 1].y - ps[i].y);
        EXPECT_LE(step, 20 + 1e-6);
        // The shortest straight distance occurs when a corner splits the step in half: 10 along
        // one side and 10 along the next give hypot(10, 10) = 20 / √2, about 14.1.
        EXPECT_GE(step, 20 / std::sqrt(2.0) - 1e-6);
    }
    EXPECT_NEAR(ps[0].x, -40, 1e-6);
    EXPECT_NEAR(ps[0].y, -20, 1e-6);
}

// `hiddenAfter` matters only when a particle survives, since a killed one can no longer be
// queried.
struct AreaCase {
    const char* name;
    bool kill;
    bool withArea;
    std::size_t aliveAfter;
    bool hiddenAfter;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class DrawArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(DrawArea, ParticlesLeavingItHideOrDie) {
    const auto& c = GetParam();
    auto d = still();
    // At 600 units per second the particle moves 10 per frame, so from the middle of the area it
    // crosses the top edge after about five frames.
    d.velocityStart = 600;  // leaves a 100-unit area within the first second
    d.killOutsideScreen = c.kill;
    if (c.withArea) d.drawArea = pp::Area{0, 0, 100, 100};
    KitWith k(d, {}, 50, 50);
    // The screen area is set in all cases but decides the outcome only for a type that kills
    // outside and has no draw area of its own. Without either, the particle stays visible wherever
    // it goes.
    k.kit.setScreenArea({0, 0, 100, 100});
    k.kit.attachParticleType("e", "t", 1, 0, 0);
    k.kit.startEmitter("e", true);
    k.kit.update();
    ASSERT_EQ(k.kit.particleCount(), 1u);
    EXPECT_FALSE(k.kit.particles("e").at(0).hidden);
    frames(k.kit, 60);
    ASSERT_EQ(k.kit.particleCount(), c.aliveAfter);
    if (c.aliveAfter) {
        EXPECT_EQ(k.kit.particles("e").at(0).hidden, c.hiddenAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawArea,
                         ::testing::Values(AreaCase{"hiddenOutsideItsArea", false, true, 1, true},
                                           AreaCase{"killedOutsideItsArea", true, true, 0, false},
                                           AreaCase{"killedOutsideTheScreen", true, false, 0, false},
                                           AreaCase{"drawnAnywhereWithoutArea", false, false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleKit, UnknownNamesAndDeletionAfterTheCleanUpAreHarmless) {
    pp::Kit kit;
    kit.setDebug(true);
    EXPECT_FALSE(kit.startEmitter("none", true));
    EXPECT_FALSE(kit.attachParticleType("none", "none", 1, 0, 0));
    EXPECT_FALSE(kit.setParticleTypeRate("none", "none", 1));
    EXPECT_FALSE(kit.setEmissionPath("none", {}));
    EXPECT_EQ(kit.emitterObject("none"), nullptr);
    kit.createParticleType("t", still());
    kit.createEmitter("e", 0, 0, 0, {});
    EXPECT_FALSE(kit.attachParticleType("e", "other", 1, 0, 0));
    kit.attachParticleType("e", "t", 3, 0, 0);
    kit.startEmitter("e", true);
    kit.update();
    // Holding the object across cleanUp lets the test see that it was marked as removed, not
    // merely forgotten by the kit.
    auto object = kit.emitterObject("e");
    kit.cleanUp();
    EXPECT_FALSE(kit.hasEmitter("e"));
    EXPECT_FALSE(kit.hasParticleType("t"));
    EXPECT_TRUE(object->isRemoved());
    EXPECT_EQ(kit.particleCount(), 0u);
    // Deleting twice after the cleanup, and updating an empty kit, must both pass without effect.
    kit.deleteEmitter("e");
    kit.deleteEmitter("e");
    kit.update();
}

TEST(ParticleKit, ARestartEmitsAtTheNewPointAndKeepsTheOldParticlesUnlessToldToClear) {
    for (bool clear : {false, true}) {
        KitWith k(still(), {false, false, clear}, 10, 20);
        k.kit.attachParticleType("e", "t", 2, 0, 0);
        k.kit.startEmitter("e", true);
        k.kit.update();
        auto object = k.kit.emitterObject("e");
        // Moving the object moves the emission point, but particles already born unattached keep
        // their coordinates. The list is in birth order, so front is the oldest and back the
        // newest.
        object->x = 110;
        k.kit.startEmitter("e", true);
        k.kit.update();
        auto ps = k.kit.particles("e");
        ASSERT_EQ(ps.size(), clear ? 2u : 4u);
        EXPECT_EQ(ps.back().x, 110);
        EXPECT_EQ(ps.back().y, 20);
        EXPECT_EQ(ps.front().x, clear ? 110 : 10);
    }
}

TEST(ParticleKit, AttachedParticlesKeepTheirPlaceOnTheEmitter) {
    for (bool attached : {false, true}) {
        KitWith k(still(), {false, attached, false}, 10, 20);
        k.kit.attachParticleType("e", "t", 1, 0, 0);
        k.kit.startEmitter("e", true);
        k.kit.update();
        k.kit.emitterObject("e")->x = 500;
        k.kit.update();
        auto p = k.kit.particles("e").at(0);
        // An attached particle is stored relative to its emitter, so it stays at 0 however far the
        // emitter moves; an unattached one keeps the 10 at which it was born.
        EXPECT_EQ(p.x, attached ? 0 : 10) << "attached " << attached;
    }
}

TEST(ParticleKit, AnAutoDestroyEmitterGoesWithItsLastParticle) {
    auto d = still();
    d.lifeTime = 100;
    KitWith k(d, {true, false, false});
    k.kit.attachParticleType("e", "t", 3, 0, 0);
    // An emitter that has not been started has no particles either, so having none must not be
    // enough to destroy it.
    frames(k.kit, 10);
    EXPECT_TRUE(k.kit.hasEmitter("e")) << "not before it has been started";
    auto object = k.kit.emitterObject("e");
    k.kit.startEmitter("e", true);
    // A life of 100 ms is six frames: after three the particles still live, and after ten more
    // they are gone and the emitter with them.
    frames(k.kit, 3);
    EXPECT_TRUE(k.kit.hasEmitter("e"));
    frames(k.kit, 10);
    EXPECT_FALSE(k.kit.hasEmitter("e"));
    EXPECT_TRUE(object->isRemoved());
}

TEST(ParticleKit, AnEmitterWhoseObjectWasRemovedDropsItsParticles) {
    KitWith k(still());
    k.kit.attachParticleType("e", "t", 10, 1000, 0);
    k.kit.startEmitter("e", false);
    frames(k.kit, 10);
    ASSERT_GT(k.kit.particleCount(), 0u);
    // The emitter still has most of its 1000 ms to run, so a count of zero shows that emission
    // stopped as well as that the old particles were dropped.
    k.kit.emitterObject("e")->removeSelf();
    frames(k.kit, 10);
    EXPECT_EQ(k.kit.particleCount(), 0u);
    k.kit.deleteEmitter("e");
}

TEST(ParticleKit, AnEmitterOutlivesAGroupDroppedWithoutRemoval) {
    KitWith k(still());
    k.kit.attachParticleType("e", "t", 120, 1000, 0);
    k.kit.startEmitter("e", false);
    auto group = platform::Group::create();
    group->insert(k.kit.emitterObject("e"));
    frames(k.kit, 2);
    // Releases the group without taking the emitter's object out first. The kit must keep that
    // object alive, its parent must become null, and emission must go on.
    group.reset();
    frames(k.kit, 2);
    EXPECT_EQ(k.kit.emitterObject("e")->parent(), nullptr);
    EXPECT_GT(k.kit.particleCount(), 2u);
}

TEST(ParticleKit, ANewEmitterOfTheSameNameReplacesTheOld) {
    KitWith k(still());
    auto first = k.kit.emitterObject("e");
    k.kit.createEmitter("e", 5, 6, 0, {});
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(k.kit.emitterObject("e")->x, 5);
}

TEST(ParticleKit, EmissionStopsAtTheKitsBound) {
    KitWith k(still());
    k.kit.attachParticleType("e", "t", 1e7, 1000, 0);
    k.kit.startEmitter("e", false);
    frames(k.kit, 3);
    // The rate far exceeds the limit, and the count must equal the limit exactly: emission fills
    // the remaining room instead of refusing the whole batch.
    EXPECT_EQ(k.kit.particleCount(), static_cast<std::size_t>(pp::Kit::maxParticles));
}

TEST(ParticleKit, ImagesAreChosenFromTheListAndTheColourShifts) {
    auto d = configs::particleDefs::get(configs::particleDefs::lightning);
    // Removing the draw area, the killing and the fade keeps the particles present for the full
    // second over which the colour and scale change.
    d.drawArea.reset();
    d.killOutsideScreen = false;
    d.fadeOutSpeed = 0;
    KitWith k(d);
    k.kit.attachParticleType("e", "t", 60, 0, 0);
    k.kit.startEmitter("e", true);
    // The first frame creates the particles at age zero and the other 60 age them by one second.
    frames(k.kit, 61);  // one second old
    std::set<std::string> images;
    for (const auto& p : k.kit.particles("e")) {
        images.insert(p.image);
        EXPECT_NEAR(p.color.r, 0.75, 0.01);
        EXPECT_NEAR(p.color.g, 0.75, 0.01);
        EXPECT_NEAR(p.color.b, 0.5, 0.01);
        EXPECT_NEAR(p.scale, 1.5, 0.01);
    }
    EXPECT_EQ(images, (std::set<std::string>{"images/lightning1.png", "images/lightning2.png",
                                             "images/lightning3.png"}));
}

// Drawing through the display list, headless.
class ParticleDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The harness starts before anything touches the display. The resource directory is saved
        // before it is replaced, so that TearDown can restore it for later tests.
        h.start();
        resources_ = displaytest::makeTempDir();
        oldResources_ = platform::files::directory(platform::Dir::resource);
        platform::files::setDirectory(platform::Dir::resource, resources_);
        displaytest::writeSolidPng(resources_ / "images" / "white.png", 8, 8, SDL_Color{255, 255, 255, 255});
        auto back = platform::newRect(&platform::display::scenesLayer(), 320, 480, 640, 960);
        back->setFillColor(background);
        // The world group is added after the background rectangle, so particles are drawn over it.
        world = platform::newGroup(&platform::display::scenesLayer());
    }
    void TearDown() override {
        // The kit releases its emitters while the display still exists, and loaded images are
        // cleared before their temporary directory is deleted.
        kit.cleanUp();
        platform::display::images::clear();
        platform::files::setDirectory(platform::Dir::resource, oldResources_);
        std::filesystem::remove_all(resources_);
    }

    // One particle of `d` at (x, y) of `world`.
    void emitOne(pp::Definition d, double x, double y) {
        // `d` is a copy, so these overrides do not reach the caller. The 8 × 8 image is stretched
        // to 40 × 40 and covers 20 units to each side of the particle.
        d.lifeTime = 100000;
        d.imageWidth = d.imageHeight = 40;
        kit.createParticleType("t", d);
        kit.createEmitter("e", x, y, 0, {});
        kit.attachParticleType("e", "t", 1, 0, 0);
        // Inserting the emitter into `world` makes its coordinates relative to that group, so
        // moving or hiding the group affects its particles.
        world->insert(kit.emitterObject("e"));
        kit.startEmitter("e", true);
        kit.update();
    }

    // The tolerance of 0.02 is about five steps of an 8-bit channel and absorbs rounding in
    // blending. Alpha is not compared.
    static void expectColor(platform::Color got, platform::Color want) {
        EXPECT_NEAR(got.r, want.r, 0.02);
        EXPECT_NEAR(got.g, want.g, 0.02);
        EXPECT_NEAR(got.b, want.b, 0.02);
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the kit and
    // the group.
    testsupport::Harness h;
    pp::Kit kit;
    std::shared_ptr<platform::Group> world;
    std::filesystem::path resources_, oldResources_;
    const platform::Color background{0.4f, 0.2f, 0.2f, 1};
};

struct BlendCase {
    const char* name;
    pp::BlendMode blend;
    pp::Rgb tint;
    double alpha;
    platform::Color expected;  // over the background (0.4, 0.2, 0.2)
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class ParticleBlend : public ParticleDrawing, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(ParticleBlend, MixesWithWhatLiesBelow) {
    const auto& c = GetParam();
    pp::Definition d;
    d.imagePath = {"images/white.png"};
    d.blendMode = c.blend;
    d.colorStart = c.tint;
    d.alphaStart = c.alpha;
    emitOne(d, 320, 480);
    expectColor(h.pixel(320, 480), c.expected);
    // This pixel is 50 below the centre, beyond the image's half height of 20, and shows that
    // blending leaves the surroundings alone.
    expectColor(h.pixel(320, 530), background);
}

// With alpha 0.5, normal mixes half of each: green is 0.5 × 0.5 + 0.5 × 0.2 = 0.35. Add keeps the
// background whole and adds tint times alpha: red is 0.4 + 0.5 × 0.5 = 0.65. For screen, red is 1
// − 0.6 × 0.5 = 0.7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleBlend,
    ::testing::Values(BlendCase{"normal", pp::BlendMode::normal, {0, 0.5, 0}, 1, {0, 0.5f, 0, 1}},
                      BlendCase{"normalHalf", pp::BlendMode::normal, {0, 0.5, 0}, 0.5, {0.2f, 0.35f, 0.1f, 1}},
                      BlendCase{"add", pp::BlendMode::add, {0, 0.5, 0}, 1, {0.4f, 0.7f, 0.2f, 1}},
                      BlendCase{"addHalf", pp::BlendMode::add, {0.5, 0.5, 0.5}, 0.5, {0.65f, 0.45f, 0.45f, 1}},
                      // Half-transparent white brightens towards white: 1 - (1 - below)(1 - 0.5).
                      BlendCase{"screen", pp::BlendMode::screen, {1, 1, 1}, 0.5, {0.7f, 0.6f, 0.6f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleDrawing, ParticlesAreDrawnWhereTheirGroupPutsThemAndAMissingImageDrawsADot) {
    world->x = 100;
    world->y = 50;
    pp::Definition d;
    d.imagePath = {"images/missing.png"};
    d.blendMode = pp::BlendMode::add;
    // The group offset of (100, 50) puts the particle at (320, 480) on the screen. The last check
    // looks at the raw coordinates (220, 430), where a particle would appear if the offset were
    // ignored.
    emitOne(d, 220, 430);
    auto centre = h.pixel(320, 480);
    EXPECT_GT(centre.g, background.g + 0.5) << "a soft white dot at the particle";
    // This point lies inside the 40 × 40 square but about 27 from its centre, beyond the radius of
    // 20, so a round dot leaves it untouched while a full square would not.
    expectColor(h.pixel(320 - 19, 480 - 19), background);  // the dot's rim is transparent
    expectColor(h.pixel(220, 430), background);
}

TEST_F(ParticleDrawing, HiddenEmittersAndParticlesOutsideTheirDrawAreaAreNotDrawn) {
    pp::Definition d;
    d.imagePath = {"images/white.png"};
    // The right edge at 300 leaves the first particle, at x = 320, outside and undrawn.
    d.drawArea = pp::Area{0, 0, 300, 960};
    emitOne(d, 320, 480);
    expectColor(h.pixel(320, 480), background);
    kit.emitterObject("e")->x = 100;
    // Restarting emits a second particle at x = 100, inside the area, which proves that the image
    // does draw. Hiding the group must then make it vanish without any further update of the kit.
    kit.startEmitter("e", true);
    kit.update();
    expectColor(h.pixel(100, 480), {1, 1, 1, 1});
    world->isVisible = false;
    expectColor(h.pixel(100, 480), background);
}
