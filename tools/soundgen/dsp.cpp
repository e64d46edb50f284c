/*
 * Turns math on plain float buffers into finished sounds: per-sample oscillators, envelopes and
 * filters, then whole-buffer mixing, reverb, loudness normalisation and 16-bit WAV output. The
 * envelope and oscillator functions keep no state, whereas the random generator, the filter and
 * the reverb carry theirs from call to call and must be fed samples in order. Normalisation runs
 * in a loop of measure, scale and peak control, since holding peaks down also lowers the loudness
 * just set. Fades, trimming and the room treat a buffer as mono, while measuring, music
 * normalisation and WAV writing take interleaved channels.
 */
#include "dsp.h"

#include <algorithm>
#include <deque>
#include <fstream>

namespace soundgen {

// The state just steps by a constant and the shifts and multiplies scatter it, so any seed works,
// 0 included.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so 1.0 is never
// returned.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

std::uint64_t seedOf(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    // The unsigned cast gives the same seed whether char is signed or not on the platform.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// The two early returns also cover a zero length, so the division below is not reached with it.
double rise(double t, double length) {
    if (t <= 0) return 0;
    if (t >= length) return 1;
    return 0.5 - 0.5 * std::cos(kPi * t / length);
}

double strike(double t, double attack, double tau) {
    if (t <= 0) return 0;
    if (t < attack) return rise(t, attack);
    return std::exp(-(t - attack) / tau);
}

// Release fades from the level reached at the gate, not from the sustain level, so a short note
// doesn't jump. With attack 0.02 and gate 0.01 the level is 0.5, and the release starts from 0.5.
double adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    auto held = [&](double u) {
        if (u < attack) return rise(u, attack);
        return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4));
    };
    if (t <= 0) return 0;
    if (t < gate) return held(t);
    const double r = t - gate;
    if (r >= release) return 0;
    return held(gate) * (1 - rise(r, release));
}

namespace {
// Correction for a step at phase 0, nonzero within one sample (dt) either side: it runs from 0 up
// to 1 just before the step, and from -1 back to 0 after it. Expects a phase in [0, 1) and dt
// below 0.5, so the two zones don't overlap.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
} // namespace

// At the wrap the raw ramp drops from 1 to -1; the correction brings both sides to 0, which
// softens the aliasing.
double saw(double phase, double dt) { return 2 * phase - 1 - blep(phase, dt); }

double pulse(double phase, double dt, double width) {
    double v = phase < width ? 1 : -1;
    v += blep(phase, dt);
    // Moves the falling edge to phase 0 so the same correction fits: with width 0.25, phase 0.25
    // gives 1.0, which wraps to 0. It is subtracted because this edge goes down.
    double shifted = phase + 1 - width;
    shifted -= std::floor(shifted);
    v -= blep(shifted, dt);
    return v;
}

