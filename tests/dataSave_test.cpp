/*
 * Checks how the player's record and the level data are saved, loaded, completed, repaired and
 * recovered, using real files in scratch directories. The start-up tests ship a level document,
 * call loadAtStartup, and compare its result with the tables in memory and the files on disk.
 * Those tables, the encryption flag, developer mode and the touch sensitivity are global, so the
 * fixture resets them before each of its tests. A second loadAtStartup within a test plays the
 * part of the next launch: what it finds on disk has to win over what is still in memory.
 */
#include <gtest/gtest.h>

#include "appState.h"
#include "modules/dataSave.h"
#include "scratchDirs.h"

namespace ds = modules::dataSave;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A level-data document with the given number of challenges per pack.
json levelDoc(std::vector<int> counts) {
    // levelDoc({3, 2}) gives two packs, with challenges 1-1, 1-2, 1-3 and 2-1, 2-2. A count of 0
    // gives a pack with an empty list. The name in the third field lets a lookup test tell the
    // entries apart.
    json doc = json::array();
    for (size_t p = 0; p < counts.size(); ++p) {
        json list = json::array();
        for (int c = 1; c <= counts[p]; ++c)
            list.push_back(json::array({json::array({"user", "1", std::to_string(p + 1) + "-" + std::to_string(c)})}));
        doc.push_back({{"levelData", list}, {"trainingLevelData", json::array()}});
    }
    return doc;
}

// Sorted because directory_iterator promises no order and tests compare the result with a fixed
// list.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DataSave : public ::testing::Test {
protected:
    ScratchDirs dirs{"datasave"};
    fs::path record() const { return dirs.documents / "gameData.json"; }

    void SetUp() override {
        // Plain JSON on disk lets the tests read and write the files directly. The scrambled form
        // has its own test, which switches the flag on.
        ds::isEncrypted = false;
        appState().devMode = false;
        TOUCHSENSITIVITY = 1.5;
        ds::gameData() = json::object();
        ds::levelData() = json::array();
    }
    void TearDown() override {
        ds::isEncrypted = true;
        appState().devMode = false;
    }
    void ship(const json& doc) { ScratchDirs::put(dirs.resource / "level_data" / "levelData.json", doc.dump()); }
    // Goes past the loader to the real file content. It needs a plain file, and json::parse throws
    // on broken text, which fails the test.
    json onDisk(const fs::path& file) const { return json::parse(ScratchDirs::get(file)); }
};

} // namespace

TEST_F(DataSave, SaveAndLoadKeepEveryValue) {
    // These are values that a careless conversion would alter: a decimal fraction, an integer
    // beyond 32 bits, a small negative number and a non-ASCII name.
    const json rec = json::parse(R"({"levels": [{"playData": [{"rawTime": 12.3, "bestTime": "0:12", "didPlay": true}]}],
        "name": "Zoë", "big": 1234567890123, "small": -0.001, "powerups": [10, 10, 10, 10]})");
    ASSERT_TRUE(ds::saveTable(rec, "gameData.json"));
    EXPECT_NE(ScratchDirs::get(record()).find("12.3"), std::string::npos);
    auto back = ds::loadTable("gameData.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rec);
    EXPECT_EQ((*back)["levels"][0]["playData"][0]["rawTime"].get<double>(), 12.3);
}

TEST_F(DataSave, ScrambledFormRoundTripsAndIsNotPlainText) {
    // Unscrambling has to give back the exact bytes, so the text mixes quotes, a tilde, a UTF-8
    // letter, a backslash escape and a final newline.
    const std::string text = "{\"a\":[1,2.5,\"~ !\"],\"zoë\":\"\\u00e9\"}\n";
    std::string scrambled = ds::scramble(text);
    EXPECT_GT(scrambled.size(), text.size());
    EXPECT_EQ(ds::unscramble(scrambled), text);
    for (unsigned char c : scrambled.substr(text.size())) EXPECT_TRUE(c >= 32 && c <= 126);

    ds::isEncrypted = true;
    json rec = {{"onLoad", 1}, {"options", {{"language", "fr"}, {"sensitivity", 2.5}}}};
    ASSERT_TRUE(ds::saveTable(rec, "gameData.json"));
    EXPECT_TRUE(json::parse(ScratchDirs::get(record()), nullptr, false).is_discarded());
    EXPECT_EQ(ScratchDirs::get(record()).find("options"), std::string::npos);
    // value_or turns an absent record into null, so a failed load shows as a mismatch instead of
    // reading an empty optional.
    EXPECT_EQ(ds::loadTable("gameData.json").value_or(json()), rec);
}

