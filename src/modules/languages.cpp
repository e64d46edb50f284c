/*
 * Keeps the current language as an index from 1 and looks up texts and font factors by it.
 * setLanguage() turns a code into that index; the lookups subtract 1 to reach their arrays.
 */
#include "modules/languages.h"

#include "configs/languageConfig.h"

namespace modules::languages {
namespace {

namespace config = configs::languageConfig;

std::optional<std::vector<std::string>> supportedLanguages;
int currentLanguage = 1;

std::string lowerCased(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

int setLanguage(std::string_view code) {
    if (!supportedLanguages) supportedLanguages.emplace(config::supportedLanguages.begin(), config::supportedLanguages.end());
    const std::string lower = lowerCased(code);
    // Back to English before the search, so an unknown code does not leave the previous language
    // in place.
    currentLanguage = 1;
    for (int i = 0; i < config::languageCount; ++i) {
        // Only the given code is lower-cased, so a supported code must be in lower case to match.
        // "zh-Hans" arrives here as "zh-hans" and selects "zh_cn".
        if (lower == config::supportedLanguages[i] || (lower == "zh-hans" && config::supportedLanguages[i] == "zh_cn")) {
            currentLanguage = i + 1;
            break;
        }
    }
    return currentLanguage;
}

std::optional<std::vector<std::string>> getLanguages() { return supportedLanguages; }

int getLanguageIndex() { return currentLanguage; }

double getLanguageFontSizeMultiplier() { return config::langaugeFontSizeMultiplier[currentLanguage - 1]; }

std::string getText(std::string_view key) {
    const auto& texts = config::texts();
    if (auto it = texts.find(key); it != texts.end()) return it->second[currentLanguage - 1];
    return "No Text Found!";
}

void resetForTest() {
    supportedLanguages.reset();
    currentLanguage = 1;
}

} // namespace modules::languages
