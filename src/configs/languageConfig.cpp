/*
 * Turns a JSON document into a table of nine strings per key and keeps one such table for the
 * process. loadTexts reads the file and hands its text to parseTexts, which checks the header and
 * passes each entry to readEntry. A broken document is refused as a whole, a broken entry only by
 * itself. levelNames uses parseTexts for its own table as well.
 */
#include "configs/languageConfig.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/files/files.h"
#include "platform/log.h"

namespace configs::languageConfig {
namespace {

using nlohmann::json;

TextTable& table() {
    static TextTable t;
    return t;
}

// Records that a load was tried, not that it worked, so texts() does not read a missing file again
// and repeat the warning at each call.
bool loaded = false;

void warn(std::string_view source, const std::string& what) {
    platform::log::warn(std::string(source) + ": " + what);
}

std::string languageList() {
    std::string s;
    for (auto code : supportedLanguages) s += (s.empty() ? "" : ", ") + std::string(code);
    return s;
}

// The order is compared as well as the codes, because the strings of an entry carry no code and
// are told apart by position alone.
bool headerMatches(const json& languages) {
    if (!languages.is_array() || languages.size() != supportedLanguages.size()) return false;
    for (std::size_t i = 0; i < supportedLanguages.size(); ++i)
        if (!languages[i].is_string() || languages[i].get_ref<const std::string&>() != supportedLanguages[i])
            return false;
    return true;
}

std::optional<TextList> readEntry(const std::string& key, const json& value, std::string_view source) {
    if (!value.is_array() || value.size() != static_cast<std::size_t>(languageCount)) {
        warn(source, "text \"" + key + "\" skipped: it needs a list of nine strings (" + languageList() + ")");
        return std::nullopt;
    }
    TextList list;
    for (int i = 0; i < languageCount; ++i) {
        if (!value[i].is_string()) {
            warn(source, "text \"" + key + "\" skipped: entry " + std::to_string(i + 1) + " is not a string");
            return std::nullopt;
        }
        list[i] = value[i].get<std::string>();
    }
    // English is checked before the other languages because the loop below copies it into their
    // gaps; without it there would be nothing to fall back on.
    if (list[0].empty()) {
        warn(source, "text \"" + key + "\" skipped: it has no English string");
        return std::nullopt;
    }
    for (int i = 1; i < languageCount; ++i) {
        if (list[i].empty()) {
            warn(source, "text \"" + key + "\" has no \"" + std::string(supportedLanguages[i]) +
                             "\" string; the English one is used");
            list[i] = list[0];
        }
    }
    return list;
}

} // namespace

std::optional<TextTable> parseTexts(std::string_view text, std::string_view source) {
    // The parser keeps the last of two equal keys without a word, so repeated keys are caught here.
    std::string topKey;
    std::set<std::string> seen;
    auto noteKeys = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && parsed.is_string()) {
            const auto& k = parsed.get_ref<const std::string&>();
            // The root object's keys arrive at depth 1 and those of the objects directly inside it
            // at depth 2, so topKey tells whether a depth 2 key belongs to "texts".
            if (depth == 1) topKey = k;
            else if (depth == 2 && topKey == "texts" && !seen.insert(k).second)
                warn(source, "text \"" + k + "\" appears twice; the last one is used");
        }
        // Returning true keeps the parsed item; false would make the parser drop it.
        return true;
    };
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), noteKeys);
    } catch (const json::exception& e) {
        warn(source, std::string("not a valid text table: ") + e.what());
        return std::nullopt;
    }
    // The order of the tests matters: operator[] on a non-const object would insert a null for a
    // missing key, so contains is asked first.
    if (!doc.is_object() || !doc.contains("languages") || !headerMatches(doc["languages"])) {
        warn(source, "not a valid text table: \"languages\" must list " + languageList() + " in this order");
        return std::nullopt;
    }
    if (!doc.contains("texts") || !doc["texts"].is_object()) {
        warn(source, "not a valid text table: \"texts\" must map each key to its nine strings");
        return std::nullopt;
    }
    TextTable result;
    for (const auto& [key, value] : doc["texts"].items())
        if (auto list = readEntry(key, value, source)) result.emplace(key, std::move(*list));
    return result;
}

bool loadTexts() {
    loaded = true;
    // Cleared before the read, so a failed reload leaves no strings from the earlier directory. A
    // reference to the table survives a reload, but one to a single entry does not.
    table().clear();
    const auto path = platform::files::pathFor(textsFile, platform::Dir::resource).string();
    auto text = platform::files::read(textsFile, platform::Dir::resource);
    if (!text) {
        warn(path, "the text table cannot be read");
        return false;
    }
    auto parsed = parseTexts(*text, path);
    if (!parsed) return false;
    table() = std::move(*parsed);
    return true;
}

const TextTable& texts() {
    if (!loaded) loadTexts();
    return table();
}

} // namespace configs::languageConfig
