#pragma once
// Layout of the challenge grid: tiles five to a row over the pack's pictures. The pitches follow the
// screen's size in content units as it is when the table is first read.
#include <string>

#include "modules/imageSheets.h"

namespace configs::challengeSelectConfig {

struct Layout {
    int numberOfTrainingLevels = 0;  // training tiles before pack 1's challenges
    int buttonsPerRow = 5;
    double buttonXPitch = 0;         // W / 5.5
    double buttonStartX = 0;         // 380 - 2.5 x buttonXPitch
    double buttonYPitch = 0;         // H / 8
    double buttonStartY = 0;         // 120 + 0.5 x buttonYPitch, below the screen top
    double buttonScale = 1.9;
    double buttonLabelYOffset = -15;
};

const Layout& layout();

/// The tile frame of a look: "0" to "3" (best stars) or "locked". Every pack uses the same looks.
std::string tileFrame(const std::string& sequence);

/// "lvl<p>/1.jpg", the pack's background, and "lvl<p>/2.png", its foreground picture.
std::string backgroundConfig(int pack);
std::string backgroundConfig2(int pack);

/// Tiles and digits "images/challenge_select/challengeSelect.png".
const modules::imageSheets::SheetRef& imageSheet();
/// The button sheet (the back button).
const modules::imageSheets::SheetRef& buttonSheet();

/// Forgets the layout and sheets, so the next use reads the screen and files again (tests).
void resetForTest();

} // namespace configs::challengeSelectConfig
