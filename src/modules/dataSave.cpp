/*
 * Keeps two JSON documents in memory, the player's progress and the level data, and moves them to
 * and from disk. Reading goes through decode(), which undoes the scrambling, checks the nesting
 * and parses; writing goes through saveTable(). loadAtStartup() has to run first: it loads the
 * level data, then sizes, completes and repairs the player record against it. The lookup functions
 * at the end return pointers into these documents, so such a pointer must not be kept across a
 * reload or a change to the list it points into.
 */
#include "modules/dataSave.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>

#include "appState.h"
#include "platform/log.h"

namespace modules::dataSave {

using nlohmann::json;
namespace files = platform::files;

// Read at every save and load, so a file written under one setting does not parse under the other.
bool isEncrypted = true;

namespace {

// Both start empty but with the right type, so lookups before loading find nothing instead of
// failing.
json gameDataDoc = json::object();
json levelDataDoc = json::array();

// The printable range is 32 to 126, space to tilde; only these characters are shifted.
constexpr int firstPrintable = 32;
constexpr int printableCount = 95;
// Each shift must stay below printableCount, because unscramble() adds that number just once to
// keep the difference from going negative.
constexpr std::array<int, 4> shifts{17, 3, 42, 71};  // by character number modulo 4
constexpr size_t paddingCount = 7;

std::string backupName(std::string_view name) { return std::string(name) + ".bak"; }

// Only this file in this directory gets a backup copy; the same name elsewhere does not.
bool isPlayerRecord(std::string_view name, platform::Dir dir) {
    return name == gameDataFile && dir == platform::Dir::documents;
}

// Far deeper than anything the game writes; deeper text is damaged, never walked recursively.
constexpr int maxDepth = 64;

// Whether the brackets of JSON text nest deeper than `limit` (brackets inside strings do not count).
bool deeperThan(std::string_view text, int limit) {
    // With a limit of 64 the 65th open bracket ends the scan. Whether brackets match is not
    // checked here, since the parser rejects text where they do not.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose its brackets to the count.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A missing file is kept apart from the other failures because it leads to a fresh record, while
// the others are treated as damage.
enum class Status { ok, missing, unreadable, notJson, tooDeep };
struct Decoded {
    Status status;
    json value;
};

// The value is meaningful only with Status::ok. The nesting is checked before parsing, so no deep
// document reaches code that walks it recursively, such as dump().
Decoded decode(std::string_view name, platform::Dir dir) {
    auto text = files::read(name, dir);
    // A failed read alone does not say why, so the file's existence decides between unreadable and
    // missing.
    if (!text) return {files::exists(name, dir) ? Status::unreadable : Status::missing, {}};
    const std::string plain = isEncrypted ? unscramble(*text) : *text;
    if (deeperThan(plain, maxDepth)) return {Status::tooDeep, {}};
    // The last argument turns parse exceptions off; bad text, empty text included, comes back as a
    // discarded value.
    json value = json::parse(plain, nullptr, false);
    if (value.is_discarded()) return {Status::notJson, {}};
    return {Status::ok, std::move(value)};
}

// Moves a damaged file out of the way under a name that says what it is; the name it got, or empty.
std::string setAside(std::string_view name, platform::Dir dir) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = std::string(name) + ".damaged-" + std::to_string(ms);
    // Two files set aside in the same millisecond would share a name, so the second gets "-2", the
    // next "-3" and so on.
    for (int n = 2; files::exists(aside, dir); ++n)
        aside = std::string(name) + ".damaged-" + std::to_string(ms) + "-" + std::to_string(n);
    // The error code form reports a failed rename without throwing, and the caller then gets an
    // empty name.
    std::error_code ec;
    std::filesystem::rename(files::pathFor(name, dir), files::pathFor(aside, dir), ec);
    return ec ? std::string() : aside;
}

json challengeDefaults() {
    return {{"didPlay", false}, {"bestStars", 0}, {"rawTime", 0}, {"bestTime", "0:00"}, {"bestShapes", 0}};
}

// The play list gets one entry per item of the pack's "levelData". Pack data that is not an object
// gives an empty list, and only pack 1 starts unlocked.
json packDefaults(int pack, const json& packData) {
    json play = json::array();
    if (packData.is_object()) {
        auto it = packData.find("levelData");
        if (it != packData.end() && it->is_array())
            for (size_t c = 0; c < it->size(); ++c) play.push_back(challengeDefaults());
    }
    return {{"playData", std::move(play)}, {"unlocked", pack == 1}, {"myStars", 0}, {"myStacks", 0},
            {"heightChallenge", 0}, {"challengeStars", json::array()}};
}

json optionDefaults(std::string_view language) {
    return {{"sensitivity", 1.5}, {"music", true}, {"sound", true}, {"showGestureWarning", true},
            {"notifications", "Off"}, {"language", std::string(language)}};
}

// Adds the keys of `defaults` that `target` lacks; true when it added one.
bool addMissing(json& target, const json& defaults) {
    // Only absent keys are filled. A key holding the wrong type counts as present and is left to
    // repairTypes().
    bool changed = false;
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (!target.contains(it.key())) {
            target[it.key()] = it.value();
            changed = true;
        }
    return changed;
}

// Makes `slot` an object holding at least the keys of `defaults`; true when it changed.
bool completeObject(json& slot, const json& defaults) {
    // Indexing a missing key with [] creates a null, so an absent object arrives here as null and
    // is replaced by the full defaults.
    if (!slot.is_object()) {
        slot = defaults;
        return true;
    }
    return addMissing(slot, defaults);
}

// --- stored types ---

constexpr double maxCount = 1e9;         // counters, stars, shapes
// Beyond the 32-bit range, which is why wholeNumber() returns 64 bits, yet small enough for a
// double to hold every whole value exactly.
constexpr double maxSeconds = 1e12;      // times and the sign-in expiry
constexpr double maxPowerups = 1e6;

// count and seconds go through the same whole-number check and differ only in the limit given with
// the field; real also accepts fractions.
enum class Kind { flag, text, list, record, count, seconds, real };

struct Field {
    const char* key;
    Kind kind;
    double max = 0;  // numbers: the highest value kept
};

// A number where a whole one is wanted: bounded and whole, or nothing.
std::optional<std::int64_t> wholeNumber(const json& v, double max) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The range is tested before the cast, since converting an out-of-range double to an integer
    // is undefined. 3.0 passes, while 3.5 and -1 give nothing.
    if (!std::isfinite(d) || d < 0 || d > max || d != std::floor(d)) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// Makes `slot` hold a value of `f`'s kind; `fallback` otherwise. True when it changed.
bool repairField(json& slot, const Field& f, const json& fallback, const std::string& where) {
    bool ok = false;
    switch (f.kind) {
    case Kind::flag: ok = slot.is_boolean(); break;
    case Kind::text: ok = slot.is_string(); break;
    case Kind::list: ok = slot.is_array(); break;
    case Kind::record: ok = slot.is_object(); break;
    case Kind::count:
    case Kind::seconds:
        if (auto n = wholeNumber(slot, f.max)) {
            ok = true;
            // Rewriting 3.0 as 3 does not count as a change, so it causes no save by itself.
            if (!slot.is_number_integer()) slot = *n;  // 3.0 becomes 3
        }
        break;
    case Kind::real:
        ok = slot.is_number() && std::isfinite(slot.get<double>()) && slot.get<double>() >= 0 && slot.get<double>() <= f.max;
        break;
    }
    if (ok) return false;
    // The old value is dumped before it is overwritten. Broken UTF-8 is replaced because dump()
    // would otherwise throw, and 40 bytes keep a large value from filling the log.
    platform::log::warn("the stored " + where + f.key + " " + slot.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 40) +
                        " is not what it should be; using " + fallback.dump());
    slot = fallback;
    return true;
}

bool repairFields(json& record, std::initializer_list<Field> fields, const json& defaults, const std::string& where) {
    // Absent fields are skipped, but every listed key must exist in `defaults`, because at()
    // throws for one that does not.
    bool changed = false;
    for (const Field& f : fields)
        if (auto it = record.find(f.key); it != record.end()) changed |= repairField(*it, f, defaults.at(f.key), where);
    return changed;
}

// Every stored field of a completed record gets the type the game reads it as; true when one was repaired.
bool repairTypes(json& record, const json& levels, std::string_view language) {
    // Expects completeRecord() to have run: the options must be an object and the levels an array
    // by now.
    bool changed = repairFields(record,
                                {{"facebookExpirationDate", Kind::seconds, maxSeconds},
                                 {"appOpened", Kind::count, maxCount},
                                 {"powerups", Kind::list}},
                                {{"facebookExpirationDate", 0}, {"appOpened", 0}, {"powerups", json::array({10, 10, 10, 10})}},
                                "");
    // Checked item by item, so one bad number does not cost the player the others.
    for (auto& n : record["powerups"])
        changed |= repairField(n, {"", Kind::count, maxPowerups}, 10, "power-up count");
    // Short lists are padded and longer ones kept: [5, "x"] has become [5, 10] above and ends as
    // [5, 10, 10, 10].
    while (record["powerups"].size() < 4) {
        record["powerups"].push_back(10);
        changed = true;
    }
    // "sensitivity" is left out of the fields below because loadAtStartup() checks it against its
    // own range.
    const json options = optionDefaults(language);
    changed |= repairFields(record["options"],
                            {{"music", Kind::flag}, {"sound", Kind::flag}, {"showGestureWarning", Kind::flag},
                             {"notifications", Kind::text}, {"language", Kind::text}},
                            options, "option ");
    json& packs = record["levels"];
    for (size_t p = 0; p < packs.size(); ++p) {
        json& pack = packs[p];
        // A record may hold more packs than the level data. completeRecord() does not touch the
        // extra ones, so they can still be something other than objects.
        if (!pack.is_object()) continue;
        // For a pack beyond the level data an empty value is passed, which still yields a fallback
        // for each field checked below.
        const json defaults = packDefaults(static_cast<int>(p) + 1, levels.is_array() && p < levels.size() ? levels[p] : json());
        changed |= repairFields(pack,
                                {{"unlocked", Kind::flag}, {"myStars", Kind::count, maxCount},
                                 {"myStacks", Kind::count, maxCount}, {"heightChallenge", Kind::count, maxCount},
                                 {"challengeStars", Kind::list}},
                                defaults, "pack " + std::to_string(p + 1) + " ");
        auto play = pack.find("playData");
        if (play == pack.end() || !play->is_array()) continue;
        const json entry = challengeDefaults();
        for (size_t c = 0; c < play->size(); ++c)
            if ((*play)[c].is_object())
                changed |= repairFields((*play)[c],
                                        {{"didPlay", Kind::flag}, {"bestStars", Kind::count, maxCount},
                                         {"rawTime", Kind::real, maxSeconds}, {"bestTime", Kind::text},
                                         {"bestShapes", Kind::count, maxCount}},
                                        entry, "challenge " + std::to_string(p + 1) + "-" + std::to_string(c + 1) + " ");
    }
    return changed;
}

// A level-data document every reader can walk: a list of at least totalLevels packs, each with its two
// challenge lists. Anything else is replaced, with a warning.
json normalizeLevelData(json doc, std::string_view source) {
    // A null from a failed load lands here too. `source` serves only the warnings.
    bool replaced = !doc.is_array();
    if (replaced) {
        platform::log::warn("level data " + std::string(source) +
                            " is missing or not a list of packs; starting without challenges");
        doc = json::array();
    }
    bool repaired = false;
    for (auto& pack : doc) {
        if (!pack.is_object()) {
            pack = json::object();
            repaired = true;
        }
        for (const char* key : {"levelData", "trainingLevelData"})
            if (!pack.contains(key) || !pack[key].is_array()) {
                pack[key] = json::array();
                repaired = true;
            }
    }
    // The lower bound of 0 matters: a negative totalLevels converted to size_t would become huge
    // and the loop would fill memory. With 3 packs and a total of 5, two empty packs are added;
    // extra packs stay.
    while (doc.size() < static_cast<size_t>(std::max(appState().totalLevels, 0))) {
        doc.push_back({{"levelData", json::array()}, {"trainingLevelData", json::array()}});
        repaired = true;
    }
    // A replaced document has had its own warning, and its padding also sets `repaired`, so this
    // one is held back.
    if (repaired && !replaced) platform::log::warn("level data " + std::string(source) + " had missing or broken packs; they start empty");
    return doc;
}

json loadLevelData() {
    json doc;
    if (auto shipped = loadTable(shippedLevelDataFile, platform::Dir::resource)) doc = std::move(*shipped);
    // Taken before normalizing, which always yields a list. A missing file gives the stub object
    // from loadTable(), so it counts as not ok.
    const bool shippedOk = doc.is_array();
    doc = normalizeLevelData(std::move(doc), shippedLevelDataFile);
    if (!appState().devMode) return doc;

    // Uses decode() and not loadTable(), which would save a stub under this name when the copy
    // does not exist yet.
    Decoded copy = decode(workingLevelDataFile, platform::Dir::documents);
    if (copy.status == Status::ok) return normalizeLevelData(std::move(copy.value), workingLevelDataFile);
    if (copy.status != Status::missing) {
        std::string aside = setAside(workingLevelDataFile, platform::Dir::documents);
        platform::log::warn("the working copy " + std::string(workingLevelDataFile) + " is damaged" +
                            (aside.empty() ? std::string() : "; kept as " + aside) +
                            "; starting again from the shipped level data");
    }
    // A working copy made from a broken shipped document would hide the repaired one at every later launch.
    if (shippedOk) saveTable(doc, workingLevelDataFile);
    return doc;
}

// Returns an object in every case. One without "onLoad" tells loadAtStartup() to build the
// first-run defaults.
json loadPlayerRecord(StartupResult& result) {
    Decoded main = decode(gameDataFile, platform::Dir::documents);
    // A missing record means a first run, so the backup is not consulted; loadTable() saves and
    // returns the stub.
    if (main.status == Status::missing) return loadTable(gameDataFile).value_or(json::object());
    // Text that parses to something other than an object, such as a list, is handled as damage.
    if (main.status == Status::ok && main.value.is_object()) return std::move(main.value);

    result.recordDamaged = true;
    // The damaged file has to move before the backup is restored, because saving the restored
    // record writes to the same name.
    std::string aside = setAside(gameDataFile, platform::Dir::documents);
    std::string kept = aside.empty() ? std::string(" (it could not be moved aside)") : "; kept as " + aside;
    Decoded backup = decode(backupName(gameDataFile), platform::Dir::documents);
    // The stub of a first run is saved with a backup as well. A backup without "onLoad" is no more
    // than that and holds no progress to restore.
    if (backup.status == Status::ok && backup.value.is_object() && backup.value.contains("onLoad")) {
        result.restoredFromBackup = true;
        platform::log::warn("the player record " + std::string(gameDataFile) + " is damaged" + kept +
                            "; restored its last good copy " + backupName(gameDataFile));
        saveTable(backup.value, gameDataFile);
        return std::move(backup.value);
    }
    platform::log::warn("the player record " + std::string(gameDataFile) + " is damaged" + kept +
                        "; no good copy to restore, starting with first-run defaults");
    return json::object();
}

} // namespace

