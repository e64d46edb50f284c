/*
 * Plays music on two fixed channels and effects on a free higher one, through the global
 * SOUND_CLASS. The load calls fill levelMusic by position and sfx by id; the play calls check the
 * player's option, set the channel's volume and then start the stored handle. Stop, fade, pause
 * and resume act on the channel alone without reading the options, so they still reach music that
 * was started before the option was switched off.
 */
#include "modules/soundClass.h"

#include "appState.h"
#include "modules/dataSave.h"
#include "platform/log.h"

modules::soundClass::SoundClass SOUND_CLASS;

namespace modules::soundClass {

namespace audio = platform::audio;

// A missing record, options object or key, a null and a false all count as off. Any other value
// counts as on, even a stored 0.
bool optionOn(std::string_view key) {
    const nlohmann::json& record = dataSave::gameData();
    if (!record.is_object()) return false;
    auto options = record.find("options");
    if (options == record.end() || !options->is_object()) return false;
    auto value = options->find(key);
    if (value == options->end() || value->is_null()) return false;
    return !(value->is_boolean() && !value->get<bool>());
}

bool SoundClass::create() {
    const bool ok = audio::init();
    if (!ok) platform::log::warn("audio: no audio device could be opened; the game stays silent");
    return ok;
}

void SoundClass::loadMusic() {
    const std::string folder(musicFolder);
    menuMusic = audio::loadStream(folder + "menu.mp3");
    levelMusic.clear();
    // A track that fails to load still takes its place as a null handle, so track 3 stays at index
    // 2 whatever happened to tracks 1 and 2.
    for (int n = 1; n <= TOTAL_MUSIC_TRACKS; ++n)
        levelMusic.push_back(audio::loadStream(folder + std::to_string(n) + ".mp3"));
}

void SoundClass::playMenuMusic() {
    if (!optionOn("music")) return;
    audio::setVolume(menuChannel, MUSIC_VOLUME);
    audio::play(menuMusic, {menuChannel, -1, nullptr});
}

void SoundClass::stopMenuMusic() { audio::stop(menuChannel); }
void SoundClass::fadeMenuMusic() { audio::fadeOut(menuChannel, fadeTime); }

void SoundClass::playLevelMusic() {
    audio::stop(menuChannel);
    // The draw comes before the option check, so lastLevelTrack() changes even with music off.
    // With no tracks loaded the earlier number stays.
    if (!levelMusic.empty()) {
        std::uniform_int_distribution<int> track(1, static_cast<int>(levelMusic.size()));
        lastTrack_ = track(random_);
    }
    audio::rewind(levelChannel);
    if (!optionOn("music")) return;
    audio::stop(levelChannel);
    audio::setVolume(levelChannel, MUSIC_VOLUME);
    // Tracks count from 1: a draw of 4 plays levelMusic[3]. The range check also covers lastTrack_
    // still being 0 because nothing was loaded.
    if (lastTrack_ >= 1 && lastTrack_ <= static_cast<int>(levelMusic.size()))
        audio::play(levelMusic[static_cast<size_t>(lastTrack_ - 1)], {levelChannel, -1, nullptr});
}

void SoundClass::stopLevelMusic() { audio::stop(levelChannel); }
void SoundClass::fadeLevelMusic() { audio::fadeOut(levelChannel, fadeTime); }
void SoundClass::pauseLevelMusic() { audio::pause(levelChannel); }
void SoundClass::pauseMenuMusic() { audio::pause(menuChannel); }
void SoundClass::resumeLevelMusic() { audio::resume(levelChannel); }

void SoundClass::loadSfx() {
    const std::string folder(sfxFolder);
    int missing = 0;
    for (std::string_view id : sfxIds) {
        auto sound = audio::loadSound(folder + std::string(id) + ".mp3");
        // Only non-null handles are stored, so the id of a missing file later fails isLoaded().
        if (sound)
            sfx[std::string(id)] = std::move(sound);
        else
            ++missing;
    }
    if (missing) platform::log::debug("audio: " + std::to_string(missing) + " sound effects not loaded");
}

bool SoundClass::isLoaded(std::string_view id) const {
    auto it = sfx.find(id);
    return it != sfx.end() && it->second;
}

std::optional<int> SoundClass::playSfx(std::string_view id, std::optional<double> volume) {
    // isLoaded() must pass first: the find(id)->second below is dereferenced without another
    // check.
    if (!optionOn("sound") || !isLoaded(id)) return std::nullopt;
    const int channel = audio::findFreeChannel(firstEffectChannel);
    if (channel == 0) return 0;
    // Volume is set on the channel, not the sound. After an effect at 0.4 the completion callback
    // puts the channel back to 1 for its next user.
    audio::setVolume(channel, volume.value_or(1.0));
    return audio::play(sfx.find(id)->second,
                       {channel, 0, [](const audio::Completion& c) { audio::setVolume(c.channel, 1.0); }});
}

std::optional<int> SoundClass::playSfxWithCallback(std::string_view id, std::function<void()> onComplete) {
    if (!optionOn("sound") || !isLoaded(id)) return std::nullopt;
    const int channel = audio::findFreeChannel(firstEffectChannel);
    if (channel == 0) return 0;
    audio::setVolume(channel, 1.0);
    // The closure owns the callback until the effect ends, so whatever it captures must still be
    // usable then. An empty function is accepted and skipped.
    return audio::play(sfx.find(id)->second, {channel, 0, [done = std::move(onComplete)](const audio::Completion&) {
                                                  if (done) done();
                                              }});
}

} // namespace modules::soundClass
