/*
 * Runs the sound service on the real audio layer, with short tones as files, and checks which
 * channel each call takes, at what volume and for how long. Channel 1 carries the menu music,
 * channel 2 the level music, and effects take the first free channel from 3 up. Whether anything
 * starts depends on the options in the shared game data, which the tests rewrite between calls.
 * Effects end asynchronously, so the tests drain the main queue until a channel is idle before
 * they check what follows. A last test loads the shipped files instead.
 */
#include <gtest/gtest.h>

#include <set>

#include "appState.h"
#include "modules/dataSave.h"
#include "modules/soundClass.h"
#include "platform/audio/audio.h"
#include "platform/mainQueue.h"
#include "support/soundFiles.h"

namespace audio = platform::audio;
using modules::soundClass::SoundClass;
using nlohmann::json;

namespace {

// A resource directory with a few effects (short tones under their ".mp3" names) and every music
// stream; each test runs its own service on it.
class SoundClassTest : public ::testing::Test {
protected:
    // The override must be in place before the effects are written, since files::write resolves
    // its path through Dir::resource, and all files must exist before loadMusic and loadSfx look
    // for them. The music files are copies of a single tone; only their names differ.
    void SetUp() override {
        dir_ = support::freshDir(std::string("soundClass-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "audio/sfx");
        std::filesystem::create_directories(dir_ / "audio/music");
        resource_.emplace(platform::Dir::resource, dir_);
        for (const char* id : {"beep", "beep2", "button", "drum1"})
            ASSERT_TRUE(platform::files::write(std::string("audio/sfx/") + id + ".mp3", support::toneWav(0.05),
                                               platform::Dir::resource));
        const auto tone = std::filesystem::path(CAIRNFALL_TEST_DATA_DIR) / "audio/tone.mp3";
        for (const char* name : {"menu", "1", "2", "3", "4", "5"})
            std::filesystem::copy_file(tone, dir_ / "audio/music" / (std::string(name) + ".mp3"));
        setOptions(true, true);
        ASSERT_TRUE(sounds_.create());
        sounds_.loadMusic();
        sounds_.loadSfx();
    }
    // The audio goes down first, so nothing new can end while the queue is drained, and work still
    // queued runs here, while sounds_ is alive, and not in the next test. The directory is removed
    // only once the override no longer points to it.
    void TearDown() override {
        audio::shutdown();
        platform::mainQueue::drain();
        resource_.reset();
        std::filesystem::remove_all(dir_);
    }
    static void setOptions(json music, json sound) {
        // Replaces the whole game data, not just the two options. The nested braces become JSON
        // objects because each inner pair starts with a string.
        modules::dataSave::gameData() = {{"options", {{"music", music}, {"sound", sound}}}};
    }
    static bool waitIdle(int channel) {
        return support::drainUntil([channel] { return !audio::isChannelActive(channel); });
    }

    std::filesystem::path dir_;
    std::optional<support::DirectoryOverride> resource_;
    // Tests share this instance with SetUp, so it has its sounds loaded before the test body
    // begins.
    SoundClass sounds_;
};

struct SfxCase {
    const char* name;
    json sound;          // the option's value; null leaves it out
    const char* id;
    // Holds the channel the effect got, or nullopt when it was not started at all. A third result,
    // 0, means that no channel was free.
    std::optional<int> expected;
};
// Found by googletest through the namespace of SfxCase, so it has to stay in the same one; a
// failing case then prints its name and not the raw bytes of the struct.
void PrintTo(const SfxCase& c, std::ostream* os) { *os << c.name; }

class PlaySfx : public SoundClassTest, public ::testing::WithParamInterface<SfxCase> {};

// The id "touch" is in the service's list but SetUp writes no file for it, so it tells a missing
// file apart from an unknown id. An absent sound option counts as off.
TEST_P(PlaySfx, PlaysOnlyLoadedIdsWithSoundOn) {
    const SfxCase& c = GetParam();
    if (c.sound.is_null())
        modules::dataSave::gameData() = {{"options", {{"music", true}}}};
    else
        setOptions(true, c.sound);
    EXPECT_EQ(sounds_.playSfx(c.id), c.expected);
    // Channel 3 is the first one effects may use and nothing else is playing, so it is active
    // exactly when a channel was returned.
    EXPECT_EQ(audio::isChannelActive(3), c.expected.has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaySfx,
                         ::testing::Values(SfxCase{"soundOn", true, "button", 3},
                                           SfxCase{"soundOff", false, "button", std::nullopt},
                                           SfxCase{"soundAbsent", nullptr, "button", std::nullopt},
                                           SfxCase{"unknownId", true, "trumpet", std::nullopt},
                                           SfxCase{"listedButMissingFile", true, "touch", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundClassTest, EveryEffectChannelBusyGivesZeroAndNoCallback) {
    auto hold = audio::loadSound("audio/sfx/beep.mp3");
    // Fills the effect channels only. Channels 1 and 2 stay idle, so the 0 below also shows that
    // an effect does not move onto a music channel when its own are taken.
    for (int c = 3; c <= audio::totalChannels(); ++c) ASSERT_EQ(audio::play(hold, {c, -1, nullptr}), c);
    bool called = false;
    EXPECT_EQ(sounds_.playSfx("button"), 0);
    EXPECT_EQ(sounds_.playSfxWithCallback("drum1", [&] { called = true; }), 0);
    audio::stop();
    ASSERT_TRUE(waitIdle(3));
    // Drains once more after the channel is idle, so a callback wrongly queued would have run
    // before the check.
    platform::mainQueue::drain();
    EXPECT_FALSE(called);
}

TEST_F(SoundClassTest, AnEffectsVolumeHoldsUntilItEndsAndTheChannelIsThenBackAtOne) {
    EXPECT_EQ(sounds_.playSfx("beep", 0.4), 3);
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 0.4);
    EXPECT_EQ(sounds_.playSfx("beep2"), 4) << "a busy channel is skipped";
    EXPECT_DOUBLE_EQ(audio::getVolume(4), 1.0);
    // The volume may be looked at only after this wait, because the channel is set back when the
    // effect ends, not when playSfx returns.
    ASSERT_TRUE(waitIdle(3));
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 1.0);
    ASSERT_TRUE(waitIdle(4));
    EXPECT_EQ(sounds_.playSfx("beep"), 3);
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 1.0);
}

TEST_F(SoundClassTest, TheCallbackRunsOnceWhenTheEffectEndsAndNeverWhenNothingPlays) {
    int calls = 0;
    // Leaves a quiet channel behind on purpose: starting an effect without a volume must set it to
    // 1 and not inherit the 0.3.
    audio::setVolume(3, 0.3);
    EXPECT_EQ(sounds_.playSfxWithCallback("drum1", [&] { ++calls; }), 3);
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 1.0);
    ASSERT_TRUE(support::drainUntil([&] { return calls > 0; }));
    // The wait stops at the first call, so this second drain gives a repeated callback the chance
    // to show up in the count.
    platform::mainQueue::drain();
    EXPECT_EQ(calls, 1);

    setOptions(true, false);
    EXPECT_EQ(sounds_.playSfxWithCallback("drum1", [&] { ++calls; }), std::nullopt);
    setOptions(true, true);
    EXPECT_EQ(sounds_.playSfxWithCallback("drum7", [&] { ++calls; }), std::nullopt);
    platform::mainQueue::drain();
    EXPECT_EQ(calls, 1);
}

// The option is read when an effect starts. Turning it off makes the next call return nullopt but
// does not stop the channel that is already running.
TEST_F(SoundClassTest, TheSoundOptionActsOnlyOnEffectsStartedAfterIt) {
    ASSERT_EQ(sounds_.playSfx("beep"), 3);
    setOptions(true, false);
    EXPECT_EQ(sounds_.playSfx("beep"), std::nullopt);
    EXPECT_TRUE(audio::isChannelActive(3)) << "the effect already playing goes on";
}

TEST_F(SoundClassTest, MenuMusicLoopsOnChannelOneAtMusicVolumeWhenMusicIsOn) {
    setOptions(false, true);
    sounds_.playMenuMusic();
    EXPECT_FALSE(audio::isChannelActive(1));

    setOptions(true, true);
    sounds_.playMenuMusic();
    EXPECT_EQ(audio::soundOn(1), sounds_.menuMusic);
    EXPECT_DOUBLE_EQ(audio::getVolume(1), MUSIC_VOLUME);
    sounds_.pauseMenuMusic();
    EXPECT_TRUE(audio::isChannelPaused(1));
    // Stopped while still paused: the channel has to become idle from that state too.
    sounds_.stopMenuMusic();
    EXPECT_TRUE(waitIdle(1));
}

// The menu starts while music is on, and only then is the option turned off. playLevelMusic must
// therefore silence channel 1 whatever the option says, and let the option decide only about
// channel 2.
TEST_F(SoundClassTest, LevelMusicWithMusicOffStillSilencesTheMenu) {
    sounds_.playMenuMusic();
    setOptions(false, true);
    sounds_.playLevelMusic();
    EXPECT_TRUE(waitIdle(1));
    EXPECT_FALSE(audio::isChannelActive(2));
}

TEST_F(SoundClassTest, EachLevelMusicDrawsItsTrackAnewAndPlaysIt) {
    sounds_.playMenuMusic();
    std::set<int> drawn;
    for (int i = 0; i < 40; ++i) {
        sounds_.playLevelMusic();
        const int track = sounds_.lastLevelTrack();
        ASSERT_GE(track, 1);
        ASSERT_LE(track, TOTAL_MUSIC_TRACKS);
        drawn.insert(track);
        // Tracks are numbered from 1 and the vector from 0, so track 3 is levelMusic[2].
        ASSERT_EQ(audio::soundOn(2), sounds_.levelMusic[static_cast<size_t>(track - 1)]);
    }
    // The draw is random, but 40 equal ones in a row are out of the question in practice: even
    // with just two equally likely tracks the chance is 1 in 2^39.
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_FALSE(audio::soundOn(1));
    EXPECT_DOUBLE_EQ(audio::getVolume(2), MUSIC_VOLUME);
}

TEST_F(SoundClassTest, LevelMusicPausesResumesAndFadesAway) {
    sounds_.playLevelMusic();
    sounds_.pauseLevelMusic();
    EXPECT_TRUE(audio::isChannelPaused(2));
    sounds_.resumeLevelMusic();
    EXPECT_FALSE(audio::isChannelPaused(2));
    // Puts something on channel 1 again, so that both fades have music to work on.
    sounds_.playMenuMusic();
    sounds_.fadeLevelMusic();
    sounds_.fadeMenuMusic();
    EXPECT_TRUE(waitIdle(2));
    EXPECT_TRUE(waitIdle(1));
    sounds_.playLevelMusic();
    sounds_.stopLevelMusic();
    EXPECT_TRUE(waitIdle(2));
}

TEST_F(SoundClassTest, WithoutItsFilesTheServiceStartsAndPlaysNothing) {
    std::filesystem::remove_all(dir_ / "audio");
    // A second instance is needed because sounds_ loaded its files in SetUp, before the directory
    // was removed. Loading without files must leave the sounds empty, and playing them must then
    // do nothing.
    SoundClass bare;
    ASSERT_TRUE(bare.create());
    bare.loadMusic();
    bare.loadSfx();
    for (std::string_view id : modules::soundClass::sfxIds) EXPECT_FALSE(bare.isLoaded(id)) << id;
    EXPECT_EQ(bare.playSfx("button"), std::nullopt);
    bare.playMenuMusic();
    bare.playLevelMusic();
    // Channel 1 being the first free one shows that the menu music did not start.
    EXPECT_EQ(audio::findFreeChannel(1), 1);
}

} // namespace

namespace {

// Uses no fixture, so it redirects the resource directory for its own scope and shuts the audio
// down itself at the end. It goes through every listed id, which catches an id added to the list
// without its file.
TEST(SoundClassAssets, EveryShippedEffectAndTrackLoads) {
    support::DirectoryOverride resource(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
    SoundClass shipped;
    ASSERT_TRUE(shipped.create());
    shipped.loadMusic();
    shipped.loadSfx();
    for (std::string_view id : modules::soundClass::sfxIds) EXPECT_TRUE(shipped.isLoaded(id)) << id;
    EXPECT_TRUE(shipped.menuMusic);
    ASSERT_EQ(shipped.levelMusic.size(), static_cast<size_t>(TOTAL_MUSIC_TRACKS));
    for (const auto& track : shipped.levelMusic) EXPECT_TRUE(track);
    audio::shutdown();
}

} // namespace