// The reference itself stays valid for the whole run; its contents are replaced when
// loadAtStartup() finishes.
json& gameData() { return gameDataDoc; }
json& levelData() { return levelDataDoc; }

// Shifts each printable character by an amount that depends on its position, wrapping within the
// range, then appends seven random characters. The same text therefore gives a different result
// from call to call.
std::string scramble(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        // Going through unsigned char keeps bytes above 127 from turning negative.
        int c = static_cast<unsigned char>(out[i]);
        // A skipped character still uses up its position, so both directions pick the same shift
        // for the characters after it.
        if (c < firstPrintable || c >= firstPrintable + printableCount) continue;
        int shift = shifts[(i + 1) % shifts.size()];
        // At index 0 the shift is 3: tilde, 126, gives (94 + 3) % 95 = 2 and becomes 34, a double
        // quote.
        out[i] = static_cast<char>(firstPrintable + (c - firstPrintable + shift) % printableCount);
    }
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> pick(firstPrintable, firstPrintable + printableCount - 1);
    for (size_t i = 0; i < paddingCount; ++i) out.push_back(static_cast<char>(pick(rng)));
    return out;
}

std::string unscramble(std::string_view text) {
    // scramble() never returns fewer than seven characters, so a shorter text is not its work; the
    // empty result then fails to parse.
    if (text.size() < paddingCount) return {};
    std::string out(text.substr(0, text.size() - paddingCount));
    for (size_t i = 0; i < out.size(); ++i) {
        int c = static_cast<unsigned char>(out[i]);
        if (c < firstPrintable || c >= firstPrintable + printableCount) continue;
        int shift = shifts[(i + 1) % shifts.size()];
        // Adding 95 before the remainder keeps it from going negative: 34 at index 0 gives (2 - 3
        // + 95) % 95 = 94, which is tilde again.
        out[i] = static_cast<char>(firstPrintable + (c - firstPrintable - shift + printableCount) % printableCount);
    }
    return out;
}

