#pragma once
// The engine's debug log (stderr). Quiet unless enabled; the game enables it in debug mode.
#include <string_view>

namespace platform::log {
void setEnabled(bool on);
bool enabled();
/// The name in front of every line ("[name] "); the game gives its own at start-up.
void setPrefix(std::string_view name);
/// One line on stderr, prefixed with the name, when enabled.
void debug(std::string_view message);
/// Always printed: problems a player or developer must see (bad flags, broken files).
void warn(std::string_view message);
} // namespace platform::log
