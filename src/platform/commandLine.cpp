/*
 * Handles the command line in two steps: parse() turns the arguments into an Options value, and
 * apply() puts that value into effect. parse() changes no settings, directories or device state,
 * so a refused command line leaves them as they were. The flags the game adds live in one registry
 * that both parse() and helpText() read, so a flag counts only for calls made after it was added.
 * Values from added flags and from --set go into the same ordered list, which apply() works
 * through from front to back.
 */
#include "platform/commandLine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/settings/settings.h"

namespace platform::commandLine {
namespace {

struct Registry {
    std::vector<Flag> flags;
    std::string programName = "game";
};
// The registry is built on the first call, so flags can be added even while other static objects
// are being initialised.
Registry& registry() {
    static Registry r;
    return r;
}

// Matches the whole name, dashes included. The pointer leads into the registry's vector, so it
// must not be kept across addFlag(), which may move the elements.
const Flag* findFlag(const std::string& name) {
    for (const Flag& f : registry().flags)
        if (f.flag == name) return &f;
    return nullptr;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// std::stod throws on text that is no number or is out of range, and stops quietly at trailing
// text. For "2x" it uses 1 character of 2, so the result is false. It also accepts "nan" and
// "inf", so callers must check the range.
bool parseDouble(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Accepts the text only when the number spans all of it: "12a" stops at the 'a' and fails, as do
// an empty string, a leading '+' or space, and a value too big for long long.
bool parseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool isRegistered(const std::string& key) {
    auto all = settings::all();
    return std::any_of(all.begin(), all.end(), [&](const settings::Entry& e) { return e.key == key; });
}

} // namespace

// A replacement takes the old flag's place in the list, so the help order stays the same and a
// name never occurs twice.
void addFlag(Flag flag) {
    auto& all = registry().flags;
    for (Flag& f : all) {
        if (f.flag == flag.flag) {
            f = std::move(flag);
            return;
        }
    }
    all.push_back(std::move(flag));
}

// Leaves `valueName` empty, which is what marks a switch for parse() and helpText().
void addSwitch(std::string flag, std::string setting, std::string help) {
    Flag f;
    f.flag = std::move(flag);
    f.setting = std::move(setting);
    f.help = std::move(help);
    addFlag(std::move(f));
}

// Returns a copy; changing it does not affect the registry.
std::vector<Flag> flags() { return registry().flags; }

void setProgramName(std::string name) { registry().programName = std::move(name); }

// `out` is reset first, so nothing carries over from an earlier parse. After a failure it holds
// whatever was read before the bad argument. `error` is written only on failure.
bool parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    out = Options{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            // Splits at the first '=' only: "--set=a=b" becomes the flag "--set" with the value
            // "a=b". Arguments without two dashes are not split, so "-h=1" ends up as an unknown
            // flag.
            if (auto eq = flag.find('='); eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
            }
        }
        // The flag's value: "--flag=value" or the next argument.
        auto value = [&](std::string& v) {
            // An inline value counts even when empty, so "--screenshot=" gives an empty string and
            // does not take the next argument.
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            // Moving `i` on keeps the loop from reading the value as a flag. The next argument is
            // taken whatever it looks like, even when it starts with dashes.
            v = args[++i];
            return true;
        };
        auto noValue = [&] {
            if (inlineValue) error = flag + " takes no value";
            return !inlineValue;
        };
        std::string v;

        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return false;
            out.help = true;
        } else if (flag == "--headless") {
            if (!noValue()) return false;
            out.headless = true;
        } else if (flag == "--not-simulator") {
            if (!noValue()) return false;
            out.device.isSimulator = false;
        } else if (const Flag* added = findFlag(flag)) {
            // Added flags are looked up before the engine flags below, so one named like any of
            // those takes its place. The flags tested above cannot be replaced this way.
            if (added->valueName.empty()) {
                if (!noValue()) return false;
                v = "true";
            } else {
                if (!value(v)) return false;
                if (!added->choices.empty() &&
                    std::find(added->choices.begin(), added->choices.end(), v) == added->choices.end()) {
                    error = flag + " must be one of " + joined(added->choices) + " (got '" + v + "')";
                    return false;
                }
            }
            // Appended, not merged: when a key is given twice, both entries stay and apply() sets
            // the later one last.
            out.settings.emplace_back(added->setting, v);
        } else if (flag == "--frames") {
            long long n = 0;
            if (!value(v)) return false;
            if (!parseInt(v, n) || n < 1) {
                error = "--frames needs a whole number of frames, at least 1 (got '" + v + "')";
                return false;
            }
            out.frames = n;
        } else if (flag == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (flag == "--touch-script") {
            if (!value(out.touchScript)) return false;
        } else if (flag == "--set") {
            if (!value(v)) return false;
            auto eq = v.find('=');
            // An empty key is refused, but an empty value is fine: "KEY=" sets KEY to "".
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE (got '" + v + "')";
                return false;
            }
            out.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (flag == "--settings") {
            if (!value(v)) return false;
            // Only the name is noted here; the file is first opened in apply(), so a bad one does
            // not fail the parse.
            out.settingsFiles.push_back(v);
        } else if (flag == "--resources" || flag == "--documents" || flag == "--temporary" || flag == "--caches") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = flag + " needs a directory";
                return false;
            }
            (flag == "--resources" ? out.resources : flag == "--documents" ? out.documents
             : flag == "--temporary" ? out.temporary : out.caches) = v;
        } else if (flag == "--device-language") {
            if (!value(v)) return false;
            out.device.language = v;
        } else if (flag == "--architecture") {
            if (!value(v)) return false;
            out.device.architecture = v;
        } else if (flag == "--platform-name") {
            if (!value(v)) return false;
            out.device.platformName = v;
        } else if (flag == "--platform-version") {
            if (!value(v)) return false;
            out.device.platformVersion = v;
        } else if (flag == "--target-store") {
            if (!value(v)) return false;
            out.device.targetStore = v;
        } else if (flag == "--pixel-size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            long long w = 0, h = 0;
            // For "640x960" the 'x' is at 3, giving 640 and 960. The missing 'x' must be tested
            // first, because the substr() calls rely on its position. "1x2x3" fails since "2x3" is
            // not a whole number. The upper limit also keeps the casts to int below exact.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 1 ||
                h < 1 || w > 16384 || h > 16384) {
                error = "--pixel-size needs WIDTHxHEIGHT in pixels, e.g. 640x960 (got '" + v + "')";
                return false;
            }
            out.device.pixelWidth = static_cast<int>(w);
            out.device.pixelHeight = static_cast<int>(h);
        } else if (flag == "--content-scale" || flag == "--display-inches") {
            double d = 0;
            if (!value(v)) return false;
            // Written as !(d > 0) so that NaN is refused too, as every comparison with it is
            // false; infinity fails the upper limit.
            if (!parseDouble(v, d) || !(d > 0) || d > 1e6) {
                error = flag + " needs a number above 0 (got '" + v + "')";
                return false;
            }
            (flag == "--content-scale" ? out.device.contentScale : out.device.displayHeightInches) = d;
        } else {
            // Shows the argument as typed, with any "=value" that was split off `flag`.
            error = "unknown flag '" + args[i] + "'";
            return false;
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (out.headless && !out.frames) {
        error = "--headless needs --frames N";
        return false;
    }
    return true;
}