bool saveTable(const json& record, std::string_view name, platform::Dir directory) {
    try {
        // Replace broken UTF-8 rather than fail: a save never throws.
        std::string text = record.dump(-1, ' ', false, json::error_handler_t::replace);
        if (isEncrypted) text = scramble(text);
        if (!files::write(name, text, directory)) {
            platform::log::debug("cannot write " + std::string(name));
            return false;
        }
        // The backup is written only after the main file succeeded, so a failed save leaves the
        // earlier good copy alone. A failed backup is logged and the save still counts as done.
        if (isPlayerRecord(name, directory) && !files::write(backupName(name), text, directory))
            platform::log::debug("cannot write " + backupName(name));
        return true;
    } catch (const std::exception& e) {
        platform::log::warn("cannot save " + std::string(name) + ": " + e.what());
        return false;
    }
}

std::optional<json> loadTable(std::string_view name, platform::Dir directory) {
    try {
        Decoded d = decode(name, directory);
        switch (d.status) {
        case Status::ok: return std::move(d.value);
        // The stub goes to the documents directory whatever directory was asked for, and it is
        // returned even if saving it fails.
        case Status::missing: {
            json stub = {{"gameData", {{"init", 1}}}};
            saveTable(stub, name, platform::Dir::documents);
            return stub;
        }
        case Status::unreadable: platform::log::debug("cannot read " + std::string(name)); break;
        case Status::notJson: platform::log::debug(std::string(name) + " is not JSON"); break;
        case Status::tooDeep:
            platform::log::debug(std::string(name) + " nests deeper than " + std::to_string(maxDepth) + " levels");
            break;
        }
    } catch (const std::exception& e) {
        platform::log::warn("cannot load " + std::string(name) + ": " + e.what());
    }
    return std::nullopt;
}