TEST_F(DataSave, MissingFileGivesTheStubSavedInDocuments) {
    // A missing file counts as a successful load: the stub is returned and also written. It has no
    // onLoad field, unlike the record a first launch builds.
    const json stub = {{"gameData", {{"init", 1}}}};
    EXPECT_EQ(ds::loadTable("gameData.json").value_or(json()), stub);
    EXPECT_EQ(onDisk(record()), stub);
    // Whatever directory was asked for, the stub lands in the documents directory.
    EXPECT_EQ(ds::loadTable("other.json", platform::Dir::temporary).value_or(json()), stub);
    EXPECT_FALSE(fs::exists(dirs.temporary / "other.json"));
    EXPECT_EQ(onDisk(dirs.documents / "other.json"), stub);
}

TEST_F(DataSave, TextThatIsNotJsonGivesNoRecordAndIsLeftAlone) {
    // Unlike a missing file, unreadable text gives no record and no stub replaces it. The two-byte
    // string needs its length spelled out because it starts with a NUL, and the last text is a
    // valid object followed by a stray character.
    for (std::string bad : std::vector<std::string>{"", "{", "{\"onLoad\":1,\"levels\":[", "not json", std::string("\0\1", 2), "{\"a\":1}x"}) {
        ScratchDirs::put(dirs.documents / "x.json", bad);
        EXPECT_FALSE(ds::loadTable("x.json")) << bad;
        EXPECT_EQ(ScratchDirs::get(dirs.documents / "x.json"), bad);
    }
}

TEST_F(DataSave, AFailedSaveReturnsFalseAndKeepsTheOldFileWhole) {
    EXPECT_FALSE(ds::saveTable({{"a", 1}}, "nowhere/gameData.json"));
    EXPECT_FALSE(fs::exists(dirs.documents / "nowhere"));

    ASSERT_TRUE(ds::saveTable({{"onLoad", 1}, {"v", 1}}, "gameData.json"));
    // Version 1 survives because the new content gets its final name by a rename, and that is the
    // step made to fail here.
    platform::files::failNextRenameForTest(true);  // the game dies in the middle of the save
    EXPECT_FALSE(ds::saveTable({{"onLoad", 1}, {"v", 2}}, "gameData.json"));
    EXPECT_EQ(onDisk(record()), (json{{"onLoad", 1}, {"v", 1}}));
    // The exact listing also shows that the failed save leaves no temporary file behind.
    EXPECT_EQ(filesIn(dirs.documents), (std::vector<std::string>{"gameData.json", "gameData.json.bak"}));
}