void Svf::set(double hz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 45% of it. The integrator states are left alone, so retuning in mid-sound doesn't restart
    // the filter.
    hz = std::clamp(hz, 10.0, 0.45 * kRate);
    g_ = std::tan(kPi * hz / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

// Solves both integrators for this sample at once, then updates their states. Each lowpass,
// bandpass or highpass call comes through here, so asking one filter for two outputs of the same
// sample advances it twice.
void Svf::tick(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    lp_ = v2;
    bp_ = v1;
    hp_ = x - k_ * v1 - v2;
}

void addAt(Buffer& dst, const Buffer& src, std::size_t at, double gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

void addWrapped(Buffer& dst, const Buffer& src, std::size_t at, double gain) {
    if (dst.empty()) return;
    // The empty check above keeps this modulo from dividing by zero. With a loop of 100, at 90 and
    // 30 samples, 10 land at the end and 20 at the start; a longer source laps the loop and piles
    // up.
    std::size_t j = at % dst.size();
    for (float s : src) {
        dst[j] += static_cast<float>(s * gain);
        if (++j == dst.size()) j = 0;
    }
}

void fadeEdges(Buffer& b, double fadeIn, double fadeOut) {
    const std::size_t in = std::min(frames(fadeIn), b.size()), out = std::min(frames(fadeOut), b.size());
    for (std::size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(rise(static_cast<double>(i), static_cast<double>(in)));
    for (std::size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(rise(static_cast<double>(i), static_cast<double>(out)));
}

void trimTail(Buffer& b, double floorDb) {
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::fabs(s));
    const float floor = static_cast<float>(peak * dbToGain(floorDb));
    std::size_t last = b.size();
    while (last > 0 && std::fabs(b[last - 1]) < floor) --last;
    // Keeps 441 samples past the last loud one, and the 882-sample fade below ends on zero. In a
    // silent buffer the floor is 0, nothing counts as below it, and the length stays.
    b.resize(std::min(b.size(), last + frames(0.01)));
    fadeEdges(b, 0, 0.02);
}

void scale(Buffer& b, double gain) {
    for (float& s : b) s = static_cast<float>(s * gain);
}

Reverb::Reverb(double size, double damping, double width) {
    static const int combTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpassTuning[] = {556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
        // The right side's delay lines are 23 samples longer, so the two sides ring differently
        // from the same mono input.
        const int spread = side * 23;
        for (int c : combTuning) combs_[side].push_back(Comb{Buffer(static_cast<std::size_t>(c + spread), 0.f)});
        for (int a : allpassTuning) allpasses_[side].push_back(Allpass{Buffer(static_cast<std::size_t>(a + spread), 0.f)});
    }
    // Size 0 to 1 gives a feedback of 0.7 to 0.98; it has to stay below 1 for the tail to die
    // away.
    feedback_ = static_cast<float>(0.7 + 0.28 * size);
    damp_ = static_cast<float>(0.4 * damping);
    wet1_ = static_cast<float>(0.5 + width / 2);
    wet2_ = static_cast<float>((1 - width) / 2);
}

void Reverb::process(float in, float& left, float& right) {
    float out[2] = {0, 0};
    const float x = in * 0.015f;
    for (int side = 0; side < 2; ++side) {
        for (Comb& c : combs_[side]) {
            const float y = c.line[c.at];
            // Low-passes what goes back into the line, so highs fade sooner than lows on each trip
            // round.
            c.store = y * (1 - damp_) + c.store * damp_;
            c.line[c.at] = x + c.store * feedback_;
            if (++c.at == c.line.size()) c.at = 0;
            out[side] += y;
        }
        // The allpasses run in series, each taking the previous one's output, unlike the combs,
        // whose outputs are summed.
        for (Allpass& a : allpasses_[side]) {
            const float y = a.line[a.at];
            const float o = y - out[side];
            a.line[a.at] = out[side] + y * 0.5f;
            if (++a.at == a.line.size()) a.at = 0;
            out[side] = o;
        }
    }
    left = 3 * (out[0] * wet1_ + out[1] * wet2_);
    right = 3 * (out[1] * wet1_ + out[0] * wet2_);
}

void addRoom(Buffer& b, double wet, double size, double damping) {
    Reverb room(size, damping, 1.0);
    const std::size_t n = b.size();
    // Adds room for the tail, 1.12 s at size 0.6. The old length is saved first so that silence is
    // fed in beyond it; trimTail then cuts what wasn't needed.
    b.resize(n + frames(0.4 + 1.2 * size), 0.f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float l = 0, r = 0;
        room.process(i < n ? b[i] : 0.f, l, r);
        b[i] += static_cast<float>(wet * 0.5 * (l + r));
    }
    trimTail(b, -60);
}

Levels measure(const Buffer& samples, int channels) {
    Levels lv;
    const std::size_t n = samples.size();
    if (n == 0) return lv;
    double sum = 0;
    for (float s : samples) {
        lv.peak = std::max(lv.peak, static_cast<double>(std::fabs(s)));
        sum += static_cast<double>(s) * s;
    }
    lv.rms = std::sqrt(sum / static_cast<double>(n));
    // Sliding 50 ms window, a quarter window apart.
    const std::size_t w = static_cast<std::size_t>(kRate / 20) * static_cast<std::size_t>(channels);
    const std::size_t hop = w / 4;
    // Running sums of squares give any window's energy by one subtraction. Here w counts
    // interleaved samples, so the channels are pooled.
    std::vector<double> prefix(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + static_cast<double>(samples[i]) * samples[i];
    if (n <= w) return lv.rmsPeak = lv.rms, lv;
    for (std::size_t at = 0; at + w <= n; at += hop)
        lv.rmsPeak = std::max(lv.rmsPeak, std::sqrt((prefix[at + w] - prefix[at]) / static_cast<double>(w)));
    return lv;
}

namespace {
// Gain that keeps |x| under `ceiling`: the needed gain, held over a 1.5 ms look-ahead either side,
// smoothed by a moving average over that span (so it stays under what every peak needs), and
// recovering over 40 ms.
void limit(Buffer& x, double ceiling) {
    const std::size_t n = x.size(), look = frames(0.0015);
    std::vector<double> need(n);
    // A sample of 0.8 under a ceiling of 0.5 needs 0.625; quieter ones need 1. The 1e-9 keeps
    // silence from dividing by zero.
    for (std::size_t i = 0; i < n; ++i) need[i] = std::min(1.0, ceiling / std::max(1e-9, static_cast<double>(std::fabs(x[i]))));
    // Sliding minimum over [i - look, i + look].
    std::vector<double> held(n);
    // Holds indices whose needed gains increase from front to back, so the front is the window's
    // minimum.
    std::deque<std::size_t> window;
    // Runs `look` steps past the end, because the result for a sample is known only `look` steps
    // later.
    for (std::size_t i = 0; i < n + look; ++i) {
        if (i < n) {
            while (!window.empty() && need[window.back()] >= need[i]) window.pop_back();
            window.push_back(i);
        }
        if (i >= look) {
            const std::size_t c = i - look;
            while (window.front() + 2 * look < i) window.pop_front();
            held[c] = need[window.front()];
        }
    }
    // Moving average over [i - look/2, i + look/2].
    std::vector<double> prefix(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + held[i];
    const std::size_t half = look / 2;
    const double recover = 1 - std::exp(-1.0 / (0.04 * kRate));
    double g = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lo = i >= half ? i - half : 0, hi = std::min(n, i + half + 1);
        const double smooth = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
        // Drops at once to the smoothed gain but climbs back slowly, so the result never exceeds
        // what the peaks allow.
        g = std::min(smooth, g + (1 - g) * recover);
        x[i] = static_cast<float>(x[i] * g);
    }
}
} // namespace

void normaliseEffect(Buffer& samples, double rmsTargetDb, double ceilingDb) {
    const double target = dbToGain(rmsTargetDb), ceiling = dbToGain(ceilingDb);
    // Limiting lowers the loudness just set, so later passes make it up. The limiter comes last,
    // so the ceiling wins over the RMS target.
    for (int pass = 0; pass < 4; ++pass) {
        const Levels lv = measure(samples);
        if (lv.rmsPeak <= 0) return;
        scale(samples, target / lv.rmsPeak);
        limit(samples, ceiling);
    }
}

void normaliseMusic(Buffer& samples, int channels, double rmsTargetDb, double ceilingDb) {
    // A soft knee from 6 dB under the ceiling rounds off the few loudest peaks. It looks at one sample
    // at a time, so the loop point stays as seamless as the samples are.
    const double ceiling = dbToGain(ceilingDb), knee = ceiling * dbToGain(-6);
    for (int pass = 0; pass < 3; ++pass) {
        const Levels lv = measure(samples, channels);
        if (lv.rms <= 0) return;
        scale(samples, dbToGain(rmsTargetDb) / lv.rms);
        for (float& x : samples) {
            const double a = std::fabs(x);
            if (a <= knee) continue;
            // Starts at the knee with slope 1, so there is no corner, and levels off at the
            // ceiling: with a ceiling of 1 and a knee of 0.501, an input of 1 gives about 0.88.
            const double shaped = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
            x = static_cast<float>(std::copysign(shaped, static_cast<double>(x)));
        }
    }
}

namespace {
// WAV stores the low byte first; splitting by shifts gives that order on any machine.
void put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void put32(std::ofstream& f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}
} // namespace

bool writeWav(const std::string& path, const Buffer& samples, int channels) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, static_cast<std::uint16_t>(channels));
    put32(f, kRate);
    put32(f, static_cast<std::uint32_t>(kRate * channels * 2));
    put16(f, static_cast<std::uint16_t>(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (float s : samples) {
        // Without the clamp, a sample above 1 would wrap round to a negative value in 16 bits.
        const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
    }
    return static_cast<bool>(f);
}

} // namespace soundgen
