/*
 * Answers questions about the machine by merging three sources: overrides, what setDisplay was
 * told, and what SDL and the system report. The first two and the texture counter sit in one
 * process-wide state. Each call of info() builds a new answer, preferring an override to a
 * detected value, so the setters may run in any order before it. Language and system texts are
 * detected once, at the first info() call, and kept for the process.
 */
#include "platform/device/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/utsname.h>

#include <SDL.h>

namespace platform::device {
namespace {

constexpr double kContentWidth = 640, kContentHeight = 960;

struct State {
    Overrides overrides;
    int pixelWidth = 640, pixelHeight = 960;
    double verticalDpi = 0;
    std::size_t (*textureMemory)() = nullptr;
};

State& state() {
    static State s;
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which would be undefined behaviour.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string detectLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string lang;
        if (locales[0].language)
            lang = languageFromLocale(locales[0].language, locales[0].country ? locales[0].country : "");
        // languageFromLocale returns a string of its own, so the list can be freed before the
        // result is used.
        SDL_free(locales);
        if (!lang.empty()) return lang;
    }
    // Tried in the usual POSIX order of precedence; a variable that is set but empty counts as
    // unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return languageFromLocale(v);
    return "en";
}

} // namespace

std::string languageFromLocale(std::string_view language, std::string_view country) {
    // "fr_FR.UTF-8@euro" -> language "fr", country "FR"
    std::string_view text = language;
    if (auto cut = text.find_first_of(".@"); cut != std::string_view::npos) text = text.substr(0, cut);
    std::string_view lang = text, rest;
    if (auto sep = text.find_first_of("_-"); sep != std::string_view::npos) {
        lang = text.substr(0, sep);
        rest = text.substr(sep + 1);
    }
    // A country passed separately wins over one found in the text.
    if (country.empty()) country = rest;
    std::string code = lower(lang);
    if (code.empty() || code == "c" || code == "posix" || !std::all_of(code.begin(), code.end(), ::isalpha))
        return "en";
    if (code == "zh") {
        std::string c = lower(country);
        // So "zh_TW" gives "zh-Hant", while "zh_CN" and plain "zh" give "zh-Hans".
        bool traditional = c == "tw" || c == "hk" || c == "mo" || c == "hant";
        return traditional ? "zh-Hant" : "zh-Hans";
    }
    return code;
}

Info info() {
    const State& s = state();
    const Overrides& o = s.overrides;
    Info i;
    static const std::string language = detectLanguage();
    static const std::pair<std::string, std::string> system = [] {
        struct utsname u {};
        if (uname(&u) != 0) return std::pair<std::string, std::string>{"", ""};
        return std::pair<std::string, std::string>{u.release, u.machine};
    }();
    i.isSimulator = o.isSimulator.value_or(true);
    i.platformName = o.platformName.value_or(SDL_GetPlatform());
    i.platformVersion = o.platformVersion.value_or(system.first);
    i.architecture = o.architecture.value_or(system.second);
    i.pixelWidth = o.pixelWidth.value_or(s.pixelWidth);
    i.pixelHeight = o.pixelHeight.value_or(s.pixelHeight);
    if (o.displayHeightInches) i.displayHeightInches = o.displayHeightInches;
    else if (s.verticalDpi > 0) i.displayHeightInches = i.pixelHeight / s.verticalDpi;
    // The larger ratio lets the whole 640 x 960 area fit: 1280 x 1440 pixels give max(0.5, 0.667)
    // = 0.667 units per pixel. Overridden sizes count here, and the inner max prevents division by
    // zero.
    double scale = o.contentScale.value_or(
        std::max(kContentWidth / std::max(1, i.pixelWidth), kContentHeight / std::max(1, i.pixelHeight)));
    i.contentScaleX = i.contentScaleY = scale;
    i.language = o.language.value_or(language);
    i.targetStore = o.targetStore.value_or("none");
    i.textureMemoryUsed = s.textureMemory ? s.textureMemory() : 0;
    return i;
}

void setOverrides(const Overrides& o) { state().overrides = o; }
const Overrides& overrides() { return state().overrides; }

void setDisplay(int pixelWidth, int pixelHeight, double verticalDpi) {
    state().pixelWidth = pixelWidth;
    state().pixelHeight = pixelHeight;
    state().verticalDpi = verticalDpi;
}

void setTextureMemorySource(std::size_t (*source)()) { state().textureMemory = source; }

void reset() {
    auto memory = state().textureMemory;
    // This also puts the pixel size and DPI back to their defaults, so setDisplay must be called
    // again for a real window to count.
    state() = State{};
    state().textureMemory = memory;
}

} // namespace platform::device
