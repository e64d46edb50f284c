#pragma once
// The frame of the editor's menus: a black layer that swallows every touch, a white panel, and text
// buttons in a column.
#include <functional>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"

namespace scenes::overlays::editorMenu {

struct Entry {
    std::string label;
    std::function<void()> onRelease;
};

/// The dim layer and a white panel of `width` x `height` at `alpha`, centred on the design area, in
/// `view`; both swallow every touch, and a touch on them leaves a text field being edited.
std::shared_ptr<platform::Rect> frame(platform::Group& view, double width, double height, float alpha = 1);

/// Builds the frame in `view`: the dim layer, a white panel of `width` x `height` centred on the
/// design area, and the entries from the panel's top down.
void build(platform::Group& view, double width, double height, const std::vector<Entry>& entries);

} // namespace scenes::overlays::editorMenu
