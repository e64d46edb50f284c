/*
 * Exercises language choice and text lookup against the shipped text table, then feeds the table's
 * loader damaged files to see what it reports and keeps. The table, the current language and the
 * resource directory are process-wide state, so the Languages fixture resets and reloads them
 * around a test, and both parameterised suites derive from it to get the same start. Lookups
 * depend on two separate steps, loading the table and setting a language. A scan of the source
 * tree ties the literal keys in the code to the entries in the table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "configs/languageConfig.h"
#include "modules/languages.h"
#include "platform/files/files.h"

namespace fs = std::filesystem;
namespace lc = configs::languageConfig;
namespace languages = modules::languages;

namespace {

// Languages are numbered from 1, so language n is entry n - 1 here: setLanguage("ko") gives 8, and
// entry 7 is Korean. These are also the nine strings stored under the key "languageEnglish", so
// the order must stay that of the table.
const std::vector<std::string> englishNames{"English",  "German",  "French",           "Italian",   "Spanish",
                                            "Japanese", "Chinese Simplified", "Korean", "Portuguese"};

// Every key that the game's screens ask for, plus the ones the table keeps for later use.
const std::vector<std::string> requiredKeys{
    "error", "errorMessage", "ok", "loading", "gestureMessage", "dontShow", "complete", "postedtoFacebook",
    "continue", "eliminatePowerup", "nailPowerup", "gravityPowerup", "highScore", "level", "object", "objects",
    "training", "training2a", "training2b", "training4", "training5a", "training5b", "beatScore", "newLevel",
    "share", "hint", "hint1", "training1", "training3", "sensitivity", "high", "low", "email", "exitMenu",
    "language", "notifications", "on", "off", "languageEnglish", "Cairnfall", "levelLocked", "noThanks",
    "close", "musicOn", "musicOff", "sfxOn", "sfxOff", "yes", "no", "retry", "quit"};

// A failed ASSERT returns from this helper only, so a missing key is reported, its end iterator is
// never dereferenced, and a caller's loop still goes on to the next key.
void expectNineNonEmpty(const std::string& key, const std::string& where) {
    const auto& texts = lc::texts();
    auto it = texts.find(key);
    ASSERT_NE(it, texts.end()) << "key \"" << key << "\" (" << where << ") is not in the text table";
    for (int i = 0; i < lc::languageCount; ++i)
        EXPECT_FALSE(it->second[i].empty()) << "key \"" << key << "\" has no " << lc::supportedLanguages[i] << " string";
}

class Languages : public ::testing::Test {
protected:
    void SetUp() override {
        // This brings back the state in which no language has been set, which the test of
        // getLanguages needs whatever ran before it.
        languages::resetForTest();
        lc::loadTexts();
    }
    void TearDown() override {
        // A BrokenTable test leaves the resource directory set to a folder it has deleted. The
        // directory must be restored before loadTexts runs, or the reload would look in that
        // folder and later tests would find no texts.
        platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
        lc::loadTexts();
        languages::resetForTest();
    }
};

// ---- choosing the language ----

struct CodeCase {
    const char* code;
    int index;
};

// googletest finds this by argument-dependent lookup and uses it to show the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << '"' << c.code << "\" -> " << c.index; }

class SetLanguage : public Languages, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SetLanguage, MatchesWholeCodesInAnyCaseAndFallsBackToEnglish) {
    const auto& c = GetParam();
    languages::setLanguage("ko");  // an unsupported code must not leave the previous language current
    // The call returns the same 1-based number that getLanguageIndex reports afterwards. "ZH-HANS"
    // gives 7, so the text must equal entry 6, "Chinese Simplified"; "pt-BR" equals no whole code
    // and gives 1, so English is expected.
    EXPECT_EQ(languages::setLanguage(c.code), c.index);
    EXPECT_EQ(languages::getLanguageIndex(), c.index);
    EXPECT_EQ(languages::getText("languageEnglish"), englishNames[c.index - 1]);
    EXPECT_EQ(languages::getLanguageFontSizeMultiplier(), lc::langaugeFontSizeMultiplier[c.index - 1]);
}

// Case is ignored but separators are not: "zh_cn" and "zh-hans" both select 7, while "zh-cn" falls
// back to 1. A leading space is enough to spoil a match as well.
INSTANTIATE_TEST_SUITE_P(Codes, SetLanguage, ::testing::Values(
    CodeCase{"en", 1}, CodeCase{"de", 2}, CodeCase{"FR", 3}, CodeCase{"It", 4}, CodeCase{"es", 5},
    CodeCase{"ja", 6}, CodeCase{"zh_cn", 7}, CodeCase{"ZH_Cn", 7}, CodeCase{"zh-hans", 7},
    CodeCase{"zh-Hans", 7}, CodeCase{"ZH-HANS", 7}, CodeCase{"ko", 8}, CodeCase{"pt", 9},
    // only whole codes match
    CodeCase{"pt-BR", 1}, CodeCase{"pt_br", 1}, CodeCase{"en-GB", 1}, CodeCase{"zh-cn", 1},
    CodeCase{"zh-hant", 1}, CodeCase{"zh", 1}, CodeCase{" fr", 1}, CodeCase{"xx", 1}, CodeCase{"", 1}));

TEST_F(Languages, CodesAreListedOnlyOnceALanguageHasBeenSet) {
    // The list is an optional that stays empty until setLanguage has run, while the index already
    // has the usable default 1.
    EXPECT_FALSE(languages::getLanguages().has_value());
    EXPECT_EQ(languages::getLanguageIndex(), 1);
    languages::setLanguage("fr");
    // Setting one language makes all nine codes available, in index order, with Chinese listed as
    // "zh_cn" and not under its other accepted spelling.
    EXPECT_EQ(languages::getLanguages(),
              (std::vector<std::string>{"en", "de", "fr", "it", "es", "ja", "zh_cn", "ko", "pt"}));
}

TEST_F(Languages, FontSizeFollowsTheLanguage) {
    const double base = 44;
    // The sizes are 44 times each language's multiplier: 41.8 means 0.95 for Spanish and 26.4
    // means 0.6 for Japanese.
    for (auto [code, size] : {std::pair{"en", 44.0}, {"de", 44.0}, {"es", 41.8}, {"ja", 26.4}, {"zh-hans", 44.0}}) {
        languages::setLanguage(code);
        EXPECT_DOUBLE_EQ(languages::getLanguageFontSizeMultiplier() * base, size) << code;
    }
}

// ---- texts ----

TEST_F(Languages, TextsComeInTheCurrentLanguageAndAMissingKeyShowsNoTextFound) {
    // No language has been set yet, so this shows that lookups give English by default.
    EXPECT_EQ(languages::getText("continue"), "Continue");
    EXPECT_EQ(languages::getText("close"), "Close");
    for (auto code : lc::supportedLanguages) {
        languages::setLanguage(code);
        // Keys match exactly: "OK" and "ok " both miss although "ok" is in the table.
        for (auto missing : {"noSuchKey", "OK", "", "ok "})
            EXPECT_EQ(languages::getText(missing), "No Text Found!") << code << " \"" << missing << "\"";
    }
    languages::setLanguage("de");
    EXPECT_NE(languages::getText("continue"), "Continue");
}

TEST_F(Languages, TheShippedTableLoadsCleanlyWithEveryKeyInNineLanguages) {
    ::testing::internal::CaptureStderr();
    // Only the load runs while stderr is captured, and the capture ends before the first ASSERT,
    // because an early return would leave it active for the tests that follow.
    const bool ok = lc::loadTexts();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok);
    EXPECT_EQ(warnings, "");
    auto raw = platform::files::read(lc::textsFile, platform::Dir::resource);
    ASSERT_TRUE(raw);
    // The loader skips bad entries, so its count is held against a plain parse of the same file. A
    // repeated key counts once on both sides and does not upset the comparison.
    EXPECT_EQ(lc::texts().size(), nlohmann::json::parse(*raw)["texts"].size()) << "entries were dropped";
    for (const auto& key : requiredKeys) expectNineNonEmpty(key, "a screen asks for it");
    const auto& names = lc::texts().at("languageEnglish");
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), englishNames);
}

TEST_F(Languages, EveryKeyThatTheCodeAsksForIsInTheTable) {
    const fs::path src = fs::path(CAIRNFALL_SOURCE_DIR) / "src";
    // The group captures what stands between the quotes and lets escaped characters pass, so \"
    // does not end a key. Calls that pass a variable do not match; a key used that way is checked
    // only if it is listed in requiredKeys.
    const std::regex call(R"re(getText\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    std::set<std::string> asked;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it needs a name that outlives the loop.
        const std::string s = text.str();
        for (std::sregex_iterator m(s.begin(), s.end(), call), end; m != end; ++m) {
            asked.insert((*m)[1]);
            expectNineNonEmpty((*m)[1], fs::relative(entry.path(), src).string());
        }
    }
    // The scan itself must see calls written the way the game writes them.
    const std::string sample = R"(x = languages::getText( "loading" ) + getText("a\"b");)";
    std::vector<std::string> found;
    for (std::sregex_iterator m(sample.begin(), sample.end(), call), end; m != end; ++m) found.push_back((*m)[1]);
    // The capture is source text and is not unescaped: the second key is the four characters a,
    // backslash, quote, b.
    EXPECT_EQ(found, (std::vector<std::string>{"loading", "a\\\"b"}));
}

// ---- a broken table file ----

struct BrokenCase {
    // This serves as the test's name and as part of its directory name, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    const char* file;       // nullptr: no file at all
    const char* key;
    const char* language;
    const char* expected;   // what getText shows
    const char* warning;    // a fragment of the message on the log
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenTable : public Languages, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTable, GivesAClearMessageAndKeepsWhatItCan) {
    const auto& c = GetParam();
    // The process id and the case name keep tests running at the same time out of each other's
    // folders, and the remove_all below clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() /
                         ("cairnfall-texts-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "texts");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadTexts reads it. Binary mode writes the bytes unchanged.
    if (c.file) std::ofstream(dir / "texts" / "texts.json", std::ios::binary) << c.file;
    platform::files::setDirectory(platform::Dir::resource, dir);

    ::testing::internal::CaptureStderr();
    lc::loadTexts();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("texts.json"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;

    languages::setLanguage(c.language);
    EXPECT_EQ(languages::getText(c.key), c.expected);
    fs::remove_all(dir);
}

#define HEADER R"("languages": ["en", "de", "fr", "it", "es", "ja", "zh_cn", "ko", "pt"])"
// Adjacent string literals are joined, so NINE("y") spells the JSON list ["y1", "y2", ... "y9"]
// and the digit tells which language was picked. The argument must itself be a literal.
#define NINE(w) R"([")" w R"(1", ")" w R"(2", ")" w R"(3", ")" w R"(4", ")" w R"(5", ")" w R"(6", ")" w R"(7", ")" w R"(8", ")" w R"(9"])"

// A fault in the file's structure empties the whole table, while a bad entry costs only itself:
// "goodNextToBad" loses "ok" but still shows "y6", the sixth string, in Japanese. "wrongOrder" is
// refused because strings are matched to languages by position. An empty translation falls back to
// English, but an empty English string drops the entry even when German is asked for. Of two equal
// keys the later one wins, hence "b3" for French.
INSTANTIATE_TEST_SUITE_P(Files, BrokenTable, ::testing::Values(
    BrokenCase{"missing", nullptr, "ok", "en", "No Text Found!", "cannot be read"},
    BrokenCase{"notJson", "{\"languages\": [\"en\",", "ok", "en", "No Text Found!", "not a valid text table"},
    BrokenCase{"badUtf8", "{" HEADER ", \"texts\": {\"ok\": [\"\xff\"]}}", "ok", "en", "No Text Found!",
               "not a valid text table"},
    BrokenCase{"list", "[1, 2]", "ok", "en", "No Text Found!", "\"languages\" must list"},
    BrokenCase{"wrongOrder", R"({"languages": ["de", "en", "fr", "it", "es", "ja", "zh_cn", "ko", "pt"], "texts": {"ok": )" NINE("x") "}}",
               "ok", "de", "No Text Found!", "\"languages\" must list"},
    BrokenCase{"noTexts", "{" HEADER "}", "ok", "en", "No Text Found!", "\"texts\" must map"},
    BrokenCase{"eightStrings", "{" HEADER R"(, "texts": {"ok": ["a", "b", "c", "d", "e", "f", "g", "h"], "yes": )" NINE("y") "}}",
               "ok", "en", "No Text Found!", "text \"ok\" skipped"},
    BrokenCase{"goodNextToBad", "{" HEADER R"(, "texts": {"ok": ["a", "b", "c", "d", "e", "f", "g", "h"], "yes": )" NINE("y") "}}",
               "yes", "ja", "y6", "text \"ok\" skipped"},
    BrokenCase{"number", "{" HEADER R"(, "texts": {"ok": ["a", "b", "c", "d", 5, "f", "g", "h", "i"]}})",
               "ok", "en", "No Text Found!", "entry 5 is not a string"},
    BrokenCase{"noEnglish", "{" HEADER R"(, "texts": {"ok": ["", "b", "c", "d", "e", "f", "g", "h", "i"]}})",
               "ok", "de", "No Text Found!", "no English string"},
    BrokenCase{"emptyTranslation", "{" HEADER R"(, "texts": {"ok": ["OK", "b", "c", "d", "e", "f", "", "h", "i"]}})",
               "ok", "zh-Hans", "OK", "no \"zh_cn\" string"},
    BrokenCase{"twice", "{" HEADER R"(, "texts": {"ok": )" NINE("a") R"(, "ok": )" NINE("b") "}}",
               "ok", "fr", "b3", "\"ok\" appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
