/*
 * Finds a challenge's name by key and language, with the key itself as fallback.
 */
#include "modules/levelNameClass.h"

#include "appState.h"
#include "configs/levelNames.h"

namespace modules::levelNameClass {

std::string getLevelName(int level, int challenge) {
    const std::string key = configs::levelNames::challengeKey(level, challenge);
    const auto& names = configs::levelNames::levelNames();
    const int language = appState().currentLanguage;
    // Languages count from 1, so language 2 reads index 1; a language out of range gives the key.
    if (auto it = names.find(key); it != names.end() && language >= 1 && language <= configs::languageConfig::languageCount)
        return it->second[language - 1];
    return key;
}

} // namespace modules::levelNameClass
