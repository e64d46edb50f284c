#pragma once
// The names of the shipped challenges in the nine languages. The table is data, in the form of the
// text table: "texts/levelNames.json" in the resource directory, a header "languages" with the nine
// codes and "texts", a map from each challenge key ("1-1", ...) to its nine names in the language order.
#include <string>
#include <string_view>

#include "configs/languageConfig.h"

namespace configs::levelNames {

inline constexpr std::string_view namesFile = "texts/levelNames.json";

/// "p-c" for challenge c of pack p; a training challenge's key has the prefix "Training".
std::string challengeKey(int level, int challenge, bool training = false);

/// The names by challenge key, read from the resource directory at their first use. Empty, with a
/// warning on the log, when the file is missing or not a table in the language order; entries that
/// are not nine names are skipped with a warning.
const languageConfig::TextTable& levelNames();

/// Reads the table again (after the resource directory has moved). False, with a warning, when the
/// file is missing or is not a name table; the table is then empty.
bool loadLevelNames();

} // namespace configs::levelNames
