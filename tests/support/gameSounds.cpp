/*
 * Builds a throwaway resource tree whose audio directory holds generated effects and copied music,
 * switches the engine's resource directory to it, and has SOUND_CLASS load from there. The
 * destructor releases the sounds first, then restores the old directory and deletes the tree.
 * playing() reads the live audio channels and turns file names back into effect ids.
 */
#include "support/gameSounds.h"

#include "modules/soundClass.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/mainQueue.h"
#include "support/soundFiles.h"

namespace support {

GameSounds::GameSounds(std::initializer_list<const char*> ids) {
    dir_ = freshDir("gameSounds");
    std::filesystem::create_directories(dir_ / "audio/sfx");
    oldResource_ = platform::files::directory(platform::Dir::resource);
    // Everything else of the built resources stays reachable (texts, fonts, images).
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(oldResource_, ec))
        if (entry.path().filename() != "audio")
            std::filesystem::create_symlink(entry.path(), dir_ / entry.path().filename(), ec);
    platform::files::setDirectory(platform::Dir::resource, dir_);
    // The bytes are WAV although the name ends in .mp3. The write resolves against Dir::resource,
    // so it has to follow the switch above.
    for (const char* id : ids)
        platform::files::write(std::string("audio/sfx/") + id + ".mp3", toneWav(2.0), platform::Dir::resource);
    std::filesystem::create_directories(dir_ / "audio/music");
    const auto tone = std::filesystem::path(CAIRNFALL_TEST_DATA_DIR) / "audio/tone.mp3";
    for (const char* name : {"menu", "1", "2", "3", "4", "5"})
        std::filesystem::copy_file(tone, dir_ / "audio/music" / (std::string(name) + ".mp3"));
    SOUND_CLASS.create();
    SOUND_CLASS.loadSfx();
    SOUND_CLASS.loadMusic();
}

GameSounds::~GameSounds() {
    SOUND_CLASS.sfx.clear();
    SOUND_CLASS.menuMusic.reset();
    SOUND_CLASS.levelMusic.clear();
    platform::audio::shutdown();
    // Runs what is still queued from the audio side before the files go, so it cannot surface in a
    // later test.
    platform::mainQueue::drain();
    platform::files::setDirectory(platform::Dir::resource, oldResource_);
    std::filesystem::remove_all(dir_);
}

std::vector<std::string> GameSounds::playing() const {
    std::vector<std::string> out;
    for (int c = modules::soundClass::firstEffectChannel; c <= platform::audio::totalChannels(); ++c) {
        if (auto s = platform::audio::soundOn(c)) {
            std::string name = platform::audio::soundName(s);
            const auto slash = name.rfind('/');
            const auto dot = name.rfind('.');
            // For "audio/sfx/button.mp3" slash is 9 and dot is 16, giving substr(10, 6), "button".
            // Without a slash, npos + 1 wraps to 0 and the length is still right.
            out.push_back(name.substr(slash + 1, dot - slash - 1));
        }
    }
    return out;
}

} // namespace support
