/*
 * Composes and renders looping stereo tracks from a table of styles. For each track, Composer
 * writes one tune per section letter from the style's chords and a seed taken from the name;
 * render then walks the form bar by bar and turns tune, chords, arpeggio, bass and drums into
 * sounds. Each sound goes to Mixer, which wraps it around the loop. Mixer::finish must come last,
 * as it runs the room over everything gathered. Composing and playing share Composer's generator,
 * so the order of calls decides the result.
 */
#include "music.h"

#include <algorithm>
#include <map>

#include "voices.h"

namespace soundgen {

namespace {

// Semitones above the tonic for scale degrees 0 to 6; chords and tunes are kept as degrees and
// pass through this table to become notes.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Rounds down for negative a too, where plain division rounds towards zero: floorDiv(-1, 7) is -1,
// not 0. b must be positive.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Stays within 0 to 6 for negative degrees as well, so it can index kMajor: mod7(-1) is 6.
int mod7(int d) { return d - 7 * floorDiv(d, 7); }
// Degree 9 gives 4 + 12 = 16 semitones, and degree -1 gives 11 - 12 = -1, one semitone under the
// tonic.
int degreeToSemitone(int d) { return kMajor[mod7(d)] + 12 * floorDiv(d, 7); }

enum class Inst { marimba, pluck, glock, epiano, pad, softLead, whistle, bass };
enum class Kit { kick, snare, rim, clap, hat, shaker, bongoHi, bongoLo, woodblock, tomHi, tomLo };
// How the chords are struck within a bar; render turns each value into a list of onsets and gates.
enum class Comp { none, block, push, offbeat, pad, waltz };
enum class BassLine { rootFifth, bounce, walking, waltz };

// render checks gain only for the arpeggio and the sparkle, so an empty {} leaves those out.
// Chords are left out with Comp::none.
struct Part {
    Inst inst = Inst::marimba;
    double gain = 0;  // 0: the part is not played
    double pan = 0;   // -1 left .. 1 right
    double send = 0;  // into the room
    // Moves the part by whole octaves in the tracks here, such as 12 or -24; it is added to the
    // tonic along with the degree.
    int octave = 0;   // semitones from the tonic
};

struct DrumLine {
    Kit kit;
    // Four characters per beat, so 16 in a four-beat bar and 12 in the waltz. A longer string
    // would run into the next bar.
    std::string steps;  // sixteenths of one bar: 'X' accent, 'x' normal, 'o' soft, '.' rest
    double gain, pan;
};

// styleOf fills this by position, so a field added or moved here must be added or moved in every
// style there.
struct Style {
    double bpm;
    int beats;     // per bar
    int tonic;     // MIDI note of the key's tonic
    // Must stay below 0.5, or the off eighth would reach the next beat.
    double swing;  // delay of the off eighth, in beats
    bool sevenths;
    // Each section needs eight chords, because the melody and the renderer both read bars 0 to 7
    // without checking.
    std::map<char, std::vector<int>> sections;  // chord (scale degree) of each bar
    // One letter per eight-bar section, and each letter needs an entry in sections. "ABA" at four
    // beats a bar makes 96 beats, 57.6 s at 100 bpm.
    std::string form;
    Part lead, chords, arp, bass, sparkle;  // sparkle doubles the lead in the last section
    Comp comp;
    BassLine bassLine;
    double brightness;  // of plucked parts
    std::vector<DrumLine> drums;
    bool fill;  // a tom fill into the loop point
    double room;
};

// The six tracks: each its own key, tempo, metre, instruments and groove.
Style styleOf(const std::string& name) {
    if (name == "menu")  // a sunny marimba tune over plucked arpeggios
        return {100, 4, 65, 0, false,
                {{'A', {0, 5, 3, 4, 0, 5, 1, 4}}, {'B', {3, 4, 2, 5, 3, 0, 1, 4}}}, "ABA",
                {Inst::marimba, 0.6, -0.1, 0.25, 12}, {Inst::pad, 0.2, -0.3, 0.4, 0}, {Inst::pluck, 0.55, 0.4, 0.3, 0},
                {Inst::bass, 0.35, 0, 0.05, -24}, {Inst::glock, 0.15, 0.2, 0.35, 24},
                Comp::pad, BassLine::rootFifth, 0.45,
                {{Kit::kick, "x.......x.......", 0.55, 0}, {Kit::rim, "....o.......o...", 0.28, 0.25},
                 {Kit::shaker, "o.x.o.x.o.x.o.x.", 0.25, -0.35}},
                false, 0.55};
    if (name == "1")  // a bouncy guitar-like pluck with electric piano and a light backbeat
        return {116, 4, 67, 0, false,
                {{'A', {0, 4, 5, 3, 0, 4, 3, 4}}, {'B', {5, 3, 0, 4, 5, 3, 1, 4}}}, "AABA",
                {Inst::pluck, 1.2, 0.15, 0.2, 0}, {Inst::epiano, 0.13, -0.3, 0.3, 0}, {},
                {Inst::bass, 0.3, 0, 0.03, -24}, {Inst::glock, 0.14, -0.2, 0.3, 12},
                Comp::push, BassLine::bounce, 0.65,
                {{Kit::kick, "X.....x.X.......", 0.35, 0}, {Kit::snare, "....x.......x...", 0.2, 0.1},
                 {Kit::hat, "x.o.x.o.x.o.x.o.", 0.1, 0.3}},
                true, 0.45};
    // The swing of 0.16 puts the off eighth at 0.66 of a beat, close to a triplet. This is the one
    // style with sevenths in its chords.
    if (name == "2")  // a slow swinging glockenspiel lullaby with a walking bass
        return {88, 4, 62, 0.16, true,
                {{'A', {0, 3, 4, 0, 5, 1, 4, 4}}, {'B', {3, 3, 0, 0, 1, 1, 4, 4}}}, "ABA",
                {Inst::glock, 0.5, 0.1, 0.35, 12}, {Inst::pad, 0.18, -0.25, 0.45, 0}, {Inst::marimba, 0.2, 0.35, 0.3, 0},
                {Inst::bass, 0.33, 0, 0.05, -24}, {},
                Comp::pad, BassLine::walking, 0.4,
                {{Kit::kick, "x.......o.......", 0.6, 0}, {Kit::rim, "........x.......", 0.27, -0.2},
                 {Kit::shaker, "x.o.x.o.x.o.x.o.", 0.25, 0.3}},
                false, 0.7};
    // The tonic is low here, so the bass drops only one octave where the other styles drop two.
    if (name == "3")  // a quick, chirpy lead over offbeat marimba chords
        return {132, 4, 57, 0, false,
                {{'A', {0, 0, 3, 4, 5, 3, 1, 4}}, {'B', {3, 4, 5, 5, 3, 4, 0, 4}}}, "ABAB",
                {Inst::softLead, 0.42, -0.1, 0.22, 12}, {Inst::marimba, 0.12, 0.3, 0.25, 0}, {},
                {Inst::bass, 0.27, 0, 0.03, -12}, {Inst::glock, 0.12, 0.25, 0.3, 24},
                Comp::offbeat, BassLine::bounce, 0.5,
                {{Kit::kick, "x...x...x...x...", 0.42, 0}, {Kit::clap, "....x.......x...", 0.22, 0.15},
                 {Kit::hat, "..x...x...x...x.", 0.15, -0.3}, {Kit::shaker, "o.o.o.o.o.o.o.o.", 0.08, 0.35}},
                true, 0.45};
    if (name == "4")  // a whistled tune with bongos and shaker
        return {104, 4, 58, 0, false,
                {{'A', {0, 2, 3, 0, 3, 0, 1, 4}}, {'B', {5, 5, 3, 3, 1, 1, 4, 4}}}, "AABA",
                {Inst::whistle, 0.38, 0, 0.3, 12}, {Inst::epiano, 0.15, -0.35, 0.3, 0}, {Inst::pluck, 0.45, 0.4, 0.25, 0},
                {Inst::bass, 0.32, 0, 0.03, -24}, {Inst::marimba, 0.2, -0.3, 0.3, 12},
                Comp::block, BassLine::rootFifth, 0.35,
                {{Kit::kick, "x.......x.......", 0.45, 0}, {Kit::bongoLo, "x.....x...x.....", 0.35, -0.25},
                 {Kit::bongoHi, "..o...o...o.o...", 0.35, 0.25}, {Kit::shaker, "o.o.o.o.o.o.o.o.", 0.19, 0.4},
                 {Kit::woodblock, "..............o.", 0.19, -0.4}},
                false, 0.55};
    // Three beats to the bar, so the drum strings hold 12 steps and the comping and bass use their
    // waltz patterns.
    if (name == "5")  // a music-box waltz
        return {150, 3, 60, 0, false,
                {{'A', {0, 3, 4, 0, 5, 1, 4, 4}}, {'B', {3, 0, 3, 4, 3, 0, 1, 4}}}, "AABBA",
                {Inst::epiano, 0.45, 0.1, 0.3, 12}, {Inst::marimba, 0.14, -0.3, 0.25, 0}, {},
                {Inst::bass, 0.5, 0, 0.05, -24}, {Inst::glock, 0.14, 0.3, 0.35, 24},
                Comp::waltz, BassLine::waltz, 0.4,
                {{Kit::kick, "x...........", 0.5, 0}, {Kit::shaker, "....o...o...", 0.22, 0.3}},
                false, 0.6};
    // An unknown name gets an empty Style. render cannot work with its zero tempo and empty form,
    // so renderMusic checks the name first.
    return {};
}

// ---- composing ----

struct Note {
    double beat, length;  // from the loop's start
    int midi;
    double velocity;
};

// Counts steps up the scale from the chord's root: 0, 2 and 4 are root, third and fifth, and 6 is
// the seventh. Octaves drop out, so degree 8 belongs to chord 4 as its fifth.
bool chordTone(int degree, int chord, bool sevenths) {
    const int r = mod7(degree - chord);
    return r == 0 || r == 2 || r == 4 || (sevenths && r == 6);
}

// Searches outwards one degree at a time. Chord tones lie at most three degrees apart, so one is
// found within a single step; a degree midway between two goes up or down by chance.
int nearestChordTone(int around, int chord, bool sevenths, Rng& rng) {
    for (int dist = 0; dist < 7; ++dist) {
        // Drawn at every distance tried, even at 0 where both directions agree, so each search
        // takes one or two draws from the generator.
        const bool upFirst = rng.chance(0.5);
        for (int sign : {upFirst ? 1 : -1, upFirst ? -1 : 1})
            if (chordTone(around + sign * dist, chord, sevenths)) return around + sign * dist;
    }
    return around;
}

// Bar rhythms of the tune, as onsets in beats; the last is the cadence of a phrase.
std::vector<std::vector<double>> rhythmsFor(int beats) {
    // Onsets must rise and stay below the bar's length, since each note lasts until the next one.
    // The order matters too: melody takes the last entry as the cadence.
    if (beats == 3) return {{0, 1, 2}, {0, 1, 1.5, 2}, {0, 2}, {0, 0.5, 1, 2}, {0, 1.5, 2}, {0}};
    return {{0, 1, 2, 3}, {0, 1, 1.5, 2, 3}, {0, 0.5, 1, 2, 2.5, 3}, {0, 1.5, 2, 3},
            {0, 0.5, 1, 1.5, 2, 3}, {0.5, 1, 2, 3, 3.5}, {0, 2}};
}

// Turns scale degrees into notes for one track. It keeps a reference to the style, which must
// therefore outlive it.
class Composer {
public:
    Composer(const Style& style, std::uint64_t seed) : s_(style), rng_(seed) {}

