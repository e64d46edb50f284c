#pragma once
// What the crosshair power-ups share: the crosshair the player drags, a halo that turns green while the
// probe under the crosshair's centre rests on a body the power-up can act on, and the hit it reports when
// the crosshair is let go there.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "modules/objectFlags.h"
#include "platform/display/displayObject.h"
#include "platform/physics/types.h"

namespace platform::physics {
class Body;
}

namespace modules::objectControl {
class UserShape;
}

namespace modules::powerups {

inline constexpr double haloRadius = 130;
inline constexpr double probeRadius = 20;     // the probe's display circle
inline constexpr double probeBodyRadius = 5;
inline constexpr platform::Color haloDisarmed{1, 0, 0, 0.2f};
inline constexpr platform::Color haloArmed{0, 1, 0, 0.2f};

using Item = std::shared_ptr<objectControl::UserShape>;
/// The play's removal of a used item.
using OnDestroyed = std::function<void(const Item& item)>;

class Crosshair : public std::enable_shared_from_this<Crosshair> {
public:
    virtual ~Crosshair();

    /// Removes the crosshair, halo and probe (unregistered, listener stopped), then calls onDestroyed(item).
    void destroy();

    bool armed() const { return armed_; }
    /// The myID of the body found last under the probe (kept until the probe touches nothing).
    const std::optional<MyID>& hit() const { return hit_; }
    int contacts() const { return contacts_; }
    std::shared_ptr<platform::DisplayObject> crosshair() const { return crosshair_.lock(); }
    std::shared_ptr<platform::DisplayObject> halo() const { return halo_.lock(); }
    std::shared_ptr<platform::DisplayObject> probe() const { return probe_.lock(); }

protected:
    /// Shows the parts in `group` at (x, y) and registers the crosshair for touches.
    void show(platform::Group& group, double x, double y, OnDestroyed onDestroyed, Item item);
    /// Bodies: made by each power-up after show().
    virtual void addBodies() = 0;
    /// Whether a body touching the probe arms this power-up.
    virtual bool arms(const platform::DisplayObject& other) const = 0;
    /// The crosshair was let go while armed.
    virtual void report() = 0;
    /// The crosshair moved to (x, y) in its group's coordinates.
    virtual void moved(double x, double y);
    /// Starts counting the probe body's contacts.
    void watchProbe(const std::shared_ptr<platform::physics::Body>& probeBody);

    std::weak_ptr<platform::Group> group_;
    std::weak_ptr<platform::DisplayObject> crosshair_, halo_, probe_;

private:
    bool onTouch(const platform::TouchEvent& e);
    void setHalo(platform::Color c);

    OnDestroyed onDestroyed_;
    std::weak_ptr<objectControl::UserShape> item_;  // the item holds this crosshair, so not the other way
    std::weak_ptr<platform::physics::Body> probeBody_;
    platform::physics::ListenerId probeListener_ = 0;
    std::optional<MyID> hit_;
    bool armed_ = false;
    int contacts_ = 0;
    double grabX_ = 0, grabY_ = 0;
    bool destroyed_ = false;
};

} // namespace modules::powerups
