/*
 * Keeps particle types and emitters by name and drives the simulation. A type and an emitter must
 * both exist before they can be attached, and a start reaches just the types attached by then.
 * Once per frame, update() works out from the display object where an emitter stands, then passes
 * that placement, the screen area, the shared random generator and the remaining particle budget
 * to the emitter's core. Emitters that have run out are deleted after the loop.
 */
#include "platform/particles/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/particles/simulation.h"
#include "platform/screen.h"

namespace platform::particles {

// Holds the core that owns the particles. The display object has a weak link to it, so erasing
// this record ends the particles even while a group still holds the object.
struct Kit::Emitter {
    std::string name;
    EmitterFlags flags;
    std::shared_ptr<detail::EmitterCore> core;
    std::shared_ptr<EmitterObject> object;
    // An emitter that was never started also counts as finished, since nothing runs in it. This
    // flag keeps autoDestroy from deleting it before its first start.
    bool started = false;
};

Kit::Kit(std::uint64_t seed) : rng_(std::make_unique<detail::Rng>(seed)) {
    auto s = screen::bounds();
    screen_ = {s.screenLeft, s.screenTop, s.screenRight, s.screenBottom};
}

Kit::~Kit() { cleanUp(); }

void Kit::note(const std::string& message) const {
    if (debug_) log::debug("particles: " + message);
}

Kit::Emitter* Kit::find(const std::string& name) const {
    for (const auto& e : emitters_)
        if (e->name == name) return e.get();
    return nullptr;
}

void Kit::createParticleType(const std::string& name, Definition definition) {
    auto type = std::make_shared<detail::Type>();
    type->name = name;
    type->def = std::move(definition);
    // Replaces the map entry and leaves the old Type object untouched. Attachments share ownership
    // of that old object, so they go on with the old definition until the type is attached again.
    types_[name] = std::move(type);
    note("particle type \"" + name + "\"");
}

bool Kit::hasParticleType(const std::string& name) const { return types_.count(name) != 0; }

void Kit::createEmitter(const std::string& name, double x, double y, double rotation, EmitterFlags flags) {
    if (find(name)) deleteEmitter(name);
    auto e = std::make_unique<Emitter>();
    e->name = name;
    e->flags = flags;
    e->core = std::make_shared<detail::EmitterCore>();
    e->core->attachParticles = flags.attachParticles;
    e->core->clearOnStart = flags.clearOnStart;
    e->object = EmitterObject::make();
    e->object->name = name;
    e->object->x = x;
    e->object->y = y;
    e->object->rotation = rotation;
    e->object->core_ = e->core;
    emitters_.push_back(std::move(e));
    note("emitter \"" + name + "\"");
}

bool Kit::hasEmitter(const std::string& name) const { return find(name) != nullptr; }

std::shared_ptr<EmitterObject> Kit::emitterObject(const std::string& name) const {
    auto* e = find(name);
    if (!e) note("no emitter \"" + name + "\" to fetch");
    return e ? e->object : nullptr;
}

bool Kit::attachParticleType(const std::string& emitter, const std::string& type, double rate, double duration,
                             double delay) {
    auto* e = find(emitter);
    auto t = types_.find(type);
    if (!e || t == types_.end()) {
        note("cannot attach \"" + type + "\" to \"" + emitter + "\": unknown name");
        return false;
    }
    // An emitter has one attachment per type name. Attaching again keeps its living particles and
    // its running state; a burst under way keeps the count fixed at its start, but follows the new
    // duration and delay.
    detail::Attachment* at = e->core->find(type);
    if (!at) {
        e->core->attachments.emplace_back();
        at = &e->core->attachments.back();
    }
    at->type = t->second;
    at->rate = rate;
    at->duration = duration;
    at->delay = delay;
    return true;
}

bool Kit::setParticleTypeRate(const std::string& emitter, const std::string& type, double rate) {
    auto* e = find(emitter);
    detail::Attachment* at = e ? e->core->find(type) : nullptr;
    if (!at) {
        note("cannot set the rate of \"" + type + "\" on \"" + emitter + "\": not attached");
        return false;
    }
    at->rate = rate;
    return true;
}

bool Kit::setEmissionPath(const std::string& emitter, const EmissionPath& path) {
    auto* e = find(emitter);
    if (!e) {
        note("no emitter \"" + emitter + "\" for a path");
        return false;
    }
    e->core->setPath(path);
    return true;
}

// Nothing is born here: the core just resets its clocks and counters, and the first particles come
// from a later update().
bool Kit::startEmitter(const std::string& name, bool burst) {
    auto* e = find(name);
    if (!e) {
        note("no emitter \"" + name + "\" to start");
        return false;
    }
    e->core->start(burst);
    e->started = true;
    note("start \"" + name + "\"" + (burst ? " (burst)" : ""));
    return true;
}

void Kit::deleteEmitter(const std::string& nameRef) {
    const std::string name = nameRef;  // may be the emitter's own name, which goes with it
    auto it = std::find_if(emitters_.begin(), emitters_.end(), [&](const auto& e) { return e->name == name; });
    if (it == emitters_.end()) {
        note("no emitter \"" + name + "\" to delete");
        return;
    }
    // This copy keeps the display object alive past the erase, so that it can still be taken out
    // of its group.
    auto object = (*it)->object;
    emitters_.erase(it);
    if (object && !object->isRemoved()) object->removeSelf();
    note("deleted \"" + name + "\"");
}

void Kit::update() {
    long held = static_cast<long>(particleCount());
    // Room left under the limit, shared by the emitters in creation order. With 19990 particles
    // held, 10 more fit; the cores raise the number as particles die and lower it as others are
    // born.
    long budget = std::max(0L, maxParticles - held);
    // Deleting inside the loop would erase from the vector being walked, so the names are
    // collected first.
    std::vector<std::string> done;
    for (const auto& e : emitters_) {
        const auto& obj = e->object;
        if (!obj || obj->isRemoved()) {
            e->core->clear();
            continue;
        }
        detail::Placement where;
        Affine own = obj->localTransform();
        Affine parentToContent = obj->parent() ? obj->parent()->contentTransform() : Affine{};
        where.rotation = obj->rotation;
        if (e->flags.attachParticles) {
            where.spaceToContent = parentToContent * own;
            // Attached particles live in the emitter's turned coordinates, so gravity must be
            // turned back to keep pulling down. The second column of the inverse is the image of
            // (0, 1): for an emitter turned by 90 degrees it is (1, 0), its own x axis, which then
            // points down. Dividing by the length keeps the emitter's scale out of the strength of
            // gravity, and a length of 0 falls back to (0, 1).
            auto back = own.inverse();
            double dx = back.c, dy = back.d;  // screen down (0, 1) in emitter coordinates
            double len = std::hypot(dx, dy);
            where.downX = len > 0 ? dx / len : 0;
            where.downY = len > 0 ? dy / len : 1;
        } else {
            where.emitterToSpace = own;
            where.spaceToContent = parentToContent;
        }
        e->core->update(frameMs, where, screen_, *rng_, budget);
        if (e->flags.autoDestroy && e->started && e->core->finished()) done.push_back(e->name);
    }
    for (const auto& name : done) deleteEmitter(name);
}

// Goes through deleteEmitter so that the display objects leave their groups too. The destructor
// runs this as well.
void Kit::cleanUp() {
    while (!emitters_.empty()) deleteEmitter(emitters_.back()->name);
    types_.clear();
    note("clean-up");
}

std::size_t Kit::particleCount() const {
    std::size_t n = 0;
    for (const auto& e : emitters_) n += e->core->particleCount();
    return n;
}

std::vector<ParticleInfo> Kit::particles(const std::string& emitter) const {
    std::vector<ParticleInfo> out;
    auto* e = find(emitter);
    if (!e) return out;
    for (const auto& at : e->core->attachments) {
        for (const auto& p : at.particles) {
            ParticleInfo info;
            info.type = at.type->name;
            info.x = p.x;
            info.y = p.y;
            info.alpha = std::clamp(p.alpha, 0.0f, 1.0f);
            info.scale = p.scale;
            info.rotation = p.rotation;
            info.color = {p.r, p.g, p.b};
            // The image number is 0 even for a type without paths, so it has to be checked against
            // the list.
            if (p.image < at.type->def.imagePath.size()) info.image = at.type->def.imagePath[p.image];
            info.hidden = p.hidden;
            info.age = p.age;
            out.push_back(std::move(info));
        }
    }
    return out;
}

// The kit takes its screen area from the bounds at the first call. The pointer kept here holds one
// reference for good, so callers may drop their copies without ending the kit.
std::shared_ptr<Kit> shared() {
    // Never destroyed: its clean-up touches the display, which may be gone when the program ends.
    static auto* kit = new std::shared_ptr<Kit>(std::make_shared<Kit>());
    return *kit;
}

} // namespace platform::particles
