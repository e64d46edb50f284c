/*
 * Decodes an MP3 on demand in two stages: mpg123 turns the file into 16-bit samples at its own
 * rate and channel count, and an SDL_AudioStream converts those to the device's format. fill()
 * tops up the converter until it holds enough for the request, then takes the bytes out. A play
 * begins with start() and ends when fill() returns false; after that fill() gives only zero bytes
 * until start() is called again. The position, repeat count and end flags are touched only while
 * m_ is held.
 */
#include "platform/audio/streamDecoder.h"

#include <mpg123.h>

#include <array>
#include <cstring>
#include <fstream>

#include "platform/log.h"

namespace platform::audio {

bool StreamDecoder::looksLikeMp3(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 3> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    // A frame sync is eleven set bits: 0xFF, then the top three bits of the next byte. For 0xFB,
    // 0xFB & 0xE0 is 0xE0, so it passes.
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

std::unique_ptr<StreamDecoder> StreamDecoder::open(const std::filesystem::path& path, DeviceFormat out) {
    // Runs once per process; if it fails, every later open() returns nullptr as well.
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready) return nullptr;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return nullptr;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(mh, path.c_str()) != MPG123_OK || mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK ||
        rate <= 0 || channels <= 0) {
        log::debug("audio: cannot decode stream " + path.string());
        mpg123_delete(mh);
        return nullptr;
    }
    // One fixed output format for the whole file, so the converter below never changes.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16);
    SDL_AudioStream* convert =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate), out.format,
                           static_cast<Uint8>(out.channels), out.rate);
    if (!convert) {
        log::debug(std::string("audio: no converter for stream: ") + SDL_GetError());
        mpg123_delete(mh);
        return nullptr;
    }
    std::unique_ptr<StreamDecoder> s(new StreamDecoder);
    s->mh_ = mh;
    s->convert_ = convert;
    return s;
}

StreamDecoder::~StreamDecoder() {
    if (convert_) SDL_FreeAudioStream(convert_);
    if (mh_) mpg123_delete(mh_);
}

void StreamDecoder::start(int loops) {
    std::lock_guard lock(m_);
    loops_ = loops;
    drained_ = false;
    finished_ = false;
}

void StreamDecoder::rewind() {
    std::lock_guard lock(m_);
    seekStartLocked();
}

// The caller must hold m_. It is not recursive, so fill() calls this and not rewind(), which would
// lock again. Clearing the converter drops samples already decoded from the old position.
void StreamDecoder::seekStartLocked() {
    mpg123_seek(mh_, 0, SEEK_SET);
    SDL_AudioStreamClear(convert_);
    drained_ = false;
    producedSinceSeek_ = false;
}

bool StreamDecoder::fill(Uint8* out, int len) {
    std::lock_guard lock(m_);
    if (finished_) {
        std::memset(out, 0, static_cast<size_t>(len));
        return false;
    }
    std::array<unsigned char, 8192> buf;
    while (!drained_ && SDL_AudioStreamAvailable(convert_) < len) {
        size_t done = 0;
        const int r = mpg123_read(mh_, buf.data(), buf.size(), &done);
        if (done > 0) {
            SDL_AudioStreamPut(convert_, buf.data(), static_cast<int>(done));
            producedSinceSeek_ = true;
        }
        if (r == MPG123_OK || r == MPG123_NEW_FORMAT) continue;
        // The end of the data (or a decoding error, treated alike): repeat or finish. A file that
        // yields nothing is finished at once, so a looping empty stream cannot spin here.
        if (loops_ != 0 && producedSinceSeek_) {
            // Two extra repeats give three passes; -1 is never counted down, so it goes on until
            // stopped.
            if (loops_ > 0) --loops_;
            // The converter is not cleared here, unlike in seekStartLocked(), so the tail of one
            // pass runs straight into the next.
            mpg123_seek(mh_, 0, SEEK_SET);
            producedSinceSeek_ = false;
        } else {
            // Releases samples the converter holds back while waiting for more input; otherwise
            // the tail would be lost.
            SDL_AudioStreamFlush(convert_);
            drained_ = true;
        }
    }
    int got = SDL_AudioStreamGet(convert_, out, len);
    if (got < 0) got = 0;
    if (got < len) std::memset(out + got, 0, static_cast<size_t>(len - got));
    // With 1000 bytes left and `len` 4096, this call gives 1000 bytes plus 3096 zeros and returns
    // true; the next one returns false.
    if (drained_ && SDL_AudioStreamAvailable(convert_) == 0) {
        seekStartLocked();
        loops_ = 0;
        finished_ = true;  // silent until the next start()
        return got > 0;
    }
    return true;
}

} // namespace platform::audio
