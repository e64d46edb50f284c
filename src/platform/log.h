#pragma once
// The engine's debug log (stderr). Quiet unless enabled; the game enables it in debug mode.
#include <string_view>

namespace platform::log {
void setEnabled(bool on);
bool enabled();
/// One line on stderr, prefixed "[cairnfall] ", when enabled.
void debug(std::string_view message);
/// Always printed: problems a player or developer must see (bad flags, broken files).
void warn(std::string_view message);
} // namespace platform::log
