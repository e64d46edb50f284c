// The start-up sequence: named steps in a fixed order, each complete before the next.
#include "game.h"

#include <cmath>
#include <string>

#include "appState.h"
#include "configs/languageConfig.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/facebookShare.h"
#include "modules/gestureWarning.h"
#include "modules/languages.h"
#include "modules/levelDataClass.h"
#include "modules/soundClass.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/commandLine.h"
#include "platform/app.h"
#include "platform/device/device.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/events.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/native/alert.h"
#include "platform/native/system.h"
#include "platform/net/social.h"
#include "platform/scene/scene.h"
#include "platform/settings/settings.h"
#include "platform/time/timer.h"
#include "scenes/loadingScene.h"
#include "scenes/overlays/playCards.h"

namespace ps = platform::settings;

// Gives each setting its name, default and help text, and ties the command-line flags to the
// settings by name. readSettingsAndDevice, startServices and loadRecords read them back by the
// same strings, so a renamed setting has to change in each of those places too.
void registerGameSettings() {
    namespace cl = platform::commandLine;
    cl::setProgramName("cairnfall");
    ps::define({"platform", "google", "the store this build is for: apple, google, amazon, nook, nabi"});
    ps::define({"version", "paid", "the edition of this build"});
    ps::define({"debugMode", "false", "debug log and console output"});
    ps::define({"unlockedMode", "false", "every pack and challenge open"});
    ps::define({"devMode", "false", "developer mode: the challenge editor and file sharing"});
    ps::define({"screenshotMode", "false", "screens set up for store screenshots"});
    ps::define({"showPhysics", "false", "draw the physics bodies over the images"});
    ps::define({"generateLevelData", "false", "rebuild the level data from the challenge files"});
    cl::addSwitch("--dev", "devMode", "the challenge editor and file sharing");
    cl::addSwitch("--debug", "debugMode", "debug log and console output");
    cl::addSwitch("--unlocked", "unlockedMode", "every pack and challenge open");
    cl::addSwitch("--screenshot-mode", "screenshotMode", "screens set up for store screenshots");
    cl::addSwitch("--show-physics", "showPhysics", "draw the physics bodies");
    cl::addSwitch("--generate-level-data", "generateLevelData", "rebuild the level data from the challenge files");
    cl::Flag store;
    store.flag = "--platform";
    store.setting = "platform";
    store.help = "the store of this build";
    store.valueName = "NAME";
    // chooseDefaultZoom, readSettingsAndDevice and startServices compare the platform setting with
    // some of these names, so the spelling must stay the same there.
    store.choices = {"apple", "google", "amazon", "nook", "nabi"};
    cl::addFlag(store);
    ps::define({"analyticsKeyAndroid", "", "analytics key on Android (20 upper-case letters and digits)", true});
    ps::define({"analyticsKeyOther", "", "analytics key on every other system (20 upper-case letters and digits)", true});
    ps::define({"facebookAppId", "", "the social network's application id", true});
    platform::native::defineSettings();  // the support address and the store ids of the rate page
    platform::net::social::defineSettings();
    modules::facebookShare::defineSettings();
}

namespace game {

// Keeps at most maxBytes bytes. Cutting "aé" (61 C3 A9) at 2 finds the continuation byte A9 at
// index 2, steps back to C3 and returns "a". Reading text[maxBytes] is within bounds because
// shorter texts have already returned.
std::string cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t end = maxBytes;
    // Step back over continuation bytes so the cut never splits a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

bool onUnhandledError(const std::string& message, const std::string& stackTrace) {
    // The limits leave room for the prefixes: 7 + 248 and 13 + 242 both make 255 bytes at most per
    // event.
    platform::analytics::logEvent("ERROR: " + cutUtf8(message, 248));
    platform::analytics::logEvent("STACK TRACE: " + cutUtf8(stackTrace, 242));
    const bool debug = appState().debugMode;
    std::string title = debug ? "ERROR" : modules::languages::getText("error");
    std::string text = debug ? message + "\n\n" + stackTrace : modules::languages::getText("errorMessage");
    // Recovery waits until the alert calls back: the scenes are removed, then the loading scene is
    // entered with the menu as its next scene. The button index is ignored, and nothing is
    // captured, so the callback does not depend on the two strings passed in.
    platform::native::showAlert(title, text, {modules::languages::getText("ok")}, [](int) {
        auto& manager = platform::scenes();
        manager.removeAll();
        auto params = std::make_shared<scenes::LoadingParams>();
        params->nextScene = "scenes.menuScene";
        manager.gotoScene(scenes::loadingSceneName, {platform::SceneEffect::crossFade, 250, params});
    });
    return true;  // handled: the platform shows nothing of its own
}

} // namespace game