    // The tune of one section: a two-bar idea, repeated over the changing chords, an answer and a
    // cadence. A rhythm that comes back brings its melodic shape back too.
    std::vector<Note> melody(const std::vector<int>& chords, double startBeat, int& previous) {
        const auto rhythms = rhythmsFor(s_.beats);
        const int cadence = static_cast<int>(rhythms.size()) - 1;
        const int ideas = cadence;  // every rhythm but the cadence
        // b is a plus 1 to ideas - 1 steps around the circle, so it cannot equal a. With six
        // ideas, a = 4 and a draw of 3 give (4 + 1 + 3) % 6 = 2.
        const int a = rng_.below(ideas), b = (a + 1 + rng_.below(ideas - 1)) % ideas;
        // c and d may match each other or an earlier idea; the bar then takes over that idea's
        // shape as well, since shapes are kept per rhythm.
        const int c = rng_.below(ideas), d = rng_.below(ideas);
        // The opening pair returns in bars 5 and 6, which makes the second half answer the first;
        // the cadence closes the section.
        const int plan[8] = {a, b, a, c, a, b, d, cadence};
        std::map<int, std::vector<int>> shapes;
        std::vector<Note> notes;
        for (int bar = 0; bar < 8; ++bar) {
            const int chord = chords[static_cast<std::size_t>(bar)];
            const auto& onsets = rhythms[static_cast<std::size_t>(plan[bar])];
            std::vector<int> degrees;
            const auto known = shapes.find(plan[bar]);
            // The bar starts on a chord tone near the end of the last bar, so the line stays
            // connected across bar lines.
            const int first = clampRange(nearestChordTone(previous + rng_.below(3) - 1, chord, s_.sevenths, rng_));
            if (known != shapes.end() && plan[bar] != cadence) {
                for (std::size_t i = 0; i < onsets.size(); ++i) {
                    int dg = clampRange(first + known->second[i]);
                    // The remembered shape is moved to the new starting note and then corrected on
                    // strong beats, so it keeps its contour while fitting the new chord.
                    if (strong(onsets[i])) dg = nearestChordTone(dg, chord, s_.sevenths, rng_);
                    degrees.push_back(dg);
                }
            } else {
                // A random aim within three degrees of the first note gives the bar a direction
                // instead of a drift.
                const int goal = clampRange(first + rng_.below(7) - 3);
                int dg = first;
                for (std::size_t i = 0; i < onsets.size(); ++i) {
                    if (i > 0) {
                        // Steps towards the goal, and once there moves either way at random. Three
                        // moves in four go to the next degree, the rest skip one.
                        const int dir = dg < goal ? 1 : dg > goal ? -1 : (rng_.chance(0.5) ? 1 : -1);
                        dg = clampRange(dg + dir * (rng_.chance(0.75) ? 1 : 2));
                        if (strong(onsets[i])) dg = nearestChordTone(dg, chord, s_.sevenths, rng_);
                    }
                    degrees.push_back(dg);
                }
                std::vector<int> shape;
                // Offsets from the first note, taken after the strong beats were corrected, so a
                // later bar can start the same shape at another height.
                for (int dg2 : degrees) shape.push_back(dg2 - degrees.front());
                shapes[plan[bar]] = shape;
            }
            for (std::size_t i = 0; i < onsets.size(); ++i) {
                // The last note lasts to the bar line. Only 92 percent of each gap is held, which
                // parts the notes a little: in {0, 2} over four beats, the second lasts 1.84.
                const double end = i + 1 < onsets.size() ? onsets[i + 1] : s_.beats;
                const double vel = (strong(onsets[i]) ? 0.9 : 0.72) * rng_.range(0.92, 1.05);
                notes.push_back({startBeat + bar * s_.beats + onsets[i], (end - onsets[i]) * 0.92,
                                 s_.tonic + s_.lead.octave + degreeToSemitone(degrees[i]), vel});
            }
            // Passed by reference, so the next section composed also picks up from where this one
            // ended.
            previous = degrees.back();
        }
        return notes;
    }

