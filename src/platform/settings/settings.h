#pragma once
// Build settings and developer switches: a registered default, then an optional settings file
// (a JSON object of key -> string, number or bool), then command-line values. Secret settings are
// never printed or logged: describe() shows them as "(set)" or "(empty)".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::settings {

struct Entry {
    std::string key;
    std::string defaultValue;
    std::string help;
    bool secret = false;
};

/// Registers a setting with its default. Registering a key again replaces its default and help.
void define(const Entry& entry);
/// Every registered setting, in registration order.
std::vector<Entry> all();

/// The value in force: command line, else settings file, else default; "" for an unknown key.
std::string get(std::string_view key);
bool getBool(std::string_view key);         // "true", "1", "yes", "on" (any case) are true
double getNumber(std::string_view key, double fallback = 0);
void set(std::string_view key, std::string_view value);  // command-line level

/// Reads a settings file; false with `error` filled when it is missing or not a JSON object
/// (the values already in force stay).
bool loadFile(const std::string& path, std::string* error = nullptr);
/// Drops every file and command-line value (tests).
void reset();

/// One line per setting for --help and the debug log, secrets masked.
std::string describe();

} // namespace platform::settings
