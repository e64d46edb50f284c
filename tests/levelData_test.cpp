/*
 * Checks the lookup of files, the generator that gathers challenge CSV files into one JSON
 * document, and the document shipped with the build. The first two tests fill scratch directories
 * of their own. The last one points the resource directory at the source assets, builds the data
 * in memory and compares it with the shipped copy. createLevelData writes its result to the
 * documents directory, while buildLevelData returns it.
 */
#include <gtest/gtest.h>

#include "appState.h"
#include "modules/checkForFile.h"
#include "modules/dataSave.h"
#include "modules/importData.h"
#include "modules/levelDataClass.h"
#include "scratchDirs.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Only the item varies, so a test can tell which file a record came from. The header line does not
// reach the record, which puts the item at row 0, column 2.
std::string challengeFile(const std::string& item) {
    return "header\nuser,1," + item + ",top,horizontal,1,320,120\nworld,,rectangle,,friendly,1,2,3,4,\n";
}
} // namespace

TEST(CheckForFile, TellsWhetherAFileExists) {
    ScratchDirs dirs("checkforfile");
    ScratchDirs::put(dirs.resource / "challenge_data" / "1-1.csv", "x");
    ScratchDirs::put(dirs.temporary / "1-2.csv", "");
    fs::create_directories(dirs.resource / "challenge_data" / "1-3.csv");
    struct Case {
        const char* name;
        platform::Dir dir;
        bool exists;
    } cases[] = {
        {"challenge_data/1-1.csv", platform::Dir::resource, true},
        {"1-2.csv", platform::Dir::temporary, true},           // an empty file still exists
        {"1-2.csv", platform::Dir::resource, false},
        {"challenge_data/1-3.csv", platform::Dir::resource, false},  // a directory is no file
        {"challenge_data/9-9.csv", platform::Dir::resource, false},
        {"", platform::Dir::resource, false},
    };
    for (const auto& c : cases) EXPECT_EQ(modules::checkForFile::doesFileExist(c.name, c.dir), c.exists) << c.name;
    EXPECT_TRUE(modules::checkForFile::doesFileExist("challenge_data/1-1.csv"));  // resource by default
}

TEST(CreateLevelData, NumbersChallengesInFileOrderAndClosesGaps) {
    ScratchDirs dirs("createleveldata");
    // This switch is global. It is turned off so that the written file can be parsed as plain
    // JSON, and turned on again below for other tests.
    modules::dataSave::isEncrypted = false;
    const fs::path data = dirs.resource / "challenge_data";
    for (const char* name : {"2-1", "2-2", "2-4", "3-30", "1-31", "8-1"}) ScratchDirs::put(data / (std::string(name) + ".csv"), challengeFile(name));
    // Neither this name nor the .txt file below follows the pack-challenge.csv pattern: the
    // training lists must stay empty and pack 4 must count 0.
    ScratchDirs::put(data / "Training1-1.csv", challengeFile("t"));
    ScratchDirs::put(data / "4-1.txt", challengeFile("x"));

    ASSERT_TRUE(modules::levelDataClass::createLevelData());
    json doc = json::parse(ScratchDirs::get(dirs.documents / "levelData.json"));
    // There are eight packs even where no file exists; such a pack has an empty list, so a pack's
    // place still gives its number.
    ASSERT_EQ(doc.size(), 8u);
    std::vector<size_t> counts;
    for (const auto& pack : doc) {
        counts.push_back(pack["levelData"].size());
        EXPECT_EQ(pack["trainingLevelData"], json::array());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{0, 3, 1, 0, 0, 0, 0, 1}));  // 1-31 is past the last number looked for
    // With 2-3 absent, 2-4 moves up to be the third challenge, index 2 of pack 2, which is itself
    // index 1.
    EXPECT_EQ(doc[1]["levelData"][2][0][2], "2-4");
    EXPECT_EQ(doc[2]["levelData"][0][0][2], "3-30");
    EXPECT_EQ(doc[1]["levelData"][0], json(modules::importData::getFile("challenge_data/2-1.csv", platform::Dir::resource)));
    modules::dataSave::isEncrypted = true;

    fs::remove_all(dirs.documents);  // an unwritable output is reported
    // A plain file where the directory should be makes opening the output fail, whatever rights
    // the user running the test has.
    ScratchDirs::put(dirs.documents, "not a directory");
    EXPECT_FALSE(modules::levelDataClass::createLevelData());
}

// The build ran the generator over the shipped challenge files; its output is current and complete.
TEST(ShippedLevelData, IsTheGeneratorsOutputForTheAssets) {
    const fs::path built = fs::path(CAIRNFALL_RESOURCE_DIR);
    const fs::path assets = fs::path(CAIRNFALL_SOURCE_DIR) / "assets";
    // buildLevelData reads through the resource directory, so this must come first.
    platform::files::setDirectory(platform::Dir::resource, assets);
    const json expected = modules::levelDataClass::buildLevelData();
    // With false as the last argument, a parse error gives a discarded value instead of an
    // exception, and the next line reports it.
    const json shipped = json::parse(ScratchDirs::get(built / "level_data" / "levelData.json"), nullptr, false);
    ASSERT_FALSE(shipped.is_discarded());
    EXPECT_EQ(shipped, expected);
    ASSERT_EQ(shipped.size(), static_cast<size_t>(appState().totalLevels));
    for (const auto& pack : shipped) EXPECT_FALSE(pack["levelData"].empty());
    // The loop runs over the assets, so a CSV file that is absent from the build or differs in any
    // byte fails here.
    for (const auto& e : fs::directory_iterator(assets / "challenge_data"))
        EXPECT_EQ(ScratchDirs::get(built / "challenge_data" / e.path().filename()), ScratchDirs::get(e.path()))
            << e.path().filename();
}
