/*
 * Synthesises WAV bytes in memory, prepares per-process scratch directories, and waits for work
 * that other threads post to the main queue. The waiting loop must run on the thread that owns
 * that queue, because it drains the queue itself between checks.
 */
#include "support/soundFiles.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "platform/mainQueue.h"

namespace support {

namespace {
// Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}
} // namespace

std::string toneWav(double seconds) {
    const std::uint32_t rate = 22050;
    // Two seconds give 44100 frames, so 88200 data bytes and a RIFF size of 88236. A fraction of a
    // frame is dropped.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string s = "RIFF";
    // 36 is what follows this field before the samples: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header.
    put32(s, 36 + frames * 2);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);          // PCM
    put16(s, 1);          // mono
    put32(s, rate);
    put32(s, rate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(i * 0.125))));
    return s;
}

std::filesystem::path freshDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("cairnfall-" + tag + "-" + std::to_string(::getpid()));
    // A second call with the same tag in one process wipes what the first one returned.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

bool drainUntil(const std::function<bool()>& done, double limitSeconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (true) {
        platform::mainQueue::drain();
        // Tested after a drain and before the clock, so even a limit of zero gets one full try.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace support