void buildDefaults(json& record, const json& levels, std::string_view language) {
    if (!record.is_object()) record = json::object();
    // This key marks a record as built; loadAtStartup() rebuilds a record that lacks it.
    record["onLoad"] = 1;
    record["facebookExpirationDate"] = 0;
    record["appOpened"] = 0;
    record["options"] = optionDefaults(language);
    json packs = json::array();
    if (levels.is_array())
        for (size_t p = 0; p < levels.size(); ++p) packs.push_back(packDefaults(static_cast<int>(p) + 1, levels[p]));
    record["levels"] = std::move(packs);
    record["powerups"] = json::array({10, 10, 10, 10});
}

bool completeRecord(json& record, const json& levels, std::string_view language) {
    // A record that is not an object is left as it is, with no change reported.
    if (!record.is_object()) return false;
    bool changed = addMissing(record, {{"facebookExpirationDate", 0}, {"appOpened", 0},
                                       {"powerups", json::array({10, 10, 10, 10})}});
    // The |= operator evaluates its right side even when `changed` is already true, so no
    // completion step is skipped.
    changed |= completeObject(record["options"], optionDefaults(language));

    json& packs = record["levels"];
    if (!packs.is_array()) {
        packs = json::array();
        changed = true;
    }
    if (!levels.is_array()) return changed;
    for (size_t p = 0; p < levels.size(); ++p) {
        json defaults = packDefaults(static_cast<int>(p) + 1, levels[p]);
        // Packs are visited in order and each missing one is appended, so the new entry always
        // lands at index p.
        if (p >= packs.size()) {
            packs.push_back(std::move(defaults));
            changed = true;
            continue;
        }
        json& pack = packs[p];
        // The play list is taken out and an empty one left in the defaults, so the loop below can
        // fill the stored list entry by entry. With 3 stored entries and 5 challenges, two are
        // added; surplus entries stay.
        json play = std::move(defaults["playData"]);
        defaults["playData"] = json::array();
        changed |= completeObject(pack, defaults);
        json& entries = pack["playData"];
        if (!entries.is_array()) {
            entries = json::array();
            changed = true;
        }
        for (size_t c = 0; c < play.size(); ++c) {
            if (c >= entries.size()) {
                entries.push_back(challengeDefaults());
                changed = true;
            } else {
                changed |= completeObject(entries[c], challengeDefaults());
            }
        }
    }
    return changed;
}

