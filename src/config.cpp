/*
 * Passes the design size and image rule to the screen model, and one name to files, secure store
 * and log.
 */
#include "config.h"

#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/secureStore/secureStore.h"

namespace config {

void configureEngine() {
    platform::screen::setContent({contentWidth, contentHeight, imageSuffix, imageSuffixScale, 2});
    platform::files::setAppName("cairnfall");
    platform::secureStore::setAppName("cairnfall");
    platform::log::setPrefix("cairnfall");
}

} // namespace config
