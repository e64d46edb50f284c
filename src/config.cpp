#include "config.h"

namespace config {

void configureEngine() {
    platform::screen::setContent({contentWidth, contentHeight, imageSuffix, imageSuffixScale, 2});
}

} // namespace config
