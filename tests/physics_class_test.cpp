/*
 * Checks that init gives the shared physics world the play's settings, whether it was stopped or
 * already running, with the draw mode following the app state's showPhysics flag.
 */
#include "modules/physicsClass.h"

#include "appState.h"
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

namespace physics = platform::physics;

namespace {

class PhysicsClass : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { physics::stop(); }
    void TearDown() override {
        appState().showPhysics = false;
        physics::stop();
    }
};

TEST_P(PhysicsClass, InitAppliesThePlaySettings) {
    appState().showPhysics = GetParam();
    modules::physicsClass::init();
    EXPECT_TRUE(physics::isRunning());
    EXPECT_EQ(physics::scale(), 30);
    EXPECT_EQ(physics::gravity().x, 0);
    EXPECT_EQ(physics::gravity().y, 12);
    EXPECT_EQ(physics::positionIterations(), 10);
    EXPECT_EQ(physics::velocityIterations(), 4);
    EXPECT_EQ(physics::drawMode(), GetParam() ? "hybrid" : "normal");
}

// Runs the test twice: false must give "normal" and true "hybrid".
INSTANTIATE_TEST_SUITE_P(ShowPhysics, PhysicsClass, ::testing::Bool());

// A later play initialises a world that an earlier play left running, with its gravity changed.
TEST_F(PhysicsClass, InitOnARunningWorldRestoresTheSettings) {
    // This test never calls GetParam, so it can use the parameterised fixture without a parameter.
    modules::physicsClass::init();
    auto box = physics::addBody(physics::BodyType::dynamicBody, 0, 0, 0, {physics::FixtureDef::box(30, 30)});
    physics::setGravity(0, 12 * 0.05);
    modules::physicsClass::init();
    EXPECT_EQ(physics::gravity().y, 12);
    // The box's survival shows that init resets the settings without rebuilding the world.
    EXPECT_FALSE(box->isRemoved());
}

} // namespace
