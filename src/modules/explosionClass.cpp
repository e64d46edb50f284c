/*
 * Plays explosions from a fixed ring of emitters, so no emitter is created while the game runs.
 * init makes the pool and its sound hook, create registers the particle types and builds all
 * emitters, and newExplosion moves the next pair to the spot and starts it. Without a particle kit
 * the sound and the fading flare remain.
 */
#include "modules/explosionClass.h"

#include "configs/particleDefs.h"
#include "modules/soundClass.h"
#include "platform/files/files.h"
#include "platform/time/transition.h"

namespace modules::explosionClass {
namespace {
const std::string sparkType = "explosionParts";
const std::string smokeType = "smokeParticle";
// Emitter names count from 1 and the lists from 0: slot 1 is "explosionEm1" and explosion[0].
std::string sparkName(int k) { return "explosionEm" + std::to_string(k); }
std::string smokeName(int k) { return "smokeEmitter" + std::to_string(k); }
} // namespace

std::unique_ptr<ExplosionPool> init() {
    auto pool = std::make_unique<ExplosionPool>();
    pool->dg = platform::Group::create();
    pool->playSfx = [](std::string_view id) { SOUND_CLASS.playSfx(id); };
    return pool;
}

void ExplosionPool::create(const std::shared_ptr<platform::Group>& into,
                           std::shared_ptr<platform::particles::Kit> particleKit) {
    particles = std::move(particleKit);
    group = into;
    explosionCount = 0;
    explosion.clear();
    smokeEmitter.clear();
    if (!particles) return;
    particles->createParticleType(sparkType, configs::particleDefs::get(configs::particleDefs::sparks));
    particles->createParticleType(smokeType, configs::particleDefs::get(configs::particleDefs::smoke));
    for (int i = 1; i <= poolSize; ++i) {
        particles->createEmitter(sparkName(i), 350, 110, 0, {false, false, false});
        particles->attachParticleType(sparkName(i), sparkType, 5, 0, 0);
        particles->createEmitter(smokeName(i), 0, 0, 0, {false, false, false});
        particles->attachParticleType(smokeName(i), smokeType, 5, 1000, 0);
    }
}

// One spark per 1000 units of area: 200 x 100 gives 20. Anything above 50 becomes a random 35 to
// 50, both ends included, so a huge object does not flood the screen.
double ExplosionPool::sparkCount(double width, double height) {
    double n = width * height / 1000;
    if (n > 50) n = std::uniform_int_distribution<int>(35, 50)(random_);
    return n;
}

void ExplosionPool::newExplosion(double x, double y, const platform::DisplayObject* obj) {
    if (!obj || obj->width() == 0) return;
    if (playSfx) playSfx("zap" + std::to_string(std::uniform_int_distribution<int>(1, 3)(random_)));

    // explosionCount is the slot used last. After poolSize it wraps to 1, and the oldest pair is
    // taken over even if it is still running.
    int k = explosionCount + 1;
    if (k > poolSize) k = 1;
    explosionCount = k;
    auto where = group.lock();
    // The lists grow as slots are first used. After cleanup they are empty but the count goes on:
    // if slot 3 was last, the next call resizes to 4 and leaves the first three entries empty.
    if (explosion.size() < static_cast<std::size_t>(k)) {
        explosion.resize(k);
        smokeEmitter.resize(k);
    }

    if (particles) {
        // The rate depends on the object's size, so it is set anew before each start.
        particles->setParticleTypeRate(sparkName(k), sparkType, sparkCount(obj->width(), obj->height()));
        if (auto em = particles->emitterObject(sparkName(k))) {
            em->x = x;
            em->y = y;
            em->rotation = obj->rotation;
            if (where) where->insert(em);
            particles->startEmitter(sparkName(k), true);
            explosion[k - 1] = em;
        }
        if (auto em = particles->emitterObject(smokeName(k))) {
            em->x = x;
            em->y = y;
            if (where) where->insert(em);
            particles->startEmitter(smokeName(k), true);
            smokeEmitter[k - 1] = em;
        }
    }

    if (!where) return;
    auto flare = platform::newImage(where.get(), "images/flare.png", platform::Dir::resource);
    if (!flare) return;
    flare->x = x;
    flare->y = y;
    flare->alpha = 1;
    // The fade does not own the flare, which may be removed with its group before the fade ends.
    std::weak_ptr<platform::DisplayObject> weak = flare;
    platform::transition::TransitionOptions fade;
    fade.time = 500;
    fade.onComplete = [weak] {
        if (auto f = weak.lock(); f && !f->isRemoved()) f->removeSelf();
    };
    platform::transition::to(weak, {{"alpha", 0}}, std::move(fade));
}

void ExplosionPool::cleanup() {
    explosion.clear();
    smokeEmitter.clear();
}

} // namespace modules::explosionClass
