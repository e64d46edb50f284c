/*
 * Runs a spark emitter around a world object and keeps its handles in obj.lightning. make starts
 * the effect, align moves the emitter to the body's place whenever it is called, and remove ends
 * it; the running flag tells remove whether there is anything to end.
 */
#include "modules/lightning.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "configs/particleDefs.h"
#include "modules/worldObjects.h"
#include "platform/particles/particles.h"

namespace modules::lightning {

namespace particles = platform::particles;

namespace {
int& count() {
    static int n = 0;
    return n;
}
} // namespace

int counter() { return count(); }

particles::EmissionPath outline(double w, double h) {
    const double bw = 0.8 * w, bh = 0.8 * h;
    particles::EmissionPath path;
    path.startDistance = std::sqrt((bw / 2) * (bw / 2) + (bh / 2) * (bh / 2));
    // For 100 x 50 the box is 80 x 40, so the start lies about 44.7 from the centre at 180 + 26.6
    // = 206.6 degrees. A box without width uses 90, which avoids a division by zero.
    path.startAngle = 180 + (bw > 0 ? std::atan((bh / 2) / (bw / 2)) * 180 / std::numbers::pi : 90);
    path.segments = {{bw, 0}, {bh, 90}, {bw, 180}, {bh, 270}};
    return path;
}

void make(worldObjects::WorldObject& obj) {
    auto shape = obj.body();
    if (!shape) return;
    const auto kit = obj.options.particles ? obj.options.particles : particles::shared();
    // An earlier effect must end first, since its emitter name is overwritten below and its
    // emitter could no longer be deleted.
    remove(obj);
    const int n = ++count();
    const std::string type = "spark" + std::to_string(n);
    const std::string name = "sparkEm" + std::to_string(n);
    kit->createParticleType(type, configs::particleDefs::get(configs::particleDefs::lightning));
    kit->createEmitter(name, obj.params.x, obj.params.y, shape->rotation, {false, true, false});
    obj.lightning.emitterName = name;
    obj.lightning.kit = kit;

    // Absolute scales keep a mirrored object's size positive. A 100 x 50 object passes 300 / 75 =
    // 4 to attachParticleType.
    const double w = shape->width() * std::abs(shape->xScale), h = shape->height() * std::abs(shape->yScale);
    kit->setEmissionPath(name, outline(w, h));
    // The effect lasts while the object is unfriendly, however long the play: it ends only when deleted.
    kit->attachParticleType(name, type, (2 * w + 2 * h) / 75, std::numeric_limits<double>::infinity(), 0);
    auto emitter = kit->emitterObject(name);
    obj.lightning.sparkEmitter = emitter;
    obj.lightning.running = true;

    // Drawn behind the object, the pins over it.
    auto layer = platform::newGroup(&obj);
    // The order sets the drawing depth: the body goes over the new group, then each pin over the
    // body.
    shape->toFront();
    if (emitter) layer->insert(emitter);
    for (auto& pin : obj.pins)
        if (pin)
            if (auto img = pin->image.lock()) img->toFront();
    kit->startEmitter(name, false);
}

void remove(worldObjects::WorldObject& obj) {
    // Makes a repeated call harmless.
    if (!obj.lightning.running) return;
    obj.lightning.running = false;
    obj.lightning.sparkEmitter.reset();
    if (auto kit = obj.lightning.kit.lock()) kit->deleteEmitter(obj.lightning.emitterName);
    obj.lightning.kit.reset();
    obj.lightning.emitterName.clear();
}

void align(worldObjects::WorldObject& obj) {
    auto emitter = obj.lightning.sparkEmitter.lock();
    auto shape = obj.body();
    if (!emitter || !shape) return;
    // A live physics body gives the place; without one the display object does.
    if (obj.physicsBody && !obj.physicsBody->isRemoved()) {
        const auto at = obj.physicsBody->position();
        emitter->x = at.x;
        emitter->y = at.y;
        emitter->rotation = obj.physicsBody->rotation();
    } else {
        emitter->x = shape->x;
        emitter->y = shape->y;
        emitter->rotation = shape->rotation;
    }
}

} // namespace modules::lightning
