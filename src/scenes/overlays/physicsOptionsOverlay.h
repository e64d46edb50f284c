#pragma once
// The material of one drawn world object of the editor: density, friction and bounce on three sliders,
// each with a least value the slider will not go below. "Update Properties" rebuilds the object's body
// with the three values and closes the overlay.
#include <array>
#include <functional>
#include <memory>

#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "platform/widgets/slider.h"
#include "scenes/newChallengeScene.h"

namespace scenes::overlays {

inline constexpr const char* physicsOptionsOverlayName = "scenes.overlays.physicsOptionsOverlay";

struct PhysicsOptionsParams : platform::SceneParams {
    std::weak_ptr<EditorObject> target;
    /// The editor's body rebuild, which also keeps the three values on the object.
    std::function<void(EditorObject&, EditorNumber density, EditorNumber friction, EditorNumber bounce)> addTheShape;
    /// The editor's delete operation; this overlay offers no control for it.
    std::function<void(EditorObject&)> deleteShape;
};

class PhysicsOptionsOverlay final : public platform::Scene {
public:
    enum Quantity { density, friction, bounce };

    void create(const platform::ParamsPtr& params) override;
    void didExit() override;

    std::shared_ptr<platform::widgets::Slider> slider(Quantity q) const { return sliders_[q]; }
    std::shared_ptr<platform::Text> label(Quantity q) const { return labels_[q]; }
    std::shared_ptr<platform::widgets::Button> updateButton() const { return update_; }
    /// The value `q` would be rebuilt with now.
    const EditorNumber& value(Quantity q) const { return values_[q]; }

private:
    void onSlider(Quantity q, platform::widgets::Slider& s, double v);

    std::shared_ptr<PhysicsOptionsParams> params_;
    std::array<EditorNumber, 3> values_;
    std::array<std::shared_ptr<platform::widgets::Slider>, 3> sliders_;
    std::array<std::shared_ptr<platform::Text>, 3> labels_;
    std::shared_ptr<platform::widgets::Button> update_;
};

} // namespace scenes::overlays
