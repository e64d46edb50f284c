#pragma once
// Small signal-processing kit of the sound generator: seeded noise, oscillators, envelopes,
// filters, mixing, a reverb, level measurement and normalisation, and WAV output.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

/// Deterministic random numbers (splitmix64): the same seed gives the same sound on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                       // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double noise() { return 2 * uniform() - 1; }  // [-1, 1)
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

/// A stable seed from a name (FNV-1a).
std::uint64_t seedOf(std::string_view name);

inline std::size_t frames(double seconds) { return seconds <= 0 ? 0 : static_cast<std::size_t>(seconds * kRate + 0.5); }
inline double timeOf(std::size_t frame) { return static_cast<double>(frame) / kRate; }
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double g) { return 20.0 * std::log10(g > 1e-12 ? g : 1e-12); }

// ---- envelopes (t in seconds) ----

/// Smooth 0 -> 1 over `length` (raised cosine); 1 after.
double rise(double t, double length);
/// Click-free percussive envelope: a raised-cosine attack, then exponential decay with time constant `tau`.
double strike(double t, double attack, double tau);
/// Attack, decay to a sustain level, release after `gate` seconds; every stage smooth.
double adsr(double t, double gate, double attack, double decay, double sustain, double release);

// ---- oscillators ----

/// A phase accumulator in cycles; step() advances by one sample at `hz` and returns the new phase.
struct Phase {
    double value = 0;
    double step(double hz) {
        value += hz / kRate;
        value -= std::floor(value);
        return value;
    }
};
inline double sine(double phase) { return std::sin(kTwoPi * phase); }
inline double triangle(double phase) { return 4 * std::fabs(phase - std::floor(phase + 0.5)) - 1; }
/// Band-limited sawtooth and pulse (polyBLEP), `dt` = hz / rate.
double saw(double phase, double dt);
double pulse(double phase, double dt, double width);

// ---- filters ----

/// Topology-preserving state-variable filter: cheap to retune every sample, so it sweeps cleanly.
class Svf {
public:
    void set(double hz, double q);
    float lowpass(float x) { tick(x); return static_cast<float>(lp_); }
    float bandpass(float x) { tick(x); return static_cast<float>(bp_); }
    float highpass(float x) { tick(x); return static_cast<float>(hp_); }

private:
    void tick(double x);
    double g_ = 0.1, k_ = 1.4, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0, lp_ = 0, bp_ = 0, hp_ = 0;
};

/// One-pole smoothing filter.
class OnePole {
public:
    void set(double hz) { a_ = std::exp(-kTwoPi * hz / kRate); }
    float lowpass(float x) { z_ = x + a_ * (z_ - x); return static_cast<float>(z_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    double a_ = 0, z_ = 0;
};

// ---- buffers ----

/// Adds `src` * gain into `dst` from frame `at`, growing `dst` when needed.
void addAt(Buffer& dst, const Buffer& src, std::size_t at, double gain = 1);
/// Adds `src` * gain into the loop `dst` from frame `at`, wrapping past the end to the start.
void addWrapped(Buffer& dst, const Buffer& src, std::size_t at, double gain = 1);
/// Raised-cosine fades at both ends, so the sound starts and stops without a click.
void fadeEdges(Buffer& b, double fadeIn, double fadeOut);
/// Cuts trailing near-silence (below `floorDb` of the peak), keeping a short faded tail.
void trimTail(Buffer& b, double floorDb);
void scale(Buffer& b, double gain);

// ---- space ----

/// A small stereo room (parallel combs into allpasses): wet signal only.
class Reverb {
public:
    Reverb(double size, double damping, double width);
    void process(float in, float& left, float& right);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    float feedback_, damp_, wet1_, wet2_;
};

/// An effect's tail through the room, mixed back into the mono sound.
void addRoom(Buffer& b, double wet, double size = 0.6, double damping = 0.5);

// ---- levels ----

struct Levels {
    double peak = 0;     // largest sample magnitude
    double rmsPeak = 0;  // RMS of the loudest 50 ms (what a listener hears as loudness)
    double rms = 0;      // RMS of the whole buffer
};
Levels measure(const Buffer& samples, int channels = 1);

/// Scales an effect to the RMS target (loudest 50 ms) and holds every peak under `ceilingDb` with a
/// smooth look-ahead limiter.
void normaliseEffect(Buffer& samples, double rmsTargetDb, double ceilingDb);
/// Scales interleaved music to the RMS target over the whole loop, rounding peaks off under
/// `ceilingDb` sample by sample (a limiter's gain would differ across the loop point).
void normaliseMusic(Buffer& samples, int channels, double rmsTargetDb, double ceilingDb);

// ---- files ----

/// Writes interleaved samples as 16-bit PCM WAV at kRate.
bool writeWav(const std::string& path, const Buffer& samples, int channels);

} // namespace soundgen
