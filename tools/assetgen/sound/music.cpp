// The menu music and the five level tracks: looping tunes composed from a seed, a key and a groove.
#include <algorithm>
#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

namespace {

// The instrument that plays the melody in compose().
enum class Lead { bell, pluck, square };

// The recipe for one track. The same values give the same tune, because the random choices in
// compose() come from seed.
struct Style {
    uint64_t seed;
    double bpm;
    int key;                    // MIDI note of the tonic
    bool minor;
    std::vector<int> progression;  // scale degrees (0-based), one chord per bar
    // With bpm this sets the loop length: 24 bars of four beats at 100 bpm last 57.6 s.
    int bars;
    Lead lead;
    // Delay of the off-beat eighths as a fraction of an eighth: 0.1 at 100 bpm is 0.03 s.
    double swing;
    bool fourOnFloor;
};

const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[] = {0, 2, 3, 5, 7, 8, 10};

// Turns a scale degree into a MIDI note, for degrees below the tonic too. The division rounds
// down: d = -1 gives oct = -1 and idx = 6, in major key - 12 + 11 = key - 1. With key 60, d = 9
// gives 60 + 12 + 4 = 76.
int degree(const Style& s, int d) {
    int oct = d >= 0 ? d / 7 : (d - 6) / 7;
    int idx = d - oct * 7;
    return s.key + oct * 12 + (s.minor ? kMinor[idx] : kMajor[idx]);
}

// A triad of stacked thirds within the scale: key 60 in major with root 4 gives 67, 71 and 74.
std::vector<int> chordNotes(const Style& s, int root) { return {degree(s, root), degree(s, root + 2), degree(s, root + 4)}; }

// Adds the parts bar by bar to a stereo buffer with 4 s to spare for ringing notes, then folds
// that tail back onto the start so the track loops without a gap. The parts share one rng, so
// adding, removing or reordering a draw changes what follows it.
Buffer compose(const Style& s) {
    const double beat = 60.0 / s.bpm, bar = beat * 4;
    const double length = bar * s.bars;
    Buffer b(length + 4, 2);
    Rng rng(s.seed);

    // Two melodic phrases (A and B), each two bars of eighth-note slots; a slot holds a scale step or a rest.
    auto phrase = [&](int bias) {
        std::vector<int> p(16);
        int cur = 4 + bias;
        for (int i = 0; i < 16; ++i) {
            // Rests are likelier on the off-beat slots, 45% against 15%.
            if (rng.uniform() < (i % 2 ? 0.45 : 0.15)) {
                p[i] = -100;  // rest
                continue;
            }
            // A random walk of -2 to 2 steps, held within 0 to 11. The rest mark, -100, lies far
            // outside that range.
            int step = static_cast<int>(rng.uniform() * 5) - 2;
            cur = std::clamp(cur + step, 0, 11);
            p[i] = cur;
        }
        p[15] = -100;
        return p;
    };
    std::vector<int> A = phrase(0), B = phrase(2);

    for (int barIdx = 0; barIdx < s.bars; ++barIdx) {
        double t0 = barIdx * bar;
        int root = s.progression[barIdx % s.progression.size()];
        std::vector<int> chord = chordNotes(s, root);
        // Switches between phrases A and B every eight bars: bars 0 to 7 use A, 8 to 15 use B, and
        // so on.
        bool section = (barIdx / 8) % 2 == 1;
        bool intro = barIdx < 2;

        // Drums.
        for (int q = 0; q < 4; ++q) {
            double t = t0 + q * beat;
            if (q == 0 || q == 2 || s.fourOnFloor) kick(b, t, 0.55);
            if (!intro && (q == 1 || q == 3)) snare(b, t, 0.3, rng.next());
            for (int e = 0; e < 2; ++e) hat(b, t + e * beat / 2 + (e ? s.swing * beat / 2 : 0), e ? 0.08 : 0.12, false, rng.next());
        }
        // Every eighth bar ends in a fill of four sixteenths that grow from 0.18 to 0.33.
        if (barIdx % 8 == 7) {
            for (int k = 0; k < 4; ++k) snare(b, t0 + 3 * beat + k * beat / 4, 0.18 + 0.05 * k, rng.next());
        }

        // Bass: root and fifth.
        for (int q = 0; q < 4; ++q) {
            // The third beat takes the chord's fifth, the others its root, two octaves down.
            int n = (q == 2 ? chord[2] : chord[0]) - 24;
            double f = midiHz(n);
            tone(b, t0 + q * beat, beat * 0.8, f, f, Wave::triangle, 0.35, 0.005, 0.1, 0.7, 0.05, -0.1);
        }

        // Chords: a soft pad, and an arpeggio in the second half of the song.
        for (int n : chord) {
            double f = midiHz(n);
            tone(b, t0, bar * 0.95, f, f, Wave::saw, 0.045, 0.15, 0.4, 0.7, 0.3, 0.2);
            // A second saw 0.3% sharp on the opposite side widens the pad; at 220 Hz the two beat
            // about 0.66 times a second.
            tone(b, t0, bar * 0.95, f * 1.003, f * 1.003, Wave::saw, 0.035, 0.15, 0.4, 0.7, 0.3, -0.2);
        }
        if (barIdx >= 4)
            for (int e = 0; e < 8; ++e) {
                // Plays the triad, then the triad an octave up, then its first two notes again.
                // The arpeggio joins at the fifth bar.
                int n = chord[e % 3] + 12 * (e / 3 % 2);
                pluck(b, t0 + e * beat / 2 + (e % 2 ? s.swing * beat / 2 : 0), midiHz(n), 0.12, 0.994, 0.35, rng.next());
            }

        // Melody.
        if (!intro) {
            const std::vector<int>& ph = section ? B : A;
            // Even bars play slots 0 to 7 of the phrase and odd bars 8 to 15. Sections change on
            // even bars, so a phrase is not split.
            int half = barIdx % 2;
            for (int e = 0; e < 8; ++e) {
                int step = ph[half * 8 + e];
                if (step < -50) continue;
                // The phrase moves with the chord. The sum may be negative: root 0 and step 0 give
                // degree -2, which in key 60 major is 57, or 69 after the octave is added.
                int n = degree(s, root % 7 + step - 2) + 12;
                double f = midiHz(n), t = t0 + e * beat / 2 + (e % 2 ? s.swing * beat / 2 : 0);
                switch (s.lead) {
                    case Lead::bell:
                        bell(b, t, f, 0.22, 0.45, 2, 1.4, -0.15);
                        break;
                    case Lead::pluck:
                        pluck(b, t, f, 0.3, 0.997, -0.15, rng.next());
                        break;
                    case Lead::square:
                        tone(b, t, beat * 0.4, f, f, Wave::square, 0.12, 0.005, 0.08, 0.6, 0.08, -0.15);
                        break;
                }
            }
        }
    }
    reverb(b, 0.28);
    // Must follow the reverb, whose tail is folded too, and precede normalise, because the overlap
    // changes the level at the start.
    foldTail(b, static_cast<size_t>(length * kRate));
    normalise(b, -18, -2.5);
    return b;
}

// Built once and then constant, so threads can share it. Its order is the order of trackNames().
const std::vector<std::pair<std::string, Style>>& styles() {
    static const std::vector<std::pair<std::string, Style>> s = {
        {"menu", {101, 100, 60, false, {0, 4, 5, 3}, 24, Lead::bell, 0.1, false}},
        {"1", {202, 120, 67, false, {0, 3, 4, 0, 5, 3, 1, 4}, 32, Lead::pluck, 0.15, false}},
        {"2", {303, 112, 62, false, {0, 6, 3, 0}, 28, Lead::square, 0.0, true}},
        {"3", {404, 126, 65, false, {0, 5, 1, 4}, 32, Lead::bell, 0.12, false}},
        {"4", {505, 96, 57, true, {0, 5, 2, 6}, 24, Lead::pluck, 0.2, false}},
        {"5", {606, 132, 64, false, {0, 4, 5, 3, 0, 4, 3, 4}, 36, Lead::square, 0.1, true}},
    };
    return s;
}

}  // namespace

std::vector<std::string> trackNames() {
    std::vector<std::string> n;
    for (const auto& [name, st] : styles()) n.push_back(name);
    return n;
}

// An unknown name yields a default-constructed Buffer instead of an exception.
Buffer makeTrack(const std::string& name) {
    for (const auto& [n, st] : styles())
        if (n == name) return compose(st);
    return Buffer();
}

}  // namespace soundgen
