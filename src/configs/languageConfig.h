#pragma once
// The language order, the font-size factor of each language and the text table. The table itself is
// data: "texts/texts.json" in the resource directory, a header "languages" with the nine codes and
// "texts", a map from each key to its nine strings in the language order.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace configs::languageConfig {

inline constexpr int languageCount = 9;

/// Language codes in their fixed order; index 1 is "en".
inline constexpr std::array<std::string_view, languageCount> supportedLanguages{
    "en", "de", "fr", "it", "es", "ja", "zh_cn", "ko", "pt"};

/// Font-size factor of each language, in the same order.
inline constexpr std::array<double, languageCount> langaugeFontSizeMultiplier{
    1, 1, 1, 1, 0.95, 0.6, 1, 1, 1};

/// Where the table lives inside the resource directory.
inline constexpr std::string_view textsFile = "texts/texts.json";

using TextList = std::array<std::string, languageCount>;
using TextTable = std::map<std::string, TextList, std::less<>>;

/// The text table, read from the resource directory at its first use. Empty, with a warning on the
/// log, when the file is missing or is not a text table.
const TextTable& texts();

/// Reads the table again from the resource directory (after the directory has moved). False, with a
/// warning, when the file is missing or is not a text table; the table is then empty.
bool loadTexts();

/// The table held in `json`. Entries that are not lists of nine strings are skipped and an empty
/// translation falls back to the English string, each with a warning naming the key; nullopt, with a
/// warning, when the text is not JSON or not a table in the language order. `source` names the text
/// in the warnings.
std::optional<TextTable> parseTexts(std::string_view json, std::string_view source);

} // namespace configs::languageConfig
