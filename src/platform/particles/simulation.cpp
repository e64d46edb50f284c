/*
 * Simulates the particles of one emitter. A step handles the attached types in turn: it ages,
 * moves and weeds out the particles already there, then emits new ones, which therefore keep their
 * birth state until the next step. Positions are in the space that the placement describes, and
 * are converted to content coordinates just for the area test. Deaths add to the caller's budget
 * and births take from it, so the order of types and emitters decides who gets the last free
 * places.
 */
#include "platform/particles/simulation.h"

#include <algorithm>
#include <cmath>

namespace platform::particles::detail {
namespace {
constexpr double degToRad = 3.14159265358979323846 / 180.0;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

bool inside(const Area& a, double x, double y) {
    return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
}
} // namespace

Attachment* EmitterCore::find(const std::string& typeName) {
    for (auto& at : attachments)
        if (at.type && at.type->name == typeName) return &at;
    return nullptr;
}

// Lays the segments end to end and stores for each its start point, direction and distance from
// the beginning of the path. Segments of 100 at angle 0 and 50 at angle 90 start at distances 0
// and 100, and the total is 150.
void EmitterCore::setPath(const EmissionPath& p) {
    path_.clear();
    pathLength_ = 0;
    double x = p.startDistance * std::cos(p.startAngle * degToRad);
    double y = p.startDistance * std::sin(p.startAngle * degToRad);
    double heading = 0;
    for (const auto& seg : p.segments) {
        heading = p.flags.relativeAngles ? heading + seg.angle : seg.angle;
        double dx = std::cos(heading * degToRad), dy = std::sin(heading * degToRad);
        // A negative length counts as 0, so the start distances never decrease; the binary search
        // in pointOnPath relies on that order.
        double len = std::max(0.0, seg.length);
        path_.push_back({x, y, dx, dy, heading, pathLength_, len});
        pathLength_ += len;
        x += dx * len;
        y += dy * len;
    }
    // Without segments the path is a single point, so the start offset still applies.
    if (path_.empty()) path_.push_back({x, y, 1, 0, 0, 0, 0});
    pathInOrder_ = p.flags.inOrder;
    pathAlign_ = p.flags.alignRotation;
}

bool EmitterCore::pointOnPath(double s, double& x, double& y, double& angle) const {
    if (path_.empty()) return false;
    // Finds the first segment that starts beyond s and steps back one. With starts at 0 and 100, s
    // = 120 gives the second segment, 20 units along it. A distance past the end is clamped to the
    // end of the last segment.
    auto it = std::upper_bound(path_.begin(), path_.end(), s,
                               [](double v, const PathPoint& pp) { return v < pp.from; });
    const PathPoint& seg = it == path_.begin() ? path_.front() : *(it - 1);
    double along = std::clamp(s - seg.from, 0.0, seg.length);
    x = seg.x + seg.dx * along;
    y = seg.y + seg.dy * along;
    angle = seg.angle;
    return true;
}

void EmitterCore::start(bool burst) {
    for (auto& at : attachments) {
        if (clearOnStart) at.particles.clear();
        at.running = true;
        at.burst = burst;
        at.elapsed = 0;
        // The burst size is fixed here, so a later change of rate does not alter a burst under
        // way. A rate of 2.5 gives 3, and a negative one gives 0.
        at.burstCount = burst ? std::max(0L, std::lround(at.rate)) : 0;
        at.burstDone = 0;
        at.carry = 0;
        at.pathCursor = 0;
    }
}

void EmitterCore::clear() {
    for (auto& at : attachments) {
        at.particles.clear();
        at.running = false;
    }
}

std::size_t EmitterCore::particleCount() const {
    std::size_t n = 0;
    for (const auto& at : attachments) n += at.particles.size();
    return n;
}

// An attachment still waiting for its delay is running, so the emitter does not count as finished
// before its first particle.
bool EmitterCore::finished() const {
    for (const auto& at : attachments)
        if (at.running || !at.particles.empty()) return false;
    return true;
}

void EmitterCore::update(double dtMs, const Placement& where, const Area& screen, Rng& rng, long& budget) {
    const float dt = static_cast<float>(dtMs);
    const float dts = dt / 1000.0f;
    for (auto& at : attachments) {
        if (!at.type) continue;
        const Definition& d = at.type->def;
        const float gx = static_cast<float>(where.downX * d.weight * gravityPerWeight) * dts;
        const float gy = static_cast<float>(where.downY * d.weight * gravityPerWeight) * dts;
        const float dv = static_cast<float>(d.velocityChange) * dts;
        const float ds = static_cast<float>(d.scaleInSpeed) * dts;
        const float drot = static_cast<float>(d.rotationChange) * dts;
        const float fin = static_cast<float>(d.fadeInSpeed) * dts;
        const float fout = static_cast<float>(d.fadeOutSpeed) * dts;
        const float fadeAt = static_cast<float>(d.fadeOutDelay);
        const float dr = static_cast<float>(d.colorChange.r) * dts;
        const float dg = static_cast<float>(d.colorChange.g) * dts;
        const float db = static_cast<float>(d.colorChange.b) * dts;
        const bool tintChanges = dr != 0 || dg != 0 || db != 0;
        const bool areaTest = d.drawArea.has_value() || d.killOutsideScreen;
        const Area& area = d.drawArea ? *d.drawArea : screen;
        const Affine& toContent = where.spaceToContent;

        // Survivors are moved to the front in place, in their old order. Since w never passes i,
        // no unread particle is overwritten; a continue in this loop means the particle dies.
        std::size_t w = 0;
        auto& ps = at.particles;
        for (std::size_t i = 0, n = ps.size(); i < n; ++i) {
            Particle p = ps[i];
            // Taken from the age before the step, so with a fadeOutDelay of 0 the fade starts in
            // the first step and fadeInSpeed has no effect.
            const bool fadingOut = p.age >= fadeAt;  // for this whole step
            p.age += dt;
            if (p.age >= p.life) continue;
            // Speed along the birth direction is kept apart from the velocity gained by gravity,
            // so braking to 0 does not stop a fall.
            p.speed = std::max(0.0f, p.speed + dv);
            p.gx += gx;
            p.gy += gy;
            p.x += (p.dirX * p.speed + p.gx) * dts;
            p.y += (p.dirY * p.speed + p.gy) * dts;
            p.scale = std::max(0.0f, p.scale + ds);
            p.rotation += drot;
            if (fadingOut) {
                p.alpha += fout;
                // Reaching 0 kills only while fading out. A particle born at alpha 0 can thus fade
                // in, and with a fadeOutSpeed of 0 it lives on until another rule ends it.
                if (fout < 0 && p.alpha <= 0) continue;
            } else if (fin > 0 && p.alpha < 1) {
                p.alpha = std::min(1.0f, p.alpha + fin);
            }
            if (tintChanges) {
                p.r = clamp01(p.r + dr);
                p.g = clamp01(p.g + dg);
                p.b = clamp01(p.b + db);
            }
            if (areaTest) {
                Point c = toContent.apply({p.x, p.y});
                bool in = inside(area, c.x, c.y);
                if (!in && d.killOutsideScreen) continue;
                p.hidden = !in;
            }
            ps[w++] = p;
        }
        // The places of the dead are free at once for the emission below and for later emitters.
        budget += static_cast<long>(ps.size() - w);
        ps.resize(w);

        if (!at.running) continue;
        double prev = at.elapsed;
        at.elapsed += dtMs;
        if (at.elapsed < at.delay) continue;
        if (at.burst) {
            long due = at.burstCount;
            if (at.duration > 0 && at.burstCount > 0) {
                double step = at.duration / static_cast<double>(at.burstCount);
                // The + 1 puts the first birth at the delay itself. Ten particles over 500 ms have
                // a step of 50, so 120 ms after the delay 2 + 1 = 3 are due, and the tenth comes
                // at 450 ms.
                due = std::min(at.burstCount, static_cast<long>((at.elapsed - at.delay) / step) + 1);
            }
            emit(at, due - at.burstDone, where, screen, rng, budget);
            // Advances even if the budget cut the births short, so dropped particles are not made
            // up later.
            at.burstDone = due;
            if (at.burstDone >= at.burstCount) at.running = false;
        } else {
            double begin = at.delay, end = at.delay + at.duration;
            // The part of this step that lies within the emission window. With a delay of 10 ms
            // the first step of 16.67 ms has 6.67 active, so a rate of 1 adds 0.4 to the carry. A
            // duration of 0 emits nothing.
            double active = std::max(0.0, std::min(at.elapsed, end) - std::max(prev, begin));
            at.carry += std::max(0.0, at.rate) * active / frameMs;  // `rate` particles each frame
            long n = static_cast<long>(at.carry);
            at.carry -= static_cast<double>(n);
            emit(at, n, where, screen, rng, budget);
            if (at.elapsed >= end) at.running = false;
        }
    }
}

void EmitterCore::emit(Attachment& at, long count, const Placement& where, const Area& screen, Rng& rng,
                       long& budget) {
    if (count <= 0) return;
    count = std::min(count, budget);
    if (count <= 0) return;
    const Definition& d = at.type->def;
    const Affine& m = where.emitterToSpace;
    const bool areaTest = d.drawArea.has_value() || d.killOutsideScreen;
    const Area& area = d.drawArea ? *d.drawArea : screen;
    // Attached particles are turned by the emitter's transform when drawn. For an emitter at 30
    // degrees they therefore start with 0 to follow its turn or -30 to cancel it, while loose ones
    // need 30 or 0.
    const double turnAtBirth = attachParticles ? (d.useEmitterRotation ? 0 : -where.rotation)
                                               : (d.useEmitterRotation ? where.rotation : 0);
    const double segmentTurn = attachParticles ? 0 : where.rotation;
    const auto images = static_cast<std::uint16_t>(std::min<std::size_t>(d.imagePath.size(), 65535));

    at.particles.reserve(at.particles.size() + static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        double lx = 0, ly = 0, segAngle = 0;
        if (!path_.empty()) {
            double s;
            if (pathInOrder_) {
                s = at.pathCursor;
                // A path of 150 at rate 10 gives a birth every 15 units, and the remainder wraps
                // the cursor round to the start.
                double step = at.rate > 0 ? pathLength_ / at.rate : pathLength_;
                at.pathCursor = pathLength_ > 0 ? std::fmod(at.pathCursor + step, pathLength_) : 0;
            } else {
                s = rng.upTo(pathLength_);
            }
            pointOnPath(s, lx, ly, segAngle);
        }
        double radius = d.emissionRadius;
        switch (d.emissionShape) {
        case line:
            lx += (rng.unit() * 2 - 1) * radius;
            break;
        case disc: {
            // The square root spreads births evenly over the area: the inner half of the radius
            // covers a quarter of the disc, and a draw of 0.25 gives just that half radius.
            double r = radius * std::sqrt(rng.unit()), t = rng.upTo(360) * degToRad;
            lx += r * std::cos(t);
            ly += r * std::sin(t);
            break;
        }
        case ring: {
            double t = rng.upTo(360) * degToRad;
            lx += radius * std::cos(t);
            ly += radius * std::sin(t);
            break;
        }
        default:
            break;
        }
        Point at0 = m.apply({lx, ly});

        // Direction: the emitter's up (0, -1), turned clockwise by the spread, then into particle space.
        double turn = (rng.unit() - 0.5) * d.directionVariation * degToRad;
        double ux = std::sin(turn), uy = -std::cos(turn);
        // A direction takes the linear part of the transform without its offset. Normalising it
        // keeps the emitter's scale from changing the speed.
        double dx = m.a * ux + m.c * uy, dy = m.b * ux + m.d * uy;
        double len = std::hypot(dx, dy);
        if (len > 0) {
            dx /= len;
            dy /= len;
        }

        Particle p{};
        p.x = static_cast<float>(at0.x);
        p.y = static_cast<float>(at0.y);
        p.dirX = static_cast<float>(dx);
        p.dirY = static_cast<float>(dy);
        p.speed = static_cast<float>(std::max(0.0, d.velocityStart + rng.upTo(d.velocityVariation)));
        p.age = 0;
        p.life = static_cast<float>(d.lifeTime);
        // Not clamped here: 0.8 plus a variation of 0.5 can reach 1.3, which draws as fully opaque
        // until a fade-out brings it below 1.
        p.alpha = static_cast<float>(d.alphaStart + rng.upTo(d.alphaVariation));
        p.scale = static_cast<float>(std::max(0.0, d.scaleStart + rng.upTo(d.scaleVariation)));
        double rot = d.rotationStart + rng.upTo(d.rotationVariation) + turnAtBirth;
        if (pathAlign_) rot += segAngle + segmentTurn;
        p.rotation = static_cast<float>(rot);
        p.r = clamp01(static_cast<float>(d.colorStart.r));
        p.g = clamp01(static_cast<float>(d.colorStart.g));
        p.b = clamp01(static_cast<float>(d.colorStart.b));
        p.image = images > 1 ? static_cast<std::uint16_t>(rng.unit() * images) : 0;
        p.hidden = false;
        if (areaTest) {
            Point c = where.spaceToContent.apply({p.x, p.y});
            bool in = inside(area, c.x, c.y);
            // The random draws are already made, so a particle rejected here uses up as many as
            // one that is kept. It costs no budget but counts as emitted.
            if (!in && d.killOutsideScreen) continue;
            p.hidden = !in;
        }
        if (p.life <= 0) continue;
        at.particles.push_back(p);
        --budget;
    }
}

} // namespace platform::particles::detail
