/*
 * Computes the grid's layout and loads its two sheets, each at its first use, and keeps them in
 * file-level optionals. Later changes of screen size leave the layout as it is until resetForTest
 * empties the optionals.
 */
#include "configs/challengeSelectConfig.h"

#include <optional>

#include "config.h"
#include "images/challenge_select/challengeSelect.h"

namespace configs::challengeSelectConfig {

namespace {
std::optional<Layout> current;
std::optional<modules::imageSheets::SheetRef> tiles, buttons;
} // namespace

const Layout& layout() {
    if (!current) {
        const auto screen = config::screen();
        Layout l;
        // A visible screen of 640 x 960 gives a column pitch of 116.36 and a first column at 380 -
        // 290.91 = 89.09; the row pitch is 120 and the first row lies at 180.
        l.buttonXPitch = screen.visibleWidth / 5.5;
        l.buttonStartX = 380 - 2.5 * l.buttonXPitch;
        l.buttonYPitch = screen.visibleHeight / 8;
        l.buttonStartY = 120 + 0.5 * l.buttonYPitch;
        current = l;
    }
    return *current;
}

std::string tileFrame(const std::string& sequence) {
    return sequence == "locked" ? "Stage1_locked" : "Stage1_star" + sequence;
}

std::string backgroundConfig(int pack) { return "lvl" + std::to_string(pack) + "/1.jpg"; }
std::string backgroundConfig2(int pack) { return "lvl" + std::to_string(pack) + "/2.png"; }

const modules::imageSheets::SheetRef& imageSheet() {
    if (!tiles) {
        namespace cs = ::images::challenge_select::challengeSelect;
        modules::imageSheets::SheetRef ref;
        ref.sheet = platform::ImageSheet::load(cs::imagePath, platform::Dir::resource, ::images::toDisplay(cs::getSheet()));
        ref.frameIndex = cs::getFrameIndex;
        tiles = ref;
    }
    return *tiles;
}

const modules::imageSheets::SheetRef& buttonSheet() {
    if (!buttons) buttons = modules::imageSheets::buttons();
    return *buttons;
}

// References handed out earlier by the accessors must not be used after this, since the values
// they name are destroyed.
void resetForTest() {
    current.reset();
    tiles.reset();
    buttons.reset();
}

} // namespace configs::challengeSelectConfig
