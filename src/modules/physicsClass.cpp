/*
 * Starts the physics world with the settings held in appState and defines the counter shared with
 * the play.
 */
#include "modules/physicsClass.h"

#include "appState.h"
#include "platform/physics/physics.h"

namespace modules::physicsClass {

// init() leaves this untouched, so a new play has to reset it separately.
int forceCollisionListenerCount = 0;

void init() {
    namespace physics = platform::physics;
    const AppState& app = appState();
    physics::setScale(app.physicsScale);
    physics::setReportCollisionsInContentCoordinates(true);
    physics::start();
    physics::setGravity(0, app.defaultGravity);
    physics::setPositionIterations(10);
    physics::setVelocityIterations(4);
    physics::setDrawMode(app.showPhysics ? "hybrid" : "normal");
}

} // namespace modules::physicsClass
