/*
 * Builds challenge keys and keeps the table of challenge names, which loadLevelNames reads and
 * languageConfig::parseTexts checks.
 */
#include "configs/levelNames.h"

#include "platform/files/files.h"
#include "platform/log.h"

namespace configs::levelNames {
namespace {

languageConfig::TextTable& table() {
    static languageConfig::TextTable t;
    return t;
}

// Set before the file is read, so a failed load is not retried by levelNames(), only by calling
// loadLevelNames again.
bool loaded = false;

} // namespace

// Pack 1, challenge 4 gives "1-4", or "Training1-4" for training; dialogConfig looks up its pages
// by the plain form.
std::string challengeKey(int level, int challenge, bool training) {
    return (training ? "Training" : "") + std::to_string(level) + "-" + std::to_string(challenge);
}

bool loadLevelNames() {
    loaded = true;
    table().clear();
    const auto path = platform::files::pathFor(namesFile, platform::Dir::resource).string();
    auto text = platform::files::read(namesFile, platform::Dir::resource);
    if (!text) {
        platform::log::warn(path + ": the challenge names cannot be read; challenges show their keys");
        return false;
    }
    auto parsed = languageConfig::parseTexts(*text, path);
    if (!parsed) return false;
    table() = std::move(*parsed);
    return true;
}

const languageConfig::TextTable& levelNames() {
    if (!loaded) loadLevelNames();
    return table();
}

} // namespace configs::levelNames
