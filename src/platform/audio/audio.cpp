#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/audio/streamDecoder.h"
#include "platform/log.h"
#include "platform/mainQueue.h"

namespace platform::audio {

class Sound {
public:
    ~Sound() {
        if (chunk) Mix_FreeChunk(chunk);
    }
    std::string name;
    Mix_Chunk* chunk = nullptr;           // the whole sound, or the silent carrier of a stream
    std::vector<Uint8> carrier;           // the carrier's samples (the chunk does not own them)
    std::unique_ptr<StreamDecoder> stream;
    int streamChannel = 0;                // game thread: where the stream last played
};

namespace {

// One played sound until its completion has been delivered.
struct Play {
    int channel = 0;
    int loops = 0;
    SoundHandle sound;
    std::function<void(const Completion&)> onComplete;
};

// What the audio thread's channel-finished callback needs to know; guarded by `mu`.
struct ChannelFlags {
    std::uint64_t playId = 0;   // the play on the channel, 0 when none
    bool stopped = false;       // halted by the game rather than run out
    bool restarting = false;    // a rewind halts and replays: no completion
};

// Per-play data of a stream's channel effect (audio thread), freed when the effect is removed.
struct EffectContext {
    StreamDecoder* decoder = nullptr;
    int channel = 0;
    std::uint64_t playId = 0;
    unsigned session = 0;
    bool endPosted = false;
};

std::mutex mu;
std::vector<ChannelFlags> flags;   // index = channel - 1
unsigned session = 0;              // bumped at each init and shutdown; stale completions are dropped

// Game-thread state.
bool open = false;
bool subsystemUp = false;
std::string driver;
DeviceFormat device;
std::vector<double> volumes;
std::vector<SoundHandle> lastStream;
std::map<std::uint64_t, Play> plays;
std::uint64_t nextPlayId = 1;

bool valid(int channel) { return open && channel >= 1 && channel <= static_cast<int>(volumes.size()); }

void deliver(std::uint64_t id, bool completed, unsigned from) {
    if (from != session) return;
    auto it = plays.find(id);
    if (it == plays.end()) return;
    Play p = std::move(it->second);
    plays.erase(it);
    if (p.onComplete) p.onComplete(Completion{p.channel, completed});
}

// Runs with SDL_mixer's lock held: on the audio thread when a sound runs out or a fade ends, on
// the game thread inside Mix_HaltChannel.
void SDLCALL channelFinished(int index) {
    std::uint64_t id = 0;
    bool completed = false;
    unsigned from = 0;
    {
        std::lock_guard lock(mu);
        if (index < 0 || index >= static_cast<int>(flags.size())) return;
        ChannelFlags& f = flags[static_cast<size_t>(index)];
        if (f.restarting) {
            f.restarting = false;
            return;
        }
        id = f.playId;
        completed = !f.stopped;
        f.playId = 0;
        f.stopped = false;
        from = session;
    }
    if (id) mainQueue::post([id, completed, from] { deliver(id, completed, from); });
}

// A stream that has run out is halted from the game thread (SDL_mixer must not be called back into
// from its own effect); the completion then reports it as completed.
void endStream(int channel, std::uint64_t id, unsigned from) {
    if (from != session || !valid(channel)) return;
    {
        std::lock_guard lock(mu);
        if (flags[static_cast<size_t>(channel - 1)].playId != id) return;
    }
    Mix_HaltChannel(channel - 1);
}

void SDLCALL streamEffect(int, void* stream, int len, void* udata) {
    auto* ctx = static_cast<EffectContext*>(udata);
    if (!ctx->decoder->fill(static_cast<Uint8*>(stream), len) && !ctx->endPosted) {
        ctx->endPosted = true;
        const int channel = ctx->channel;
        const std::uint64_t id = ctx->playId;
        const unsigned from = ctx->session;
        mainQueue::post([channel, id, from] { endStream(channel, id, from); });
    }
}

void SDLCALL streamEffectDone(int, void* udata) { delete static_cast<EffectContext*>(udata); }

void haltAsStopped(int channel) {
    {
        std::lock_guard lock(mu);
        ChannelFlags& f = flags[static_cast<size_t>(channel - 1)];
        if (f.playId) f.stopped = true;
    }
    Mix_HaltChannel(channel - 1);
}

bool openDevice(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::debug(std::string("audio: ") + SDL_GetError());
        return false;
    }
    subsystemUp = true;
    if (Mix_OpenAudio(device.rate, device.format, device.channels, 1024) != 0) {
        log::debug(std::string("audio: cannot open the device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp = false;
        return false;
    }
    Mix_AllocateChannels(channels);
    return true;
}

SoundHandle makeWhole(std::string_view name, const std::filesystem::path& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        log::debug("audio: cannot decode " + path.string() + ": " + Mix_GetError());
        return nullptr;
    }
    auto s = std::make_shared<Sound>();
    s->name = std::string(name);
    s->chunk = chunk;
    return s;
}

std::filesystem::path existingPath(std::string_view name, Dir dir) {
    if (!open) {
        log::debug("audio: closed, not loading " + std::string(name));
        return {};
    }
    if (!files::exists(name, dir)) {
        log::debug("audio: missing " + std::string(name));
        return {};
    }
    return files::pathFor(name, dir);
}

} // namespace

bool init(int channels) {
    if (open) return true;
    channels = std::max(channels, 1);
    bool ok = openDevice(channels);
    if (!ok) {
        // No sound card (CI, headless servers): play to nowhere in real time instead.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = openDevice(channels);
    }
    if (!ok) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    int rate = 0, chans = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &chans);
    device = DeviceFormat{rate, format, chans};
    driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    {
        std::lock_guard lock(mu);
        flags.assign(static_cast<size_t>(channels), ChannelFlags{});
        ++session;
    }
    volumes.assign(static_cast<size_t>(channels), 1.0);
    lastStream.assign(static_cast<size_t>(channels), nullptr);
    Mix_ChannelFinished(channelFinished);
    open = true;
    log::debug("audio: " + std::to_string(channels) + " channels on the " + driver + " driver");
    return true;
}