TEST_F(DataSave, FirstLaunchBuildsAndSavesTheDefaults) {
    ship(levelDoc({3, 2, 0, 1, 1, 1, 1, 30}));
    auto result = ds::loadAtStartup("fr");
    EXPECT_TRUE(result.firstRun);
    EXPECT_EQ(result.language, "fr");
    const json& g = ds::gameData();
    EXPECT_EQ(g["onLoad"], 1);
    EXPECT_EQ(g["gameData"], (json{{"init", 1}}));
    EXPECT_EQ(g["facebookExpirationDate"], 0);
    EXPECT_EQ(g["appOpened"], 0);
    EXPECT_EQ(g["powerups"], (json{10, 10, 10, 10}));
    EXPECT_EQ(g["options"], (json{{"sensitivity", 1.5}, {"music", true}, {"sound", true}, {"showGestureWarning", true},
                                  {"notifications", "Off"}, {"language", "fr"}}));
    ASSERT_EQ(g["levels"].size(), 8u);
    const std::vector<size_t> counts{3, 2, 0, 1, 1, 1, 1, 30};
    for (size_t p = 0; p < 8; ++p) {
        const json& pack = g["levels"][p];
        EXPECT_EQ(pack["unlocked"], p == 0) << p;
        EXPECT_EQ(pack["playData"].size(), counts[p]) << p;
        EXPECT_EQ(pack["challengeStars"], json::array());
        for (const char* k : {"myStars", "myStacks", "heightChallenge"}) EXPECT_EQ(pack[k], 0);
    }
    EXPECT_EQ(g["levels"][0]["playData"][0], (json{{"didPlay", false}, {"bestStars", 0}, {"rawTime", 0},
                                                   {"bestTime", "0:00"}, {"bestShapes", 0}}));
    EXPECT_EQ(onDisk(record()), g);
    // The backup is complete after a single launch, so a record damaged before the second one can
    // already be restored.
    EXPECT_EQ(onDisk(dirs.documents / "gameData.json.bak"), g);
    EXPECT_EQ(ds::levelData(), levelDoc({3, 2, 0, 1, 1, 1, 1, 30}));
}

TEST_F(DataSave, LaterLaunchKeepsEveryValueAndDoesNotWrite) {
    ship(levelDoc({2, 1, 1, 1, 1, 1, 1, 1}));
    ds::loadAtStartup("en");
    // A copy, edited and then written as the stored record. The table in memory keeps its
    // defaults, so the new values can reach it only through the file.
    json g = ds::gameData();
    g["levels"][0]["playData"][1] = {{"didPlay", true}, {"bestStars", 0}, {"rawTime", 12.3}, {"bestTime", "0:12"}, {"bestShapes", 0}};
    g["options"]["sensitivity"] = 3.5;
    g["options"]["language"] = "de";
    g["appOpened"] = 7;
    // Written by hand in another layout, so a rewrite would show.
    const std::string text = g.dump(2);
    ScratchDirs::put(record(), text);

    auto result = ds::loadAtStartup("en");
    EXPECT_FALSE(result.firstRun);
    EXPECT_FALSE(result.recordDamaged);
    EXPECT_EQ(result.language, "de");
    EXPECT_EQ(TOUCHSENSITIVITY, 3.5);
    EXPECT_EQ(ds::gameData(), g);
    // Equal bytes show that the record was not written again: nothing in it had to be completed or
    // repaired.
    EXPECT_EQ(ScratchDirs::get(record()), text);
    ASSERT_NE(ds::playData(1, 2), nullptr);
    EXPECT_EQ((*ds::playData(1, 2))["rawTime"].get<double>(), 12.3);
}

TEST_F(DataSave, OlderRecordIsCompletedOnceForNewPacksAndChallenges) {
    // Measured against this document, the old record lacks two plays in pack 1, both plays in pack
    // 2, and packs 3 to 8 entirely.
    ship(levelDoc({3, 2, 1, 1, 1, 1, 1, 1}));
    const json old = json::parse(R"({"onLoad": 1, "appOpened": 4, "options": {"language": "it", "music": false},
        "levels": [{"playData": [{"didPlay": true, "bestStars": 3}], "unlocked": true, "myStars": 2},
                   {"playData": [], "unlocked": true}]})");
    ScratchDirs::put(record(), old.dump());

    auto result = ds::loadAtStartup("en");
    // A record with onLoad set is not a first launch, however incomplete it is. Its stored
    // language also wins over the argument.
    EXPECT_FALSE(result.firstRun);
    EXPECT_EQ(result.language, "it");
    EXPECT_EQ(TOUCHSENSITIVITY, 1.5);
    const json& g = ds::gameData();
    EXPECT_EQ(g["appOpened"], 4);
    EXPECT_EQ(g["options"]["music"], false);
    EXPECT_EQ(g["options"]["sensitivity"], 1.5);
    EXPECT_EQ(g["options"]["showGestureWarning"], true);
    ASSERT_EQ(g["levels"].size(), 8u);
    EXPECT_EQ(g["levels"][0]["playData"][0]["bestStars"], 3);       // kept
    EXPECT_EQ(g["levels"][0]["playData"][0]["bestShapes"], 0);      // added
    EXPECT_EQ(g["levels"][0]["myStars"], 2);
    EXPECT_EQ(g["levels"][1]["unlocked"], true);                    // kept
    EXPECT_EQ(g["levels"][2]["unlocked"], false);                   // new pack
    for (int p = 1; p <= 8; ++p)
        for (int c = 1; c <= ds::challengeCount(p); ++c) EXPECT_NE(ds::playData(p, c), nullptr) << p << "-" << c;
    EXPECT_EQ(onDisk(record()), g);

    // The return value tells whether something was added or repaired, so false here means that one
    // pass is enough.
    EXPECT_FALSE(ds::completeRecord(ds::gameData(), ds::levelData(), "en"));  // nothing left to add
}

