#include "platform/particles/emitterObject.h"

namespace platform::particles {

std::shared_ptr<EmitterObject> EmitterObject::make() { return std::shared_ptr<EmitterObject>(new EmitterObject()); }

} // namespace platform::particles
