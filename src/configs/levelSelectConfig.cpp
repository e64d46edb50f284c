/*
 * Holds the map's row for each pack and loads the four sheets the map draws from. The first call
 * of a sheet accessor loads the whole set, and later calls return references into the same static
 * object.
 */
#include "configs/levelSelectConfig.h"

#include "images/level_select/backgroundSheet.h"
#include "images/level_select/objectSheet1.h"

namespace configs::levelSelectConfig {

namespace {

// Rows are in pack order, and y falls from 1190 for pack 1 to 150 for pack 8. Row 2 rests at (160,
// 1050) unrotated; its text is offset by (5, -18) and turned by 5, its locked text offset by (5,
// -20) and turned by -10.
const std::array<ObjectConfig, 8> objects{{
    {"School-bus_ON", std::nullopt, 200, 1190, 0, -2.5, 1, -2.5, 0, 0, 0},
    {"workBench_ON", "workBench_Locked", 160, 1050, 0, 5, -18, 5, 5, -20, -10},
    {"ToyHorse-ON", "ToyHorse-Locked", 160, 900, 0, 40, 30, 10, 20, -8, 15},
    {"Playhouse-ON", "Playhouse-Locked", 200, 800, 0, 53, 62, 0, -15, -18, 26},
    {"Piano-ON", "Piano-Locked", 200, 630, 0, 8, -58, 0, 5, 3, 0},
    {"BeachUmbrella-ON", "BeachUmbrella-locked", 160, 470, 0, 20, 27, -10, 14, -11, -16},
    {"refrigerator-ON", "refrigerator-locked", 220, 330, 0, 56, 42, -45, 58, -10, 20},
    {"Soda1_oN", "Soda1_Locked", 250, 150, 0, -42, -15, 25, 60, 25, 35},
}};

struct Sheets {
    modules::imageSheets::SheetRef object, background, level, button;
    bool loaded = false;
};

Sheets& loadedSheets() {
    static Sheets s;
    return s;
}

Sheets& sheets() {
    Sheets& s = loadedSheets();
    if (!s.loaded) {
        namespace os = ::images::level_select::objectSheet1;
        namespace bs = ::images::level_select::backgroundSheet;
        s.object.sheet = platform::ImageSheet::load(os::imagePath, platform::Dir::resource, ::images::toDisplay(os::getSheet()));
        s.object.frameIndex = os::getFrameIndex;
        s.background.sheet = platform::ImageSheet::load(bs::imagePath, platform::Dir::resource, ::images::toDisplay(bs::getSheet()));
        s.background.frameIndex = bs::getFrameIndex;
        s.level = modules::imageSheets::menu();
        s.button = modules::imageSheets::buttons();
        // Set last, so if a load above throws, the next call starts again.
        s.loaded = true;
    }
    return s;
}

} // namespace

// Packs count from 1; pack 0 or 9 falls outside the array and at() throws.
const ObjectConfig& objectConfig(int pack) { return objects.at(static_cast<std::size_t>(pack - 1)); }
const modules::imageSheets::SheetRef& objectSheet() { return sheets().object; }
const modules::imageSheets::SheetRef& backgroundSheet() { return sheets().background; }
const modules::imageSheets::SheetRef& levelSheet() { return sheets().level; }
const modules::imageSheets::SheetRef& buttonSheet() { return sheets().button; }
// Goes through loadedSheets, since sheets() would load the files just to mark them stale.
void resetForTest() { loadedSheets().loaded = false; }

} // namespace configs::levelSelectConfig
