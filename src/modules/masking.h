#pragma once
// Image masks of the object sprites: each sprite that becomes a body is clipped to its own silhouette.
#include <string>

namespace platform {
class DisplayObject;
}

namespace modules::masking {

/// Masks `obj` with "images/masks/<name>.png" (an image of twice the sprite frame's content size),
/// scaled by 0.5 / the object's scale on each axis so it fits the sprite at its scale of this moment.
/// Does nothing when `ignoreMasking` of appState is set; leaves the object unmasked (and logs) when the
/// mask image is missing.
void applyMask(const std::string& name, platform::DisplayObject& obj);

} // namespace modules::masking
