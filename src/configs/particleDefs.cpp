/*
 * Builds the three particle definitions anew at each call, fitted to the visible screen. The
 * overload without arguments reads the screen's bounds from config and passes them on, and get
 * picks one definition from that result. Definitions are returned by value, so those already taken
 * keep their old draw area when the screen changes.
 */
#include "configs/particleDefs.h"

#include "config.h"

namespace configs::particleDefs {

using platform::particles::Area;
using platform::particles::BlendMode;
using platform::particles::Definition;

std::vector<Definition> list(const Area& screen) {
    // A visible screen from 0 to 640 across and 0 to 960 down gives an area from -50 to 690 and
    // from -50 to 1010.
    const Area drawArea{screen.left - 50, screen.top - 50, screen.right + 50, screen.bottom + 50};

    // This local and the two below hide the enumerators of the same names inside the function.
    Definition sparks;
    sparks.imagePath = {"images/spark.png"};
    sparks.imageWidth = 16;
    sparks.imageHeight = 16;
    sparks.velocityStart = 100;
    sparks.velocityVariation = 150;
    sparks.directionVariation = 360;
    sparks.alphaStart = 1;
    sparks.fadeOutSpeed = -0.5;
    sparks.fadeOutDelay = 1500;
    sparks.scaleStart = 1;
    sparks.scaleVariation = 0.5;
    sparks.weight = 0.75;
    sparks.emissionShape = 3;
    sparks.killOutsideScreen = true;
    sparks.lifeTime = 1500;
    sparks.blendMode = BlendMode::add;
    sparks.rotationVariation = 360;
    sparks.rotationChange = 180;
    sparks.drawArea = drawArea;

    Definition lightning;
    lightning.imagePath = {"images/lightning3.png", "images/lightning1.png", "images/lightning2.png"};
    lightning.imageWidth = 18;
    lightning.imageHeight = 36;
    lightning.alphaStart = 0.5;
    lightning.alphaVariation = 0.25;
    lightning.fadeInSpeed = 6;
    lightning.fadeOutSpeed = -1.25;
    lightning.fadeOutDelay = 0;
    lightning.scaleStart = 1;
    lightning.scaleInSpeed = 0.5;
    lightning.lifeTime = 2500;
    lightning.useEmitterRotation = false;
    lightning.rotationStart = 0;
    lightning.rotationVariation = 360;
    lightning.blendMode = BlendMode::add;
    lightning.colorStart = {1, 1, 0.25};
    // The changes take red and green down while blue rises: three full steps would lead from the
    // yellow (1, 1, 0.25) to the blue (0.25, 0.25, 1).
    lightning.colorChange = {-0.25, -0.25, 0.25};
    lightning.xReference = 0.5;
    lightning.yReference = 0;
    lightning.killOutsideScreen = true;
    lightning.drawArea = drawArea;

    Definition smoke;
    smoke.imagePath = {"images/smoke3.png"};
    smoke.imageWidth = 256;
    smoke.imageHeight = 256;
    smoke.velocityStart = 15;
    smoke.velocityVariation = 25;
    smoke.velocityChange = -2;
    smoke.weight = -0.3;
    smoke.alphaStart = 0;
    smoke.alphaVariation = 0;
    smoke.fadeInSpeed = 0.25;
    smoke.fadeOutSpeed = -0.25;
    smoke.fadeOutDelay = 1000;
    smoke.scaleStart = 0.2;
    smoke.scaleVariation = 0.2;
    smoke.scaleInSpeed = 0.5;
    smoke.rotationVariation = 360;
    smoke.rotationChange = 20;
    smoke.emissionShape = 2;
    smoke.emissionRadius = 15;
    // Smoke is the one type of the three with this switched off, and it leaves drawArea at the
    // default of Definition.
    smoke.killOutsideScreen = false;
    smoke.lifeTime = 3000;
    smoke.blendMode = BlendMode::screen;

    // The order must match Number, because get uses the number less one as the index.
    return {sparks, lightning, smoke};
}

std::vector<Definition> list() {
    auto s = config::screen();
    return list(Area{s.screenLeft, s.screenTop, s.screenRight, s.screenBottom});
}

// smoke is 3 and so reads index 2; a number outside 1 to 3 makes at() throw.
Definition get(Number n) { return list().at(static_cast<std::size_t>(n) - 1); }

} // namespace configs::particleDefs
