/*
 * Plays short real files through the audio module and pins down when channels become free and what
 * their completions report. When a sound ends, its completion waits in the main queue; the
 * callback runs on the thread that drains the queue, and until then the channel counts as busy.
 * Most tests therefore wait with drainUntil, and waitWithoutDraining serves to look at the state
 * in between. AudioTest gives each test its own resource directory and a fresh start of the
 * module, and the parameterised fixtures build on it. In the play options the numbers are the
 * channel, with 0 for any free one, and the repeats, with -1 for endless.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/mainQueue.h"
#include "support/soundFiles.h"

namespace audio = platform::audio;
using platform::Dir;

namespace {

// Waits in real time without draining the queue, so a completion cannot be delivered meanwhile.
bool waitWithoutDraining(const std::function<bool()>& done) {
    // The limit turns a sound that never ends into a failed assertion instead of a hanging run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = support::freshDir(std::string("audio-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Comes before the writes, which go to Dir::resource and must land in this test's
        // directory. Being optional, it can be set up here and ended in TearDown before the
        // directory is deleted.
        resource_.emplace(Dir::resource, dir_);
        ASSERT_TRUE(platform::files::write("short.wav", support::toneWav(0.05), Dir::resource));
        ASSERT_TRUE(platform::files::write("loop.wav", support::toneWav(0.2), Dir::resource));
        std::filesystem::copy_file(std::filesystem::path(CAIRNFALL_TEST_DATA_DIR) / "audio/tone.mp3", dir_ / "tone.mp3");
        ASSERT_TRUE(audio::init());
    }
    void TearDown() override {
        // The order matters: the module stops first, the drain then clears completions still
        // queued so that they do not run into the next test, and the files go last, when nothing
        // plays from them.
        audio::shutdown();
        platform::mainQueue::drain();
        resource_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::optional<support::DirectoryOverride> resource_;
};

TEST_F(AudioTest, ACompletionReachesTheGameThreadOnlyThroughTheQueueAndFreesTheChannelThen) {
    auto sound = audio::loadSound("short.wav");
    ASSERT_TRUE(sound);
    std::optional<audio::Completion> got;
    std::thread::id where;
    const int channel = audio::play(sound, {0, 0, [&](const audio::Completion& c) {
                                                got = c;
                                                where = std::this_thread::get_id();
                                            }});
    EXPECT_EQ(channel, 1);
    // The sound leaves the channel as soon as it has ended, but its completion is still queued, so
    // the checks below see a channel without a sound that is not yet free.
    ASSERT_TRUE(waitWithoutDraining([&] { return audio::soundOn(channel) == nullptr; }));
    EXPECT_FALSE(got);
    EXPECT_TRUE(audio::isChannelActive(channel)) << "busy until its completion has run";
    EXPECT_EQ(audio::findFreeChannel(1), 2);

    ASSERT_TRUE(support::drainUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->completed);
    EXPECT_EQ(got->channel, 1);
    // Shows that the callback ran here, inside the drain, and not on a mixer thread.
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_FALSE(audio::isChannelActive(channel));
}

// One way to end a looping sound early. The callable gets the channel and a second sound, which
// only the replacing case uses; that is also the only case where the channel is still busy
// afterwards.
struct EndCase {
    const char* name;
    std::function<void(int channel, const audio::SoundHandle& other)> end;
    bool channelBusyAfter;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AudioEnd : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioEnd, AnEndedLoopReportsItselfNotCompletedOnce) {
    auto loop = audio::loadSound("loop.wav");
    // A second handle for the same file, so that the replacing case puts a different sound on the
    // channel.
    auto other = audio::loadSound("loop.wav");
    int calls = 0;
    std::optional<audio::Completion> got;
    // Repeats endlessly, so it can end only through the action under test and must report
    // completed as false.
    const int channel = audio::play(loop, {3, -1, [&](const audio::Completion& c) {
                                               ++calls;
                                               got = c;
                                           }});
    ASSERT_EQ(channel, 3);
    GetParam().end(channel, other);
    ASSERT_TRUE(support::drainUntil([&] { return got.has_value(); }));
    // Drains once more so that a second completion, if one were queued, would raise calls above 1
    // before the check.
    platform::mainQueue::drain();
    EXPECT_FALSE(got->completed);
    EXPECT_EQ(got->channel, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(audio::isChannelActive(3), GetParam().channelBusyAfter);
    // In the replacing case the second loop is still playing here.
    audio::stop();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioEnd,
    ::testing::Values(EndCase{"stop", [](int c, const audio::SoundHandle&) { audio::stop(c); }, false},
                      EndCase{"stopAll", [](int, const audio::SoundHandle&) { audio::stop(0); }, false},
                      EndCase{"fadeOut", [](int c, const audio::SoundHandle&) { audio::fadeOut(c, 40); }, false},
                      EndCase{"fadeOutWhilePaused",
                              [](int c, const audio::SoundHandle&) {
                                  // Pausing first checks that a fade also finishes, and reports
                                  // its end, on a channel that is standing still.
                                  audio::pause(c);
                                  audio::fadeOut(c, 40);
                              },
                              false},
                      EndCase{"replaced",
                              [](int c, const audio::SoundHandle& o) { audio::play(o, {c, -1, nullptr}); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Channels to occupy, the channel where the search starts, and the expected result, with 0 meaning
// that none is free.
struct FreeCase {
    std::vector<int> busy;
    int from;
    int expected;
};
void PrintTo(const FreeCase& c, std::ostream* os) {
    *os << c.busy.size() << " busy from " << c.from << " -> " << c.expected;
}

class AudioFreeChannel : public AudioTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(AudioFreeChannel, FindsTheFirstIdleChannelFromTheGivenOne) {
    auto loop = audio::loadSound("loop.wav");
    for (int c : GetParam().busy) ASSERT_EQ(audio::play(loop, {c, -1, nullptr}), c);
    EXPECT_EQ(audio::findFreeChannel(GetParam().from), GetParam().expected);
    audio::stop();
}

// Both ends are included: range(3, 32) gives 30 channels.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int c = from; c <= to; ++c) v.push_back(c);
    return v;
}

// The search goes upwards only and does not wrap: with 3 to 32 busy, starting from 3 gives 0
// although 1 and 2 are idle. A busy channel further up, such as 5, does not matter when 3 itself
// is free.
INSTANTIATE_TEST_SUITE_P(Cases, AudioFreeChannel,
                         ::testing::Values(FreeCase{{}, 3, 3}, FreeCase{{3, 4}, 3, 5}, FreeCase{{1, 2}, 1, 3},
                                           FreeCase{{5}, 3, 3}, FreeCase{range(3, 32), 3, 0},
                                           FreeCase{range(1, 32), 1, 0}));

TEST_F(AudioTest, PlayReturnsNoChannelAndNeverCallsBackWhenEveryChannelIsBusy) {
    auto loop = audio::loadSound("loop.wav");
    for (int c = 1; c <= audio::totalChannels(); ++c) ASSERT_EQ(audio::play(loop, {c, -1, nullptr}), c);
    bool called = false;
    EXPECT_EQ(audio::play(loop, {0, 0, [&](const audio::Completion&) { called = true; }}), 0);
    audio::stop();
    // Stopped channels become free through the queue, so this wait also gives a wrongly kept
    // callback the chance to run before called is checked.
    ASSERT_TRUE(support::drainUntil([] { return audio::findFreeChannel(1) == 1; }));
    EXPECT_FALSE(called);
}

TEST_F(AudioTest, VolumeIsClampedAndStaysWithTheChannel) {
    audio::setVolume(3, 1.7);
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 1.0);
    audio::setVolume(3, -0.5);
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 0.0);
    audio::setVolume(3, 0.4);
    auto s = audio::loadSound("short.wav");
    bool done = false;
    audio::play(s, {3, 0, [&](const audio::Completion&) { done = true; }});
    ASSERT_TRUE(support::drainUntil([&] { return done; }));
    // The volume belongs to the channel and outlasts the sound played on it, while channel 4,
    // never set, keeps full volume.
    EXPECT_DOUBLE_EQ(audio::getVolume(3), 0.4);
    EXPECT_DOUBLE_EQ(audio::getVolume(4), 1.0);
}

TEST_F(AudioTest, PauseHoldsAChannelAndANewSoundOnItPlaysUnpaused) {
    auto loop = audio::loadSound("loop.wav");
    audio::play(loop, {2, -1, nullptr});
    audio::pause(2);
    EXPECT_TRUE(audio::isChannelPaused(2));
    EXPECT_TRUE(audio::isChannelActive(2));
    audio::resume(2);
    EXPECT_FALSE(audio::isChannelPaused(2));
    audio::pause(2);
    // Replaces the sound while the channel is paused; the pause must not carry over to the new
    // one.
    audio::play(loop, {2, -1, nullptr});
    EXPECT_FALSE(audio::isChannelPaused(2));
    audio::stop();
}

TEST_F(AudioTest, RewindingAWholeSoundRestartsItWithoutACompletion) {
    auto loop = audio::loadSound("loop.wav");
    int calls = 0;
    audio::play(loop, {4, -1, [&](const audio::Completion&) { ++calls; }});
    // Paused first, so that the checks can show that rewinding keeps both the pause and the sound
    // in place.
    audio::pause(4);
    audio::rewind(4);
    platform::mainQueue::drain();
    // Rewinding must not count as an end, even if the playback is restarted underneath. The single
    // completion comes from the stop further down.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(audio::isChannelPaused(4));
    EXPECT_EQ(audio::soundOn(4), loop);
    audio::stop(4);
    ASSERT_TRUE(support::drainUntil([&] { return calls == 1; }));
}

TEST_F(AudioTest, TwoStreamsSoundTogetherAndAFiniteOneCompletesAfterItsRepeats) {
    // Two handles for the same file, because a stream handle can sound on only one channel at a
    // time.
    auto menu = audio::loadStream("tone.mp3");
    auto level = audio::loadStream("tone.mp3");
    ASSERT_TRUE(menu && level);
    std::optional<audio::Completion> levelEnd;
    bool menuEnded = false;
    audio::play(menu, {1, -1, [&](const audio::Completion&) { menuEnded = true; }});
    // One repeat means two passes. Reaching the end after them counts as completed, while the
    // endless stream on channel 1 plays on undisturbed.
    audio::play(level, {2, 1, [&](const audio::Completion& c) { levelEnd = c; }});
    EXPECT_TRUE(audio::isChannelActive(1) && audio::isChannelActive(2));
    ASSERT_TRUE(support::drainUntil([&] { return levelEnd.has_value(); }));
    EXPECT_TRUE(levelEnd->completed);
    EXPECT_EQ(levelEnd->channel, 2);
    EXPECT_FALSE(menuEnded);
    EXPECT_TRUE(audio::isChannelActive(1));
    audio::fadeOut(1, 30);
    ASSERT_TRUE(support::drainUntil([&] { return menuEnded; }));
    EXPECT_FALSE(audio::isChannelActive(1));

    // Played again after running out, it starts over and runs out again.
    levelEnd.reset();
    // Uses the same handle again after it has run out. The result was cleared just before,
    // otherwise the wait below would return at once with the old completion.
    audio::play(level, {2, 0, [&](const audio::Completion& c) { levelEnd = c; }});
    ASSERT_TRUE(support::drainUntil([&] { return levelEnd.has_value(); }));
    EXPECT_TRUE(levelEnd->completed);
}

TEST_F(AudioTest, AStreamPlayedOnAnotherChannelLeavesTheFirst) {
    auto stream = audio::loadStream("tone.mp3");
    std::vector<audio::Completion> ends;
    audio::play(stream, {1, -1, [&](const audio::Completion& c) { ends.push_back(c); }});
    // Moves the stream: the playback on channel 1 ends with completed false, and the handle then
    // belongs to channel 2.
    audio::play(stream, {2, -1, nullptr});
    ASSERT_TRUE(support::drainUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends[0].channel, 1);
    EXPECT_FALSE(ends[0].completed);
    EXPECT_FALSE(audio::isChannelActive(1));
    EXPECT_EQ(audio::soundOn(2), stream);
    audio::rewind(2);
    audio::stop();
}

struct LoadCase {
    const char* name;
    const char* file;      // written into the resource directory unless null
    // Text written to the file before loading. Null leaves the directory as SetUp made it, so the
    // file is either one of its sounds or does not exist.
    const char* bytes;
    bool stream;
    bool loads;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class AudioLoad : public AudioTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AudioLoad, LoadsWhatDecodesAndGivesNothingForTheRest) {
    const LoadCase& c = GetParam();
    if (c.bytes) {
        ASSERT_TRUE(platform::files::write(c.file, c.bytes, Dir::resource));
    }
    auto sound = c.stream ? audio::loadStream(c.file) : audio::loadSound(c.file);
    EXPECT_EQ(sound != nullptr, c.loads);
    if (!sound) {
        // A failed load gives a null handle, and playing that must return 0, the same answer as
        // when no channel is free.
        EXPECT_EQ(audio::play(sound), 0);
        return;
    }
    bool done = false;
    // Sets done only for a sound that played to its end, so one that was cut off would leave the
    // wait below to fail.
    EXPECT_NE(audio::play(sound, {0, 0, [&](const audio::Completion& e) { done = e.completed; }}), 0);
    ASSERT_TRUE(support::drainUntil([&] { return done; }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioLoad,
    ::testing::Values(LoadCase{"missingSound", "nope.mp3", nullptr, false, false},
                      LoadCase{"missingStream", "nope.mp3", nullptr, true, false},
                      LoadCase{"garbageSound", "junk.mp3", "this is not audio at all", false, false},
                      LoadCase{"garbageStream", "junk.mp3", "ID3 and then nothing", true, false},
                      LoadCase{"mp3Sound", "tone.mp3", nullptr, false, true},
                      LoadCase{"wavAsStream", "short.wav", nullptr, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
