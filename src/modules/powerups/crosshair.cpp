/*
 * Runs a draggable crosshair from its appearance to its removal. show() builds the crosshair, halo
 * and invisible probe, registers for touches and calls the subclass's addBodies(), which hands the
 * probe's body to watchProbe(). Contact events then set the hit, the armed state and the halo
 * colour, while onTouch() drags the parts. Letting go while armed reports first and destroys
 * afterwards; letting go unarmed leaves everything in place for another drag.
 */
#include "modules/powerups/crosshair.h"

#include "modules/imageSheets.h"
#include "platform/input/touch.h"
#include "platform/physics/physics.h"

namespace modules::powerups {

namespace multitouch = platform::input::multitouch;

Crosshair::~Crosshair() = default;

void Crosshair::show(platform::Group& group, double x, double y, OnDestroyed onDestroyed, Item item) {
    group_ = std::static_pointer_cast<platform::Group>(group.shared_from_this());
    onDestroyed_ = std::move(onDestroyed);
    item_ = item;
    grabX_ = x;
    grabY_ = y;

    std::shared_ptr<platform::DisplayObject> cross = imageSheets::game().frame(&group, "crosshair");
    if (!cross) {
        // A red ring stands in when the sheet yields no frame.
        auto c = platform::newCircle(&group, 0, 0, 40);
        c->removeFill();
        c->setStroke({1, 0, 0, 1}, 4);
        cross = c;
    }
    cross->x = x;
    cross->y = y;
    cross->name = "crosshair";
    crosshair_ = cross;

    auto halo = platform::newCircle(&group, x, y, haloRadius);
    halo->setFillColor(haloDisarmed);
    halo->name = "halo";
    halo_ = halo;

    auto probe = platform::newCircle(&group, x, y, probeRadius);
    probe->isVisible = false;
    probe->name = "probe";
    flagsFor(*probe).isCrosshair = true;
    probe_ = probe;

    // The registration holds the instance until destroy() or the removal of the crosshair.
    auto self = shared_from_this();
    multitouch::add(cross, [self](const platform::TouchEvent& e) { return self->onTouch(e); });
    // Comes last because the subclasses lock the parts stored above.
    addBodies();
}

void Crosshair::watchProbe(const std::shared_ptr<platform::physics::Body>& probeBody) {
    if (!probeBody) return;
    probeBody_ = probeBody;
    // Held weakly, so that the body's listener does not keep the crosshair alive.
    std::weak_ptr<Crosshair> weak = weak_from_this();
    probeListener_ = probeBody->addCollisionListener([weak](const platform::physics::CollisionEvent& ev) {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        if (ev.phase == platform::physics::Phase::began) {
            auto other = ev.other ? ev.other->object() : nullptr;
            if (other && self->arms(*other)) {
                self->hit_ = flagsOf(*other).myID;
                self->armed_ = true;
                self->setHalo(haloArmed);
            }
            // Counts bodies that do not arm as well, because their ended events are counted too.
            // Touching A and then B gives 2; leaving A gives 1 and the crosshair stays armed; at 0
            // it disarms, while hit_ keeps its last value.
            ++self->contacts_;
        } else if (--self->contacts_ <= 0) {
            self->contacts_ = 0;
            self->armed_ = false;
            self->setHalo(haloDisarmed);
        }
    });
}

void Crosshair::setHalo(platform::Color c) {
    if (auto h = halo_.lock()) h->setFillColor(c);
}

void Crosshair::moved(double x, double y) {
    if (auto h = halo_.lock()) {
        h->x = x;
        h->y = y;
    }
}

bool Crosshair::onTouch(const platform::TouchEvent& e) {
    auto cross = crosshair_.lock();
    auto group = group_.lock();
    if (!cross || !group || destroyed_) return true;
    if (e.phase == platform::TouchPhase::began) {
        multitouch::setFocus(cross, e.id);
        grabX_ = cross->x;
        grabY_ = cross->y;
        cross->toFront();
        if (auto h = halo_.lock()) h->toFront();
    } else if (e.phase == platform::TouchPhase::moved) {
        if (platform::input::focusOf(e.id) != cross) multitouch::setFocus(cross, e.id);
        // Converting both points makes the drag fit a scaled group: grabbed at 100 and moved by 30
        // local units, the crosshair goes to 130.
        const auto now = group->contentToLocal({e.x, e.y});
        const auto start = group->contentToLocal({e.xStart, e.yStart});
        cross->x = grabX_ + (now.x - start.x);
        cross->y = grabY_ + (now.y - start.y);
        moved(cross->x, cross->y);
    } else if (e.phase == platform::TouchPhase::ended || e.phase == platform::TouchPhase::cancelled) {
        multitouch::releaseFocus(e.id);
        if (armed_) {
            // destroy() drops the touch registration and its reference to this instance, so
            // another one is held until both calls are done.
            auto keep = shared_from_this();
            report();
            destroy();
        }
    }
    return true;
}

void Crosshair::destroy() {
    if (destroyed_) return;
    // Set before the clean-up, so that a call coming back through onDestroyed_ returns at once.
    destroyed_ = true;
    auto keep = shared_from_this();
    if (auto body = probeBody_.lock(); body && probeListener_) body->removeCollisionListener(probeListener_);
    probeListener_ = 0;
    if (auto c = crosshair_.lock()) {
        multitouch::remove(c);
        c->removeSelf();
    }
    if (auto h = halo_.lock()) h->removeSelf();
    if (auto p = probe_.lock()) p->removeSelf();
    // The item is passed as null if it no longer exists.
    if (onDestroyed_) onDestroyed_(item_.lock());
    item_.reset();
}

} // namespace modules::powerups
