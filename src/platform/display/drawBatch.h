#pragma once
// What the renderer offers objects that draw themselves (CustomObject): textured quads in output pixels,
// batched per image and blend mode.
#include <string>

#include "platform/display/types.h"

namespace platform {

enum class BlendMode {
    normal,  // alpha blending
    add,     // colour added to what lies below
    screen,  // 1 - (1 - below) x (1 - colour): brightens, never past white. Where the renderer cannot
             // compose it (the software renderer), it falls back to alpha blending, which gives the same
             // result for white pixels.
};

class DrawBatch {
public:
    virtual ~DrawBatch() = default;
    /// Draws the following quads with this image (a key from display::images::load or add) and blend mode.
    /// False when the image is not in the cache; the quads up to the next use() are then dropped.
    virtual bool use(const std::string& imageKey, BlendMode blend) = 0;
    /// One quad in output pixels, corners in the order top-left, top-right, bottom-right, bottom-left of
    /// the image, tinted by `color` (its alpha included).
    virtual void quad(const Point (&corners)[4], Color color) = 0;
};

} // namespace platform
