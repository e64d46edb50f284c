// Sprite-sheet descriptors: frame names, their numbering, the frames' places in the sheet images.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "images/buttons/buttonSheet.h"
#include "images/challenge_select/challengeSelect.h"
#include "images/game.h"
#include "images/level_select/backgroundSheet.h"
#include "images/level_select/objectSheet1.h"
#include "images/menu.h"
#include "images/objects.h"
#include "images/objects2.h"

namespace {

// Puts eight sheet descriptors through the same three tests by way of a table of function
// pointers: numbering, placement of frames, and size of the image files. The rule behind all of
// them is that a frame's number is its position in the sorted name list, counted from 1, so number
// n stands for frames[n - 1]. The remaining tests pin single numbers, walk the object sheets by
// group and number, and load one descriptor through the display code to see that its frames arrive
// unchanged.
struct SheetCase {
    const char* label;
    const char* const* imagePath;
    const images::Sheet& (*sheet)();
    std::optional<int> (*index)(std::string_view);
    std::vector<std::string> (*names)();
    const images::Sheet& (*twin)();
    std::vector<std::string> required;  // names the game asks for
    size_t count;                       // 0: any
};

// Ten names in two states plus six single ones make the 26 that the table expects.
std::vector<std::string> buttonNames() {
    std::vector<std::string> n;
    for (const char* w : {"Facebook", "Home", "Music", "Pause", "Play", "Rate", "Replay", "Screen", "Skip", "Sound"}) {
        n.push_back(std::string(w) + "-Normal");
        n.push_back(std::string(w) + "-Press");
    }
    for (const char* w : {"btn_back", "btn_back_ON", "magnifying+Normal", "magnifying+Press", "magnifying-Normal", "magnifying-press"})
        n.push_back(w);
    return n;
}

// Eleven styles with three parts give 33 names, and the seven others bring the list to the
// expected 40.
std::vector<std::string> gameNames() {
    std::vector<std::string> n;
    for (int s = 1; s <= 11; ++s)
        for (const char* p : {"-base", "-off", "-on"}) n.push_back("button" + std::to_string(s) + p);
    for (const char* w : {"crosshair", "nail1", "nail2", "nail3", "queue-door", "queue-frame", "timer"}) n.push_back(w);
    return n;
}

// Five stage pictures and ten digits make 15.
std::vector<std::string> gridNames() {
    std::vector<std::string> n = {"Stage1_locked", "Stage1_star0", "Stage1_star1", "Stage1_star2", "Stage1_star3"};
    for (int d = 0; d <= 9; ++d) n.push_back("number" + std::to_string(d));
    return n;
}

// Where count equals the length of the required list, finding every required name among unique
// names means the sheet has no others. The menu row lists nine names for ten frames, so one may
// have any name, and the two object rows leave the total open. Lookups are case-sensitive, so the
// mixed spellings must stay exactly as they are.
const SheetCase kSheets[] = {
    {"buttonSheet", &images::buttons::buttonSheet::imagePath, images::buttons::buttonSheet::getSheet,
     images::buttons::buttonSheet::getFrameIndex, images::buttons::buttonSheet::frameNames, images::buttons::buttonSheet::at2x::getSheet,
     buttonNames(), 26},
    {"challengeSelect", &images::challenge_select::challengeSelect::imagePath, images::challenge_select::challengeSelect::getSheet,
     images::challenge_select::challengeSelect::getFrameIndex, images::challenge_select::challengeSelect::frameNames,
     images::challenge_select::challengeSelect::at2x::getSheet, gridNames(), 15},
    {"game", &images::game::imagePath, images::game::getSheet, images::game::getFrameIndex, images::game::frameNames,
     images::game::at2x::getSheet, gameNames(), 40},
    {"backgroundSheet", &images::level_select::backgroundSheet::imagePath, images::level_select::backgroundSheet::getSheet,
     images::level_select::backgroundSheet::getFrameIndex, images::level_select::backgroundSheet::frameNames,
     images::level_select::backgroundSheet::at2x::getSheet, {"Buildings", "Cloud-1", "Cloud-2", "Houses"}, 4},
    {"objectSheet1", &images::level_select::objectSheet1::imagePath, images::level_select::objectSheet1::getSheet,
     images::level_select::objectSheet1::getFrameIndex, images::level_select::objectSheet1::frameNames,
     images::level_select::objectSheet1::at2x::getSheet,
     {"School-bus_ON", "workBench_ON", "workBench_Locked", "ToyHorse-ON", "ToyHorse-Locked", "Playhouse-ON", "Playhouse-Locked",
      "Piano-ON", "Piano-Locked", "BeachUmbrella-ON", "BeachUmbrella-locked", "refrigerator-ON", "refrigerator-locked", "Soda1_oN",
      "Soda1_Locked"},
     15},
    {"menu", &images::menu::imagePath, images::menu::getSheet, images::menu::getFrameIndex, images::menu::frameNames,
     images::menu::at2x::getSheet,
     {"email", "language", "lock", "options_down", "options_normal", "play_down", "play_normal", "star", "star_empty"}, 10},
    {"objects", &images::objects::imagePath, images::objects::getSheet, images::objects::getFrameIndex, images::objects::frameNames,
     images::objects::at2x::getSheet, {"1-1", "1-6"}, 0},
    {"objects2", &images::objects2::imagePath, images::objects2::getSheet, images::objects2::getFrameIndex,
     images::objects2::frameNames, images::objects2::at2x::getSheet, {"99-1", "99-2", "99-3", "99-4", "99-5", "99-6", "100-10"}, 0},
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.label; }

class Sheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(Sheets, FramesAreNumberedInTheByteOrderOfTheirNames) {
    const SheetCase& c = GetParam();
    std::vector<std::string> names = c.names();
    // Names and frames are matched by position, so their counts have to agree first.
    ASSERT_EQ(names.size(), c.sheet().frames.size());
    if (c.count) {
        EXPECT_EQ(names.size(), c.count);
    }
    for (const std::string& r : c.required) EXPECT_TRUE(c.index(r).has_value()) << r;
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());  // std::string compares bytes
    // Byte order is not number order: "button1-base" comes before "button10-base" because '-'
    // sorts before '0', and "button10-base" comes before "button2-base". Adding a frame shifts the
    // number of every frame sorted after it.
    EXPECT_EQ(names, sorted);
    // A doubled name would survive the sorting check, since equal neighbours are still in order;
    // the set drops it and the sizes then differ.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name is used twice";
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.index(names[i]), static_cast<int>(i) + 1) << names[i];
    // Mostly near misses: a number 0 where counting starts at 1, one star or style too many, and a
    // wrong capital. None may be found in any of the sheets.
    for (const char* unknown : {"", "nothing", "1-0", "Stage1_star4", "button12-base", "school-bus_ON"})
        EXPECT_FALSE(c.index(unknown).has_value()) << unknown;
}

