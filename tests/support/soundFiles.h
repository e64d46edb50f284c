#pragma once
// Small helpers for tests that play sounds: tone files, private directories and waiting for the
// audio thread's completions to reach the game thread.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/files.h"

namespace support {

/// Points one of the game's directories elsewhere for the life of the object, then back.
class DirectoryOverride {
public:
    DirectoryOverride(platform::Dir dir, const std::filesystem::path& path)
        : dir_(dir), old_(platform::files::directory(dir)) {
        platform::files::setDirectory(dir, path);
    }
    ~DirectoryOverride() { platform::files::setDirectory(dir_, old_); }
    DirectoryOverride(const DirectoryOverride&) = delete;
    DirectoryOverride& operator=(const DirectoryOverride&) = delete;

private:
    platform::Dir dir_;
    std::filesystem::path old_;
};

/// A mono 16-bit WAV file's bytes holding `seconds` of a quiet tone.
std::string toneWav(double seconds);

/// A fresh directory under the system's temporary directory, unique to this process and `tag`.
std::filesystem::path freshDir(const std::string& tag);

/// Drains platform::mainQueue until `done` holds or `limitSeconds` of real time have passed (a
/// guard against a hang, not a timing check). True when `done` held.
bool drainUntil(const std::function<bool()>& done, double limitSeconds = 20);

} // namespace support
