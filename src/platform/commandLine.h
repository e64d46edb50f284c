#pragma once
// The game's command line: build settings and developer switches, directories, device overrides and the
// headless run.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device.h"

namespace platform::commandLine {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long long> frames;             // --frames N: quit after N frames
    std::string screenshot;                      // --screenshot FILE: the last frame as a PNG
    std::string touchScript;                     // --touch-script FILE
    std::vector<std::pair<std::string, std::string>> settings;   // in command-line order
    std::vector<std::string> settingsFiles;
    std::optional<std::string> resources, documents, temporary, caches;
    device::Overrides device;
};

/// Registers the build settings and developer switches the engine knows (idempotent).
void registerBuildSettings();

/// Parses the arguments (without the program name). False with `error` set for an unknown flag, a
/// missing or bad value.
bool parse(const std::vector<std::string>& args, Options& out, std::string& error);

/// Applies settings files, settings, directories and device overrides. Problems with a settings file are
/// warnings: the game still starts with the values it has.
void apply(const Options& options);

/// The --help text: every flag, then the settings with their current values (secrets masked).
std::string helpText();

} // namespace platform::commandLine