    // The chord's notes in a close voicing around the part's register.
    std::vector<int> voicing(int chord, int octave) const {
        // The notes are folded into the twelve semitones from centre - 5 to centre + 6, where each
        // has exactly one place. With tonic 65 and octave 0, chord 4 becomes 60, 64 and 67, so
        // changes of chord move each note only a little.
        const int centre = s_.tonic + octave;
        std::vector<int> out;
        const int count = s_.sevenths ? 4 : 3;
        for (int k = 0; k < count; ++k) {
            int midi = s_.tonic + degreeToSemitone(chord + 2 * k);
            while (midi < centre - 5) midi += 12;
            while (midi >= centre + 7) midi -= 12;
            out.push_back(midi);
        }
        // Folding can change the order of the notes. The arpeggio takes front as the lowest, and
        // the strum runs from low to high.
        std::sort(out.begin(), out.end());
        return out;
    }

    int bassRoot(int chord) const {
        int midi = s_.tonic + s_.bass.octave + kMajor[mod7(chord)];
        // Roots 9 and 11 semitones up go down an octave, so the bass line stays between 3 below
        // and 7 above its tonic.
        if (midi >= s_.tonic + s_.bass.octave + 8) midi -= 12;
        return midi;
    }

    // Lends out the composer's own generator, so playing continues the sequence where composing
    // left it.
    Rng& rng() { return rng_; }

private:
    // The first beat, and the third in four-beat bars. Comparing doubles exactly works because the
    // onsets are literals such as 0 and 2.
    bool strong(double onset) const { return onset == 0 || (s_.beats == 4 && onset == 2); }
    // Moves a degree outside -2 to 9 back by two steps, once: 10 becomes 8 but 12 becomes 10. It
    // nudges the line back rather than limiting it.
    static int clampRange(int d) { return d > 9 ? d - 2 : d < -2 ? d + 2 : d; }