TEST(CompleteRecord, RepairsBrokenPartsAndKeepsGoodValues) {
    // Pack 1 has two challenges and pack 2 has one, so whatever was broken, the repair must end
    // with two packs holding 2 and 1 plays.
    const json levels = levelDoc({2, 1});
    struct Case {
        const char* name;
        json record;
    } cases[] = {
        {"levels not a list", {{"onLoad", 1}, {"levels", "x"}}},
        {"pack entry null", {{"onLoad", 1}, {"levels", {nullptr}}}},
        {"playData not a list", json::parse(R"({"onLoad": 1, "levels": [{"playData": 5}]})")},
        {"challenge entry not a record", json::parse(R"({"onLoad": 1, "levels": [{"playData": [1, null]}]})")},
        {"options not a record", {{"onLoad", 1}, {"options", "loud"}}},
    };
    for (auto& c : cases) {
        EXPECT_TRUE(ds::completeRecord(c.record, levels, "en")) << c.name;
        ASSERT_TRUE(c.record["options"].is_object()) << c.name;
        EXPECT_EQ(c.record["options"]["language"], "en");
        ASSERT_EQ(c.record["levels"].size(), 2u) << c.name;
        EXPECT_EQ(c.record["levels"][0]["playData"].size(), 2u) << c.name;
        // Challenge 2 is null in one case and absent in the others; either way it must end as a
        // default entry.
        EXPECT_EQ(c.record["levels"][0]["playData"][1]["bestTime"], "0:00") << c.name;
        EXPECT_EQ(c.record["levels"][1]["playData"].size(), 1u) << c.name;
        EXPECT_FALSE(ds::completeRecord(c.record, levels, "en")) << c.name;
    }
}

TEST_F(DataSave, DamagedRecordIsSetAsideAndTheLastGoodCopyRestored) {
    ship(levelDoc({2, 1, 1, 1, 1, 1, 1, 1}));
    // Well-formed text with 100000 nested arrays: the depth alone has to make it count as damaged.
    const std::string deep = "{\"onLoad\":1,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The list and the null are valid JSON, yet they count as damage because a record must be an
    // object.
    const std::vector<std::string> damage{"", "{\"onLoad\":1,\"levels\":[{\"play", "garbage", "[1,2]", "null", deep};
    for (bool withCopy : {true, false}) {
        for (const auto& bad : damage) {
            SCOPED_TRACE((withCopy ? "with copy: " : "no copy: ") + bad.substr(0, 40));
            // Emptied for each of the 12 rounds, two modes by six kinds of damage, so that the
            // count of kept files starts from 0.
            fs::remove_all(dirs.documents);
            fs::create_directories(dirs.documents);
            json good = {{"onLoad", 1}, {"options", {{"language", "ja"}, {"sensitivity", 2}}}};
            // The backup is completed beforehand, so start-up has nothing to add and the restored
            // record can be compared whole.
            ds::completeRecord(good, levelDoc({2, 1, 1, 1, 1, 1, 1, 1}), "ja");
            good["levels"][0]["playData"][0]["bestStars"] = 2;
            if (withCopy) ScratchDirs::put(dirs.documents / "gameData.json.bak", good.dump());
            ScratchDirs::put(record(), bad);

            auto result = ds::loadAtStartup("en");
            EXPECT_TRUE(result.recordDamaged);
            // Damage is reported either way. With a backup the launch continues the old progress;
            // without one the defaults are built, and recordDamaged and firstRun are both true.
            EXPECT_EQ(result.restoredFromBackup, withCopy);
            EXPECT_EQ(result.firstRun, !withCopy);
            if (withCopy) {
                EXPECT_EQ(ds::gameData(), good);
                EXPECT_EQ(result.language, "ja");
                EXPECT_EQ(TOUCHSENSITIVITY, 2);
            } else {
                EXPECT_EQ(ds::gameData()["levels"][0]["playData"][0]["bestStars"], 0);
            }
            EXPECT_EQ(onDisk(record()), ds::gameData());
            // The damaged bytes are kept beside the record.
            int kept = 0;
            // rfind with position 0 can match only at the start of the name, which makes it a
            // prefix test.
            for (const auto& name : filesIn(dirs.documents))
                if (name.rfind("gameData.json.damaged-", 0) == 0) {
                    ++kept;
                    EXPECT_EQ(ScratchDirs::get(dirs.documents / name), bad);
                }
            EXPECT_EQ(kept, 1);
        }
    }
}