TEST_P(Sheets, FramesLieInsideTheImageWithoutOverlapAndTheTwinIsDoubled) {
    const SheetCase& c = GetParam();
    const images::Sheet& s = c.sheet();
    const images::Sheet& t = c.twin();
    // Stops here on a mismatch, because the loop uses the same index for both frame lists.
    ASSERT_EQ(t.frames.size(), s.frames.size());
    EXPECT_EQ(t.sheetContentWidth, 2 * s.sheetContentWidth);
    EXPECT_EQ(t.sheetContentHeight, 2 * s.sheetContentHeight);
    for (size_t i = 0; i < s.frames.size(); ++i) {
        const images::Frame& f = s.frames[i];
        EXPECT_GT(f.width, 0);
        EXPECT_GT(f.height, 0);
        EXPECT_GE(f.x, 0);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.x + f.width, s.sheetContentWidth);
        EXPECT_LE(f.y + f.height, s.sheetContentHeight);
        EXPECT_EQ(t.frames[i].x, 2 * f.x);
        EXPECT_EQ(t.frames[i].width, 2 * f.width);
        // Starting at i + 1 compares each pair once and never a frame with itself.
        for (size_t j = i + 1; j < s.frames.size(); ++j) {
            const images::Frame& g = s.frames[j];
            // Two frames are apart if one ends at or before the start of the other on either axis.
            // Touching is allowed: a frame at x = 0 with width 10 and one at x = 10 pass, while
            // one at x = 9 on the same rows fails.
            bool apart = f.x + f.width <= g.x || g.x + g.width <= f.x || f.y + f.height <= g.y || g.y + g.height <= f.y;
            EXPECT_TRUE(apart) << "frames " << i + 1 << " and " << j + 1 << " overlap";
        }
    }
}

