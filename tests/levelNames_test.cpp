/*
 * Checks the challenge names in nine languages and the dialog pages tied to challenges. One test
 * compares the shipped names with the names inside the shipped challenge records. The GetLevelName
 * fixture loads the names table and sets the global current language, which it returns to 1
 * afterwards, so the order of tests does not matter.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "appState.h"
#include "configs/dialogConfig.h"
#include "configs/levelNames.h"
#include "modules/dataSave.h"
#include "modules/importData.h"
#include "modules/levelNameClass.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "support/soundFiles.h"

namespace levelNames = configs::levelNames;
using nlohmann::json;

namespace {

// A missing or malformed file gives a discarded value and no exception, so the callers' type
// checks fail with a readable message.
json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

TEST(LevelNames, EveryShippedChallengeHasNineNamesSeededFromTheNameItsRecordCarries) {
    const json levels = readJson(std::string(CAIRNFALL_RESOURCE_DIR) + "/level_data/levelData.json");
    const json names = readJson(std::string(CAIRNFALL_RESOURCE_DIR) + "/texts/levelNames.json");
    ASSERT_TRUE(levels.is_array());
    ASSERT_TRUE(names.is_object() && names.contains("texts"));
    // challengeCount and challengeRecord read from this shared data, so it has to be filled before
    // the loops ask them for anything.
    modules::dataSave::levelData() = levels;
    int checked = 0;
    for (int p = 1; p <= static_cast<int>(levels.size()); ++p) {
        for (int c = 1; c <= modules::dataSave::challengeCount(p); ++c) {
            const std::string key = levelNames::challengeKey(p, c);
            const json* stored = modules::dataSave::challengeRecord(p, c);
            ASSERT_TRUE(stored) << key;
            std::string english;
            // The first row with a filled field 48, counted from 0, supplies the English name;
            // shorter rows are passed over. If no row has one, english stays empty and cannot
            // equal the first listed name, which must not be empty.
            for (const auto& row : modules::importData::fromJson(*stored))
                if (row.size() > 48 && !row[48].empty()) {
                    english = row[48];
                    break;
                }
            ASSERT_TRUE(names["texts"].contains(key)) << key << " has no names";
            const json& list = names["texts"][key];
            ASSERT_EQ(list.size(), 9u) << key;
            for (const auto& name : list) EXPECT_FALSE(name.get<std::string>().empty()) << key;
            EXPECT_EQ(list[0], english) << key;
            ++checked;
        }
    }
    // Without this the test would pass on empty level data, as the loops would check nothing.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(levelNames::levelNames().size(), names["texts"].size()) << "every entry reads";
}

struct NameCase {
    int language, level, challenge;
    const char* name;
};
class GetLevelName : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override {
        harness.start();
        levelNames::loadLevelNames();
    }
    void TearDown() override { appState().currentLanguage = 1; }
    testsupport::Harness harness;
};

TEST_P(GetLevelName, InTheCurrentLanguageOrTheKey) {
    const auto& c = GetParam();
    appState().currentLanguage = c.language;
    EXPECT_EQ(modules::levelNameClass::getLevelName(c.level, c.challenge), c.name);
}

// Languages count from 1, as do levels and challenges. 3-41 and 9-1 have no entry, so the key
// itself is shown, in English as in any other language.
INSTANTIATE_TEST_SUITE_P(Cases, GetLevelName,
                         ::testing::Values(NameCase{1, 1, 1, "First Drop"}, NameCase{2, 1, 3, "Drück den Knopf"},
                                           NameCase{3, 4, 4, "Poutre d'équilibre"}, NameCase{6, 8, 4, "頂上"},
                                           NameCase{7, 2, 4, "木板桥"}, NameCase{8, 6, 4, "이륙"},
                                           NameCase{9, 2, 2, "Caixas no céu"}, NameCase{1, 3, 41, "3-41"},
                                           NameCase{4, 9, 1, "9-1"}));

TEST_F(GetLevelName, ABrokenNamesFileShowsKeysWithAWarning) {
    const auto dir = support::freshDir("levelNames-broken");
    std::filesystem::create_directories(dir / "texts");
    std::ofstream(dir / "texts" / "levelNames.json") << "{\"languages\": [\"en\"], \"texts\": {\"1-1\": [";
    {
        // The override lasts only for this block, so the reload after it reads the shipped file
        // again.
        support::DirectoryOverride resource(platform::Dir::resource, dir);
        EXPECT_FALSE(levelNames::loadLevelNames());
        // SetUp had already loaded "First Drop", so seeing the key here shows that a failed load
        // also discards the earlier names.
        EXPECT_EQ(modules::levelNameClass::getLevelName(1, 1), "1-1");
    }
    EXPECT_TRUE(levelNames::loadLevelNames());
    EXPECT_EQ(modules::levelNameClass::getLevelName(1, 1), "First Drop");
    std::filesystem::remove_all(dir);
}

// Two levels of optional are in play: no entry at all, or an entry whose first number is absent.
struct DialogCase {
    int level, challenge;
    std::optional<configs::dialogConfig::DialogEntry> entry;
};
class DialogConfig : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogConfig, GivesTheTutorialAndHintPages) {
    const auto& c = GetParam();
    EXPECT_EQ(configs::dialogConfig::entryFor(c.level, c.challenge), c.entry);
}

// 1-2 has an entry with only its second number, 2, while 1-5 has no entry; the lookup must keep
// these two apart.
INSTANTIATE_TEST_SUITE_P(Challenges, DialogConfig,
                         ::testing::Values(DialogCase{1, 1, {{1, 1}}}, DialogCase{1, 2, {{std::nullopt, 2}}},
                                           DialogCase{1, 3, {{3, 3}}}, DialogCase{1, 4, {{std::nullopt, 4}}},
                                           DialogCase{1, 5, std::nullopt}, DialogCase{2, 1, std::nullopt}));

} // namespace
