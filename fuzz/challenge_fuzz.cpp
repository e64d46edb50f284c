// libFuzzer entry of the challenge target (./dev fuzz challenge).
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::challenge(data, size);
    return 0;
}
