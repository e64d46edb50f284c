#pragma once
// The app-wide record every module reads, and the few process-wide globals. Filled by the start-up
// (main); the values here are the release defaults before the start-up runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RateOptions {
    std::string iOSAppId;     // setting
    std::string nookAppEAN;   // setting
    std::vector<std::string> supportedAndroidStores{"google", "amazon", "nook"};
};

struct AppState {
    std::string platform = "google";
    std::string version = "paid";
    bool debugMode = false;
    bool unlockedMode = false;
    bool devMode = false;
    bool screenshotMode = false;
    bool showPhysics = false;
    int totalLevels = 8;
    int maxChallangesPerLvl = 30;
    double physicsScale = 30;
    double textureFillScale = 400;
    double defaultGravity = 12;
    double defaultStroke = 3;
    double jointFriction = 200;
    bool ignoreMasking = false;
    bool showTouchJoints = true;
    double starMultipler = 1;
    std::string font = "GoodDog";
    double baseFontSize = 44;
    double currentFontSize = 44;
    double defaultZoom = 1;
    RateOptions rateOptionsPaid;
    int currentLanguage = 1;  // 1..9 in the language order of configs::languageConfig
    std::optional<bool> levelSceneAlreadyLoaded;
    // The services (languages, dataSave with levelData and gameData, the back-key handler) are the
    // modules of the same names; appState does not copy them.
};

AppState& appState();

extern double TOUCHSENSITIVITY;
extern int TOTAL_MUSIC_TRACKS;
extern double MUSIC_VOLUME;

/// The one global print operation: console output in debug mode, nothing otherwise.
void print(std::string_view text);
void setPrintEnabled(bool on);