    const Style& s_;
    Rng rng_;
};

// ---- rendering ----

class Mixer {
public:
    Mixer(double bpm, double swing, std::size_t loop, std::uint64_t seed)
        : framesPerBeat_(kRate * 60.0 / bpm), swing_(swing), left_(loop), right_(loop), send_(loop), rng_(seed) {}

    void add(double beat, const Buffer& sound, double gain, double pan, double send) {
        // Each sound lands a few milliseconds early or late for a human feel. Swing is applied
        // before the jitter, while the position is still counted in beats.
        const double at = swung(beat) * framesPerBeat_ + rng_.noise() * 0.003 * kRate;
        const auto loop = static_cast<long>(left_.size());
        // Jitter can put a sound on beat 0 before the start, and % keeps the minus sign in C++.
        // Adding loop fixes that: with a loop of 1000 frames, -5 becomes 995, so the sound begins
        // at the end of the loop.
        const long start = ((std::lround(at) % loop) + loop) % loop;
        // Equal-power panning: the squares of both gains add up to the same sum at any pan. The
        // factor sqrt(2) makes the centre exactly 1 on both sides, and a hard left 1.41 against 0.
        const double angle = (pan + 1) * kPi / 4;
        addWrapped(left_, sound, static_cast<std::size_t>(start), gain * std::cos(angle) * std::sqrt(2.0));
        addWrapped(right_, sound, static_cast<std::size_t>(start), gain * std::sin(angle) * std::sqrt(2.0));
        // The feed ignores pan, so the room hears a sound equally wherever it sits.
        if (send > 0) addWrapped(send_, sound, static_cast<std::size_t>(start), gain * send);
    }

