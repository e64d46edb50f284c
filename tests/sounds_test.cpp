// The built sound effects and music: every file the game loads is there, decodes with the mixer,
// has a plausible length, does not clip, starts and ends without a click, and the effects are
// loudness-matched. Music is checked for a seamless loop on the decoder the game streams it with.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "appState.h"
#include "modules/soundClass.h"

namespace fs = std::filesystem;
namespace sc = modules::soundClass;

namespace {

const fs::path resources = CAIRNFALL_RESOURCE_DIR;

fs::path sfxPath(std::string_view id) { return resources / sc::sfxFolder / (std::string(id) + ".mp3"); }
fs::path musicPath(const std::string& name) { return resources / sc::musicFolder / (name + ".mp3"); }

std::vector<std::string> musicNames() {
    std::vector<std::string> names{"menu"};
    for (int n = 1; n <= TOTAL_MUSIC_TRACKS; ++n) names.push_back(std::to_string(n));
    return names;
}

// Mono samples in [-1, 1] with their rate.
struct Pcm {
    std::vector<float> samples;
    int rate = 0;
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

double db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9)); }

double peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, static_cast<double>(std::fabs(s[i])));
    return p;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The loudest 50 ms of the sound, as RMS: the level a listener hears an effect at.
double windowedRmsPeak(const Pcm& pcm) {
    const size_t w = static_cast<size_t>(pcm.rate / 20), hop = w / 4;
    double best = rms(pcm.samples, 0, w);
    for (size_t at = 0; at + w <= pcm.samples.size(); at += hop) best = std::max(best, rms(pcm.samples, at, at + w));
    return best;
}

// The fundamental period of the loudest 50 ms, by autocorrelation: the shortest lag that correlates
// nearly as well as the best one, so an octave below never wins.
double pitchHz(const Pcm& pcm) {
    const size_t w = static_cast<size_t>(pcm.rate / 20);
    size_t start = 0;
    double best = 0;
    for (size_t at = 0; at + 2 * w <= pcm.samples.size(); at += w / 4) {
        const double r = rms(pcm.samples, at, at + w);
        if (r > best) best = r, start = at;
    }
    const auto& s = pcm.samples;
    const size_t minLag = static_cast<size_t>(pcm.rate / 3000), maxLag = static_cast<size_t>(pcm.rate / 80);
    std::vector<double> corr(maxLag + 1, 0);
    double top = 0;
    for (size_t lag = minLag; lag <= maxLag && start + w + lag <= s.size(); ++lag) {
        double c = 0, e1 = 0, e2 = 0;
        for (size_t i = start; i < start + w; ++i) {
            c += static_cast<double>(s[i]) * s[i + lag];
            e1 += static_cast<double>(s[i]) * s[i];
            e2 += static_cast<double>(s[i + lag]) * s[i + lag];
        }
        corr[lag] = c / std::sqrt(std::max(e1 * e2, 1e-12));
        top = std::max(top, corr[lag]);
    }
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        if (corr[lag] >= 0.9 * top && (lag + 1 > maxLag || corr[lag] >= corr[lag + 1]))
            return static_cast<double>(pcm.rate) / static_cast<double>(lag);
    return 0;
}

// The whole file as libmpg123 decodes it for the game's music streams: gapless, so the encoder's
// delay and padding are gone and the samples are the synthesiser's own, ends included.
Pcm decodeStream(const fs::path& path) {
    Pcm pcm;
    mpg123_init();
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return pcm;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(mh, path.c_str()) == MPG123_OK && mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK) {
        mpg123_format_none(mh);
        mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16);
        pcm.rate = static_cast<int>(rate);
        std::vector<std::int16_t> block(4096 * static_cast<size_t>(channels));
        size_t done = 0;
        int ret = MPG123_OK;
        while (ret == MPG123_OK || ret == MPG123_NEW_FORMAT) {
            ret = mpg123_read(mh, reinterpret_cast<unsigned char*>(block.data()), block.size() * 2, &done);
            const size_t frames = done / 2 / static_cast<size_t>(channels);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += block[f * channels + c] / 32768.f;
                pcm.samples.push_back(sum / static_cast<float>(channels));
            }
        }
    }
    mpg123_delete(mh);
    return pcm;
}

