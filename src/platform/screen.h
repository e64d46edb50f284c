#pragma once
// The screen model: the game's content space (its design size in content units), letterbox scaling of
// that space onto the device, and the high-resolution image rule. The game hands its content size and
// image rule over once at start-up with setContent; until then the content is 640 x 960 without
// high-resolution images.
#include <string>

namespace platform::screen {

/// The game's content space and its high-resolution image rule.
struct Content {
    double width = 640, height = 960;
    /// Inserted before an image's extension ("@2x") when the device has at least `highResScale`
    /// pixels per content unit; empty: one image size only.
    std::string highResSuffix;
    double highResScale = 0;
    double highResImageScale = 2;  // pixels per content unit of a high-resolution image
};

void setContent(const Content& content);
const Content& content();
double contentWidth();
double contentHeight();

/// The visible screen in content units.
struct Bounds {
    double visibleWidth = 0, visibleHeight = 0;
    double screenLeft = 0, screenRight = 0;
    double screenTop = 0, screenBottom = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// The device screen: its pixel size and content units per device pixel on each axis.
struct DeviceScreen {
    int pixelWidth = 640, pixelHeight = 960;
    double contentScaleX = 1, contentScaleY = 1;
};

/// Letterbox content scale (content units per device pixel) for a screen of that pixel size.
double letterboxScale(int pixelWidth, int pixelHeight);
/// The screen model of a device screen.
Bounds boundsFor(const DeviceScreen& device);
/// Whether high-resolution images are used on that screen.
bool usesHighRes(const DeviceScreen& device);

/// Sets the device screen from its pixel size, with the letterbox content scale.
void setDevicePixelSize(int pixelWidth, int pixelHeight);
/// Sets the device screen as given (overrides from flags or tests).
void setDeviceScreen(const DeviceScreen& device);
const DeviceScreen& deviceScreen();

/// The screen model of the current device screen.
Bounds bounds();
/// The high-resolution suffix, or "" for the current device screen.
std::string imageSuffixInUse();

} // namespace platform::screen