// The order matters: all files are loaded before any single value is set, so values given on the
// command line end up on top.
void apply(const Options& o) {
    for (const std::string& file : o.settingsFiles) {
        std::string problem;
        if (!settings::loadFile(file, &problem)) log::warn(problem + "; going on without it");
    }
    for (auto& [key, value] : o.settings) {
        // Checked after the files are loaded and before the value is set. An unknown key only
        // causes a warning.
        if (!isRegistered(key)) log::warn("--set " + key + ": no such setting is known (kept anyway)");
        settings::set(key, value);
    }
    auto setDir = [](const std::optional<std::string>& dir, Dir which, bool mustExist) {
        if (!dir) return;
        std::error_code ec;
        // The error_code overload does not throw; a path that cannot be examined counts as
        // missing. The directory is set even after the warning.
        if (mustExist && !std::filesystem::is_directory(*dir, ec))
            log::warn("the resource directory " + *dir + " does not exist");
        files::setDirectory(which, *dir);
    };
    setDir(o.resources, Dir::resource, true);
    setDir(o.documents, Dir::documents, false);
    setDir(o.temporary, Dir::temporary, false);
    setDir(o.caches, Dir::caches, false);
    device::setOverrides(o.device);
}

// Reads the registry and the settings as they are at the call, so values from the command line
// show up only when apply() has run before.
std::string helpText() {
    const std::string& name = registry().programName;
    std::ostringstream s;
    s << "usage: " << name << " [flags]\n"
      << "       " << name << " --headless --frames N [--screenshot FILE] [--touch-script FILE]\n"
         "\n"
         "Run:\n"
         "  --headless               no window and no audio device; the clock advances 1000/60 ms a frame\n"
         "  --frames N               quit after N frames\n"
         "  --screenshot FILE        write the last frame as a PNG\n"
         "  --touch-script FILE      replay timed touches, one a line: time-ms phase id x y (content units)\n"
         "  --help, -h               this text\n"
         "\n"
         "Build settings and developer switches:\n";
    for (const Flag& f : registry().flags) {
        std::string left = f.flag + (f.valueName.empty() ? "" : " " + f.valueName);
        // A switch shows no value name, so its help is led by the setting it turns on.
        std::string help = f.valueName.empty() ? f.setting + ": " + f.help : f.help;
        if (!f.choices.empty()) help += ": " + joined(f.choices);
        // Pads the flag to 24 characters, so its help lines up with the fixed text, 27 characters
        // in. A longer flag is not cut; its help just starts further right.
        if (left.size() < 24) left.resize(24, ' ');
        s << "  " << left << ' ' << help << '\n';
    }
    s << "  --set KEY=VALUE          any setting below (the command line wins over files)\n"
         "  --settings FILE          a JSON object of settings (key: string, number or bool)\n"
         "\n"
         "Directories:\n"
         "  --resources DIR          the game's assets (default: the build's resource directory)\n"
         "  --documents DIR          the player's records\n"
         "  --temporary DIR          scratch files\n"
         "  --caches DIR             cached files\n"
         "\n"
         "Device (as the game sees it):\n"
         "  --device-language CODE   interface language, e.g. fr, zh-Hans\n"
         "  --pixel-size WxH         window / frame size in pixels (default 640x960 headless)\n"
         "  --content-scale S        content units per pixel\n"
         "  --architecture TEXT      device model / architecture text\n"
         "  --platform-name NAME     operating-system name, e.g. Android\n"
         "  --platform-version TEXT  operating-system version\n"
         "  --display-inches N       display height in inches\n"
         "  --target-store NAME      the device's store\n"
         "  --not-simulator          behave as a device rather than the desktop simulator\n"
         "\n"
         "Settings in force:\n";
    // Split into lines so that each one gets the two-space indent; a final newline adds no blank
    // line.
    std::istringstream lines(settings::describe());
    for (std::string line; std::getline(lines, line);) s << "  " << line << '\n';
    return s.str();
}

} // namespace platform::commandLine