void shutdown() {
    if (!open) return;
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    {
        std::lock_guard lock(mu);
        flags.clear();
        ++session;
    }
    plays.clear();
    lastStream.clear();
    volumes.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
    open = false;
    driver.clear();
}

bool isReady() { return open; }
std::string driverName() { return driver; }
int totalChannels() { return static_cast<int>(volumes.size()); }
bool selectAmbientMix() { return false; }

SoundHandle loadSound(std::string_view name, Dir dir) {
    const auto path = existingPath(name, dir);
    if (path.empty()) return nullptr;
    return makeWhole(name, path);
}

SoundHandle loadStream(std::string_view name, Dir dir) {
    const auto path = existingPath(name, dir);
    if (path.empty()) return nullptr;
    std::unique_ptr<StreamDecoder> decoder;
    if (StreamDecoder::looksLikeMp3(path)) decoder = StreamDecoder::open(path, device);
    if (!decoder) return makeWhole(name, path);
    auto s = std::make_shared<Sound>();
    s->name = std::string(name);
    s->stream = std::move(decoder);
    // A silent chunk looping on the channel; the channel's effect replaces its samples with the
    // decoded stream, so volume, fades and pause act on the stream like on any sound.
    const int frameBytes = SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
    s->carrier.assign(static_cast<size_t>(4096 * frameBytes), 0);
    s->chunk = Mix_QuickLoad_RAW(s->carrier.data(), static_cast<Uint32>(s->carrier.size()));
    if (!s->chunk) return nullptr;
    return s;
}

std::string soundName(const SoundHandle& sound) { return sound ? sound->name : std::string(); }

int play(const SoundHandle& sound, PlayOptions options) {
    if (!open || !sound || !sound->chunk) return 0;
    const int channel = options.channel ? options.channel : findFreeChannel(1);
    if (!valid(channel)) return 0;
    if (sound->stream && sound->streamChannel && sound->streamChannel != channel &&
        soundOn(sound->streamChannel) == sound)
        stop(sound->streamChannel);
    haltAsStopped(channel);
    const std::uint64_t id = nextPlayId++;
    {
        std::lock_guard lock(mu);
        flags[static_cast<size_t>(channel - 1)] = ChannelFlags{id, false, false};
    }
    if (sound->stream) {
        sound->stream->start(options.loops);
        auto* ctx = new EffectContext{sound->stream.get(), channel, id, session, false};
        if (!Mix_RegisterEffect(channel - 1, streamEffect, streamEffectDone, ctx)) delete ctx;
    }
    if (Mix_PlayChannel(channel - 1, sound->chunk, sound->stream ? -1 : options.loops) < 0) {
        log::debug("audio: cannot play " + sound->name + ": " + Mix_GetError());
        {
            std::lock_guard lock(mu);
            flags[static_cast<size_t>(channel - 1)].playId = 0;
        }
        Mix_UnregisterAllEffects(channel - 1);
        return 0;
    }
    plays[id] = Play{channel, options.loops, sound, std::move(options.onComplete)};
    if (sound->stream) {
        sound->streamChannel = channel;
        lastStream[static_cast<size_t>(channel - 1)] = sound;
    }
    return channel;
}

