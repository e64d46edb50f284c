#pragma once
// Numbered audio channels on SDL2_mixer. Channels count from 1. Whole sounds are decoded at load;
// streams are decoded while they play, so two music channels can sound at once (during a fade).
// Every function is for the game thread only. A sound's completion runs on the game thread too,
// through platform::mainQueue, never on the audio thread.
//
// With no sound device the service opens SDL's "dummy" driver, which plays in real time to nowhere:
// every call behaves and every sound completes as it would with a device.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace platform::audio {

/// A loaded sound or stream. Keep it as long as it may be played; a playing sound is kept alive by
/// its channel until its completion has been delivered.
class Sound;
using SoundHandle = std::shared_ptr<Sound>;

/// How a played sound ended: `completed` is false when it was stopped, faded out or replaced.
struct Completion {
    int channel = 0;
    bool completed = false;
};

struct PlayOptions {
    int channel = 0;   // 0: the first free channel from 1
    int loops = 0;     // extra repeats; -1 loops until stopped
    std::function<void(const Completion&)> onComplete;
};

/// Opens the audio device (falling back to the dummy driver) with `channels` channels. Harmless
/// when already open. False only when not even the dummy driver opens; every call then does nothing.
bool init(int channels = 32);
/// Stops every channel, drops the sounds' decoders and closes the device.
void shutdown();
bool isReady();
/// The SDL driver in use ("pulseaudio", "alsa", "dummy", ...); empty when closed.
std::string driverName();
int totalChannels();

/// The ambient mix mode (mixes with other apps' audio) where the system offers one; the desktop
/// always mixes, so this only reports whether a mode was selected (false here).
bool selectAmbientMix();

/// Decodes the whole file; nullptr (and a debug log line) when it is missing or cannot be decoded.
SoundHandle loadSound(std::string_view name, Dir dir = Dir::resource);
/// Opens the file for decoding while it plays. A stream keeps its position between plays: stopping
/// it does not rewind it. A file the stream decoder cannot read is decoded whole instead.
SoundHandle loadStream(std::string_view name, Dir dir = Dir::resource);
/// The name the sound was loaded under.
std::string soundName(const SoundHandle& sound);

/// Plays `sound`; a stream already playing on another channel moves to this one. Replaces whatever
/// plays on an explicitly given channel. Returns the channel used, 0 when no channel was free (or
/// the sound is null or the service is closed); nothing is called back then.
int play(const SoundHandle& sound, PlayOptions options = {});

/// Stops `channel`, or every channel for 0.
void stop(int channel = 0);
void pause(int channel);
void resume(int channel);
/// Starts the sound on `channel` (or the stream last played there) again from its beginning.
void rewind(int channel);
/// Puts a stream back to its beginning (for its next play, or at once when it plays).
void rewind(const SoundHandle& stream);
/// Fades `channel` out over `ms` milliseconds; the channel stops at the end and its volume is
/// restored. A paused channel stops at once.
void fadeOut(int channel, int ms);

/// Channel volume 0..1 (clamped); it stays with the channel across sounds.
void setVolume(int channel, double volume);
double getVolume(int channel);

/// Playing or paused, or its completion not yet delivered (a channel becomes free only after its
/// completion has run, so a completion never acts on the next sound of its channel).
bool isChannelActive(int channel);
bool isChannelPaused(int channel);
/// True while a fade-out runs on the channel.
bool isChannelFading(int channel);
/// The first channel from `from` on that is not active; 0 when every one is.
int findFreeChannel(int from = 1);
/// The sound on an active channel; nullptr when none.
SoundHandle soundOn(int channel);

} // namespace platform::audio