    // The room runs over the loop twice and the second pass is kept, so the tail of the end rings
    // on into the start exactly as it would when the track repeats.
    Buffer finish(double roomSize) {
        Reverb room(roomSize, 0.5, 0.9);
        const std::size_t n = left_.size();
        // Left and right samples alternate, hence two values per frame.
        Buffer out(2 * n);
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < n; ++i) {
                float l = 0, r = 0;
                room.process(send_[i], l, r);
                // The first pass only fills the room with the loop's own tail; the dry sound is
                // added once, in the second.
                if (pass == 1) {
                    out[2 * i] = left_[i] + l;
                    out[2 * i + 1] = right_[i] + r;
                }
            }
        return out;
    }

private:
    // Swing moves the off eighth later and squeezes the sixteenths around it to fit.
    double swung(double beat) const {
        if (swing_ == 0) return beat;
        const double whole = std::floor(beat), frac = beat - whole;
        // Beats split at 0.5 + swing instead of 0.5. With 0.16, an off eighth moves from 0.5 to
        // 0.66 and the sixteenths from 0.25 and 0.75 to 0.33 and 0.83, so their order is kept.
        const double mid = 0.5 + swing_;
        return whole + (frac < 0.5 ? frac * mid / 0.5 : mid + (frac - 0.5) * (1 - mid) / 0.5);
    }

