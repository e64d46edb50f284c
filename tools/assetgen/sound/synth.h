// A small synthesiser for the game's effects and music: oscillators, envelopes, filters, drums, reverb.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

/// Mono or stereo (interleaved) floating-point samples.
struct Buffer {
    int channels = 1;
    std::vector<float> s;
    explicit Buffer(double seconds = 0, int ch = 1) : channels(ch), s(static_cast<size_t>(seconds * kRate) * ch, 0.f) {}
    size_t frames() const { return s.size() / channels; }
    double seconds() const { return double(frames()) / kRate; }
};

struct Rng {
    uint64_t v;
    explicit Rng(uint64_t seed) : v(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    uint64_t next() {
        v ^= v >> 12;
        v ^= v << 25;
        v ^= v >> 27;
        return v * 2685821657736338717ULL;
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2 - 1; }
};

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

/// Attack-decay-sustain-release envelope value at time t (seconds) of a note held for `hold` seconds.
double adsr(double t, double a, double d, double s, double r, double hold);

enum class Wave { sine, triangle, square, saw };
double osc(Wave w, double phase);  // phase in cycles

/// Adds a tone into buf starting at `at`: frequency glides from f0 to f1, amplitude follows an ADSR.
void tone(Buffer& buf, double at, double dur, double f0, double f1, Wave w, double amp, double a = 0.005, double d = 0.05,
          double s = 0.7, double r = 0.05, double pan = 0);
/// A bell-like FM tone.
void bell(Buffer& buf, double at, double f, double amp, double decay = 0.8, double ratio = 3.5, double index = 2.5, double pan = 0);
/// A plucked string (Karplus-Strong).
void pluck(Buffer& buf, double at, double f, double amp, double decay = 0.996, double pan = 0, uint64_t seed = 1);
/// Band-limited-ish noise burst with a one-pole low-pass sweeping from cutoff c0 to c1 Hz.
void noise(Buffer& buf, double at, double dur, double c0, double c1, double amp, double a = 0.002, double r = 0.05,
           uint64_t seed = 7, double highpass = 0, double pan = 0);
void kick(Buffer& buf, double at, double amp, double pitch = 1);
void snare(Buffer& buf, double at, double amp, uint64_t seed = 3);
void hat(Buffer& buf, double at, double amp, bool open = false, uint64_t seed = 5);

/// A gentle stereo room (feedback delays); `wet` is the mix.
void reverb(Buffer& buf, double wet, double size = 1);
/// Scales the sound so that its loud part has the given RMS (dBFS) and soft-limits the peaks.
void normalise(Buffer& buf, double rmsDb, double peakDb = -1);
/// Makes a looping track seamless: the part after `loopFrames` is mixed onto the start, then cut.
void foldTail(Buffer& buf, size_t loopFrames);
double rmsDb(const Buffer& buf);
void fade(Buffer& buf, double in, double out);

/// 16-bit PCM WAV bytes.
std::vector<uint8_t> wav(const Buffer& buf);

}  // namespace soundgen
