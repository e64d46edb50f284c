/*
 * Moves power-up crosshairs over physics bodies with simulated touches and checks what their probe
 * meets, when they arm and what a release reports. Apart from the last test, which looks at
 * ownership, a test places bodies with block(), adds an item through eliminateAt() or nailAt(),
 * and reads the outcome from the Recorder that the item's callbacks fill. Contacts come from the
 * physics world, so after a move the harness has to be stepped before the armed state is read or
 * the finger is lifted. PlayWorld supplies the table, the layers and the harness they share.
 */
#include <gtest/gtest.h>

#include "modules/objectControl.h"
#include "modules/objectFlags.h"
#include "modules/powerups/eliminate.h"
#include "modules/powerups/nail.h"
#include "playWorld.h"

using platform::TouchPhase;
using playworld::PlayWorld;
namespace physics = platform::physics;

namespace {

// A body for the probe to meet, in master at (x, y); it stays put (no gravity on it).
std::shared_ptr<platform::Rect> block(PlayWorld& w, double x, double y, physics::BodyType type, std::optional<bool> isTarget,
                                      modules::MyID id, double size = 100) {
    auto r = platform::newRect(w.t->master.get(), x, y, size, size);
    auto body = physics::addBody(r, type, {});
    body->setGravityScale(0);
    // Both flags are set before any step runs, so the first contact already finds them.
    modules::flagsFor(*r).isTarget = isTarget;
    modules::flagsFor(*r).myID = id;
    return r;
}

// What the callbacks were given. An empty hits list means no report at all, which differs from a
// report carrying an empty id. points is filled by nailAt() alone, since the eliminate callback
// gets no coordinates.
struct Recorder {
    std::vector<std::optional<modules::MyID>> hits;
    std::vector<platform::Point> points;
    int destroyed = 0;
};

class CrosshairTest : public ::testing::Test {
protected:
    // PlayWorld's constructor leaves physics stopped and these tests do not call startPlay(), so
    // without this the steps would bring no contacts.
    void SetUp() override { physics::start(); }
    std::shared_ptr<modules::powerups::eliminate::Eliminate> eliminateAt(double x, double y, Recorder& rec) {
        auto e = modules::powerups::eliminate::create();
        // The trailing nullptr means that no owning item is attached; the last test is the one
        // that passes one.
        e->add(*w.t->master, x, y, [&rec](const std::optional<modules::MyID>& id) { rec.hits.push_back(id); },
               [&rec](const modules::powerups::Item&) { ++rec.destroyed; }, nullptr);
        return e;
    }
    std::shared_ptr<modules::powerups::nail::NailCrosshair> nailAt(double x, double y, Recorder& rec) {
        auto n = modules::powerups::nail::create();
        n->add(*w.t->master, x, y,
               [&rec](const std::optional<modules::MyID>& id, double px, double py) {
                   rec.hits.push_back(id);
                   rec.points.push_back({px, py});
               },
               [&rec](const modules::powerups::Item&) { ++rec.destroyed; }, nullptr);
        return n;
    }
    /// Drags the crosshair from where it is by (dx, dy) and lets go.
    void drag(const modules::powerups::Crosshair& c, double dx, double dy, std::int64_t id = 1) {
        // Starting from the crosshair's present place lets drags be chained: from (100, 100), a
        // drag of (100, 400) and then one of (250, 0) ends at (450, 500).
        const auto from = c.crosshair()->localToContent({0, 0});
        w.harness.touch(TouchPhase::began, id, from.x, from.y);
        // Moves in quarters of the way: a dx of 200 gives offsets 50, 100, 150 and 200.
        for (int i = 1; i <= 4; ++i) w.harness.touch(TouchPhase::moved, id, from.x + dx * i / 4, from.y + dy * i / 4);
        w.harness.step(3); // the probe settles under the crosshair
        w.harness.touch(TouchPhase::ended, id, from.x + dx, from.y + dy);
    }
    PlayWorld w;
};

TEST_F(CrosshairTest, EliminateOverATargetZoneAloneDoesNothing) {
    Recorder rec;
    block(w, 300, 500, physics::BodyType::staticBody, true, 7);
    auto e = eliminateAt(100, 100, rec);
    // Ends at (100 + 200, 100 + 400) = (300, 500), the centre of the zone.
    drag(*e, 200, 400);
    EXPECT_FALSE(e->armed());
    EXPECT_EQ(e->contacts(), 1) << "the zone is met, yet does not arm it";
    EXPECT_TRUE(rec.hits.empty());
    EXPECT_EQ(rec.destroyed, 0);
    ASSERT_TRUE(e->crosshair()) << "the crosshair stays, ready again";
    EXPECT_NEAR(e->crosshair()->x, 300, 1e-3);
    EXPECT_EQ(e->halo()->fill().color, modules::powerups::haloDisarmed);
}

// One body that must arm the eliminate crosshair. The ids cover both forms in use, a number and a
// string.
struct EliminateCase {
    const char* name;
    physics::BodyType type;
    modules::MyID id;
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in failures
// instead of raw bytes.
void PrintTo(const EliminateCase& c, std::ostream* os) { *os << c.name; }


class EliminateHits : public CrosshairTest, public ::testing::WithParamInterface<EliminateCase> {};

// Sends the touches itself instead of calling drag(), because the armed state and halo colour have
// to be read between the last move and the release.
TEST_P(EliminateHits, ReleasedOverAnArmingBodyReportsItAndIsUsedUp) {
    Recorder rec;
    const auto& c = GetParam();
    auto target = block(w, 300, 500, c.type, false, c.id);
    auto e = eliminateAt(100, 100, rec);
    // The camera takes what nothing in front of it takes; the halo over the crosshair takes nothing.
    int panned = 0;
    // The comma expression counts the touch and then yields true, so the stage claims whatever
    // reaches it.
    w.t->stage->addTouchListener([&](const platform::TouchEvent&) { return ++panned, true; });
    // Kept in a local because the release uses the item up, and the removal checks below still
    // need this object.
    auto cross = e->crosshair();
    const auto from = cross->localToContent({0, 0});
    w.harness.touch(TouchPhase::began, 1, from.x, from.y);
    w.harness.touch(TouchPhase::moved, 1, 300, 500);
    w.harness.step(2);
    EXPECT_TRUE(e->armed());
    EXPECT_EQ(e->halo()->fill().color, modules::powerups::haloArmed);
    w.harness.touch(TouchPhase::ended, 1, 300, 500);
    ASSERT_EQ(rec.hits.size(), 1u);
    EXPECT_EQ(rec.hits[0], std::optional<modules::MyID>(c.id));
    EXPECT_EQ(rec.destroyed, 1);
    EXPECT_TRUE(cross->isRemoved());
    EXPECT_FALSE(e->probe());
    EXPECT_FALSE(platform::input::multitouch::isRegistered(cross));
    EXPECT_EQ(panned, 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, EliminateHits,
                         ::testing::Values(EliminateCase{"dynamicShape", physics::BodyType::dynamicBody, 3},
                                           EliminateCase{"kinematicObject", physics::BodyType::kinematicBody, 9},
                                           EliminateCase{"queueFrame", physics::BodyType::kinematicBody, std::string("container")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrosshairTest, NailArmsOnlyOverDynamicBodiesAndReportsTheProbePoint) {
    Recorder rec;
    block(w, 200, 500, physics::BodyType::kinematicBody, false, 4);
    block(w, 450, 500, physics::BodyType::staticBody, false, 5);
    block(w, 320, 800, physics::BodyType::dynamicBody, false, 6);
    auto n = nailAt(100, 100, rec);
    // From (100, 100) to (200, 500), the centre of body 4.
    drag(*n, 100, 400); // onto the kinematic object
    EXPECT_FALSE(n->armed());
    // The unarmed release left the crosshair at (200, 500), so adding 250 puts it on body 5 at x =
    // 450.
    drag(*n, 250, 0); // onto the static one
    EXPECT_FALSE(n->armed());
    EXPECT_TRUE(rec.hits.empty());
    auto cross = n->crosshair();
    const auto from = cross->localToContent({0, 0});
    w.harness.touch(TouchPhase::began, 2, from.x, from.y);
    // Body 6 spans 270..370 by 750..850. Aiming 10 off its centre (320, 800) makes the reported
    // point tell the probe's position from the body's.
    w.harness.touch(TouchPhase::moved, 2, 330, 790);
    w.harness.step(2);
    EXPECT_TRUE(n->armed());
    EXPECT_NEAR(n->probe()->x, 330, 1e-3) << "the probe moves with the crosshair";
    w.harness.touch(TouchPhase::ended, 2, 330, 790);
    ASSERT_EQ(rec.hits.size(), 1u);
    EXPECT_EQ(rec.hits[0], std::optional<modules::MyID>(6));
    EXPECT_NEAR(rec.points[0].x, 330, 1e-3);
    EXPECT_NEAR(rec.points[0].y, 790, 1e-3);
    EXPECT_EQ(rec.destroyed, 1);
}

TEST_F(CrosshairTest, ProbeMovingFromAOntoBKeepsBUntilItTouchesNothing) {
    Recorder rec;
    block(w, 300, 400, physics::BodyType::dynamicBody, false, 1, 100); // A: 250..350
    block(w, 380, 400, physics::BodyType::dynamicBody, false, 2, 100); // B: 330..430, overlapping A
    auto e = eliminateAt(300, 400, rec);
    auto cross = e->crosshair();
    // No finger is down yet: the probe meets A simply by being created over it.
    w.harness.step(2);
    ASSERT_EQ(e->hit(), std::optional<modules::MyID>(1));
    w.harness.touch(TouchPhase::began, 1, 300, 400);
    // x = 340 lies in 330..350, the strip that A and B share. Both contacts count, and the newer
    // one becomes the hit.
    w.harness.touch(TouchPhase::moved, 1, 340, 400); // onto the overlap
    w.harness.step(2);
    EXPECT_EQ(e->hit(), std::optional<modules::MyID>(2));
    EXPECT_EQ(e->contacts(), 2);
    w.harness.touch(TouchPhase::moved, 1, 410, 400); // off A, still on B
    w.harness.step(2);
    EXPECT_EQ(e->hit(), std::optional<modules::MyID>(2));
    EXPECT_TRUE(e->armed());
    w.harness.touch(TouchPhase::moved, 1, 600, 400); // off both
    w.harness.step(2);
    EXPECT_FALSE(e->armed());
    EXPECT_EQ(e->contacts(), 0);
    // A release over nothing reports nothing and leaves the crosshair in place for another try.
    w.harness.touch(TouchPhase::ended, 1, 600, 400);
    EXPECT_TRUE(rec.hits.empty());
    EXPECT_FALSE(cross->isRemoved());
}

TEST_F(CrosshairTest, TwoItemsGiveTwoIndependentCrosshairs) {
    Recorder first, second;
    block(w, 500, 500, physics::BodyType::dynamicBody, false, 8);
    auto a = eliminateAt(100, 100, first);
    auto b = eliminateAt(100, 300, second);
    // The second crosshair goes first, from (100, 300) to (500, 500). The recorder's callbacks
    // leave body 8 alone, so the first crosshair can hit it afterwards.
    drag(*b, 400, 200);
    EXPECT_EQ(second.hits.size(), 1u);
    EXPECT_TRUE(first.hits.empty());
    ASSERT_TRUE(a->crosshair());
    EXPECT_FALSE(a->crosshair()->isRemoved());
    drag(*a, 400, 400);
    EXPECT_EQ(first.hits.size(), 1u);
}

// An item keeps its crosshair (mySpecial) while the crosshair is out; a play that ends before it is let
// go must still free both.
TEST_F(CrosshairTest, AnItemWhoseCrosshairIsStillOutIsFreedWithThePlay) {
    // Weak pointers, so that the checks can watch both objects without keeping them alive.
    std::weak_ptr<modules::objectControl::UserShape> gone;
    std::weak_ptr<modules::powerups::Crosshair> crossGone;
    {
        auto item = modules::objectControl::UserShape::create();
        w.t->master->insert(item);
        auto n = modules::powerups::nail::create();
        item->mySpecial = n;
        n->add(*w.t->master, 320, 300, [](const std::optional<modules::MyID>&, double, double) {},
               [](const modules::powerups::Item& used) {
                   if (used) used->removeSelf();
               },
               item);
        gone = item;
        crossGone = n;
        item->removeSelf();
    }
    // If the crosshair held the item strongly while the item holds the crosshair, the two would
    // keep each other alive and this would fail.
    EXPECT_TRUE(gone.expired());
    // The crosshair's own parts go with the play's world.
    while (!w.t->master->children().empty()) w.t->master->children().back()->removeSelf();
    EXPECT_TRUE(crossGone.expired());
}

} // namespace
