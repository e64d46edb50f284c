/*
 * Creates Gravity instances, whose add and destroy have empty bodies.
 */
#include "modules/powerups/gravity.h"

namespace modules::powerups::gravity {

std::shared_ptr<Gravity> create() { return std::make_shared<Gravity>(); }

} // namespace modules::powerups::gravity
