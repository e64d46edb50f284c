#pragma once
// What the game may know of the device. Detected at start-up; every value can be overridden from the
// command line (tests, or playing as another device).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::device {

struct Info {
    bool isSimulator = true;                       // the desktop build reports itself as the simulator
    std::string platformName;                      // "Linux", ... ("Android" / "iPhone OS" when overridden)
    std::string platformVersion;                   // the kernel / system version text
    std::string architecture;                      // "x86_64", or a device model text when overridden
    std::optional<double> displayHeightInches;     // unknown when the display gives no DPI (headless)
    int pixelWidth = 640;                          // the window's (or off-screen frame's) size in pixels
    int pixelHeight = 960;
    double contentScaleX = 1;                      // content units per device pixel
    double contentScaleY = 1;
    std::string language = "en";                   // interface-language preference: "fr", "zh-Hans", ...
    std::string targetStore = "none";              // the device's store, apart from the build setting
    std::size_t textureMemoryUsed = 0;             // bytes held by textures (the renderer keeps it)
};

struct Overrides {
    std::optional<bool> isSimulator;
    std::optional<std::string> platformName, platformVersion, architecture, language, targetStore;
    std::optional<double> displayHeightInches;
    std::optional<int> pixelWidth, pixelHeight;
    std::optional<double> contentScale;            // both axes
};

/// The device as detected, with the overrides applied. textureMemoryUsed is read fresh each call.
Info info();

/// Values given on the command line; they win over detection.
void setOverrides(const Overrides& o);
const Overrides& overrides();
/// Detection input from the window (or the headless frame): its pixel size and vertical DPI (0 = unknown).
void setDisplay(int pixelWidth, int pixelHeight, double verticalDpi);
/// Where textureMemoryUsed comes from (the renderer installs it).
void setTextureMemorySource(std::size_t (*source)());

/// The interface language from a locale text such as "fr_FR.UTF-8", "zh_CN", "pt-BR", "C": the language
/// code alone ("fr", "pt"), Chinese with its script ("zh-Hans", "zh-Hant"), "en" when none can be told.
std::string languageFromLocale(std::string_view language, std::string_view country = {});

/// Back to detection only (tests).
void reset();

} // namespace platform::device
