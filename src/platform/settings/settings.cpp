/*
 * Resolves settings from three layers held in one process-wide store: command-line values, file
 * values and registered defaults. Every typed getter and describe() goes through get(), so
 * precedence is decided in one place. Values are kept as text and converted at each read, and the
 * layers may be filled in any order.
 */
#include "platform/settings/settings.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform::settings {
namespace {

struct Store {
    std::vector<Entry> entries;
    // The transparent comparator std::less<> lets find take a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> fromFile;
    std::map<std::string, std::string, std::less<>> fromCommandLine;
};

Store& store() {
    static Store s;
    return s;
}

// The pointer goes into the entries vector, so a later define that appends may invalidate it.
const Entry* find(std::string_view key) {
    auto& e = store().entries;
    auto it = std::find_if(e.begin(), e.end(), [&](const Entry& x) { return x.key == key; });
    return it == e.end() ? nullptr : &*it;
}

} // namespace

void define(const Entry& entry) {
    auto& e = store().entries;
    auto it = std::find_if(e.begin(), e.end(), [&](const Entry& x) { return x.key == entry.key; });
    if (it == e.end()) e.push_back(entry);
    else *it = entry;
}

std::vector<Entry> all() { return store().entries; }

std::string get(std::string_view key) {
    auto& s = store();
    if (auto it = s.fromCommandLine.find(key); it != s.fromCommandLine.end()) return it->second;
    if (auto it = s.fromFile.find(key); it != s.fromFile.end()) return it->second;
    if (const Entry* e = find(key)) return e->defaultValue;
    return {};
}

bool getBool(std::string_view key) {
    std::string v = get(key);
    // The unsigned char parameter matters because tolower is undefined for negative char values.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    return v == "true" || v == "1" || v == "yes" || v == "on";
}

double getNumber(std::string_view key, double fallback) {
    std::string v = get(key);
    try {
        size_t used = 0;
        // stod throws on empty or non-numeric text, which gives the fallback, but it accepts a
        // numeric prefix: "12px" reads as 12.
        double d = std::stod(v, &used);
        return used ? d : fallback;
    } catch (...) {
        return fallback;
    }
}

void set(std::string_view key, std::string_view value) {
    store().fromCommandLine[std::string(key)] = std::string(value);
}

bool loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open settings file " + path;
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "settings file " + path + " is not a JSON object";
        return false;
    }
    for (auto& [k, v] : doc.items()) {
        // Values become the text that the getters parse: true turns into "true" and 1.5 into
        // "1.5". Null, arrays and nested objects are skipped. A second file adds to the first and
        // overrides equal keys.
        if (v.is_string()) store().fromFile[k] = v.get<std::string>();
        else if (v.is_boolean()) store().fromFile[k] = v.get<bool>() ? "true" : "false";
        else if (v.is_number()) store().fromFile[k] = v.dump();
    }
    return true;
}

// Registered entries stay, so get falls back to their defaults afterwards.
void reset() {
    store().fromFile.clear();
    store().fromCommandLine.clear();
}

std::string describe() {
    std::ostringstream out;
    for (const Entry& e : store().entries) {
        std::string v = get(e.key);
        // The mask replaces the value before anything is written to the output.
        if (e.secret) v = v.empty() ? "(empty)" : "(set)";
        out << e.key << " = " << v;
        if (!e.help.empty()) out << "    " << e.help;
        out << '\n';
    }
    return out.str();
}

} // namespace platform::settings