TEST_F(DataSave, SaveCutShortByACrashLosesNothingAtTheNextLaunch) {
    ship(levelDoc({1, 1, 1, 1, 1, 1, 1, 1}));
    ds::loadAtStartup("en");
    ds::gameData()["levels"][0]["playData"][0]["bestStars"] = 3;
    ASSERT_TRUE(ds::saveTable(ds::gameData(), "gameData.json"));
    // The saved state has 3 stars. The change to 1 stays in memory because its save fails, so the
    // next start-up must bring back 3 and find nothing damaged.
    json saved = ds::gameData();
    ds::gameData()["levels"][0]["playData"][0]["bestStars"] = 1;
    platform::files::failNextRenameForTest(true);
    EXPECT_FALSE(ds::saveTable(ds::gameData(), "gameData.json"));

    auto result = ds::loadAtStartup("en");
    EXPECT_FALSE(result.recordDamaged);
    EXPECT_EQ(ds::gameData(), saved);
}

TEST_F(DataSave, BrokenLevelDataNeverStopsTheStart) {
    json progress;
    // The mark "<missing>" is not content: it stands for having no file at all.
    for (const std::string bad : {"", "[{\"levelData\":[[[\"user\"", "{\"a\":1}", "[1,{\"levelData\":5}]", "<missing>"}) {
        SCOPED_TRACE(bad);
        fs::remove_all(dirs.resource / "level_data");
        if (bad != "<missing>") ScratchDirs::put(dirs.resource / "level_data" / "levelData.json", bad);
        fs::remove(record());
        ds::loadAtStartup("en");
        // Even then there are eight packs, each with no challenges, so code that walks the packs
        // still finds them.
        ASSERT_EQ(ds::levelData().size(), 8u);
        for (int p = 1; p <= 8; ++p) EXPECT_EQ(ds::challengeCount(p), 0);
        ASSERT_EQ(ds::gameData()["levels"].size(), 8u);

        // Progress already made survives a launch with broken level data.
        if (progress.is_null()) {
            // The first round makes the progress: good level data fills in two plays per pack, and
            // challenge 1-2 gets 3 stars. Later rounds write that same record back, since each has
            // just removed the file.
            ship(levelDoc({2, 2, 2, 2, 2, 2, 2, 2}));
            ds::loadAtStartup("en");
            ds::gameData()["levels"][0]["playData"][1]["bestStars"] = 3;
            ds::saveTable(ds::gameData(), "gameData.json");
            progress = ds::gameData();
        } else {
            ds::saveTable(progress, "gameData.json");
        }
        if (bad != "<missing>") ScratchDirs::put(dirs.resource / "level_data" / "levelData.json", bad);
        else fs::remove_all(dirs.resource / "level_data");
        ds::loadAtStartup("en");
        // The level data now counts 0 challenges per pack while the record holds 2 plays in each.
        // Completion may add plays but must not trim those beyond the count.
        EXPECT_EQ(ds::gameData(), progress);
    }
}

