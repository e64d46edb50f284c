#pragma once
// Reads challenge files: one header line, then one row of text fields per line.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/files/files.h"

namespace modules::importData {

/// One line of a challenge file; every field stays text, exactly as written.
using ChallengeRow = std::vector<std::string>;
/// One challenge: its rows in file order (row 1 is the first line after the header).
using ChallengeRecord = std::vector<ChallengeRow>;

/// The rows of one line: a field is the text up to the next ","; the text after the last "," is one
/// more field only when it is not empty; an empty first field is dropped; an empty line has no fields.
ChallengeRow splitLine(std::string_view line);

/// The challenge stored in `path` inside `directory`, header dropped unread; an empty record when the
/// file cannot be opened. Never fails on content.
ChallengeRecord getFile(std::string_view path, platform::Dir directory);

/// A record as the level data stores it (a list of lists of strings) back in typed form. Tolerant:
/// anything that is not a list gives no rows or no fields, a number becomes its text.
ChallengeRecord fromJson(const nlohmann::json& record);

} // namespace modules::importData
