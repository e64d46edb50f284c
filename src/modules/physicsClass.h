#pragma once
// The play's physics set-up: the world with the game's scale, gravity and solver settings.

namespace modules::physicsClass {

/// Applies the world settings of `appState`, in this order: scale (physicsScale), contact points in
/// content coordinates, start, gravity (0, defaultGravity), position iterations 10, velocity
/// iterations 4, draw mode ("hybrid" with showPhysics, else "normal"). Harmless on a running world.
void init();

/// How many world objects of the current play received an impact-sound rule. The play sets it to 0
/// after init; world objects raise it; nothing lowers it.
extern int forceCollisionListenerCount;

} // namespace modules::physicsClass
