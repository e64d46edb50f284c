/*
 * Tells whether a path names a regular file; a folder or a failed lookup counts as no.
 */
#include "modules/checkForFile.h"

#include <filesystem>
#include <system_error>

namespace modules::checkForFile {

bool doesFileExist(std::string_view fileName, platform::Dir directory) {
    std::error_code ec;
    return std::filesystem::is_regular_file(platform::files::pathFor(fileName, directory), ec);
}

} // namespace modules::checkForFile
