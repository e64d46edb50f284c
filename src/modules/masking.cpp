/*
 * Puts a mask image on a display object and sizes it to the object's current scale.
 */
#include "modules/masking.h"

#include "appState.h"
#include "platform/display/displayObject.h"
#include "platform/log.h"

namespace modules::masking {

void applyMask(const std::string& name, platform::DisplayObject& obj) {
    if (appState().ignoreMasking)
        return;
    // Refused because the scales are divisors below.
    if (obj.xScale == 0 || obj.yScale == 0) {
        platform::log::debug("masking: '" + name + "' is on an object of scale 0; no mask");
        return;
    }
    if (!obj.setMask("images/masks/" + name + ".png", platform::Dir::resource)) {
        platform::log::debug("masking: no mask image for '" + name + "'");
        return;
    }
    // Mask scale times object scale stays 0.5: an object at 0.25 gets 2.
    obj.maskScaleX = 0.5 / obj.xScale;
    obj.maskScaleY = 0.5 / obj.yScale;
}

} // namespace modules::masking
