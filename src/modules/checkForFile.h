#pragma once
// File-existence test used by the level-data generator and the editor's test play.
#include <string_view>

#include "platform/files/files.h"

namespace modules::checkForFile {

/// True when `fileName` (relative to `directory`, sub-folders allowed) names an existing regular file.
bool doesFileExist(std::string_view fileName, platform::Dir directory = platform::Dir::resource);

} // namespace modules::checkForFile