void stop(int channel) {
    if (!open) return;
    if (channel == 0) {
        for (int c = 1; c <= totalChannels(); ++c) haltAsStopped(c);
        return;
    }
    if (valid(channel)) haltAsStopped(channel);
}

void pause(int channel) {
    if (!valid(channel)) return;
    // SDL_mixer stores the pause time as the pause flag, so a pause at tick 0 would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(channel - 1);
}

void resume(int channel) {
    if (valid(channel)) Mix_Resume(channel - 1);
}

void rewind(int channel) {
    if (!valid(channel)) return;
    const SoundHandle current = Mix_Playing(channel - 1) ? soundOn(channel) : nullptr;
    const SoundHandle& stream = lastStream[static_cast<size_t>(channel - 1)];
    if (current && !current->stream) {
        // Whole sounds restart by being played again under the same play.
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mu);
            ChannelFlags& f = flags[static_cast<size_t>(channel - 1)];
            id = f.playId;
            f.restarting = true;
        }
        const bool paused = Mix_Paused(channel - 1);
        Mix_HaltChannel(channel - 1);
        bool ranOut = false;
        {
            std::lock_guard lock(mu);
            ChannelFlags& f = flags[static_cast<size_t>(channel - 1)];
            ranOut = f.restarting;  // it ended by itself just before: its completion is on its way
            f.restarting = false;
            if (!ranOut) f.playId = id;
        }
        if (ranOut) return;
        Mix_PlayChannel(channel - 1, current->chunk, plays.count(id) ? plays[id].loops : 0);
        if (paused) pause(channel);
        return;
    }
    if (stream) stream->stream->rewind();
}

void rewind(const SoundHandle& stream) {
    if (stream && stream->stream) stream->stream->rewind();
}

void fadeOut(int channel, int ms) {
    if (!valid(channel)) return;
    // A paused channel never advances its fade: it would stay paused with its sound, ready to be
    // resumed. It is silent already, so it simply stops.
    if (ms <= 0 || isChannelPaused(channel)) {
        haltAsStopped(channel);
        return;
    }
    {
        std::lock_guard lock(mu);
        ChannelFlags& f = flags[static_cast<size_t>(channel - 1)];
        if (f.playId) f.stopped = true;
    }
    Mix_FadeOutChannel(channel - 1, ms);
}

void setVolume(int channel, double volume) {
    if (!valid(channel)) return;
    volume = std::clamp(volume, 0.0, 1.0);
    volumes[static_cast<size_t>(channel - 1)] = volume;
    Mix_Volume(channel - 1, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

double getVolume(int channel) { return valid(channel) ? volumes[static_cast<size_t>(channel - 1)] : 0.0; }

bool isChannelActive(int channel) {
    if (!valid(channel)) return false;
    if (Mix_Playing(channel - 1)) return true;
    return std::any_of(plays.begin(), plays.end(), [channel](const auto& p) { return p.second.channel == channel; });
}

bool isChannelPaused(int channel) { return valid(channel) && Mix_Playing(channel - 1) && Mix_Paused(channel - 1); }

bool isChannelFading(int channel) {
    return valid(channel) && Mix_Playing(channel - 1) && Mix_FadingChannel(channel - 1) == MIX_FADING_OUT;
}

int findFreeChannel(int from) {
    for (int c = std::max(from, 1); c <= totalChannels(); ++c)
        if (!isChannelActive(c)) return c;
    return 0;
}

SoundHandle soundOn(int channel) {
    if (!valid(channel)) return nullptr;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mu);
        id = flags[static_cast<size_t>(channel - 1)].playId;
    }
    auto it = plays.find(id);
    return it == plays.end() ? nullptr : it->second.sound;
}

} // namespace platform::audio
