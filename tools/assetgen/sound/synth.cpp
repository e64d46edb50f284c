/*
 * Synthesises sound into a Buffer of interleaved float samples with one or two channels. The
 * instruments take times in seconds and add their samples through put(), so notes may overlap and
 * whatever passes the buffer's end is dropped. reverb, foldTail, normalise and fade then rework
 * the whole buffer in place, so they belong after the last note. wav() turns the result into
 * bytes. Noise comes from seeded generators, which makes the output repeatable.
 */
#include "synth.h"

#include <algorithm>
#include <cstring>

namespace soundgen {

// Rises to 1 over a, falls to s over d, stays there until hold and then releases over r. A zero a,
// d or r skips its stage without dividing by zero.
double adsr(double t, double a, double d, double s, double r, double hold) {
    if (t < 0) return 0;
    double v;
    if (t < a)
        v = t / a;
    else if (t < a + d)
        v = 1 - (1 - s) * (t - a) / d;
    else
        v = s;
    if (t > hold) {
        double rt = t - hold;
        if (rt >= r) return 0;
        // Release starts from the level reached at hold, even in mid-attack or mid-decay, so there
        // is no jump. With a = 0.01, d = 0.05, s = 0.6 and hold = 0.03 that level is 1 - 0.4 x
        // 0.02 / 0.05 = 0.84.
        double at = hold < a ? hold / a : (hold < a + d ? 1 - (1 - s) * (hold - a) / d : s);
        v = at * (1 - rt / r);
    }
    return v;
}

double osc(Wave w, double phase) {
    // phase counts cycles, not radians. Taking the floor away also maps negative phases into 0 to
    // 1.
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::sine:
            return std::sin(2 * M_PI * p);
        case Wave::triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::square:
            return p < 0.5 ? 0.8 : -0.8;
        case Wave::saw:
            return 2 * p - 1;
    }
    return 0;
}

namespace {
void put(Buffer& buf, size_t frame, double v, double pan) {
    if (buf.channels == 1) {
        if (frame < buf.s.size()) buf.s[frame] += static_cast<float>(v);
        return;
    }
    size_t i = frame * 2;
    if (i + 1 >= buf.s.size()) return;
    // Constant-power panning for pan from -1 (left) to 1 (right). In the centre both gains are
    // about 0.707 x 1.414 = 1; hard left gives 1.414 and 0.
    double l = std::cos((pan + 1) * M_PI / 4), r = std::sin((pan + 1) * M_PI / 4);
    buf.s[i] += static_cast<float>(v * l * 1.414);
    buf.s[i + 1] += static_cast<float>(v * r * 1.414);
}
}  // namespace

// dur is the time before the release, so the note lasts dur + r. The pitch glides by equal ratios:
// from 140 to 60 Hz it passes about 92 Hz halfway. Both frequencies must therefore be positive.
void tone(Buffer& buf, double at, double dur, double f0, double f1, Wave w, double amp, double a, double d, double s, double r,
          double pan) {
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>((dur + r) * kRate);
    double phase = 0, lp = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = double(k) / kRate;
        double f = f0 * std::pow(f1 / f0, std::min(1.0, t / std::max(dur, 1e-6)));
        phase += f / kRate;
        double v = osc(w, phase);
        if (w == Wave::saw || w == Wave::square) {  // soften the harmonics a little
            lp += (v - lp) * 0.35;
            v = lp;
        }
        put(buf, start + k, v * amp * adsr(t, a, d, s, r, dur), pan);
    }
}

// Frequency modulation: a sine at f x ratio shifts the carrier's phase by up to index radians. The
// modulation fades 2.5 times as fast as the volume, so the note starts bright and ends close to a
// plain sine.
void bell(Buffer& buf, double at, double f, double amp, double decay, double ratio, double index, double pan) {
    size_t start = static_cast<size_t>(at * kRate);
    // After five decay times the level is below 1%, so stopping there is hardly audible.
    size_t n = static_cast<size_t>(decay * 5 * kRate);
    for (size_t k = 0; k < n; ++k) {
        double t = double(k) / kRate;
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        double mod = index * std::exp(-t / (decay * 0.4)) * std::sin(2 * M_PI * f * ratio * t);
        double v = std::sin(2 * M_PI * f * t + mod);
        put(buf, start + k, v * amp * env, pan);
    }
}