namespace {

// Shared by the system-event listener and the termination save, so both write the same record to
// the same file.
void saveRecord() { modules::dataSave::saveTable(modules::dataSave::gameData(), "gameData.json"); }

// An event of any type saves the record. Start and resume count the opening first, so that the new
// count is part of that save.
void onSystemEvent(const platform::events::SystemEvent& e) {
    if (e.type == platform::events::SystemEventType::applicationStart ||
        e.type == platform::events::SystemEventType::applicationResume)
        modules::dataSave::countOpening();
    saveRecord();
}

// Desktop only: "s" saves the current scene's view as "<pw>x<ph>_<ms>.png" in the documents directory.
bool onScreenshotKey(const platform::events::KeyEvent& e) {
    // Other keys and the release of "s" are reported as not handled. A press of "s" counts as
    // handled even when there is no scene or renderer to save from.
    if (e.keyName != "s" || e.phase != platform::events::KeyPhase::down) return false;
    platform::Scene* scene = platform::scenes().current();
    platform::display::Renderer* renderer = platform::display::renderer();
    if (scene && renderer) {
        auto info = platform::device::info();
        // A 640 x 960 screen at 12345.6 ms gives "640x960_12345.png"; the fraction is cut off, not
        // rounded.
        std::string name = std::to_string(info.pixelWidth) + "x" + std::to_string(info.pixelHeight) + "_" +
                           std::to_string(static_cast<long long>(platform::App::instance().now())) + ".png";
        renderer->saveObject(scene->view(), platform::files::pathFor(name, platform::Dir::documents));
    }
    return true;
}

// The first matching rule wins: simulator, then the apple setting, then the measured height. A
// height of 5.8 inches still gets 1.25 and 5.9 gets 1, while a device that reports no height gets
// 1.25. The platform field must be filled in before the call.
double chooseDefaultZoom(const AppState& s, const platform::device::Info& info) {
    if (info.isSimulator) return 1;
    if (s.platform == "apple") return info.architecture.find("iPad") != std::string::npos ? 1 : 1.25;
    if (info.displayHeightInches) return *info.displayHeightInches <= 5.8 ? 1.25 : 1;
    return 1.25;
}

void applyLanguage(std::string_view code) {
    AppState& s = appState();
    s.currentLanguage = modules::languages::setLanguage(code);
    // The multiplier is asked for without naming a language, so this follows setLanguage. A factor
    // of 0.6, the table's value for "ja", turns the base size 44 into 26.4.
    s.currentFontSize = modules::languages::getLanguageFontSizeMultiplier() * s.baseFontSize;
}

// The display defaults every later step draws with.
void setUpDisplay() {
    // The status bar and multi-touch need nothing on the desktop (touches are always multi-touch).
    platform::audio::selectAmbientMix();
    platform::display::setDefaultAnchor(0.5, 0.5);
}

// A fresh app-wide state from the build settings and the device.
void readSettingsAndDevice(AppState& s, const platform::device::Info& info) {
    // Assigning a whole new value puts the fields not set below back to their defaults, so a
    // second start in one process inherits nothing from the first. The object itself stays the
    // same, and references to it remain valid.
    s = AppState{};
    s.platform = ps::get("platform");
    s.version = ps::get("version");
    s.debugMode = ps::getBool("debugMode");
    s.unlockedMode = ps::getBool("unlockedMode");
    s.devMode = ps::getBool("devMode");
    s.screenshotMode = ps::getBool("screenshotMode");
    s.showPhysics = ps::getBool("showPhysics");
    TOUCHSENSITIVITY = 1.5;
    // Comes after the platform is read, because the choice depends on it.
    s.defaultZoom = chooseDefaultZoom(s, info);
    s.starMultipler = (s.platform == "nook" || s.platform == "nabi") ? 0.6666666666666666 : 1;
    if (info.isSimulator) platform::events::addKeyListener(onScreenshotKey);
    s.rateOptionsPaid.iOSAppId = ps::get("appleAppId");
    s.rateOptionsPaid.nookAppEAN = ps::get("nookAppEan");
    // Only the first character of the version counts: "7.1" matches and "17.0" does not. The test
    // for an empty version guards the index that follows.
    s.ignoreMasking = info.architecture.find("iPad4") != std::string::npos && !info.platformVersion.empty() &&
                      info.platformVersion[0] == '7';
}

// The text table, read afresh from the resource directory of this run, in the device's language.
// Returns that language's code.
std::string loadTextsInDeviceLanguage(const platform::device::Info& info) {
    configs::languageConfig::loadTexts();
    applyLanguage(info.language);
    // currentLanguage counts from 1 and the list from 0, so language 6 reads entry 5.
    return (*modules::languages::getLanguages())[appState().currentLanguage - 1];
}

// Logging, the back key, analytics and the social id.
void startServices(const AppState& s, const platform::device::Info& info) {
    modules::dataSave::isEncrypted = false;
    // Printing is on by default, so text printed before this step appears even when debug mode is
    // off.
    setPrintEnabled(s.debugMode);
    // This only switches the log on; without debug mode its state is left as it was.
    if (s.debugMode) platform::log::setEnabled(true);
    if (s.platform != "apple") modules::androidBackKeyClass::start();
    // The key depends on the operating system the device reports, not on the store in the platform
    // setting. The init stands before the first event is logged.
    platform::analytics::init(ps::get(info.platformName == "Android" ? "analyticsKeyAndroid" : "analyticsKeyOther"));
    platform::analytics::logEvent("App Started Version is: " + s.version);
    modules::facebookShare::setFacebookID(ps::get("facebookAppId"));
}

// Level data (rebuilt when asked; the writable copy in developer mode), then the player record, whose
// language wins over the device's after the first run.
void loadRecords(const std::string& deviceLanguageCode) {
    // Rebuilding comes before the start-up load, so that the load runs after the new level data
    // has been made.
    if (ps::getBool("generateLevelData")) modules::levelDataClass::createLevelData();
    auto loaded = modules::dataSave::loadAtStartup(deviceLanguageCode);
    // On a first run the device language applied earlier stays in force; its code was passed to
    // the load above.
    if (!loaded.firstRun) applyLanguage(loaded.language);
}

// The sound service; music and effects load a moment later.
void startSound() {
    TOTAL_MUSIC_TRACKS = 5;
    MUSIC_VOLUME = 0.25;
    SOUND_CLASS.create();
    // Only the service itself exists when startSound returns. Code that runs during the next 100
    // ms cannot count on music or effects being loaded.
    platform::timer::performWithDelay(100, [] {
        SOUND_CLASS.loadMusic();
        SOUND_CLASS.loadSfx();
    });
}

// The run-long listeners: system events, the gesture warning, the unhandled-error handler.
void installListeners(const platform::device::Info& info) {
    // Both this listener and the termination save write gameData(), so they are installed after
    // loadRecords; an earlier event would save a record that had not yet been read.
    platform::events::addSystemListener(onSystemEvent);
    platform::App::instance().setTerminationSave(saveRecord);
    if (info.targetStore == "apple" && modules::soundClass::optionOn("showGestureWarning")) {
        modules::gestureWarning::create();
        modules::gestureWarning::createCatcher();
    }
    // Errors in the steps before this one do not reach the handler, which itself needs the texts
    // loaded to word its alert.
    platform::events::setUnhandledErrorHandler(game::onUnhandledError);
}

} // namespace

void startGame() {
    // Has to come first, since the later steps read these settings by name.
    registerGameSettings();
    AppState& s = appState();
    const auto info = platform::device::info();
    setUpDisplay();
    readSettingsAndDevice(s, info);
    // The device language is applied before the records load, because loadRecords needs its code
    // and may then replace it with the saved language.
    const std::string deviceLanguageCode = loadTextsInDeviceLanguage(info);
    startServices(s, info);
    loadRecords(deviceLanguageCode);
    startSound();
    installListeners(info);
    // Installed before the first scene is entered, so it is in place when the menu opens.
    scenes::overlays::playCards::install();
    platform::scenes().gotoScene("scenes.menuScene", {platform::SceneEffect::crossFade, 250, nullptr});
}
