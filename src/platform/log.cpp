/*
 * Writes prefixed lines to stderr; debug obeys a flag that starts off, while warn ignores it.
 */
#include "platform/log.h"

#include <cstdio>
#include <string>

namespace platform::log {
namespace {
bool on = false;
std::string& prefix() {
    static std::string p = "app";
    return p;
}
} // namespace
void setEnabled(bool v) { on = v; }
bool enabled() { return on; }
void setPrefix(std::string_view name) { prefix() = name; }
void debug(std::string_view m) {
    // The length is passed explicitly because a string_view need not end in a zero byte.
    if (on) std::fprintf(stderr, "[%s] %.*s\n", prefix().c_str(), static_cast<int>(m.size()), m.data());
}
void warn(std::string_view m) {
    std::fprintf(stderr, "[%s] warning: %.*s\n", prefix().c_str(), static_cast<int>(m.size()), m.data());
}
} // namespace platform::log
