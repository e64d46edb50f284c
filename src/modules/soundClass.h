#pragma once
// The game's music and sound effects. Channel 1 plays the menu music and channel 2 the level music,
// both looped at MUSIC_VOLUME; effects take the first free channel from 3. The player's options
// `music` and `sound` (options of the player record) are read each time a sound starts.
//
// Start-up: SOUND_CLASS.create() opens the audio device; 100 ms later SOUND_CLASS.loadMusic() and
// SOUND_CLASS.loadSfx() load the files. Before that (or when files are missing) every call is safe:
// ids are simply not loaded and nothing plays.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"

namespace modules::soundClass {

inline constexpr int menuChannel = 1;
inline constexpr int levelChannel = 2;
inline constexpr int firstEffectChannel = 3;
inline constexpr int fadeTime = 500;  // ms

/// Every effect id in load order; each is the file "audio/sfx/<id>.mp3" of the resource directory.
inline constexpr std::array<std::string_view, 42> sfxIds{
    "beep", "beep2", "button-activate", "button-deactivate", "button", "doorclose", "dooropen",
    "drum1", "drum2", "drum3", "drum4", "drum5", "drum6", "drum7", "drum8", "drum9", "drum10",
    "leveldrop", "lock", "special-booger", "special-cactus", "special-gravity", "special-nail",
    "special-unicorn", "special-eliminate", "star", "swoosh", "tada", "target1", "target2", "target3",
    "target4", "target5", "thud1", "thud2", "thud3", "thud4", "thud5", "touch", "zap1", "zap2", "zap3"};

inline constexpr std::string_view musicFolder = "audio/music/";
inline constexpr std::string_view sfxFolder = "audio/sfx/";

class SoundClass {
public:
    /// Opens the audio device (the dummy driver when there is no sound card). False when no audio
    /// at all could be opened; the service then stays silent.
    bool create();

    /// Opens the menu stream "menu.mp3" and the TOTAL_MUSIC_TRACKS level streams "1.mp3", "2.mp3", ...
    void loadMusic();
    /// With `music` on: the menu music on channel 1 at MUSIC_VOLUME, looping forever.
    void playMenuMusic();
    void stopMenuMusic();
    void fadeMenuMusic();
    /// Stops the menu music and draws a level track; with `music` on, plays it on channel 2 at
    /// MUSIC_VOLUME, looping forever.
    void playLevelMusic();
    void stopLevelMusic();
    void fadeLevelMusic();
    void pauseLevelMusic();
    void pauseMenuMusic();
    void resumeLevelMusic();

    /// Loads every effect of sfxIds whose file is there.
    void loadSfx();
    /// With `sound` on and `id` loaded: plays the effect once on the first free channel from 3 at
    /// `volume` (1 when not given); the channel is set back to volume 1 when it ends. The channel
    /// number, or 0 when every effect channel is busy. No value (and nothing played) when the option
    /// is off or the id is not loaded.
    std::optional<int> playSfx(std::string_view id, std::optional<double> volume = std::nullopt);
    /// Like playSfx at volume 1, but calls `onComplete` when the effect ends instead of resetting the
    /// volume. When nothing plays, `onComplete` is never called.
    std::optional<int> playSfxWithCallback(std::string_view id, std::function<void()> onComplete);

    bool isLoaded(std::string_view id) const;
    /// The level track number (from 1) drawn by the last playLevelMusic(); 0 before the first.
    int lastLevelTrack() const { return lastTrack_; }

    platform::audio::SoundHandle menuMusic;
    std::vector<platform::audio::SoundHandle> levelMusic;    // track n at n - 1; null when missing
    std::map<std::string, platform::audio::SoundHandle, std::less<>> sfx;

private:
    std::mt19937 random_{std::random_device{}()};
    int lastTrack_ = 0;
};

/// True when the option `key` of the player record's options is on (present and neither false nor
/// null), read at the moment of the call. The gesture catcher reads "showGestureWarning" with it too.
bool optionOn(std::string_view key);

} // namespace modules::soundClass

/// The one audio service of the run.
extern modules::soundClass::SoundClass SOUND_CLASS;
