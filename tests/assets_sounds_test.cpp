// Every sound effect and music track exists, decodes through SDL_mixer and has a sensible length and level.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Decodes each listed file through an opened SDL_mixer device, then measures the effects sample by
// sample and asks the mixer for the length of the music. The device is opened once for the whole
// suite, and the sample arithmetic assumes the format requested there: 16-bit, two channels, 44100
// Hz. Changing that request means changing the divisors in the effect test as well.
const char* const kEffects[] = {"beep", "beep2", "button-activate", "button-deactivate", "button", "doorclose", "dooropen",
                                "drum1", "drum2", "drum3", "drum4", "drum5", "drum6", "drum7", "drum8", "drum9", "drum10",
                                "leveldrop", "lock", "special-booger", "special-cactus", "special-gravity", "special-nail",
                                "special-unicorn", "special-eliminate", "star", "swoosh", "tada", "target1", "target2",
                                "target3", "target4", "target5", "thud1", "thud2", "thud3", "thud4", "thud5", "touch", "zap1",
                                "zap2", "zap3"};

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    // Undoes the set-up in reverse order, so the mixer lets go of the device before SDL's audio
    // goes away.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static std::string path(const std::string& rel) { return std::string(CAIRNFALL_RESOURCE_DIR) + "/audio/" + rel; }
};

TEST_F(Sounds, EveryEffectDecodesShortAndAtAMatchedLoudness) {
    // Levels are relative to full scale, which is 0 dB, so the first effect replaces both start
    // values.
    double quietest = 0, loudest = -100;
    for (const char* id : kEffects) {
        SCOPED_TRACE(id);
        Mix_Chunk* c = Mix_LoadWAV(path(std::string("sfx/") + id + ".mp3").c_str());
        ASSERT_NE(c, nullptr) << Mix_GetError();
        const int16_t* s = reinterpret_cast<const int16_t*>(c->abuf);
        // Two bytes per sample, with both channels counted: 176400 bytes are 88200 samples, or one
        // second.
        size_t n = c->alen / 2;
        double seconds = double(n) / 2 / 44100;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, std::string(id).rfind("drum", 0) == 0 ? 5.0 : 2.5);
        // Loudness of the loud part: 10 ms windows within 30 dB of the loudest.
        std::vector<double> ms;
        // 882 samples are 441 per channel, 10 ms at 44100 Hz. An incomplete window at the end is
        // left out.
        for (size_t i = 0; i + 882 <= n; i += 882) {
            double a = 0;
            for (size_t k = i; k < i + 882; ++k) a += double(s[k]) * s[k];
            ms.push_back(a / 882 / (32768.0 * 32768.0));
        }
        double peak = *std::max_element(ms.begin(), ms.end()), sum = 0;
        int cnt = 0;
        for (double m : ms)
            if (m > peak * 1e-3) {
                sum += m;
                ++cnt;
            }
        double db = 10 * std::log10(sum / cnt);
        quietest = std::min(quietest, db);
        loudest = std::max(loudest, db);
        int16_t top = 0;
        for (size_t k = 0; k < n; ++k) top = std::max<int16_t>(top, static_cast<int16_t>(std::abs(s[k])));
        EXPECT_LT(top, 32700) << "clipped";
        Mix_FreeChunk(c);
    }
    EXPECT_LT(loudest - quietest, 6) << "effects differ too much in loudness";
}

TEST_F(Sounds, MenuMusicAndFiveLevelTracksLoopForHalfAMinuteToAMinuteAndAHalf) {
    for (std::string name : {"menu", "1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(name);
        Mix_Music* m = Mix_LoadMUS(path("music/" + name + ".mp3").c_str());
        ASSERT_NE(m, nullptr) << Mix_GetError();
        // The mixer reports an unknown length as a negative number, which fails the lower limit.
        double d = Mix_MusicDuration(m);
        EXPECT_GE(d, 30);
        EXPECT_LE(d, 90);
        Mix_FreeMusic(m);
    }
}

}  // namespace
