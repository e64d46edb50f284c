#pragma once
// Display configuration and the screen model: the 640 x 960 design space, letterbox scaling, frame rate,
// and the "@2x" image suffix from 1.5 device pixels per content unit.
#include <string>

namespace config {

inline constexpr double contentWidth = 640;
inline constexpr double contentHeight = 960;
inline constexpr int fps = 60;
inline constexpr const char* imageSuffix = "@2x";
inline constexpr double imageSuffixScale = 1.5; // device pixels per content unit from which "@2x" is used

/// The visible screen in content units.
struct ScreenBounds {
    double visibleWidth = contentWidth, visibleHeight = contentHeight;
    double screenLeft = 0, screenRight = contentWidth;
    double screenTop = 0, screenBottom = contentHeight;
    friend bool operator==(const ScreenBounds&, const ScreenBounds&) = default;
};

/// The device screen: its pixel size and content units per device pixel on each axis.
struct DeviceScreen {
    int pixelWidth = 640, pixelHeight = 960;
    double contentScaleX = 1, contentScaleY = 1;
};

/// Letterbox content scale (content units per device pixel) for a screen of that pixel size.
double letterboxScale(int pixelWidth, int pixelHeight);
/// The screen model of a device screen.
ScreenBounds screenFor(const DeviceScreen& device);
/// Whether "@2x" images are used on that screen.
bool usesHighRes(const DeviceScreen& device);

/// Sets the device screen from its pixel size, with the letterbox content scale.
void setDevicePixelSize(int pixelWidth, int pixelHeight);
/// Sets the device screen as given (overrides from flags or tests).
void setDeviceScreen(const DeviceScreen& device);
const DeviceScreen& deviceScreen();

/// The screen model of the current device screen; every module computes its bounds from this.
ScreenBounds screen();
/// "@2x" or "" for the current device screen.
std::string imageSuffixInUse();

} // namespace config