// Opens the mixer on the dummy driver for one test.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&rate_, &format, &channels_), 0);
        ASSERT_EQ(format, AUDIO_S16SYS);
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
    }

    // The effect as the game loads it, mixed down to mono.
    Pcm loadEffect(std::string_view id) {
        Pcm pcm;
        Mix_Chunk* chunk = Mix_LoadWAV(sfxPath(id).c_str());
        if (!chunk) {
            ADD_FAILURE() << id << ": " << Mix_GetError();
            return pcm;
        }
        const auto* data = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / (2 * static_cast<size_t>(channels_));
        pcm.rate = rate_;
        pcm.samples.resize(frames);
        for (size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels_; ++c) sum += data[f * channels_ + c] / 32768.f;
            pcm.samples[f] = sum / static_cast<float>(channels_);
        }
        Mix_FreeChunk(chunk);
        return pcm;
    }

    int rate_ = 0, channels_ = 0;
};

class EffectFile : public MixerTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(EffectFile, DecodesShortCleanAndUnclipped) {
    const std::string_view id = GetParam();
    ASSERT_TRUE(fs::is_regular_file(sfxPath(id))) << sfxPath(id);
    const Pcm loaded = loadEffect(id);
    EXPECT_GT(loaded.seconds(), 0.03);
    EXPECT_LT(loaded.seconds(), 3.0);

    const Pcm pcm = decodeStream(sfxPath(id));
    ASSERT_GT(pcm.samples.size(), static_cast<size_t>(pcm.rate / 100));
    const double top = peak(pcm.samples);
    EXPECT_LT(top, 0.99) << "clips";
    // Enveloped: it fades in over the first fraction of a millisecond and is silent at its end, so
    // neither end clicks.
    EXPECT_LT(peak(pcm.samples, 0, static_cast<size_t>(pcm.rate / 4000)), 0.3 * top) << "starts with a click";
    EXPECT_LT(peak(pcm.samples, pcm.samples.size() - static_cast<size_t>(pcm.rate / 500)), 0.01) << "ends with a click";
}

INSTANTIATE_TEST_SUITE_P(Sounds, EffectFile, ::testing::ValuesIn(sc::sfxIds), [](const auto& info) {
    std::string name(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST_F(MixerTest, EffectsAreLoudnessMatched) {
    std::vector<std::pair<double, std::string_view>> levels;
    for (std::string_view id : sc::sfxIds) levels.emplace_back(db(windowedRmsPeak(loadEffect(id))), id);
    std::sort(levels.begin(), levels.end());
    const double median = levels[levels.size() / 2].first;
    for (const auto& [level, id] : levels) EXPECT_NEAR(level, median, 2.5) << id << " is off the common level";
}

TEST_F(MixerTest, TargetSoundsRiseInPitch) {
    double previous = 0;
    for (int n = 1; n <= 5; ++n) {
        const std::string id = "target" + std::to_string(n);
        const double hz = pitchHz(loadEffect(id));
        EXPECT_GT(hz, previous * 1.04) << id << " does not rise above the one before";
        previous = hz;
    }
}

class MusicFile : public MixerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MusicFile, DecodesAndLoopsSeamlessly) {
    const fs::path path = musicPath(GetParam());
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);

    const Pcm pcm = decodeStream(path);
    ASSERT_GT(pcm.seconds(), 29.0);
    const auto& s = pcm.samples;
    EXPECT_LT(peak(s), 0.99) << "clips";
    // The music plays through the loop point: neither end is silent ...
    const size_t edge = static_cast<size_t>(pcm.rate / 20);
    EXPECT_GT(db(rms(s, 0, edge)), -45.0);
    EXPECT_GT(db(rms(s, s.size() - edge, s.size())), -45.0);
    // ... and the step from the last sample to the first is no bigger than the steps around it, as
    // anywhere inside the music (a cut note or a jump in level would stand out).
    const size_t around = static_cast<size_t>(pcm.rate / 1000);
    float nearby = 0;
    for (size_t i = 0; i < around; ++i) {
        nearby = std::max(nearby, std::fabs(s[i + 1] - s[i]));
        nearby = std::max(nearby, std::fabs(s[s.size() - 1 - i] - s[s.size() - 2 - i]));
    }
    EXPECT_LE(std::fabs(s.front() - s.back()), nearby) << "the loop point clicks";
}

INSTANTIATE_TEST_SUITE_P(Sounds, MusicFile, ::testing::ValuesIn(musicNames()),
                         [](const auto& info) { return "track_" + info.param; });

} // namespace
