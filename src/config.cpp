#include "config.h"

#include <algorithm>

namespace config {
namespace {
DeviceScreen& current() {
    static DeviceScreen device;
    return device;
}
} // namespace

double letterboxScale(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 1;
    return std::max(contentWidth / pixelWidth, contentHeight / pixelHeight);
}

ScreenBounds screenFor(const DeviceScreen& device) {
    ScreenBounds s;
    s.visibleWidth = device.pixelWidth * device.contentScaleX;
    s.visibleHeight = device.pixelHeight * device.contentScaleY;
    s.screenLeft = (contentWidth - s.visibleWidth) / 2;
    s.screenRight = (contentWidth + s.visibleWidth) / 2;
    s.screenTop = (contentHeight - s.visibleHeight) / 2;
    s.screenBottom = (contentHeight + s.visibleHeight) / 2;
    return s;
}

bool usesHighRes(const DeviceScreen& device) {
    double scale = std::max(device.contentScaleX, device.contentScaleY);
    return scale > 0 && 1.0 / scale >= imageSuffixScale;
}

void setDevicePixelSize(int pixelWidth, int pixelHeight) {
    double s = letterboxScale(pixelWidth, pixelHeight);
    current() = DeviceScreen{std::max(pixelWidth, 1), std::max(pixelHeight, 1), s, s};
}

void setDeviceScreen(const DeviceScreen& device) { current() = device; }
const DeviceScreen& deviceScreen() { return current(); }
ScreenBounds screen() { return screenFor(current()); }
std::string imageSuffixInUse() { return usesHighRes(current()) ? imageSuffix : ""; }

} // namespace config
