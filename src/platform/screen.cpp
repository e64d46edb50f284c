/*
 * Keeps one content record and one device record, and works out bounds and the image suffix from
 * them at each call. The letterbox scale is the exception: setDevicePixelSize computes and stores
 * it, so setContent has to come first, because a later content change leaves the stored scale as
 * it was.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform::screen {
namespace {
Content& currentContent() {
    static Content content;
    return content;
}
DeviceScreen& currentDevice() {
    static DeviceScreen device;
    return device;
}
} // namespace

void setContent(const Content& content) { currentContent() = content; }
const Content& content() { return currentContent(); }
double contentWidth() { return currentContent().width; }
double contentHeight() { return currentContent().height; }

double letterboxScale(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 1;
    // The larger ratio lets the whole content fit: 1080 x 1920 pixels with 640 x 960 content give
    // max(0.593, 0.5), so the width fits exactly and spare height shows.
    return std::max(contentWidth() / pixelWidth, contentHeight() / pixelHeight);
}

Bounds boundsFor(const DeviceScreen& device) {
    const double w = contentWidth(), h = contentHeight();
    Bounds s;
    s.visibleWidth = device.pixelWidth * device.contentScaleX;
    s.visibleHeight = device.pixelHeight * device.contentScaleY;
    // Content stays centred: a visible height of 1137.8 over 960 puts the top at -88.9 and the
    // bottom at 1048.9.
    s.screenLeft = (w - s.visibleWidth) / 2;
    s.screenRight = (w + s.visibleWidth) / 2;
    s.screenTop = (h - s.visibleHeight) / 2;
    s.screenBottom = (h + s.visibleHeight) / 2;
    return s;
}

bool usesHighRes(const DeviceScreen& device) {
    const Content& c = currentContent();
    if (c.highResSuffix.empty() || !(c.highResScale > 0)) return false;
    // The larger scale belongs to the axis with fewer pixels per unit, so both axes must reach the
    // threshold.
    double scale = std::max(device.contentScaleX, device.contentScaleY);
    return scale > 0 && 1.0 / scale >= c.highResScale;
}

void setDevicePixelSize(int pixelWidth, int pixelHeight) {
    double s = letterboxScale(pixelWidth, pixelHeight);
    currentDevice() = DeviceScreen{std::max(pixelWidth, 1), std::max(pixelHeight, 1), s, s};
}

void setDeviceScreen(const DeviceScreen& device) { currentDevice() = device; }
const DeviceScreen& deviceScreen() { return currentDevice(); }
Bounds bounds() { return boundsFor(currentDevice()); }
std::string imageSuffixInUse() { return usesHighRes(currentDevice()) ? currentContent().highResSuffix : ""; }

} // namespace platform::screen