StartupResult loadAtStartup(std::string_view language) {
    StartupResult result;
    try {
        // Leftovers of interrupted saves go first, before any of these files is read or written
        // again.
        for (const std::string& name : {std::string(gameDataFile), backupName(gameDataFile), std::string(workingLevelDataFile)})
            if (int n = files::removeStaleWrites(name, platform::Dir::documents))
                platform::log::debug("removed " + std::to_string(n) + " unfinished save(s) of " + name);
        // The level data comes before the player record because its packs and challenges decide
        // how many entries the record needs.
        levelDataDoc = loadLevelData();
        json record = loadPlayerRecord(result);
        if (!record.contains("onLoad")) {
            buildDefaults(record, levelDataDoc, language);
            result.firstRun = true;
            saveTable(record, gameDataFile);
        } else {
            // Completing comes before repairing, which relies on the containers being there. One
            // save then covers both.
            bool changed = completeRecord(record, levelDataDoc, language);
            changed |= repairTypes(record, levelDataDoc, language);
            if (changed) saveTable(record, gameDataFile);
        }
        json& options = record["options"];
        // The corrections from here on change only memory; they reach the file with the next save
        // of the record. The finite test comes before the range test because NaN would pass both
        // comparisons.
        if (!options["sensitivity"].is_number() || !std::isfinite(options["sensitivity"].get<double>())) {
            platform::log::warn("the stored touch sensitivity is not a number; using 1.5");
            options["sensitivity"] = 1.5;
        } else if (double v = options["sensitivity"].get<double>(); v < 1 || v > 5) {
            // The sliders only offer 1 to 5; a hand-edited value outside would make the drag joints unstable.
            platform::log::warn("the stored touch sensitivity " + options["sensitivity"].dump() +
                                " is outside 1 to 5; using the nearest end");
            // A stored 7 becomes 5 and a stored 0.5 becomes 1.
            options["sensitivity"] = std::clamp(v, 1.0, 5.0);
        }
        TOUCHSENSITIVITY = options["sensitivity"].get<double>();
        result.language = options["language"].is_string() ? options["language"].get<std::string>()
                                                          : std::string(language);
        // The shared document is replaced only once the record is finished, so an exception
        // earlier leaves it as it was.
        gameDataDoc = std::move(record);
    } catch (const std::exception& e) {
        // Only a fault (out of memory) gets here; the game still starts with what it has.
        platform::log::warn(std::string("loading the saved data failed: ") + e.what());
        // A record that already has "onLoad" is kept. Otherwise defaults are built from whatever
        // level data was loaded, which may be an empty list.
        if (!gameDataDoc.is_object() || !gameDataDoc.contains("onLoad")) buildDefaults(gameDataDoc, levelDataDoc, language);
    }
    return result;
}

