/*
 * Turns the living particles of an emitter into textured quads. The object owns no particle data:
 * a draw locks the weak link to the emitter's core, walks its attached types and reads the state
 * the simulation left there, so an object that outlives its emitter draws nothing. Image keys are
 * resolved by the first draw that needs them and again when the image cache has lost one.
 */
#include "platform/particles/emitterObject.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/display/drawBatch.h"
#include "platform/display/images.h"
#include "platform/log.h"
#include "platform/particles/simulation.h"

namespace platform::particles {
namespace {

// A white dot fading to transparent at its rim: what a particle without a readable image draws.
const std::string& softDot() {
    // The key outlives the call but the image behind it may not, so it is checked before reuse. If
    // the surface cannot be made, the key stays empty and the next call tries again.
    static std::string key;
    if (!key.empty() && display::images::info(key)) return key;
    constexpr int size = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        key.clear();
        return key;
    }
    for (int y = 0; y < size; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            // Opacity falls off with the square of a: halfway to the rim a is 0.5, which gives 255
            // * 0.25, rounded to 64. The corners lie beyond distance 1 and clamp to 0.
            double a = std::clamp(1 - std::hypot(dx, dy), 0.0, 1.0);
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<Uint8>(std::lround(255 * a * a));
        }
    }
    key = display::images::add(s, "particles-dot");
    return key;
}

// Gives one key per image path, in the same order, because a particle's image number indexes this
// list. A path that fails to load keeps its place with an empty key and is not tried again until
// another key goes stale.
const std::vector<std::string>& keysOf(const detail::Type& type) {
    bool stale = !type.keysResolved;
    for (const auto& k : type.imageKeys)
        if (!k.empty() && !display::images::info(k)) stale = true;  // the image cache was emptied
    if (stale) {
        type.imageKeys.clear();
        for (const auto& path : type.def.imagePath) {
            auto info = display::images::load(path, Dir::resource);
            if (!info) log::debug("particles: image \"" + path + "\" of \"" + type.name + "\" is missing; drawing dots");
            type.imageKeys.push_back(info ? info->key : std::string());
        }
        type.keysResolved = true;
    }
    return type.imageKeys;
}

} // namespace

std::shared_ptr<EmitterObject> EmitterObject::make() { return std::shared_ptr<EmitterObject>(new EmitterObject()); }

void EmitterObject::draw(DrawBatch& batch, const Affine& toPixels, double alpha) const {
    auto core = core_.lock();
    if (!core) return;
    // Loose particles live in the coordinates of the group that holds the emitter.
    const Affine m = core->attachParticles ? toPixels : toPixels * localTransform().inverse();
    constexpr float degToRad = 3.14159265358979f / 180.0f;
    for (const auto& at : core->attachments) {
        if (!at.type || at.particles.empty()) continue;
        const Definition& d = at.type->def;
        const auto& keys = keysOf(*at.type);
        // A type without image paths still needs one pass, in which particles with image number 0
        // get the dot.
        const std::size_t images = std::max<std::size_t>(1, keys.size());
        const float w = static_cast<float>(d.imageWidth), h = static_cast<float>(d.imageHeight);
        const float xr = static_cast<float>(d.xReference), yr = static_cast<float>(d.yReference);
        for (std::size_t image = 0; image < images; ++image) {
            const std::string& key = image < keys.size() && !keys[image].empty() ? keys[image] : softDot();
            if (!batch.use(key, d.blendMode)) continue;
            for (const auto& p : at.particles) {
                if (p.hidden || p.image != image) continue;
                float a = std::clamp(p.alpha, 0.0f, 1.0f) * static_cast<float>(alpha);
                if (a <= 0 || p.scale <= 0) continue;
                float cw = w * p.scale, ch = h * p.scale;
                // The reference point is the quad's origin, so the turn below pivots on it: an
                // image 16 wide at scale 2 with xReference 0.5 spans -16 to 16.
                float x0 = -xr * cw, y0 = -yr * ch, x1 = x0 + cw, y1 = y0 + ch;
                float cs = std::cos(p.rotation * degToRad), sn = std::sin(p.rotation * degToRad);
                auto corner = [&](float lx, float ly) {
                    return m.apply({p.x + cs * lx - sn * ly, p.y + sn * lx + cs * ly});
                };
                const Point corners[4] = {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
                batch.quad(corners, Color{p.r, p.g, p.b, a});
            }
        }
    }
}

} // namespace platform::particles