// Plucked string after Karplus and Strong: a ring one period long starts as noise and is smoothed
// a little on each pass. The period is rounded to whole samples, so high notes are tuned more
// coarsely.
void pluck(Buffer& buf, double at, double f, double amp, double decay, double pan, uint64_t seed) {
    int period = std::max(2, static_cast<int>(std::lround(kRate / f)));
    std::vector<double> ring(period);
    Rng rng(seed);
    for (double& x : ring) x = rng.bipolar();
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(1.8 * kRate);
    size_t idx = 0;
    double prev = 0;
    for (size_t k = 0; k < n; ++k) {
        double cur = ring[idx];
        size_t nxt = (idx + 1) % period;
        // Averaging neighbours damps the high partials first; decay below 1 makes the whole string
        // die away sooner.
        ring[idx] = decay * 0.5 * (cur + ring[nxt]);
        idx = nxt;
        double v = 0.6 * cur + 0.4 * prev;
        prev = cur;
        // The last 2000 frames ramp down, as the string may still be ringing when the note ends.
        double fadeOut = k > n - 2000 ? double(n - k) / 2000 : 1;
        put(buf, start + k, v * amp * fadeOut, pan);
    }
}

// White noise through two one-pole low-passes in a row, whose cutoff glides from c0 to c1 by equal
// ratios; both must be positive.
void noise(Buffer& buf, double at, double dur, double c0, double c1, double amp, double a, double r, uint64_t seed, double highpass,
           double pan) {
    Rng rng(seed);
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>((dur + r) * kRate);
    double lp = 0, lp2 = 0, hpState = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = double(k) / kRate;
        double c = c0 * std::pow(c1 / c0, std::min(1.0, t / std::max(dur, 1e-6)));
        double alpha = 1 - std::exp(-2 * M_PI * c / kRate);
        lp += (rng.bipolar() - lp) * alpha;
        lp2 += (lp - lp2) * alpha;
        double v = lp2;
        if (highpass > 0) {
            double ah = 1 - std::exp(-2 * M_PI * highpass / kRate);
            hpState += (v - hpState) * ah;
            // Subtracting the low-passed part leaves what lies above highpass.
            v -= hpState;
        }
        put(buf, start + k, v * amp * adsr(t, a, 0.001, 1, r, dur) * 2.5, pan);
    }
}

void kick(Buffer& buf, double at, double amp, double pitch) {
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(0.35 * kRate);
    double phase = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = double(k) / kRate;
        // The pitch drops fast from 158 Hz towards 48 Hz, both scaled by pitch; after 0.1 s it is
        // near 55 Hz.
        double f = pitch * (48 + 110 * std::exp(-t * 28));
        phase += f / kRate;
        double env = std::exp(-t * 9) * std::min(1.0, t / 0.001);
        put(buf, start + k, std::sin(2 * M_PI * phase) * env * amp, 0);
    }
}

void snare(Buffer& buf, double at, double amp, uint64_t seed) {
    tone(buf, at, 0.06, 220, 160, Wave::triangle, amp * 0.5, 0.001, 0.05, 0.2, 0.05);
    noise(buf, at, 0.08, 7000, 2500, amp * 0.7, 0.001, 0.12, seed, 900);
}

void hat(Buffer& buf, double at, double amp, bool open, uint64_t seed) {
    noise(buf, at, open ? 0.12 : 0.015, 14000, 9000, amp, 0.0005, open ? 0.15 : 0.04, seed, 6000);
}

// Eight feedback delay lines run side by side, even ones to the left and odd ones to the right.
// The buffer is not lengthened, so callers must leave room for the tail. size must leave each line
// at least one sample long, because the positions wrap by its length.
void reverb(Buffer& buf, double wet, double size) {
    const int delays[] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
    std::vector<std::vector<float>> lines;
    for (int d : delays) lines.emplace_back(static_cast<size_t>(d * size), 0.f);
    std::vector<size_t> pos(lines.size(), 0);
    std::vector<float> lpState(lines.size(), 0.f);
    size_t frames = buf.frames();
    for (size_t f = 0; f < frames; ++f) {
        double in = 0;
        for (int c = 0; c < buf.channels; ++c) in += buf.s[f * buf.channels + c];
        in /= buf.channels;
        double outL = 0, outR = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            float y = lines[i][pos[i]];
            lpState[i] += (y - lpState[i]) * 0.45f;
            // The feedback of 0.82 must stay below 1 or the echoes would grow. It is fed from the
            // low-passed output, so highs fade first.
            lines[i][pos[i]] = static_cast<float>(in * 0.25 + lpState[i] * 0.82);
            pos[i] = (pos[i] + 1) % lines[i].size();
            (i % 2 ? outR : outL) += y;
        }
        if (buf.channels == 1) {
            buf.s[f] = static_cast<float>(buf.s[f] * (1 - wet * 0.5) + (outL + outR) * 0.25 * wet);
        } else {
            buf.s[f * 2] = static_cast<float>(buf.s[f * 2] * (1 - wet * 0.5) + outL * 0.5 * wet);
            buf.s[f * 2 + 1] = static_cast<float>(buf.s[f * 2 + 1] * (1 - wet * 0.5) + outR * 0.5 * wet);
        }
    }
}

