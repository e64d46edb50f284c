#pragma once
// The nail power-up: a crosshair that, let go over a dynamic body, reports that body's key and the point
// under the crosshair so the play can nail the body there.
#include <functional>
#include <memory>
#include <optional>

#include "modules/powerups/crosshair.h"

namespace modules::powerups::nail {

using OnHit = std::function<void(const std::optional<MyID>& id, double x, double y)>;

class NailCrosshair final : public Crosshair {
public:
    /// Shows the crosshair in `group` (the play's master) at (x, y).
    void add(platform::Group& group, double x, double y, OnHit onHit, OnDestroyed onDestroyed, Item item);

private:
    void addBodies() override;
    bool arms(const platform::DisplayObject& other) const override;
    void report() override;
    void moved(double x, double y) override;
    OnHit onHit_;
};

/// A new instance; each use of an item makes its own.
std::shared_ptr<NailCrosshair> create();

} // namespace modules::powerups::nail