TEST_P(Sheets, BothImagesExistAtTheDescribedSizes) {
    const SheetCase& c = GetParam();
    std::string path = std::string(CAIRNFALL_RESOURCE_DIR) + "/" + *c.imagePath;
    for (int scale : {1, 2}) {
        std::string p = path;
        if (scale == 2) p.insert(p.rfind('.'), "@2x");
        SDL_Surface* img = IMG_Load(p.c_str());
        ASSERT_NE(img, nullptr) << p << ": " << IMG_GetError();
        EXPECT_EQ(img->w, scale * c.sheet().sheetContentWidth) << p;
        EXPECT_EQ(img->h, scale * c.sheet().sheetContentHeight) << p;
        SDL_FreeSurface(img);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Sheets, ::testing::ValuesIn(kSheets), [](const auto& info) { return std::string(info.param.label); });

TEST(SheetNames, TheGridSheetAndTheMapSheetKeepTheirFixedNumbers) {
    // Capital S sorts before the lower-case "number" names, and "locked" before "star", so the
    // order starts with Stage1_locked, then star0 to star3, which makes star3 the fifth.
    EXPECT_EQ(images::challenge_select::challengeSelect::getFrameIndex("Stage1_star3"), 5);
    // Pack 1 is always open: its school bus has no locked look under any spelling.
    for (const std::string& n : images::level_select::objectSheet1::frameNames())
        if (n.rfind("School-bus", 0) == 0) {
            EXPECT_EQ(n, "School-bus_ON");
        }
}

// Walks a sheet the way the editor's catalogues do: frame 1, 2, ... of a group until one is missing,
// then the next group; two misses in a row end the walk.
std::vector<std::pair<int, int>> walkGroups(std::optional<int> (*index)(std::string_view), int firstGroup) {
    std::vector<std::pair<int, int>> groups;  // group, frame count
    // With frames 1-1, 1-2 and 2-1 the result is {1, 2}, {2, 1}: the lookups of 1-3 and 2-2 close
    // their groups, and 3-1 finds nothing, which ends the loop.
    for (int g = firstGroup;; ++g) {
        int n = 0;
        while (index(std::to_string(g) + "-" + std::to_string(n + 1))) ++n;
        if (n == 0) break;
        groups.push_back({g, n});
    }
    return groups;
}

TEST(ObjectSheets, GroupsAndNumbersRunWithoutGapsAndTheWalkFindsEveryFrame) {
    auto g1 = walkGroups(images::objects::getFrameIndex, 1);
    ASSERT_EQ(g1.size(), 8u) << "one group per pack";
    size_t found = 0;
    for (auto [g, n] : g1) {
        EXPECT_GE(n, 10) << "pack " << g;
        EXPECT_LE(n, 16) << "pack " << g;
        found += static_cast<size_t>(n);
    }
    // A gap in the numbers would end a group early and leave frames uncounted, so equal totals
    // show that the walk reached every frame.
    EXPECT_EQ(found, images::objects::frameNames().size());

    auto g2 = walkGroups(images::objects2::getFrameIndex, 99);
    // Guards the two direct accesses below.
    ASSERT_GE(g2.size(), 2u);
    EXPECT_EQ(g2[0], (std::pair<int, int>{99, 6}));
    EXPECT_EQ(g2[1].first, 100);
    EXPECT_GE(g2[1].second, 10);
    found = 0;
    for (auto [g, n] : g2) found += static_cast<size_t>(n);
    EXPECT_EQ(found, images::objects2::frameNames().size());
}

}  // namespace

namespace {

TEST(SheetNames, TheDisplayLoadsASheetWithItsFramesFromTheDescriptor) {
    auto sheet = platform::ImageSheet::load(images::menu::imagePath, platform::Dir::resource,
                                                     images::toDisplay(images::menu::getSheet()));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->numFrames(), 10);
    const images::Frame& star = images::menu::getSheet().frames[*images::menu::getFrameIndex("star") - 1];
    // The display sheet takes the frame number as it is, whereas the descriptor's vector above
    // needs it reduced by 1.
    const platform::ImageFrame* f = sheet->frame(*images::menu::getFrameIndex("star"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x, star.x);
    EXPECT_EQ(f->width, star.width);
    EXPECT_FALSE(f->trimmed);
}

}  // namespace
