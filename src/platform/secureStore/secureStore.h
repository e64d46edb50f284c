#pragma once
// Named secret texts (sign-in tokens) that survive runs: a JSON object in the file "secrets.json",
// mode 0600, in a directory of mode 0700 under the user's configuration directory
// ($XDG_CONFIG_HOME, else ~/.config), replaced atomically. Values are never logged.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::secureStore {

/// The directory holding the file; empty goes back to the default (configuration directory / `appName`).
void setDirectory(const std::filesystem::path& path);
void setAppName(std::string name);
std::filesystem::path directory();

std::optional<std::string> get(std::string_view name);
/// False when the file could not be written (the old contents stay).
bool set(std::string_view name, std::string_view value);
bool remove(std::string_view name);

} // namespace platform::secureStore
