// libFuzzer entry of the record target (./dev fuzz record).
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::record(data, size);
    return 0;
}