TEST_F(DataSave, DeveloperModeWorksOnACopyInDocuments) {
    appState().devMode = true;
    const json shipped = levelDoc({1, 1, 1, 1, 1, 1, 1, 1});
    ship(shipped);
    const fs::path copy = dirs.documents / "levelData.json";

    ds::loadAtStartup("en");  // first launch: the copy appears with the shipped content
    EXPECT_EQ(onDisk(copy), shipped);
    EXPECT_EQ(ds::levelData(), shipped);

    const json edited = levelDoc({2, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(ds::saveTable(edited, "levelData.json"));
    ds::loadAtStartup("en");  // the editor's save is what later launches load
    EXPECT_EQ(ds::levelData(), edited);

    ScratchDirs::put(copy, "[{\"levelData\":");
    ds::loadAtStartup("en");  // a damaged copy is set aside and made again from the shipped one
    EXPECT_EQ(ds::levelData(), shipped);
    EXPECT_EQ(onDisk(copy), shipped);
    int kept = 0;
    for (const auto& name : filesIn(dirs.documents)) kept += name.rfind("levelData.json.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1);

    appState().devMode = false;
    // The working copy now differs from the shipped document, so the load below shows which of the
    // two is read.
    ASSERT_TRUE(ds::saveTable(edited, "levelData.json"));
    ds::loadAtStartup("en");  // outside developer mode the shipped document is used
    EXPECT_EQ(ds::levelData(), shipped);

    // A broken shipped document makes no working copy, so the repaired one is what the next launch gets.
    appState().devMode = true;
    // With the copy gone and the shipped text broken, there is no good source. Saving the empty
    // fallback as a copy would hide the repaired document from later launches, because developer
    // mode prefers an existing copy.
    fs::remove(copy);
    ScratchDirs::put(dirs.resource / "level_data" / "levelData.json", "[{\"levelData\":");
    ds::loadAtStartup("en");
    EXPECT_EQ(ds::challengeCount(1), 0);
    EXPECT_FALSE(fs::exists(copy));
    ship(shipped);
    ds::loadAtStartup("en");
    EXPECT_EQ(ds::levelData(), shipped);
    EXPECT_EQ(onDisk(copy), shipped);
}

TEST_F(DataSave, EntriesAreFoundByPackAndChallengeFromOne) {
    ship(levelDoc({2, 1, 1, 1, 1, 1, 1, 1}));
    ds::loadAtStartup("en");
    EXPECT_EQ(ds::challengeCount(1), 2);
    // Packs count from 1 to 8, so 0 and 9 are the nearest values outside the range; they give 0
    // here and null from the lookups.
    EXPECT_EQ(ds::challengeCount(0), 0);
    EXPECT_EQ(ds::challengeCount(9), 0);
    ASSERT_NE(ds::challengeRecord(1, 2), nullptr);
    EXPECT_EQ((*ds::challengeRecord(1, 2))[0][2], "1-2");
    EXPECT_EQ(ds::challengeRecord(1, 3), nullptr);
    // levelDoc leaves the training lists empty, so the lookup with true finds nothing, though 1-1
    // exists without it.
    EXPECT_EQ(ds::challengeRecord(1, 1, true), nullptr);
    EXPECT_EQ(ds::challengeRecord(0, 1), nullptr);
    EXPECT_NE(ds::playData(8, 1), nullptr);
    EXPECT_EQ(ds::playData(8, 2), nullptr);
    EXPECT_EQ(ds::playData(1, 0), nullptr);
    ASSERT_NE(ds::levelEntry(1), nullptr);
    EXPECT_EQ((*ds::levelEntry(1))["unlocked"], true);
    EXPECT_EQ(ds::levelEntry(9), nullptr);
}

TEST_F(DataSave, StoredFieldsOfTheWrongTypeAreRepairedAndSavedOnce) {
    ship(levelDoc({2, 1, 1, 1, 1, 1, 1, 1}));
    // Each case spoils one stored value, found by its JSON pointer, and names the value expected
    // after start-up. A whole float is kept, so 7.0 becomes 7. Unusable values fall back to the
    // default of that field alone: a negative or huge count gives 0, a fraction in one powerup
    // slot gives 10 in that slot, and a number as language gives the "en" passed in.
    struct Case {
        const char* name;
        json::json_pointer at;
        json bad, repaired;
    } cases[] = {
        {"appOpened text", json::json_pointer("/appOpened"), "often", 0},
        {"appOpened null", json::json_pointer("/appOpened"), nullptr, 0},
        {"appOpened huge", json::json_pointer("/appOpened"), 1e300, 0},
        {"appOpened negative", json::json_pointer("/appOpened"), -4, 0},
        {"appOpened whole float", json::json_pointer("/appOpened"), 7.0, 7},
        {"expiry huge", json::json_pointer("/facebookExpirationDate"), 1e300, 0},
        {"powerups text", json::json_pointer("/powerups"), "many", json::array({10, 10, 10, 10})},
        {"powerup fraction", json::json_pointer("/powerups/2"), 2.5, 10},
        {"music text", json::json_pointer("/options/music"), "on", true},
        {"language number", json::json_pointer("/options/language"), 5, "en"},
        {"unlocked number", json::json_pointer("/levels/0/unlocked"), 1, true},
        {"stars text", json::json_pointer("/levels/0/playData/1/bestStars"), "3", 0},
        {"time text", json::json_pointer("/levels/0/playData/0/rawTime"), "fast", 0},
        {"best time number", json::json_pointer("/levels/1/playData/0/bestTime"), 12, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ds::loadAtStartup("en");  // a fresh record
        json stored = ds::gameData();
        stored["levels"][0]["playData"][0]["bestStars"] = 2;  // a good value nearby stays
        stored[c.at] = c.bad;
        ScratchDirs::put(record(), stored.dump());
        ds::loadAtStartup("en");
        EXPECT_EQ(ds::gameData()[c.at], c.repaired);
        EXPECT_EQ(ds::gameData()["levels"][0]["playData"][0]["bestStars"], 2);
        EXPECT_EQ(onDisk(record()), ds::gameData());
        ds::countOpening();
        // Counting needs a usable number by now: 7.0 leads to 8, the other spoiled counts were
        // reset to 0 and give 1, and cases that spoil another field start from the default 0 and
        // also give 1.
        EXPECT_EQ(ds::gameData()["appOpened"].get<int>(), c.at.to_string() == "/appOpened" ? c.repaired.get<int>() + 1 : 1);
        // Both files go, so that the next case starts from a fresh record instead of restoring
        // this one.
        fs::remove(record());
        fs::remove(dirs.documents / "gameData.json.bak");
    }
}

TEST_F(DataSave, UnfinishedSavesOfDeadProcessesAreRemovedAtStartUp) {
    ship(levelDoc({1, 1, 1, 1, 1, 1, 1, 1}));
    // The number after tmp is a process ID. The parent of this test process is still running, so a
    // file with its ID may belong to a save in progress and must be left alone.
    const std::string live = "gameData.json.tmp" + std::to_string(::getppid());
    // The first two belong to the record and its backup and carry IDs of processes that are not
    // running, so they go. A suffix that is not a number, or a file of another name, has to stay.
    for (const std::string name : {"gameData.json.tmp999999998", "gameData.json.bak.tmp999999997", live.c_str(),
                                   "gameData.json.tmpnotapid", "other.json.tmp999999996"})
        ScratchDirs::put(dirs.documents / name, "{\"half");
    ds::loadAtStartup("en");
    const auto names = filesIn(dirs.documents);
    // The first two files are what the launch itself saved. The live file sorts before tmpnotapid
    // because digits come before letters.
    EXPECT_EQ(names, (std::vector<std::string>{"gameData.json", "gameData.json.bak", live, "gameData.json.tmpnotapid",
                                               "other.json.tmp999999996"}))
        << ::testing::PrintToString(names);
}
