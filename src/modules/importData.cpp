/*
 * Turns a challenge, from a text file or from JSON, into the same rows of text fields. getFile()
 * cuts the file into lines and passes them to splitLine(), while fromJson() fills its rows from
 * nested lists. Field contents are not checked, and rows may differ in length.
 */
#include "modules/importData.h"

#include <nlohmann/json.hpp>

#include "modules/numberFormat.h"

namespace modules::importData {

ChallengeRow splitLine(std::string_view line) {
    ChallengeRow fields;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
        fields.emplace_back(line.substr(start, comma - start));
    if (start < line.size()) fields.emplace_back(line.substr(start));
    // Only the first field is dropped when empty: ",a,,b," gives "a", "", "b".
    if (!fields.empty() && fields.front().empty()) fields.erase(fields.begin());
    return fields;
}

ChallengeRecord getFile(std::string_view path, platform::Dir directory) {
    ChallengeRecord rows;
    auto text = platform::files::read(path, directory);
    if (!text) return rows;
    std::string_view rest = *text;
    bool header = true;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line end is still read. An empty line inside the file becomes an
        // empty row, which keeps later row numbers right.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // A file saved with Windows line ends still reads as its lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        rows.push_back(splitLine(line));
    }
    return rows;
}

ChallengeRecord fromJson(const nlohmann::json& record) {
    ChallengeRecord rows;
    if (!record.is_array()) return rows;
    for (const auto& row : record) {
        // Added before the check, so a row that is not a list stays as an empty one and the rows
        // after it keep their numbers.
        ChallengeRow& fields = rows.emplace_back();
        if (!row.is_array()) continue;
        for (const auto& field : row) {
            if (field.is_string()) fields.push_back(field.get<std::string>());
            else if (field.is_number()) fields.push_back(numberFormat::format(field.get<double>()));
            else fields.emplace_back();
        }
    }
    return rows;
}

} // namespace modules::importData
