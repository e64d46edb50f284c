#pragma once
// Decodes an MP3 file while it plays, converting to the device's format. fill() runs on the audio
// thread; start() and rewind() on the game thread; one mutex keeps them apart.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <mutex>

struct mpg123_handle_struct;

namespace platform::audio {

struct DeviceFormat {
    int rate = 44100;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
};

class StreamDecoder {
public:
    /// True when the file starts like an MP3 (an ID3 tag or a frame sync).
    static bool looksLikeMp3(const std::filesystem::path& path);
    /// nullptr when the file cannot be opened or decoded.
    static std::unique_ptr<StreamDecoder> open(const std::filesystem::path& path, DeviceFormat out);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    /// Sets the extra repeats for the next play (-1: forever); the position stays where it is.
    void start(int loops);
    void rewind();
    /// Fills `len` bytes of device audio, silence past the end. False once the data and its repeats
    /// have run out; the stream is then back at its beginning for the next play.
    bool fill(Uint8* out, int len);

private:
    StreamDecoder() = default;
    void seekStartLocked();

    std::mutex m_;
    mpg123_handle_struct* mh_ = nullptr;
    SDL_AudioStream* convert_ = nullptr;
    int loops_ = 0;
    bool drained_ = false;   // the decoder has reached the end; the converter still holds the rest
    bool finished_ = false;  // everything has been handed out
    bool producedSinceSeek_ = false;
};

} // namespace platform::audio
