#include "platform/log.h"

#include <cstdio>
#include <string>

namespace platform::log {
namespace {
bool on = false;
}
void setEnabled(bool v) { on = v; }
bool enabled() { return on; }
void debug(std::string_view m) {
    if (on) std::fprintf(stderr, "[cairnfall] %.*s\n", static_cast<int>(m.size()), m.data());
}
void warn(std::string_view m) { std::fprintf(stderr, "[cairnfall] warning: %.*s\n", static_cast<int>(m.size()), m.data()); }
} // namespace platform::log
