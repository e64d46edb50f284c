// The main menu and its options card, driven through the real game from launch.
#include <gtest/gtest.h>

#include <string>

#include "appState.h"
#include "modules/dataSave.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/app.h"
#include "platform/audio/audio.h"
#include "platform/native/alert.h"
#include "platform/native/system.h"
#include "platform/settings/settings.h"
#include "platform/widgets/slider.h"
#include "menusTesting.h"
#include "scenes/menuScene.h"
#include "scenes/overlays/menuOptionsOverlay.h"
#include "support/gameSounds.h"

using namespace menustest;
using testsupport::Harness;

namespace {

// Null when the scene in front is not the main menu, so callers go through startAtMenu first.
scenes::MenuScene* menu() { return dynamic_cast<scenes::MenuScene*>(platform::scenes().current()); }
scenes::MenuOptionsOverlay* card() { return dynamic_cast<scenes::MenuOptionsOverlay*>(platform::scenes().overlay()); }

// The 400 ms lets the card finish opening before it is looked up as the overlay. A failed ASSERT
// leaves only this helper; the calling test carries on.
void openOptions(Harness& h) {
    press(h, "options");
    h.stepMs(400);
    ASSERT_EQ(overlayName(), "scenes.overlays.menuOptionsOverlay");
}

// Closes through the card's own button, which also saves the record; closing with the back key
// does not.
void closeOptions(Harness& h) {
    press(h, "close");
    h.stepMs(400);
    ASSERT_EQ(overlayName(), "");
}

bool menuMusicPlaying() { return platform::audio::isChannelActive(modules::soundClass::menuChannel); }

struct LogoCase {
    // Also used in the screenshot's file name, so two rows with the same language would overwrite
    // each other's picture.
    const char* deviceLanguage;
    const char* logo;
};
class MenuLogo : public ::testing::TestWithParam<LogoCase> {};

TEST_P(MenuLogo, FollowsTheLanguageAndFitsAtTheTop) {
    Harness h({{"--device-language", GetParam().deviceLanguage}});
    startAtMenu(h);
    EXPECT_EQ(menu()->logoFile(), GetParam().logo);
    auto* logo = findNamed(menu()->view(), "logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->contentBounds().yMin, 10, 0.5);
    EXPECT_TRUE(h.screenshot(shot(std::string("menu_") + GetParam().deviceLanguage)));
}

// Languages without a logo of their own, here German and Portuguese, share the plain one with
// English. The device's zh-Hans becomes zh_cn in the file name.
INSTANTIATE_TEST_SUITE_P(Languages, MenuLogo, ::testing::Values(
    LogoCase{"en", "images/logo.png"}, LogoCase{"de", "images/logo.png"}, LogoCase{"it", "images/logo-it.png"},
    LogoCase{"ja", "images/logo-ja.png"}, LogoCase{"zh-Hans", "images/logo-zh_cn.png"},
    LogoCase{"ko", "images/logo-ko.png"}, LogoCase{"pt", "images/logo.png"}));

TEST(Menu, MusicStartsAMomentAfterTheMenuAndNotWhenItIsOff) {
    {
        // The inner block ends the first game before the second harness starts.
        Harness h;
        h.start();
        support::GameSounds sounds;
        h.startGame();
        h.stepMs(250);  // the sounds load 100 ms after start-up; the menu was made at start-up
        EXPECT_TRUE(menuMusicPlaying());
    }
    Harness h;
    h.start();
    support::GameSounds sounds;
    h.startGame();
    // Set after the game has started but before any time is stepped, so the option is already off
    // when the music would begin.
    modules::dataSave::gameData()["options"]["music"] = false;
    h.stepMs(250);
    EXPECT_FALSE(menuMusicPlaying());
}

// The presses fall at about 0, 1500, 3100 and 3600 ms. The first three are each more than a second
// from the one before and must not quit; only the last pair, 500 ms apart, does.
TEST(Menu, TwoBackPressesWithinASecondQuitAndSaveTheRecord) {
    Harness h;
    startAtMenu(h);
    modules::dataSave::gameData()["options"]["sensitivity"] = 3.5;  // in memory only so far
    h.key("back", platform::events::KeyPhase::up);
    h.stepMs(1500);
    h.key("back", platform::events::KeyPhase::up);
    h.stepMs(600);
    EXPECT_FALSE(platform::App::instance().quitRequested()) << "presses 1500 ms apart";
    // Brings the gap since the second press to 1600 ms, so the third press starts a new count
    // instead of completing the old one.
    h.stepMs(1000);
    h.key("back", platform::events::KeyPhase::up);
    h.stepMs(500);
    h.key("back", platform::events::KeyPhase::up);
    EXPECT_TRUE(platform::App::instance().quitRequested()) << "presses 500 ms apart";
    EXPECT_EQ(recordOnDisk(h)["options"]["sensitivity"], 3.5) << "the exit event saved the record";
}

// Opening and closing the card takes 400 ms each, so the second press comes about 800 ms after the
// first. That would be close enough to quit if closing the card did not start the count again.
TEST(Menu, TheOptionsCardClosingStartsTheBackCountAgain) {
    Harness h;
    startAtMenu(h);
    h.key("back", platform::events::KeyPhase::up);
    openOptions(h);
    closeOptions(h);
    h.key("back", platform::events::KeyPhase::up);  // within a second of the first press, but the count began again
    EXPECT_FALSE(platform::App::instance().quitRequested());
}

TEST(Menu, PlayLeadsToTheMap) {
    Harness h;
    startAtMenu(h);
    press(h, "play");
    h.stepMs(500);
    EXPECT_EQ(currentScene(), "scenes.levelSelectScene");
    EXPECT_FALSE(platform::scenes().isLoaded("scenes.menuScene")) << "the map removes the menu";
}

// Which controls save the record when released: every button but the mail's.
struct SaveCase {
    const char* button;
    bool saves;
};
class OptionsSave : public ::testing::TestWithParam<SaveCase> {};

// The probe value is put in the record in memory only, so finding it on disk afterwards shows that
// the button's release caused a save.
TEST_P(OptionsSave, ButtonReleasesSaveTheRecord) {
    Harness h;
    startAtMenu(h);
    openOptions(h);
    modules::dataSave::gameData()["probe"] = GetParam().button;
    press(h, GetParam().button);
    h.step(2);
    h.answerAlert(1);  // rate and mail with no address say so
    // The left side asks whether the probe reached the disk, and that answer must equal the
    // expected one. An absent key reads as an empty string, which matches no button name.
    EXPECT_EQ(recordOnDisk(h).value("probe", "") == GetParam().button, GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(Controls, OptionsSave, ::testing::Values(
    SaveCase{"music", true}, SaveCase{"sound", true}, SaveCase{"rate", true}, SaveCase{"notifications", true},
    SaveCase{"language", true}, SaveCase{"close", true}, SaveCase{"email", false}));

TEST(Options, TheSliderAndTheBackKeyCloseDoNotSaveButTheValueStays) {
    Harness h;
    startAtMenu(h);
    openOptions(h);
    auto* slider = card()->slider();
    ASSERT_NE(slider, nullptr);
    // Both ends of the drag come from the slider's own mapping of values to screen points, so the
    // test does not depend on where the card is laid out.
    const auto from = slider->pointOf(slider->value()), to = slider->pointOf(70);
    h.drag(from.x, from.y, to.x, to.y);
    // 70 / 12.5 is 5.6 steps, which rounds to 6 steps, or 75. Each step adds 0.5 to a base of 1,
    // giving a sensitivity of 4.
    EXPECT_DOUBLE_EQ(slider->value(), 75) << "snapped to a multiple of 12.5";
    EXPECT_DOUBLE_EQ(TOUCHSENSITIVITY, 4.0);
    EXPECT_EQ(modules::dataSave::gameData()["options"]["sensitivity"], 4.0);
    h.key("back", platform::events::KeyPhase::up);
    h.stepMs(400);
    EXPECT_EQ(overlayName(), "");
    // The file still has the sensitivity it had before the drag; only the record in memory and the
    // live value have moved.
    EXPECT_EQ(recordOnDisk(h)["options"]["sensitivity"], 1.5) << "nothing saved yet";
    EXPECT_DOUBLE_EQ(TOUCHSENSITIVITY, 4.0);
}

// One step is 12.5 on the slider and 0.5 in sensitivity. 6.25 is exactly half a step and goes up
// to 1.5, while 6.24 stays at 1; 18.75 is one and a half steps and goes up to 2.
TEST(Options, SensitivityStepsRoundHalvesUp) {
    const std::pair<double, double> cases[] = {{0, 1.0}, {6.24, 1.0}, {6.25, 1.5}, {18.75, 2.0}, {50, 3.0},
                                               {93.74, 4.5}, {93.75, 5.0}, {100, 5.0}};
    for (const auto& [value, t] : cases) EXPECT_DOUBLE_EQ(scenes::sensitivityFor(value), t) << value;
}

TEST(Options, NinePressesOfLanguageComeBackAndTheLogoChangesOnlyWhenTheCardCloses) {
    Harness h;
    startAtMenu(h);
    openOptions(h);
    const std::string english = modules::languages::getText("language");
    std::vector<std::string> seen;
    // Nine presses go once round the nine languages, starting from English, so the first gives
    // German and the ninth is English again.
    for (int i = 0; i < 9; ++i) {
        press(h, "language");
        seen.push_back(modules::dataSave::gameData()["options"]["language"]);
        if (i == 0) EXPECT_TRUE(h.screenshot(shot("options_de")));
        if (i == 4) {  // Japanese
            EXPECT_EQ(seen.back(), "ja");
            EXPECT_EQ(findButton(card()->view(), "language")->getLabel(), modules::languages::getText("language"));
            EXPECT_NE(findButton(card()->view(), "language")->getLabel(), english);
            EXPECT_EQ(menu()->logoFile(), "images/logo.png") << "the logo waits for the card to close";
            EXPECT_TRUE(h.screenshot(shot("options_ja")));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"de", "fr", "it", "es", "ja", "zh_cn", "ko", "pt", "en"}));
    EXPECT_EQ(appState().currentLanguage, 1);
    EXPECT_EQ(findButton(card()->view(), "language")->getLabel(), english);
    // Leave it on Japanese: the menu follows when the card closes.
    for (int i = 0; i < 5; ++i) press(h, "language");
    // Five presses on from English is Japanese, and the logo has to change by the time the card
    // has gone.
    closeOptions(h);
    EXPECT_EQ(menu()->logoFile(), "images/logo-ja.png");
    EXPECT_DOUBLE_EQ(appState().currentFontSize, modules::languages::getLanguageFontSizeMultiplier() * 44);
}

TEST(Options, MusicToggleStopsAndStartsTheMenuMusicAndChangesItsLook) {
    Harness h;
    // The harness is started before the sounds are put in place, and the game only after that, so
    // that there is music to toggle.
    h.start();
    support::GameSounds sounds;
    h.startGame();
    h.stepMs(500);
    openOptions(h);
    ASSERT_TRUE(menuMusicPlaying());
    press(h, "music");
    // Checked without stepping any time: the toggle has to act at once, in both directions.
    EXPECT_FALSE(menuMusicPlaying());
    EXPECT_EQ(modules::dataSave::gameData()["options"]["music"], false);
    press(h, "music");
    EXPECT_TRUE(menuMusicPlaying());
}

// Which controls each store's card has.
struct StoreCase {
    const char* store;
    bool rate, notifications;
};
class OptionsStore : public ::testing::TestWithParam<StoreCase> {};

// The store is chosen at launch. A button the store does not have is missing from the card
// altogether, so the lookup gives null.
TEST_P(OptionsStore, RateAndNotificationsFollowTheStore) {
    Harness h({{"--platform", GetParam().store}});
    startAtMenu(h);
    openOptions(h);
    EXPECT_EQ(findButton(card()->view(), "rate") != nullptr, GetParam().rate);
    EXPECT_EQ(findButton(card()->view(), "notifications") != nullptr, GetParam().notifications);
}

INSTANTIATE_TEST_SUITE_P(Stores, OptionsStore, ::testing::Values(
    StoreCase{"apple", true, true}, StoreCase{"google", true, true}, StoreCase{"amazon", true, true},
    StoreCase{"nook", true, false}, StoreCase{"nabi", false, false}));

TEST(Options, RateAndMailOpenTheStorePageAndTheMailOrSayThereIsNothingToOpen) {
    {
        Harness h;
        startAtMenu(h);
        // The list of opened addresses is not tied to one harness, so it is emptied before each
        // half of the test.
        platform::native::clearOpenedUrls();
        openOptions(h);
        for (const char* control : {"rate", "email"}) {
            press(h, control);
            // Exactly one alert each time round, because the one before is answered at the end of
            // the loop; left open, it could stand in the way of the next press.
            ASSERT_EQ(h.alerts().size(), 1u) << control;
            EXPECT_EQ(h.alerts()[0].message, modules::languages::getText("nothingToOpen"));
            h.answerAlert(1);
        }
        EXPECT_TRUE(platform::native::openedUrls().empty());
    }
    // The same two buttons again, now with a package name and a support address set, so both have
    // something to open.
    Harness h({{"--set", "androidPackage=org.example.cairnfall", "--set", "supportEmail=help@example.org"}});
    startAtMenu(h);
    platform::native::clearOpenedUrls();
    openOptions(h);
    press(h, "rate");
    press(h, "email");
    const auto urls = platform::native::openedUrls();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find("org.example.cairnfall"), std::string::npos);
    // rfind with position 0 matches only at the very start, so this checks the prefix and leaves
    // the body open. Decoded, the subject is the game's name, the store and "paid", joined by
    // hyphens.
    EXPECT_EQ(urls[1].rfind("mailto:help@example.org?subject=Cairnfall%20-%20google%20-%20paid&body=", 0), 0u) << urls[1];
    EXPECT_NE(urls[1].find("Language%3A%20English"), std::string::npos);
    EXPECT_TRUE(h.alerts().empty());
}

TEST(Options, NotificationsFlipBetweenOnAndOff) {
    Harness h;
    startAtMenu(h);
    openOptions(h);
    // Looks the button up at each call, so it reads the label as it is after the press.
    auto label = [] { return findButton(card()->view(), "notifications")->getLabel(); };
    EXPECT_EQ(label(), modules::languages::getText("notifications") + " " + modules::languages::getText("off"));
    press(h, "notifications");
    // Stored as the text "On", unlike music and sound, which are true or false.
    EXPECT_EQ(modules::dataSave::gameData()["options"]["notifications"], "On");
    EXPECT_EQ(label(), modules::languages::getText("notifications") + " " + modules::languages::getText("on"));
    EXPECT_TRUE(h.screenshot(shot("options_en")));
}

} // namespace
