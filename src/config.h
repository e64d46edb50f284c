#pragma once
// Display configuration: the 640 x 960 design space, the frame rate and the "@2x" image suffix from 1.5
// device pixels per content unit. configureEngine hands these to the engine's screen model, which the
// rest of this header reads.
#include <string>

#include "platform/screen.h"

namespace config {

inline constexpr double contentWidth = 640;
inline constexpr double contentHeight = 960;
inline constexpr int fps = 60;
inline constexpr const char* imageSuffix = "@2x";
inline constexpr double imageSuffixScale = 1.5; // device pixels per content unit from which "@2x" is used

/// Gives the engine the content size and the image rule above, and the game's name for its directories
/// and log (start-up, before the engine starts).
void configureEngine();

using ScreenBounds = platform::screen::Bounds;
using DeviceScreen = platform::screen::DeviceScreen;

inline double letterboxScale(int pixelWidth, int pixelHeight) {
    return platform::screen::letterboxScale(pixelWidth, pixelHeight);
}
inline ScreenBounds screenFor(const DeviceScreen& device) { return platform::screen::boundsFor(device); }
inline bool usesHighRes(const DeviceScreen& device) { return platform::screen::usesHighRes(device); }
inline void setDevicePixelSize(int pixelWidth, int pixelHeight) {
    platform::screen::setDevicePixelSize(pixelWidth, pixelHeight);
}
inline void setDeviceScreen(const DeviceScreen& device) { platform::screen::setDeviceScreen(device); }
inline const DeviceScreen& deviceScreen() { return platform::screen::deviceScreen(); }
/// The screen model of the current device screen; every module computes its bounds from this.
inline ScreenBounds screen() { return platform::screen::bounds(); }
/// "@2x" or "" for the current device screen.
inline std::string imageSuffixInUse() { return platform::screen::imageSuffixInUse(); }

} // namespace config