void countOpening() {
    if (!gameDataDoc.is_object()) return;
    // Asking for a json value, not a number, lets a wrongly typed entry through to wholeNumber()
    // without a throw.
    const auto n = wholeNumber(gameDataDoc.value("appOpened", json(0)), maxCount);
    // A missing count is read as 0 and becomes 1; an invalid one, or one already at 1e9, restarts
    // at 1. Nothing is saved here.
    gameDataDoc["appOpened"] = n && *n < maxCount ? *n + 1 : 1;
}

json* levelEntry(int pack) {
    auto it = gameDataDoc.find("levels");
    // Testing for numbers below 1 first matters, since a negative pack cast to size_t would turn
    // into a very large number.
    if (pack < 1 || it == gameDataDoc.end() || !it->is_array() || static_cast<size_t>(pack) > it->size()) return nullptr;
    json& entry = (*it)[pack - 1];
    return entry.is_object() ? &entry : nullptr;
}

json* playData(int pack, int challenge) {
    json* entry = levelEntry(pack);
    if (!entry || challenge < 1) return nullptr;
    auto it = entry->find("playData");
    // The challenge equal to the list size is the last valid one, because numbering starts at 1.
    if (it == entry->end() || !it->is_array() || static_cast<size_t>(challenge) > it->size()) return nullptr;
    json& play = (*it)[challenge - 1];
    return play.is_object() ? &play : nullptr;
}

namespace {
const json* packList(int pack, const char* key) {
    // The same guards as for the progress entries, but on the read-only level data.
    if (pack < 1 || !levelDataDoc.is_array() || static_cast<size_t>(pack) > levelDataDoc.size()) return nullptr;
    const json& p = levelDataDoc[pack - 1];
    if (!p.is_object()) return nullptr;
    auto it = p.find(key);
    return it != p.end() && it->is_array() ? &*it : nullptr;
}
} // namespace

// The entry's own type is not checked, so a caller has to be ready for one that is not an object.
const json* challengeRecord(int pack, int challenge, bool training) {
    const json* list = packList(pack, training ? "trainingLevelData" : "levelData");
    if (!list || challenge < 1 || static_cast<size_t>(challenge) > list->size()) return nullptr;
    return &(*list)[challenge - 1];
}

// Training challenges are not counted.
int challengeCount(int pack) {
    const json* list = packList(pack, "levelData");
    return list ? static_cast<int>(list->size()) : 0;
}

} // namespace modules::dataSave
