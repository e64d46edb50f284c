#pragma once
// The command line: the engine's own flags (directories, device overrides, the headless run, --set and
// --settings) and the flags the game adds for its build settings and developer switches.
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

/// A flag the game adds. A switch (no `valueName`) sets its setting to "true"; a flag with a value sets
/// its setting to that value, which must be one of `choices` when there are any.
struct Flag {
    std::string flag;                  // "--dev"
    std::string setting;               // the setting it sets
    std::string help;                  // one line for --help
    std::string valueName;             // "" for a switch, else the value's name in --help ("NAME")
    std::vector<std::string> choices;  // the values allowed; empty: any
};

/// Adds a flag (again under the same name: replaces it). The game adds its flags before parsing.
void addFlag(Flag flag);
/// addFlag for a switch: `flag` sets `setting` to "true".
void addSwitch(std::string flag, std::string setting, std::string help);
/// The added flags, in the order they were first added.
std::vector<Flag> flags();
/// The program's name in the --help usage lines.
void setProgramName(std::string name);

/// Parses the arguments (without the program name). False with `error` set for an unknown flag, a
/// missing or bad value.
bool parse(const std::vector<std::string>& args, Options& out, std::string& error);

/// Applies settings files, settings, directories and device overrides. Problems with a settings file are
/// warnings: the game still starts with the values it has.
void apply(const Options& options);

/// The --help text: every flag, the added ones with their help, then the settings with their current
/// values (secrets masked).
std::string helpText();

} // namespace platform::commandLine
