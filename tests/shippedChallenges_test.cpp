// Every shipped challenge built with the game's own sheets on its pack's ground: the world settles
// without anything destroyed, exploded, flung away or lying on a target zone before the player acts.
#include <cmath>

#include "images/objects2.h"
#include "modules/levelStats.h"
#include "objects2Physics.h"
#include "worldTesting.h"

namespace fs = std::filesystem;
namespace importData = modules::importData;
using worldtest::WorldTest;

namespace {

std::vector<std::string> shippedFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(CAIRNFALL_SOURCE_DIR) / "assets" / "challenge_data"))
        if (e.path().extension() == ".csv") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedChallenge : public WorldTest, public ::testing::WithParamInterface<std::string> {};

} // namespace

TEST_P(ShippedChallenge, SettlesWithNothingLostAndEveryZoneOpen) {
    const std::string file = GetParam();
    const int pack = std::stoi(file);
    const auto sheet1 = worldtest::realObjectSheet();
    const auto sheet2 = worldtest::realSheet(images::objects2::imagePath, images::objects2::getSheet(),
                                             &images::objects2::getFrameIndex, objects2Physics::physicsData(0.5));
    const auto rows = importData::getFile("challenge_data/" + file, platform::Dir::resource);
    ASSERT_FALSE(rows.empty());

    floor(960 - modules::levelStats::compute(1)[pack - 1].groundHeight, 900);
    std::map<int, platform::physics::Vec2> start;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.empty() || (row[0] != "world" && row[0] != "target")) continue;
        const int index = static_cast<int>(i) + 1;
        auto p = params(row, index);
        if (row[1] == "1" || row[1] == "2") {
            const auto& s = row[1] == "1" ? sheet1 : sheet2;
            p.objectSheet = s.sheet;
            p.objectSheetData = s.lookup();
            p.physicsData = s.shapes;
        }
        auto obj = build(p);
        ASSERT_TRUE(obj->physicsBody) << "row " << index;
        start[index] = at(obj);
    }

    h.step(180);
    EXPECT_TRUE(kills.empty());
    EXPECT_TRUE(explosions.empty());
    EXPECT_TRUE(targetReports.empty());
    for (const auto& [index, from] : start) {
        const auto to = at(built.at(index));
        EXPECT_LT(std::hypot(to.x - from.x, to.y - from.y), 40) << "row " << index << " drifted";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedChallenge, ::testing::ValuesIn(shippedFiles()), [](const auto& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    std::replace(name.begin(), name.end(), '-', '_');
    return "challenge_" + name;
});
