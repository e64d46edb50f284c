#pragma once
// SOUND_CLASS on a private resource directory holding a few effects (two-second tones) and every music
// stream, for tests of the modules that play them. The resource directory and the service are put back
// when it goes.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace support {

class GameSounds {
public:
    explicit GameSounds(std::initializer_list<const char*> ids = {"button"});
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    /// The effect ids playing or waiting for their completion on the effect channels, in channel order.
    std::vector<std::string> playing() const;

private:
    std::filesystem::path dir_;
    std::filesystem::path oldResource_;
};

} // namespace support
