// The win's rating, the play record that never worsens, the next pack's unlock, and the card formats.
#include <gtest/gtest.h>

#include "modules/gameOver.h"
#include "modules/levelStats.h"
#include "scenes/overlays/cardPieces.h"

namespace go = modules::gameOver;
namespace cp = scenes::overlays::cardPieces;
using nlohmann::json;

namespace {

// The limits and the result of one play, with the stars they must earn.
struct RateCase {
    const char* what;
    go::Limits limits;
    double seconds;
    int shapes;
    int stars;
};

class Rating : public ::testing::TestWithParam<RateCase> {};

TEST_P(Rating, StarsFollowTheLimits) {
    const RateCase& c = GetParam();
    EXPECT_EQ(go::rate(c.limits, c.seconds, c.shapes), c.stars) << c.what;
}

// Each pair holds the three-star limit and then the two-star limit, shapes first and time second.
// {0, 0} means that measure is not scored, so timeOnly gives three stars up to 30 seconds and two
// up to 60, whatever the shape count.
const go::Limits timeOnly{{0, 0}, {30, 60}};
const go::Limits shapesOnly{{6, 10}, {0, 0}};
const go::Limits both{{6, 10}, {30, 60}};
const go::Limits neither{{0, 0}, {0, 0}};

// Limits are inclusive: 60 seconds earns two stars, 60.1 only one. With both limits, shapes decide
// as long as they meet their two-star limit: 8 shapes give two stars even though 10 seconds alone
// would give three. Over that limit the time decides: 12 shapes in 20 seconds still give three
// stars, in 100 seconds one.
INSTANTIATE_TEST_SUITE_P(
    Limits, Rating,
    ::testing::Values(RateCase{"time: slow", timeOnly, 60.1, 99, 1}, RateCase{"time: two-star limit met", timeOnly, 60, 99, 2},
                      RateCase{"time: between", timeOnly, 45.3, 99, 2}, RateCase{"time: three-star limit met", timeOnly, 30, 99, 3},
                      RateCase{"shapes: over", shapesOnly, 500, 11, 1}, RateCase{"shapes: two-star limit met", shapesOnly, 500, 10, 2},
                      RateCase{"shapes: between", shapesOnly, 0, 7, 2}, RateCase{"shapes: three-star limit met", shapesOnly, 500, 6, 3},
                      RateCase{"both: shapes over the two-star limit keep the time", both, 20, 12, 3},
                      RateCase{"both: slow and over", both, 100, 12, 1},
                      RateCase{"both: few shapes beat a slow time", both, 1000, 5, 3},
                      RateCase{"both: two-star shapes replace three-star time", both, 10, 8, 2},
                      RateCase{"neither", neither, 0, 40, 1}));

TEST(PlayRecord, KeepsTheBestOverAWorseReplay) {
    // A rawTime of 0 stands for no time yet, so the first real time must replace it although it is
    // larger.
    json play = {{"didPlay", false}, {"bestStars", 0}, {"rawTime", 0}, {"bestTime", "0:00"}, {"bestShapes", 0}};
    go::updateRecord(play, timeOnly, 2, 45.3, 9);
    EXPECT_DOUBLE_EQ(play["rawTime"].get<double>(), 45.3);
    EXPECT_EQ(play["bestTime"], "00:45");
    EXPECT_EQ(play["bestStars"], 2);
    EXPECT_EQ(play["didPlay"], true);
    EXPECT_EQ(play["bestShapes"], 0);  // time-scored: shapes never recorded

    go::updateRecord(play, timeOnly, 1, 70, 3);  // slower and fewer stars
    EXPECT_DOUBLE_EQ(play["rawTime"].get<double>(), 45.3);
    EXPECT_EQ(play["bestStars"], 2);
    go::updateRecord(play, timeOnly, 3, 3723.5, 3);  // a better rating is kept, the slower time is not
    EXPECT_EQ(play["bestStars"], 3);
    EXPECT_EQ(play["bestTime"], "00:45");

    json shapes = {{"bestStars", 0}, {"rawTime", 0}, {"bestShapes", 0}};
    // bestShapes starts at 0, which likewise means no count yet, so 7 is taken.
    go::updateRecord(shapes, both, 2, 12, 7);
    EXPECT_EQ(shapes["bestShapes"], 7);
    EXPECT_EQ(shapes["rawTime"], 0);  // both limits: recorded by shapes only
    // Fewer shapes are better, so 12 must not replace 7, and the faster time of 5 seconds does not
    // help.
    go::updateRecord(shapes, both, 1, 5, 12);
    EXPECT_EQ(shapes["bestShapes"], 7);
    go::updateRecord(shapes, both, 3, 5, 4);
    EXPECT_EQ(shapes["bestShapes"], 4);
    EXPECT_EQ(shapes["bestStars"], 3);

    json neitherPlay = json::object();  // a missing record is made
    go::updateRecord(neitherPlay, neither, 1, 0, 3);
    EXPECT_EQ(neitherPlay["rawTime"], 0);
    EXPECT_EQ(neitherPlay["bestTime"], "00:00");
    EXPECT_EQ(neitherPlay["bestStars"], 1);
}

TEST(PlayRecord, BestTimeText) {
    // Fractions are cut off, not rounded: 59.99 stays at 59 seconds. Hours appear only when there
    // are some: 3723.9 is 1 hour, 2 minutes and 3 seconds.
    EXPECT_EQ(go::bestTimeText(0), "00:00");
    EXPECT_EQ(go::bestTimeText(45.3), "00:45");
    EXPECT_EQ(go::bestTimeText(59.99), "00:59");
    EXPECT_EQ(go::bestTimeText(600), "10:00");
    EXPECT_EQ(go::bestTimeText(3723.9), "01:02:03");
}

// Builds a play record with one entry per pack, in order. unlocked must have at least as many
// entries as stars, since it is read with the same index.
json recordWith(std::vector<std::vector<int>> stars, std::vector<bool> unlocked) {
    json levels = json::array();
    for (size_t p = 0; p < stars.size(); ++p) {
        json plays = json::array();
        for (int s : stars[p]) plays.push_back({{"bestStars", s}, {"didPlay", s > 0}});
        levels.push_back({{"playData", plays}, {"unlocked", unlocked[p]}});
    }
    return {{"levels", levels}};
}

TEST(Unlock, OpensTheNextPackExactlyAtItsThreshold) {
    const int need = modules::levelStats::level(2).starsToUnlock;
    ASSERT_GT(need, 3);
    // Fills the first pack with one star less than the threshold, at most three to a level. For a
    // threshold of 10 there are 10 / 3 + 2 = 5 levels, and the loop hands out 3, 3, 3, 0, 0, which
    // makes 9. The two spare levels leave room for the star added later.
    std::vector<int> pack1(static_cast<size_t>(need / 3 + 2), 0);
    int left = need - 1;
    for (int& s : pack1) left -= (s = std::min(3, left));
    json rec = recordWith({pack1, {0}}, {true, false});
    ASSERT_EQ(go::earnedStars(rec), need - 1);
    // Packs are counted from 1 but stored from 0: passing pack 1 asks about pack 2, which is
    // levels[1].
    EXPECT_FALSE(go::unlockNext(rec, 1));
    EXPECT_EQ(rec["levels"][1]["unlocked"], false);

    // Gives one more star to the first level that has room. The break matters: without it each
    // level below three would gain a star and the total would overshoot the exact threshold.
    for (auto& p : rec["levels"][0]["playData"])
        if (p["bestStars"] < 3) {
            p["bestStars"] = p["bestStars"].get<int>() + 1;
            break;
        }
    ASSERT_EQ(go::earnedStars(rec), need);
    EXPECT_TRUE(go::unlockNext(rec, 1));
    EXPECT_EQ(rec["levels"][1]["unlocked"], true);
    EXPECT_FALSE(go::unlockNext(rec, 1)) << "an open pack is not reported again";
}

TEST(Unlock, NeverInTheLastPack) {
    // Three stars on all 30 levels of each pack, so a refusal cannot come from a lack of stars,
    // only from there being no next pack.
    std::vector<std::vector<int>> stars(modules::levelStats::packCount, std::vector<int>(30, 3));
    json rec = recordWith(stars, std::vector<bool>(modules::levelStats::packCount, false));
    EXPECT_FALSE(go::unlockNext(rec, modules::levelStats::packCount));
    json shortRecord = recordWith({{3, 3, 3}}, {true});  // the record has no pack 2
    EXPECT_FALSE(go::unlockNext(shortRecord, 1));
}

TEST(CardPieces, TimeFormat) {
    // Unlike bestTimeText, the card pads one-digit minutes with a space, not a zero, and shows a
    // zero time unpadded. 75.9 seconds become 1 minute 15, written " 1:15".
    EXPECT_EQ(cp::cardTime(0), "0:00");
    EXPECT_EQ(cp::cardTime(5), " 0:05");
    EXPECT_EQ(cp::cardTime(45), " 0:45");
    EXPECT_EQ(cp::cardTime(59.9), " 0:59");
    EXPECT_EQ(cp::cardTime(75.9), " 1:15");
    EXPECT_EQ(cp::cardTime(600), "10:00");
}

TEST(CardPieces, BestLineForms) {
    const json none = json::object();
    const json timed = {{"rawTime", 45.3}, {"bestShapes", 0}, {"bestStars", 2}};
    const json shaped = {{"rawTime", 0}, {"bestShapes", 7}, {"bestStars", 2}};
    // Three stars without a shape count: the shapes form is still chosen, and the value reads "x
    // 0".
    const json perfectNoCount = {{"rawTime", 0}, {"bestShapes", 0}, {"bestStars", 3}};
    EXPECT_EQ(cp::bestForm(timeOnly, nullptr), cp::BestForm::none);
    EXPECT_EQ(cp::bestForm(timeOnly, &none), cp::BestForm::none);
    EXPECT_EQ(cp::bestForm(timeOnly, &timed), cp::BestForm::time);
    EXPECT_EQ(cp::bestValue(cp::BestForm::time, &timed), " 0:45");
    EXPECT_EQ(cp::bestForm(shapesOnly, &shaped), cp::BestForm::shapes);
    EXPECT_EQ(cp::bestValue(cp::BestForm::shapes, &shaped), "x 7");
    EXPECT_EQ(cp::bestForm(shapesOnly, &perfectNoCount), cp::BestForm::shapes);
    EXPECT_EQ(cp::bestValue(cp::BestForm::shapes, &perfectNoCount), "x 0");
    EXPECT_EQ(cp::bestForm(both, &timed), cp::BestForm::none) << "a recorded time alone shows nothing";
    // With both limits the mark follows the shapes, as the rating does; time is also the fallback
    // when there is no limit at all.
    EXPECT_EQ(cp::markKind(both), cp::MarkKind::shapes);
    EXPECT_EQ(cp::markKind(neither), cp::MarkKind::time);
}

} // namespace