    double framesPerBeat_, swing_;
    Buffer left_, right_, send_;
    Rng rng_;
};

Buffer play(Inst inst, int midi, double gateBeats, double secondsPerBeat, double velocity, double brightness, Rng& rng) {
    // Gates arrive in beats and the voices take seconds. Marimba and glock get no gate and ring
    // for as long as their own sound lasts.
    const double hz = midiHz(midi), gate = gateBeats * secondsPerBeat;
    switch (inst) {
    case Inst::marimba: return voice::marimba(hz, velocity, rng);
    // A pluck is held for at least a quarter of a second, so short notes at quick tempos still
    // have some body.
    case Inst::pluck: return voice::pluck(hz, std::max(gate, 0.25), velocity, brightness, rng);
    case Inst::glock: return voice::glock(hz, velocity);
    case Inst::epiano: return voice::epiano(hz, gate, velocity);
    case Inst::pad: return voice::pad(hz, gate, velocity, rng);
    case Inst::softLead: return voice::softLead(hz, gate, velocity);
    case Inst::whistle: return voice::whistle(hz, gate, velocity, rng);
    case Inst::bass: return voice::bass(hz, gate, velocity);
    }
    return {};
}

// Pitched drums have fixed tunings here, so a pattern picks the high or low one by its Kit value.
Buffer hit(Kit kit, double velocity, Rng& rng) {
    switch (kit) {
    case Kit::kick: return voice::kick(velocity);
    case Kit::snare: return voice::snare(velocity, rng);
    case Kit::rim: return voice::rim(velocity, rng);
    case Kit::clap: return voice::clap(velocity, rng);
    case Kit::hat: return voice::hat(velocity, false, rng);
    case Kit::shaker: return voice::shaker(velocity, rng);
    case Kit::bongoHi: return voice::bongo(380, velocity, rng);
    case Kit::bongoLo: return voice::bongo(260, velocity, rng);
    case Kit::woodblock: return voice::woodblock(1100, velocity, rng);
    case Kit::tomHi: return voice::tom(220, velocity, rng);
    case Kit::tomLo: return voice::tom(150, velocity, rng);
    }
    return {};
}

Buffer render(const std::string& name) {
    const Style s = styleOf(name);
    Composer composer(s, seedOf("music-" + name));
    Rng& rng = composer.rng();
    const double spb = 60.0 / s.bpm;
    const int barsPerSection = 8;
    const int bars = static_cast<int>(s.form.size()) * barsPerSection;
    const double totalBeats = static_cast<double>(bars * s.beats);
    // The loop length is rounded to frames once, for the whole track. Sounds are placed from their
    // beat and not by adding up rounded bars, so no error builds up.
    Mixer mix(s.bpm, s.swing, frames(totalBeats * spb), seedOf("timing-" + name));

    // Each section's tune is written once and comes back unchanged where the form repeats it.
    std::map<char, std::vector<Note>> tunes;
    // The first tune starts near the fifth of the scale, in the middle of the tune's range.
    int previous = 4;
    // Tunes are written with a start of 0, so their beats count from the section's beginning and
    // sectionBeat is added on each repeat. All composing takes place before the first sound is
    // played.
    for (char section : s.form)
        if (!tunes.count(section)) tunes[section] = composer.melody(s.sections.at(section), 0, previous);
    const std::size_t lastSection = s.form.size() - 1;

    for (std::size_t k = 0; k < s.form.size(); ++k) {
        const std::vector<int>& chords = s.sections.at(s.form[k]);
        const double sectionBeat = static_cast<double>(k) * barsPerSection * s.beats;
        for (const Note& n : tunes[s.form[k]]) {
            mix.add(sectionBeat + n.beat, play(s.lead.inst, n.midi, n.length, spb, n.velocity, s.brightness, rng), s.lead.gain,
                    s.lead.pan, s.lead.send);
            // Takes off the lead's octave shift before adding its own: with 12 and 24, the sparkle
            // sounds one octave above the lead.
            if (k == lastSection && s.sparkle.gain > 0)
                mix.add(sectionBeat + n.beat,
                        play(s.sparkle.inst, n.midi - s.lead.octave + s.sparkle.octave, n.length, spb, n.velocity, s.brightness, rng),
                        s.sparkle.gain, s.sparkle.pan, s.sparkle.send);
        }
        for (int bar = 0; bar < barsPerSection; ++bar) {
            const int chord = chords[static_cast<std::size_t>(bar)];
            // The last bar of a section looks ahead to the next one's first chord. The modulo
            // brings the end of the form back to its beginning, so the walking bass leads into the
            // repeat.
            const int nextChord = bar + 1 < barsPerSection ? chords[static_cast<std::size_t>(bar + 1)]
                                                           : s.sections.at(s.form[(k + 1) % s.form.size()])[0];
            const double b0 = sectionBeat + bar * s.beats;
            // True for one bar in the track, the one just before the loop point.
            const bool lastBar = k == lastSection && bar == barsPerSection - 1;
            auto vel = [&](double v) { return v * rng.range(0.9, 1.05); };

            // Chords.
            const std::vector<int> voiced = composer.voicing(chord, s.chords.octave);
            std::vector<std::pair<double, double>> strums;  // onset, gate (beats)
            switch (s.comp) {
            case Comp::block: strums = {{0, 1.8}, {2, 1.8}}; break;
            case Comp::push: strums = {{0, 1.3}, {1.5, 1.3}, {3, 0.9}}; break;
            case Comp::offbeat: strums = {{0.5, 0.35}, {1.5, 0.35}, {2.5, 0.35}, {3.5, 0.35}}; break;
            // Held for nearly the whole bar, leaving a 0.05 beat gap before the next chord.
            case Comp::pad: strums = {{0, s.beats - 0.05}}; break;
            case Comp::waltz: strums = {{1, 0.6}, {2, 0.6}}; break;
            case Comp::none: break;
            }
            // Each higher note comes 0.006 beats later, about 3 ms at 116 bpm, which makes a
            // slight strum.
            for (const auto& [onset, gate] : strums)
                for (std::size_t v = 0; v < voiced.size(); ++v)
                    mix.add(b0 + onset + 0.006 * static_cast<double>(v),
                            play(s.chords.inst, voiced[v], gate, spb, vel(0.7), s.brightness, rng), s.chords.gain, s.chords.pan,
                            s.chords.send);

            // Arpeggio in eighths over the chord and its octave.
            if (s.arp.gain > 0) {
                std::vector<int> up = composer.voicing(chord, s.arp.octave);
                // The lowest note an octave up gives a triad four notes, so index 3 in the order
                // below is its top; the modulo keeps any index inside the list.
                up.push_back(up.front() + 12);
                const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
                for (int e = 0; e < s.beats * 2; ++e)
                    mix.add(b0 + e * 0.5, play(s.arp.inst, up[static_cast<std::size_t>(order[e % 8]) % up.size()], 0.45, spb,
                                               vel(e % 2 ? 0.55 : 0.75), s.brightness, rng),
                            s.arp.gain, s.arp.pan, s.arp.send);
            }

            // Bass.
            const int root = composer.bassRoot(chord);
            // Seven semitones make the fifth for each chord used in the styles, degrees 0 to 5.
            // The third follows the scale: chord 0 gets 4, and chord 5 gets (0 - 9 + 12) % 12 = 3,
            // a minor third.
            const int fifth = root + 7, third = root + (kMajor[mod7(chord + 2)] - kMajor[mod7(chord)] + 12) % 12;
            std::vector<std::tuple<double, int, double>> line;  // onset, note, gate
            switch (s.bassLine) {
            case BassLine::rootFifth: line = {{0, root, 1.7}, {2, fifth, 1.7}}; break;
            case BassLine::bounce:
                for (int e = 0; e < s.beats * 2; ++e) line.emplace_back(e * 0.5, e % 2 ? root + 12 : root, 0.4);
                break;
            case BassLine::walking: {
                // The fourth note sits one semitone from the next root, on the side the line comes
                // from. From 38 towards 43 it is 42; when the root stays or falls, it comes from
                // above.
                const int target = composer.bassRoot(nextChord);
                line = {{0, root, 0.9}, {1, third, 0.9}, {2, fifth, 0.9}, {3, target + (target > root ? -1 : 1), 0.9}};
                break;
            }
            // Odd bars drop to the fifth below the root, so the bass rocks between two notes when
            // a chord stays.
            case BassLine::waltz: line = {{0, bar % 2 ? fifth - 12 : root, 0.9}}; break;
            }
            for (const auto& [onset, note, gate] : line)
                mix.add(b0 + onset, play(Inst::bass, note, gate, spb, vel(0.85), 0, rng), s.bass.gain, s.bass.pan, s.bass.send);

            // Drums, with a fill into the loop point.
            const double fillFrom = lastBar && s.fill ? s.beats - 1 : s.beats;
            for (const DrumLine& d : s.drums)
                for (std::size_t step = 0; step < d.steps.size(); ++step) {
                    const char c = d.steps[step];
                    if (c == '.') continue;
                    const double beat = static_cast<double>(step) / 4;
                    // While the fill plays, the other drums are silent and the kick keeps the
                    // beat. In other bars fillFrom is the bar's length, so no step is skipped.
                    if (beat >= fillFrom && d.kit != Kit::kick) continue;
                    // Three levels of loudness before vel varies them; a character other than
                    // these or the dot counts as soft.
                    const double v = c == 'X' ? 1.0 : c == 'x' ? 0.75 : 0.45;
                    mix.add(b0 + beat, hit(d.kit, vel(v), rng), d.gain, d.pan, 0.12);
                }
            // Four sixteenths over the last beat: two high toms on the right, then two low ones on
            // the left, growing from 0.5 to 0.8.
            if (fillFrom < s.beats)
                for (int i = 0; i < 4; ++i)
                    mix.add(b0 + fillFrom + 0.25 * i, hit(i < 2 ? Kit::tomHi : Kit::tomLo, vel(0.5 + 0.1 * i), rng), 0.3,
                            i < 2 ? 0.25 : -0.25, 0.15);
        }
    }
    return mix.finish(s.room);
}

} // namespace

// The names must match those styleOf knows, since this list alone decides what is accepted.
const std::vector<std::string>& musicNames() {
    static const std::vector<std::string> names{"menu", "1", "2", "3", "4", "5"};
    return names;
}

std::optional<Buffer> renderMusic(const std::string& name) {
    if (std::find(musicNames().begin(), musicNames().end(), name) == musicNames().end()) return std::nullopt;
    Buffer out = render(name);
    // The 2 is the channel count: the samples are interleaved, so both sides are measured and
    // scaled as one track.
    normaliseMusic(out, 2, kMusicRmsDb, kMusicCeilingDb);
    return out;
}

} // namespace soundgen
