// The 42 sound effects, each a short synthesised sound.
#include <functional>
#include <map>
#include <string>

#include "synth.h"

namespace soundgen {

namespace {

// k must be 0 to 9, as it indexes the ten keys. The roll's length depends on k % 4, its speed on k
// % 3 and the chord on k % 2. For k = 5 the roll lasts 1.02 s at 24 strokes a second, the root is
// 57, the chord is {0, 5, 9} and the closing bell run is added.
Buffer drumRoll(int k) {
    // Ten different win stings: a snare roll swelling into a hit and a bright chord.
    Rng rng(40 + k);
    double rollLen = 0.9 + 0.12 * (k % 4);
    // The extra 2.2 s hold the hit, the chord and the reverb tail, since notes past the end of a
    // buffer are cut.
    Buffer b(rollLen + 2.2);
    double rate = 16 + 4 * (k % 3);
    for (double t = 0; t < rollLen; t += 1 / rate) {
        // Rises from 0.25 towards 1, so the strokes grow from about 0.09 to just under 0.35 in
        // amplitude.
        double swell = 0.25 + 0.75 * t / rollLen;
        snare(b, t, 0.35 * swell, rng.next());
    }
    double hit = rollLen;
    kick(b, hit, 0.9);
    noise(b, hit, 0.5, 9000, 3000, 0.35, 0.001, 1.2, rng.next(), 3000);  // crash
    const int keys[] = {60, 62, 64, 65, 67, 57, 59, 63, 61, 66};
    int root = keys[k];
    const int chords[2][3] = {{0, 4, 7}, {0, 5, 9}};
    for (int i = 0; i < 3; ++i) {
        double f = midiHz(root + chords[k % 2][i] + 12);
        tone(b, hit, 0.9, f, f, Wave::saw, 0.16, 0.01, 0.3, 0.5, 0.6);
        // Bells enter 50 ms apart, rolling the chord upwards over the sustained saw notes.
        bell(b, hit + 0.05 * i, f * 2, 0.1, 0.6);
    }
    if (k % 3 == 2) {
        // The fourth bell wraps round to the first chord note one octave up, giving steps 0, 4, 7
        // and 12. This run uses the first chord shape whatever k is.
        for (int i = 0; i < 4; ++i) bell(b, hit + 0.45 + 0.09 * i, midiHz(root + 24 + chords[0][i % 3] + (i / 3) * 12), 0.12, 0.4);
    }
    reverb(b, 0.35);
    return b;
}

// k must be 0 to 4. A higher k means a higher note; the second bell sits a fifth above (1.5 f),
// and the last variant adds a third bell at the octave.
Buffer target(int k) {
    const int notes[] = {72, 74, 76, 79, 84};
    Buffer b(1.0);
    double f = midiHz(notes[k]);
    bell(b, 0, f, 0.5, 0.35, 2, 1.5);
    bell(b, 0.06, f * 1.5, 0.25, 0.3, 2, 1.2);
    if (k == 4) bell(b, 0.12, f * 2, 0.3, 0.4, 2, 1);
    reverb(b, 0.25, 0.6);
    return b;
}

// k raises the pitch by 12% a step: the body glides from 140 to 60 Hz for k = 0 and from about 207
// to 89 Hz for k = 4. It also picks the noise seed.
Buffer thud(int k) {
    Buffer b(0.35);
    double p = 1 + 0.12 * k;
    tone(b, 0, 0.12, 140 * p, 60 * p, Wave::sine, 0.8, 0.001, 0.08, 0.2, 0.1);
    noise(b, 0, 0.03, 1500 * p, 400, 0.5, 0.001, 0.06, 90 + k);
    return b;
}

// Writes into b.s directly with one sample per frame, so it relies on a single-channel buffer. The
// base pitch falls from 900 to 400 Hz over the buffer, with a 40% vibrato and random jitter on
// top; a higher k gives a longer buffer, faster vibrato and quicker decay.
Buffer zap(int k) {
    Buffer b(0.45 + 0.05 * k);
    Rng rng(60 + k);
    size_t n = b.frames();
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = (900 - 500 * t / b.seconds()) * (1 + 0.4 * std::sin(t * (60 + 20 * k))) + 300 * rng.bipolar();
        // Summing the frequency, rather than multiplying it by t, keeps the wave continuous while
        // the pitch jumps about.
        phase += f / kRate;
        // The 2 ms ramp avoids a click at the start.
        double env = std::exp(-t * (5 + k)) * std::min(1.0, t / 0.002);
        b.s[i] += static_cast<float>(osc(Wave::square, phase) * env * 0.4);
    }
    noise(b, 0, 0.2, 8000, 2000, 0.3, 0.001, 0.2, 70 + k, 1500);
    return b;
}

// Maps each effect name to a function that synthesises a fresh buffer. The map is filled once, on
// the first call, under the language's thread-safe initialisation of local statics, and is
// constant afterwards, so several threads may look up effects at once.
const std::map<std::string, std::function<Buffer()>>& table() {
    static const std::map<std::string, std::function<Buffer()>> t = [] {
        std::map<std::string, std::function<Buffer()>> m;
        m["beep"] = [] {
            Buffer b(0.25);
            tone(b, 0, 0.09, 988, 988, Wave::triangle, 0.6, 0.002, 0.03, 0.6, 0.08);
            return b;
        };
        m["beep2"] = [] {
            Buffer b(0.9);
            // Two notes a fifth apart (ratio 1.5); the bell below doubles the lower one, 2 x
            // 1318.5 = 2637.
            for (double f : {1318.5, 1975.5}) tone(b, 0, 0.35, f, f, Wave::triangle, 0.4, 0.003, 0.1, 0.6, 0.35);
            bell(b, 0, 2637, 0.15, 0.4);
            return b;
        };
        m["button-activate"] = [] {
            Buffer b(0.3);
            noise(b, 0, 0.008, 6000, 3000, 0.4, 0.0005, 0.01, 11);
            // Rising pitch for on; button-deactivate has the same shape with a falling pitch.
            tone(b, 0.01, 0.12, 500, 1000, Wave::square, 0.35, 0.002, 0.05, 0.6, 0.06);
            return b;
        };
        m["button-deactivate"] = [] {
            Buffer b(0.3);
            noise(b, 0, 0.008, 6000, 3000, 0.4, 0.0005, 0.01, 12);
            tone(b, 0.01, 0.12, 900, 420, Wave::square, 0.35, 0.002, 0.05, 0.6, 0.06);
            return b;
        };
        m["button"] = [] {
            Buffer b(0.15);
            noise(b, 0, 0.004, 8000, 4000, 0.5, 0.0003, 0.01, 13);
            tone(b, 0, 0.03, 1400, 1100, Wave::sine, 0.6, 0.001, 0.02, 0.3, 0.04);
            return b;
        };
        m["dooropen"] = [] {
            Buffer b(0.4);
            // The noise cutoff and the tone both sweep up; doorclose runs the same sweeps
            // backwards and ends in a thump instead of a latch click.
            noise(b, 0, 0.22, 600, 2400, 0.35, 0.02, 0.05, 14);
            tone(b, 0, 0.22, 200, 420, Wave::triangle, 0.25, 0.02, 0.1, 0.6, 0.05);
            tone(b, 0.23, 0.03, 900, 700, Wave::sine, 0.3, 0.001, 0.02, 0.2, 0.05);
            return b;
        };
        m["doorclose"] = [] {
            Buffer b(0.45);
            noise(b, 0, 0.22, 2400, 600, 0.35, 0.02, 0.05, 15);
            tone(b, 0, 0.22, 420, 200, Wave::triangle, 0.25, 0.02, 0.1, 0.6, 0.05);
            kick(b, 0.24, 0.5, 1.6);
            return b;
        };
        // k is captured by value because the function runs long after the loop variable is gone.
        for (int k = 0; k < 10; ++k) m["drum" + std::to_string(k + 1)] = [k] { return drumRoll(k); };
        m["leveldrop"] = [] {
            Buffer b(0.6);
            kick(b, 0, 0.9, 0.8);
            noise(b, 0, 0.06, 1200, 300, 0.4, 0.001, 0.15, 16);
            tone(b, 0.02, 0.1, 300, 180, Wave::triangle, 0.2, 0.002, 0.05, 0.3, 0.1);
            return b;
        };
        m["lock"] = [] {
            Buffer b(0.5);
            noise(b, 0, 0.01, 7000, 3000, 0.5, 0.0005, 0.02, 17);
            // The upper two frequencies are not whole multiples of the first (about 2.7 and 4.3
            // times), which makes the ring metallic.
            for (double f : {523.0, 1410.0, 2240.0}) tone(b, 0.005, 0.05, f, f * 0.97, Wave::sine, 0.25, 0.001, 0.04, 0.2, 0.2);
            tone(b, 0.09, 0.04, 300, 250, Wave::square, 0.25, 0.001, 0.03, 0.3, 0.1);
            return b;
        };
        m["special-booger"] = [] {
            Buffer b(0.6);
            size_t n = b.frames();
            Rng rng(18);
            double phase = 0, lp = 0;
            for (size_t i = 0; i < n; ++i) {
                double t = double(i) / kRate;
                // The wobble runs at 38 radians a second, about 6 Hz, and dies away, leaving a
                // steady 140 Hz.
                double f = 140 + 90 * std::sin(t * 38) * std::exp(-t * 3);
                phase += f / kRate;
                double v = osc(Wave::saw, phase) * 0.6 + rng.bipolar() * 0.3;
                // One-pole low-pass; the small factor dulls the saw and the noise into a wet
                // sound.
                lp += (v - lp) * 0.08;
                b.s[i] += static_cast<float>(lp * std::exp(-t * 5) * std::min(1.0, t / 0.01));
            }
            return b;
        };
        m["special-cactus"] = [] {
            Buffer b(0.6);
            tone(b, 0, 0.25, 300, 900, Wave::sine, 0.5, 0.002, 0.1, 0.5, 0.1);
            for (int i = 0; i < 5; ++i) noise(b, 0.05 + i * 0.05, 0.01, 9000, 6000, 0.25, 0.0005, 0.02, 19 + i, 4000);
            bell(b, 0.2, 1760, 0.2, 0.2);
            return b;
        };
        m["special-gravity"] = [] {
            Buffer b(1.4);
            size_t n = b.frames();
            double phase = 0;
            for (size_t i = 0; i < n; ++i) {
                double t = double(i) / kRate;
                // Climbs two octaves in 1.2 s, from 220 to 880 Hz, with a 3% vibrato.
                double f = 220 * std::pow(4.0, t / 1.2) * (1 + 0.03 * std::sin(t * 40));
                phase += f / kRate;
                // Reaches zero at 1.3 s, before the buffer's end at 1.4 s, so the source itself is
                // not cut off.
                double env = std::min(1.0, t / 0.1) * std::max(0.0, 1 - t / 1.3);
                b.s[i] += static_cast<float>(std::sin(2 * M_PI * phase) * env * 0.4);
            }
            reverb(b, 0.4);
            return b;
        };
        m["special-nail"] = [] {
            Buffer b(0.5);
            for (double t : {0.0, 0.14}) {
                // Both strikes share one seed, so their noise is identical.
                noise(b, t, 0.01, 6000, 2500, 0.6, 0.0005, 0.04, 25);
                tone(b, t, 0.02, 1900, 1700, Wave::sine, 0.3, 0.001, 0.02, 0.3, 0.12);
            }
            return b;
        };
        m["special-unicorn"] = [] {
            Buffer b(1.6);
            const int notes[] = {76, 79, 83, 86, 88, 91, 95};
            for (int i = 0; i < 7; ++i) bell(b, i * 0.07, midiHz(notes[i]), 0.22, 0.4, 2, 1.2, (i % 2) ? 0.3 : -0.3);
            reverb(b, 0.45);
            return b;
        };
        m["special-eliminate"] = [] {
            // zap(2) sets the length at 0.55 s. The noise added below would last until 0.65 s; the
            // part past the end is dropped and makeEffect's fade smooths the cut.
            Buffer b = zap(2);
            kick(b, 0.05, 0.8, 0.7);
            noise(b, 0.05, 0.3, 3000, 300, 0.5, 0.002, 0.3, 26);
            return b;
        };
        m["star"] = [] {
            Buffer b(1.0);
            const int notes[] = {84, 88, 91, 96};
            for (int i = 0; i < 4; ++i) bell(b, i * 0.045, midiHz(notes[i]), 0.25, 0.3, 2, 1);
            reverb(b, 0.3, 0.7);
            return b;
        };
        m["swoosh"] = [] {
            Buffer b(0.5);
            noise(b, 0, 0.3, 500, 5000, 0.5, 0.12, 0.12, 27, 300);
            return b;
        };
        m["tada"] = [] {
            Buffer b(2.0);
            const int chord[] = {60, 64, 67, 72};
            for (int i = 0; i < 4; ++i) {
                double f = midiHz(chord[i]);
                // The short chord is still releasing, until 0.17 s, when the long one enters at
                // 0.16 s.
                tone(b, 0, 0.12, f, f, Wave::saw, 0.15, 0.01, 0.05, 0.8, 0.05);
                tone(b, 0.16, 1.0, f, f, Wave::saw, 0.18, 0.02, 0.3, 0.6, 0.5);
            }
            snare(b, 0, 0.3);
            kick(b, 0.16, 0.6);
            noise(b, 0.16, 0.4, 9000, 3000, 0.25, 0.001, 1.0, 28, 3000);
            reverb(b, 0.35);
            return b;
        };
        for (int k = 0; k < 5; ++k) m["target" + std::to_string(k + 1)] = [k] { return target(k); };
        for (int k = 0; k < 5; ++k) m["thud" + std::to_string(k + 1)] = [k] { return thud(k); };
        m["touch"] = [] {
            Buffer b(0.12);
            tone(b, 0, 0.02, 700, 500, Wave::sine, 0.5, 0.001, 0.02, 0.2, 0.04);
            return b;
        };
        for (int k = 0; k < 3; ++k) m["zap" + std::to_string(k + 1)] = [k] { return zap(k); };
        return m;
    }();
    return t;
}

}  // namespace

// Names come in the map's string order, so "drum10" precedes "drum2".
std::vector<std::string> effectNames() {
    std::vector<std::string> names;
    for (const auto& [n, f] : table()) names.push_back(n);
    return names;
}

// An unknown name throws std::out_of_range. Levelling comes first, then a 10 ms fade-out so that a
// tail cut by the buffer's end does not click.
Buffer makeEffect(const std::string& name) {
    Buffer b = table().at(name)();
    normalise(b, -16, -3.5);
    fade(b, 0, 0.01);
    return b;
}

}  // namespace soundgen