#include <filesystem>

#include "platform/display/displayObject.h"
#include "platform/files/files.h"
#include "support/harness.h"

namespace {

TEST(WinPicture, ReplacesTheLastWinsPictureOrLeavesNone) {
    testsupport::Harness h;
    h.start();
    // Covers the whole 640 by 960 content area, centred on 320, 480, and the step below runs a
    // frame before the picture is taken.
    auto red = platform::newRect(&platform::display::scenesLayer(), 320, 480, 640, 960);
    red->setFillColor({1, 0, 0, 1});
    h.step();
    // An old file is planted first, so the file merely existing afterwards proves nothing and the
    // content has to be checked.
    ASSERT_TRUE(platform::files::write("win.jpeg", "the last win's picture", platform::Dir::caches));
    ASSERT_TRUE(go::saveWinScreenshot());
    const auto bytes = platform::files::read("win.jpeg", platform::Dir::caches);
    ASSERT_TRUE(bytes);
    // FF D8 are the two bytes that begin a JPEG.
    EXPECT_EQ(bytes->substr(0, 2), std::string("\xFF\xD8")) << "a JPEG, not the old file";
    EXPECT_GT(bytes->size(), 1000u);

    // A save that cannot land (the name taken by a folder) leaves no picture behind.
    ASSERT_TRUE(platform::files::remove("win.jpeg", platform::Dir::caches));
    // The folder gets something inside it, so neither a rename over it nor a plain remove can
    // clear the name, and the save has to report failure.
    const auto folder = h.dir(platform::Dir::caches) / "win.jpeg";
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(go::saveWinScreenshot());
    EXPECT_FALSE(std::filesystem::is_regular_file(folder));
}

} // namespace