double rmsDb(const Buffer& buf) {
    // RMS over 10 ms windows, averaged over the windows within 30 dB of the loudest one.
    size_t win = kRate / 100 * buf.channels;
    std::vector<double> ms;
    for (size_t i = 0; i + win <= buf.s.size(); i += win) {
        double acc = 0;
        for (size_t k = i; k < i + win; ++k) acc += double(buf.s[k]) * buf.s[k];
        ms.push_back(acc / win);
    }
    // A buffer shorter than one window counts as silent.
    if (ms.empty()) return -120;
    double peak = *std::max_element(ms.begin(), ms.end());
    double sum = 0;
    int n = 0;
    for (double m : ms)
        if (m > peak * 1e-3) {
            sum += m;
            ++n;
        }
    return 10 * std::log10(std::max(1e-12, sum / std::max(1, n)));
}

// Applies one gain to bring rmsDb to target, then bends peaks so that they stay within peakDb. The
// bending can leave the final level slightly under target.
void normalise(Buffer& buf, double target, double peakDb) {
    double gain = std::pow(10.0, (target - rmsDb(buf)) / 20);
    double ceiling = std::pow(10.0, peakDb / 20);
    for (float& x : buf.s) {
        double v = x * gain;
        // Soft knee above half the ceiling.
        double knee = ceiling * 0.5;
        double a = std::fabs(v);
        // The slope is 1 at the knee, so the curve joins smoothly. With peakDb = -3.5 the ceiling
        // is 0.668 and the knee 0.334; a sample of 1.0 becomes about 0.656.
        if (a > knee) a = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
        x = static_cast<float>(v < 0 ? -a : a);
    }
}

// Adds what lies past the loop point to the start, then cuts it off: with a loop of 100 frames in
// a buffer of 130, frames 100 to 129 land on 0 to 29. The tail should be no longer than the loop,
// or its excess is lost.
void foldTail(Buffer& buf, size_t loopFrames) {
    size_t total = buf.frames();
    for (size_t f = loopFrames; f < total; ++f)
        for (int c = 0; c < buf.channels; ++c) buf.s[(f - loopFrames) * buf.channels + c] += buf.s[f * buf.channels + c];
    buf.s.resize(loopFrames * buf.channels);
}

void fade(Buffer& buf, double in, double out) {
    size_t n = buf.frames(), fi = static_cast<size_t>(in * kRate), fo = static_cast<size_t>(out * kRate);
    for (size_t f = 0; f < n; ++f) {
        double g = 1;
        if (f < fi) g = double(f) / fi;
        // Written as f + fo > n because n - fo would wrap round when the fade is longer than the
        // buffer.
        if (fo && f + fo > n) g *= double(n - f) / fo;
        for (int c = 0; c < buf.channels; ++c) buf.s[f * buf.channels + c] *= static_cast<float>(g);
    }
}

// Builds a 44-byte header followed by 16-bit PCM samples, low byte first whatever the machine's
// byte order.
std::vector<uint8_t> wav(const Buffer& buf) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(buf.s.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 bytes plus the
    // data.
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(buf.channels));
    u32(kRate);
    u32(kRate * 2 * buf.channels);
    u16(static_cast<uint16_t>(2 * buf.channels));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (float x : buf.s) {
        // Clamped before scaling so that loud samples saturate instead of wrapping to the opposite
        // sign.
        int v = static_cast<int>(std::lround(std::clamp(double(x), -1.0, 1.0) * 32767));
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

}  // namespace soundgen
