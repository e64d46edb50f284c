#pragma once
// Named secret texts (sign-in tokens) that survive runs, never logged. Where a Secret Service keyring
// is running on the session bus (GNOME Keyring, KWallet), they are kept there; otherwise in the file
// "secrets.json", a JSON object of mode 0600 in a directory of mode 0700 under the user's configuration
// directory ($XDG_CONFIG_HOME, else ~/.config), replaced atomically. The first use warns which.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::secureStore {

enum class Backend { secretService, file };

/// The directory holding the file; empty goes back to the default (configuration directory / `appName`).
/// A directory given here always means the file form (tests never reach a keyring).
void setDirectory(const std::filesystem::path& path);
void setAppName(std::string name);
std::filesystem::path directory();

/// Where values go now: the keyring when one is running and no directory was given, else the file.
Backend backend();

std::optional<std::string> get(std::string_view name);
/// False when the value could not be kept (the old one stays).
bool set(std::string_view name, std::string_view value);
bool remove(std::string_view name);

} // namespace platform::secureStore
