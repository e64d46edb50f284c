#pragma once
// The eliminate power-up: a crosshair that, let go over one of the player's shapes, a world object that
// is not a target zone or a queue frame, reports that body's key so the play can destroy it.
#include <functional>
#include <memory>
#include <optional>

#include "modules/powerups/crosshair.h"

namespace modules::powerups::eliminate {

using OnHit = std::function<void(const std::optional<MyID>& id)>;

class Eliminate final : public Crosshair {
public:
    /// Shows the crosshair in `group` (the play's master) at (x, y).
    void add(platform::Group& group, double x, double y, OnHit onHit, OnDestroyed onDestroyed, Item item);

private:
    void addBodies() override;
    bool arms(const platform::DisplayObject& other) const override;
    void report() override;
    OnHit onHit_;
};

/// A new instance; each use of an item makes its own.
std::shared_ptr<Eliminate> create();

} // namespace modules::powerups::eliminate
