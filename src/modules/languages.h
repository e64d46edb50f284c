#pragma once
// The current language and the texts in it. One service for the whole game; callers copy
// getLanguageIndex() into currentLanguage of appState and recompute currentFontSize when it changes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modules::languages {

/// Makes `code` the current language and returns its index (1 to 9). The code is lower-cased and
/// matched whole against the supported codes; "zh-hans" stands for "zh_cn". Any other code (a regional
/// one such as "pt-BR" included) makes English current and returns 1.
int setLanguage(std::string_view code);

/// The nine codes in their fixed order; nullopt before the first setLanguage.
std::optional<std::vector<std::string>> getLanguages();

/// The current language's index, 1 (English) until a language is set.
int getLanguageIndex();

/// The current language's font-size factor; currentFontSize = this x baseFontSize.
double getLanguageFontSizeMultiplier();

/// The current language's string for `key`; "No Text Found!" for a key that the table lacks.
std::string getText(std::string_view key);

/// Test hook: back to the state before the first setLanguage.
void resetForTest();

} // namespace modules::languages
