#pragma once
// Pieces the map and the grid share: the star total in the top-right corner and the back button in the
// top-left corner.
#include <functional>
#include <memory>

#include "platform/display/displayObject.h"

namespace scenes::menuPieces {

/// A rounded, half-transparent black box with a white border holding the "star" frame and a text in
/// the game font; returns the text.
std::shared_ptr<platform::Text> newStarTotal(platform::Group* parent);

/// The back button ("btn_back" / "btn_back_ON"): "button" on press, `onRelease` on release.
std::shared_ptr<platform::DisplayObject> newBackButton(platform::Group* parent, std::function<void()> onRelease);

} // namespace scenes::menuPieces
