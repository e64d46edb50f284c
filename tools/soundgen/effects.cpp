/*
 * Builds sound effects in code: a recipe function mixes tones, filtered noise and instrument
 * voices into one Buffer, placing layers over each other at times given in seconds. A table ties
 * each id to its recipe and to a longest length. makeEffect runs the recipe alone; renderEffect
 * then trims, shortens, fades and normalises the result, in that order. Recipes share no state:
 * those that need noise seed their own generator from the id, so an effect does not depend on
 * which others were rendered before it.
 */
#include "effects.h"

#include <algorithm>
#include <functional>
#include <map>

#include "voices.h"

namespace soundgen {

namespace {

using Curve = std::function<double(double)>;

// Every piece ends in a short fade, so cutting its buffer never clicks.
void endFade(Buffer& b) { fadeEdges(b, 0, std::min(0.02, timeOf(b.size()) / 4)); }

// A swept tone: frequency and amplitude as functions of time, with optional 2nd and 3rd partials.
Buffer sweep(double seconds, const Curve& hz, const Curve& amp, double second = 0, double third = 0) {
    Buffer out(frames(seconds));
    // The partials are whole multiples of one running phase, so they follow a glide together and
    // stay aligned. Adding up phase step by step, rather than taking sin(hz(t) * t), keeps the
    // pitch true to the curve while hz changes.
    Phase ph;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double p = ph.step(hz(t));
        out[i] = static_cast<float>(amp(t) * (std::sin(kTwoPi * p) + second * std::sin(2 * kTwoPi * p) +
                                              third * std::sin(3 * kTwoPi * p)));
    }
    endFade(out);
    return out;
}

// Noise through a band-pass whose centre follows the curve, softened above the band.
Buffer noiseBand(double seconds, const Curve& centre, double q, const Curve& amp, Rng& rng) {
    Buffer out(frames(seconds));
    // Filter state carries over from sample to sample, so both filters live outside the loop.
    Svf bp, soft;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Retuning every eighth sample spares most calls to the curve and to set, and the curves
        // move too slowly for the steps to matter. Sample 0 is included, so the filters are tuned
        // before their first use. The second one sits at 2.5 times the centre: 1125 Hz for a
        // centre of 450.
        if (i % 8 == 0) {
            bp.set(centre(t), q);
            soft.set(centre(t) * 2.5, 0.7);
        }
        out[i] = static_cast<float>(amp(t)) * soft.lowpass(bp.bandpass(static_cast<float>(rng.noise())));
    }
    endFade(out);
    return out;
}

// Noise through a low-pass whose cutoff follows the curve.
Buffer noiseLow(double seconds, const Curve& cutoff, const Curve& amp, Rng& rng) {
    Buffer out(frames(seconds));
    Svf lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The same eight-sample retuning as in noiseBand; a constant cutoff simply sets the same
        // value again.
        if (i % 8 == 0) lp.set(cutoff(t), 0.7);
        out[i] = static_cast<float>(amp(t)) * lp.lowpass(static_cast<float>(rng.noise()));
    }
    endFade(out);
    return out;
}

// An exponential glide from a to b over `time` seconds, holding b after.
Curve glide(double a, double b, double time) {
    // Works on the ratio b / a, so equal times cover equal musical intervals. Both ends must be
    // non-zero with the same sign, and time must be above zero. glide(1100, 520, 0.025) gives
    // about 756 Hz after 12.5 ms and stays at 520 from 25 ms on. The values are captured by copy
    // because the curve outlives this call.
    return [=](double t) { return a * std::pow(b / a, std::min(1.0, t / time)); };
}

// Turns seconds into frames for addAt. Many recipes start from an empty Buffer and count on addAt
// to lengthen it as layers arrive.
void place(Buffer& out, const Buffer& sound, double at, double gain = 1) { addAt(out, sound, frames(at), gain); }

// ---- interface sounds ----

Buffer beep() {
    return sweep(0.14, [](double) { return midiHz(84); },
                 [](double t) { return adsr(t, 0.06, 0.002, 0.05, 0.55, 0.07); }, 0.22, 0.06);
}

// Two glock notes five semitones apart, 91 and 96, strike over a tone on the lower one. The room
// is added last so that it takes in all three layers.
Buffer beep2() {
    Buffer out = sweep(0.5, [](double) { return midiHz(91); },
                       [](double t) { return adsr(t, 0.3, 0.002, 0.12, 0.6, 0.18); }, 0.18, 0.04);
    place(out, voice::glock(midiHz(91), 0.5), 0);
    place(out, voice::glock(midiHz(96), 0.3), 0);
    addRoom(out, 0.2, 0.4);
    return out;
}

Buffer button() {
    // Voices draw from this generator in call order, so in any recipe a new noisy layer placed
    // before others changes the noise of those after it. Appending it last leaves the earlier
    // layers as they were.
    Rng rng(seedOf("button"));
    Buffer out = sweep(0.09, glide(1100, 520, 0.025), [](double t) { return strike(t, 0.001, 0.022); });
    place(out, voice::woodblock(2400, 0.25, rng), 0);
    return out;
}

// A switch: a click, then a short blip gliding up (on) or down (off).
Buffer switchSound(bool on) {
    Rng rng(seedOf(on ? "button-activate" : "button-deactivate"));
    Buffer out = voice::rim(0.5, rng);
    // Off starts where on ends, at 880 Hz, but falls to 480, a little below the 520 that on starts
    // from.
    const double from = on ? 520 : 880, to = on ? 880 : 480;
    // The 12 ms delay lets the click be heard ahead of the blip. The glide takes 60 ms, and the
    // tone holds its end pitch while it dies away.
    place(out, sweep(0.14, glide(from, to, 0.06), [](double t) { return strike(t, 0.003, 0.045); }, 0.3), 0.012);
    return out;
}

// The queue door sliding, then a soft stop (close) or after a latch click (open).
Buffer door(bool open) {
    Rng rng(seedOf(open ? "dooropen" : "doorclose"));
    const double slide = 0.26;
    Buffer out;
    if (open) place(out, voice::woodblock(1700, 0.35, rng), 0);
    // Opening brightens the noise from 450 to 1300 Hz and closing darkens it over the same range.
    const double from = open ? 450 : 1300, to = open ? 1300 : 450;
    const double start = open ? 0.02 : 0;
    // The sine makes one half turn over the slide, so the noise swells from silence and returns to
    // it. The power 1.5 needs a base that is not negative, so the sound must last no longer than
    // `slide`.
    place(out,
          noiseBand(slide, glide(from, to, slide), 1.6,
                    [=](double t) { return std::pow(std::sin(kPi * t / slide), 1.5); }, rng),
          start);
    // A steady low rumble under the moving band gives the door weight; it shares the band's start
    // and length so that they are heard as one movement.
    place(out, noiseLow(slide, [](double) { return 180.0; }, [=](double t) { return 0.8 * std::sin(kPi * t / slide); }, rng),
          start);
    if (!open) {
        // The stop lands at 0.24 s, 20 ms before the slide has ended, so the knock overlaps the
        // last of the noise with no gap between them.
        place(out, voice::tom(140, 0.55, rng), slide - 0.02);
        place(out, voice::woodblock(850, 0.4, rng), slide - 0.02);
    }
    return out;
}

Buffer touch() {
    Rng rng(seedOf("touch"));
    Buffer out = sweep(0.05, glide(1500, 1300, 0.03), [](double t) { return strike(t, 0.001, 0.01); });
    place(out, voice::woodblock(2200, 0.3, rng), 0);
    return out;
}

// ---- drum endings ----

// A snare roll from `start` to `end`, its strokes quickening from `rateA` to `rateB` a second and
// swelling from `velA` to `velB`.
void roll(Buffer& out, double start, double end, double rateA, double rateB, double velA, double velB, Rng& rng,
          const std::function<Buffer(double)>& stroke) {
    // Nothing is placed when start is not before end, so the division by end - start is reached
    // only with a positive length. Both rates must be positive, or t would not advance.
    for (double t = start; t < end;) {
        const double u = (t - start) / (end - start);
        // Only the swell is varied, by up to 15 percent, so the first stroke is exactly velA. The
        // constant 2 ms offsets the timing jitter: even a noise value of -1 leaves a stroke at t =
        // 0 on frame 0 and not before the buffer.
        place(out, stroke(velA + (velB - velA) * u * (0.85 + 0.15 * rng.uniform())), t + 0.002 * rng.noise() + 0.002);
        // The gap follows the rate at this point of the roll. From 14 to 22 strokes a second, it
        // shrinks from about 71 ms to about 45 ms.
        t += 1.0 / (rateA + (rateB - rateA) * u);
    }
}

Buffer drum(int n) {
    Rng rng(seedOf("drum" + std::to_string(n)));
    Buffer out;
    // These helpers hold rng by reference, so all strokes of one ending draw from a single
    // sequence and two hits of equal strength still differ in their noise.
    auto snare = [&](double v) { return voice::snare(v, rng); };
    auto tom = [&](double hz, double v) { return voice::tom(hz, v, rng); };
    auto crash = [&](double v, double len) { return voice::crash(v, len, rng); };
    switch (n) {
    case 1:  // a swelling snare roll, then kick, snare and cymbal together
        // The roll stops before 0.9 s and the hit comes at 0.95, a short breath that sets the
        // landing apart.
        roll(out, 0, 0.9, 14, 22, 0.2, 0.75, rng, snare);
        place(out, voice::kick(1), 0.95);
        place(out, snare(1), 0.95);
        place(out, crash(0.8, 1.3), 0.95);
        break;
    case 2:  // ba-dum-tss
        place(out, tom(210, 0.8), 0);
        place(out, tom(150, 0.8), 0.17);
        place(out, voice::kick(0.8), 0.17);
        place(out, voice::kick(1), 0.42);
        place(out, crash(0.7, 1.0), 0.42);
        break;
    case 3:  // toms falling from high to low, then the landing
        // The integer division i / 2 plays each pitch twice: about 270, 221, 182 and 149 Hz.
        // Strokes are 0.1 s apart and the last falls at 0.7 s, so the landing at 0.8 keeps the
        // pulse.
        for (int i = 0; i < 8; ++i) place(out, tom(270 * std::pow(0.82, i / 2), 0.55 + 0.05 * i), 0.1 * i);
        place(out, voice::kick(1), 0.8);
        place(out, crash(0.8, 1.3), 0.8);
        break;
    case 4:  // a timpani roll growing into a big hit
        roll(out, 0, 1.0, 20, 26, 0.15, 0.6, rng, [&](double v) { return voice::timpani(98, v, rng); });
        place(out, voice::timpani(98, 1, rng), 1.05);
        place(out, crash(0.5, 1.3), 1.05);
        break;
    case 5:  // roll, then "ta-da" on two hits
        roll(out, 0, 0.6, 16, 20, 0.25, 0.7, rng, snare);
        place(out, snare(0.9), 0.65);
        place(out, voice::kick(0.9), 0.65);
        place(out, snare(1), 0.95);
        place(out, voice::kick(1), 0.95);
        place(out, crash(0.85, 1.3), 0.95);
        break;
    case 6:  // bongos and woodblock, then a splash
        // Even strokes use the higher bongo and odd ones the lower, each a little louder than the
        // one before.
        for (int i = 0; i < 8; ++i) place(out, voice::bongo(i % 2 ? 260 : 380, 0.6 + 0.04 * i, rng), 0.09 * i);
        place(out, voice::woodblock(1200, 0.8, rng), 0.72);
        place(out, voice::woodblock(900, 0.9, rng), 0.84);
        place(out, voice::bongo(230, 1, rng), 0.98);
        place(out, voice::kick(0.7), 0.98);
        place(out, crash(0.5, 0.9), 0.98);
        break;
    case 7:  // snare and rising toms, then kick, clap and cymbal
        // Even steps are snare and odd ones tom, so i / 2 counts the toms 0 to 3 and their pitch
        // climbs through 120, 144, 173 and 207 Hz.
        for (int i = 0; i < 8; ++i) {
            const double t = 0.085 * i;
            if (i % 2 == 0) place(out, snare(0.5 + 0.05 * i), t);
            else place(out, tom(120 * std::pow(1.2, i / 2), 0.7), t);
        }
        place(out, voice::kick(1), 0.72);
        place(out, voice::clap(0.9, rng), 0.72);
        place(out, crash(0.75, 1.2), 0.72);
        break;
    case 8:  // triplet toms climbing twice, then the landing
        // i % 3 restarts the climb of 130, 163 and 203 Hz after three strokes, while the velocity
        // keeps rising over all six. The sixth stroke is at 5 / 7.5 s, so the landing at 0.8 s is
        // the next beat of the same pulse.
        for (int i = 0; i < 6; ++i) place(out, tom(130 * std::pow(1.25, i % 3), 0.6 + 0.06 * i), i / 7.5);
        place(out, voice::kick(1), 0.8);
        place(out, tom(110, 0.9), 0.8);
        place(out, crash(0.8, 1.3), 0.8);
        break;
    case 9:  // a short roll and a rimshot joke
        roll(out, 0, 0.4, 18, 24, 0.25, 0.55, rng, snare);
        place(out, voice::rim(0.9, rng), 0.45);
        place(out, voice::kick(0.9), 0.62);
        place(out, voice::hat(0.9, true, rng), 0.62);
        place(out, crash(0.45, 0.9), 0.62);
        break;
    // Number 10 ends up here, as would any number without a case of its own.
    default: {  // claps along with the kick, a flam and a sparkle on top
        for (int i = 0; i < 3; ++i) {
            place(out, voice::kick(0.7), 0.22 * i);
            place(out, voice::clap(0.7, rng), 0.22 * i);
        }
        // The flam: a soft stroke 20 ms ahead of a strong one, close enough to be heard as one
        // thickened hit.
        place(out, snare(0.5), 0.64);
        place(out, snare(0.9), 0.66);
        place(out, voice::kick(1), 0.88);
        place(out, crash(0.7, 1.2), 0.88);
        const int sparkle[] = {84, 88, 91};
        for (int i = 0; i < 3; ++i) place(out, voice::glock(midiHz(sparkle[i]), 0.45), 0.88 + 0.05 * i);
        break;
    }
    }
    return out;
}

// ---- game events ----

Buffer leveldrop() {
    Rng rng(seedOf("leveldrop"));
    // The pitch drops from 140 to 52 Hz within 0.1 s and then holds, which is heard as a heavy
    // thump with a falling start.
    Buffer out = sweep(0.45, glide(140, 52, 0.1), [](double t) { return strike(t, 0.002, 0.1); }, 0.15);
    place(out, voice::woodblock(420, 0.4, rng), 0);
    place(out, noiseLow(0.08, [](double) { return 900.0; }, [](double t) { return 0.5 * strike(t, 0.001, 0.015); }, rng), 0);
    // A small bounce.
    place(out, sweep(0.25, glide(150, 70, 0.06), [](double t) { return 0.3 * strike(t, 0.002, 0.05); }), 0.15);
    return out;
}

Buffer lock() {
    Rng rng(seedOf("lock"));
    Buffer out;
    // Each clunk stacks a toned click, a tom at a ninth of its pitch (about 139 Hz for 1250) and a
    // rim, all scaled by v, so a louder clunk keeps the same balance.
    auto clunk = [&](double hz, double v) {
        Buffer c = sweep(0.12, [=](double) { return hz; }, [=](double t) { return v * strike(t, 0.0006, 0.018); }, 0.5, 0.3);
        addAt(c, voice::tom(hz / 9, 0.6 * v, rng), 0);
        addAt(c, voice::rim(0.4 * v, rng), 0);
        return c;
    };
    place(out, clunk(1250, 0.8), 0);
    // The second clunk is lower and louder than the first, so the pair sounds like a bolt passing
    // and then seating.
    place(out, clunk(1050, 1), 0.085);
    return out;
}

Buffer booger() {
    Rng rng(seedOf("special-booger"));
    const double len = 0.42;
    Buffer out(frames(len));
    Svf lp;
    Phase ph;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Starts at 168 Hz and settles towards 120 with a time constant of 80 ms.
        const double hz = 120 * (1 + 0.4 * std::exp(-t / 0.08));
        const double src = 0.6 * saw(ph.step(hz), hz / kRate) + 0.5 * rng.noise();
        // A squared half sine that peaks at 0.17 s, rippled 17 times a second by up to 35 percent.
        // The min holds it at practically zero after 0.34 s instead of letting a second hump
        // begin, so the cutoff below rests at 220 Hz.
        const double wob = std::pow(std::sin(kPi * std::min(1.0, t / 0.34)), 2) * (1 + 0.35 * std::sin(kTwoPi * 17 * t));
        if (i % 8 == 0) lp.set(220 + 1500 * wob, 5);
        out[i] = static_cast<float>(strike(t, 0.008, 0.16)) * lp.lowpass(static_cast<float>(src));
    }
    // The fade covers the main body only. The two layers that follow end well before 0.42 s and
    // bring their own fades from sweep and noiseLow.
    endFade(out);
    place(out, sweep(0.12, glide(420, 160, 0.08), [](double t) { return 0.5 * strike(t, 0.003, 0.03); }), 0.01);
    place(out, noiseLow(0.06, [](double) { return 1200.0; }, [](double t) { return 0.6 * strike(t, 0.001, 0.012); }, rng), 0);
    return out;
}

Buffer cactus() {
    Rng rng(seedOf("special-cactus"));
    // The wobble runs 11 times a second at a depth of 22 percent that dies away with a 0.2 s
    // constant, like a spring coming to rest. It starts at a sine of zero, so the first moment is
    // exactly 330 Hz.
    Buffer out = sweep(0.6, [](double t) { return 330 * (1 + 0.22 * std::exp(-t / 0.2) * std::sin(kTwoPi * 11 * t)); },
                       [](double t) { return strike(t, 0.002, 0.17); }, 0.3, 0.1);
    for (int i = 0; i < 3; ++i) place(out, voice::woodblock(3000 + 450 * i, 0.35, rng), 0.028 * i);
    return out;
}

Buffer gravity() {
    const double len = 0.95;
    Buffer out(frames(len));
    // Each oscillator keeps its own phase because each runs at a different frequency. No generator
    // is needed, as the sound holds no noise.
    Phase a, b, m, sub;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Falls 2.2 octaves over the whole length, from 760 to about 165 Hz, with a slight vibrato
        // at 7 Hz.
        const double hz = 760 * std::pow(2.0, -2.2 * t / len) * (1 + 0.012 * std::sin(kTwoPi * 7 * t));
        // One modulator at half the pitch bends the phase of both main oscillators. The second of
        // them is 0.6 percent sharp, so the pair beats slowly, about 4.6 times a second at 760 Hz.
        const double mod = 1.2 * std::sin(kTwoPi * m.step(hz * 0.5));
        const double v = std::sin(kTwoPi * a.step(hz) + mod) + std::sin(kTwoPi * b.step(hz * 1.006) + mod) +
                         0.6 * std::sin(kTwoPi * sub.step(hz * 0.5));
        // The second rise begins 0.35 s before the end and is taken from 1, so the envelope closes
        // by itself and endFade is not needed here.
        const double env = rise(t, 0.06) * (1 - rise(t - (len - 0.35), 0.35));
        out[i] = static_cast<float>(0.4 * env * v);
    }
    return out;
}

Buffer nail() {
    Rng rng(seedOf("special-nail"));
    Buffer out;
    auto tap = [&](double v) {
        // Partials at 2.32 and 3.7 times the base ring like metal. They need separate sweeps
        // because sweep itself adds only whole multiples, and the higher ones decay faster.
        Buffer t = sweep(0.3, [](double) { return 2300.0; }, [=](double x) { return v * strike(x, 0.0005, 0.09); });
        addAt(t, sweep(0.3, [](double) { return 2300.0 * 2.32; }, [=](double x) { return 0.4 * v * strike(x, 0.0005, 0.05); }), 0);
        addAt(t, sweep(0.3, [](double) { return 2300.0 * 3.7; }, [=](double x) { return 0.2 * v * strike(x, 0.0005, 0.025); }), 0);
        addAt(t, voice::woodblock(600, 0.8 * v, rng), 0);
        // Fades the finished tap after the woodblock has gone in, since the sweeps' own fades do
        // not cover that layer.
        fadeEdges(t, 0, 0.05);
        return t;
    };
    place(out, tap(0.5), 0);
    place(out, tap(1), 0.13);
    return out;
}

Buffer unicorn() {
    Rng rng(seedOf("special-unicorn"));
    Buffer out;
    // A pentatonic run from 84 up to 100; with no semitone steps in it, the overlapping notes do
    // not clash.
    const int notes[] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 8; ++i) place(out, voice::glock(midiHz(notes[i]), 0.45 + 0.04 * i), 0.045 * i);
    Svf hp;
    hp.set(7000, 0.7);
    Buffer shimmer(frames(0.7));
    for (std::size_t i = 0; i < shimmer.size(); ++i) {
        const double t = timeOf(i);
        // The 23 Hz term moves between 0 and 1, so it flickers the noise without flipping its
        // sign. The 80 ms attack lets the shimmer grow in behind the first notes.
        shimmer[i] = static_cast<float>(0.25 * strike(t, 0.08, 0.15) * (0.5 + 0.5 * std::sin(kTwoPi * 23 * t))) *
                     hp.highpass(static_cast<float>(rng.noise()));
    }
    endFade(shimmer);
    place(out, shimmer, 0.05);
    addRoom(out, 0.35, 0.6);
    return out;
}

Buffer eliminate() {
    Rng rng(seedOf("special-eliminate"));
    Buffer out = noiseLow(0.45, glide(6000, 300, 0.3), [](double t) { return 0.8 * strike(t, 0.003, 0.09); }, rng);
    // The falling tone is built by hand because sweep makes only sines, while this uses a pulse
    // wave. The low-pass at 3000 Hz takes the edge off its upper harmonics.
    Buffer pew(frames(0.3));
    Phase ph;
    Svf lp;
    lp.set(3000, 0.7);
    for (std::size_t i = 0; i < pew.size(); ++i) {
        const double t = timeOf(i);
        // The curve is rebuilt for every sample, which costs little over 0.3 s and gives the same
        // values as one made before the loop.
        const double hz = glide(1400, 180, 0.25)(t);
        pew[i] = static_cast<float>(0.5 * strike(t, 0.002, 0.08)) * lp.lowpass(static_cast<float>(pulse(ph.step(hz), hz / kRate, 0.5)));
    }
    endFade(pew);
    place(out, pew, 0);
    place(out, voice::kick(0.6), 0);
    return out;
}

Buffer star() {
    Rng rng(seedOf("star"));
    Buffer out;
    // A note, the fifth above it and its octave, each 70 ms later and softer than the last.
    place(out, voice::glock(midiHz(88), 0.8), 0);
    place(out, voice::glock(midiHz(95), 0.7), 0.07);
    place(out, voice::glock(midiHz(100), 0.4), 0.14);
    Svf hp;
    hp.set(8000, 0.7);
    Buffer sparkle(frames(0.3));
    for (std::size_t i = 0; i < sparkle.size(); ++i)
        sparkle[i] = static_cast<float>(0.2 * strike(timeOf(i), 0.01, 0.06)) * hp.highpass(static_cast<float>(rng.noise()));
    endFade(sparkle);
    place(out, sparkle, 0.05);
    addRoom(out, 0.25, 0.5);
    return out;
}

Buffer swoosh() {
    Rng rng(seedOf("swoosh"));
    const double len = 0.36;
    // Bends time so that the sweep peaks early: shape reaches one half at about 42 percent of the
    // length, near 0.15 s. The centre frequency and the loudness share it, so the noise is loudest
    // just when it is brightest, at 3150 Hz.
    auto shape = [=](double t) { return std::pow(std::min(1.0, t / len), 0.8); };
    return noiseBand(len, [=](double t) { return 350 + 2800 * std::pow(std::sin(kPi * shape(t)), 2); }, 1.1,
                     [=](double t) { return std::pow(std::sin(kPi * shape(t)), 2); }, rng);
}

Buffer tada() {
    Rng rng(seedOf("tada"));
    Buffer out;
    // "ta": a short pickup chord; "da": the full chord, held.
    for (int note : {72, 76}) place(out, voice::brass(midiHz(note), 0.09, 0.5), 0);
    // Repeats the two pickup notes and adds the fifth and the octave above them, so the second
    // chord opens out from the first. The bass note, bells, timpani and cymbal all start with it
    // at 0.16 s.
    for (int note : {72, 76, 79, 84}) place(out, voice::brass(midiHz(note), 0.75, 0.45), 0.16);
    place(out, voice::brass(midiHz(48), 0.75, 0.3), 0.16);
    const int sparkle[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i) place(out, voice::glock(midiHz(sparkle[i]), 0.3), 0.16 + 0.05 * i);
    place(out, voice::timpani(65.4, 0.6, rng), 0.16);
    place(out, voice::crash(0.25, 1.1, rng), 0.16);
    addRoom(out, 0.2, 0.5);
    return out;
}

// The n-th covered target: a marimba "ding" on a rising arpeggio, the one before it as a grace note.
Buffer target(int n) {
    Rng rng(seedOf("target" + std::to_string(n)));
    // n must be 1 to 5, since it indexes this array directly; the recipe table asks for no other
    // value.
    const int notes[] = {72, 76, 79, 84, 88};
    const double main = midiHz(notes[n - 1]);
    Buffer out;
    // With a grace note in front, the main note waits 50 ms. For n = 3, note 76 sounds at 0 and 79
    // at 0.05; n = 1 has no earlier note and starts at once.
    const double at = n > 1 ? 0.05 : 0;
    if (n > 1) place(out, voice::marimba(midiHz(notes[n - 2]), 0.35, rng), 0);
    place(out, voice::marimba(main, 1, rng), at);
    place(out, sweep(0.6, [=](double) { return main; }, [](double t) { return 0.45 * strike(t, 0.002, 0.16); }, 0.1), at);
    addRoom(out, 0.12, 0.4);
    return out;
}

// A soft impact; weight 1 is a small light piece, 5 a big heavy one.
Buffer thud(int weight) {
    Rng rng(seedOf("thud" + std::to_string(weight)));
    // Maps weights 1 to 5 onto 0 to 1. Weight 3 gives 0.5, hence a base near 210 Hz, halfway in
    // pitch between 420 and 105, and a decay of 60 ms.
    const double w = (weight - 1) / 4.0;
    const double f0 = 420 * std::pow(105.0 / 420.0, w) * rng.range(0.97, 1.03);
    const double tau = 0.03 + 0.06 * w;
    // Six decay times and a little more let the body die out: 0.23 s for weight 1 and 0.59 s for
    // weight 5, just within the 0.6 s the table allows.
    Buffer out(frames(tau * 6 + 0.05));
    // The uneven ratios make a struck object rather than a note. The small random shifts differ
    // from one weight to the next but repeat on each run.
    const double ratios[] = {1, 1.58 * rng.range(0.97, 1.03), 2.37 * rng.range(0.97, 1.03), 3.1};
    const double amps[] = {1, 0.5, 0.3, 0.15};
    for (int k = 0; k < 4; ++k) {
        double phase = rng.uniform() * 0.1;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = timeOf(i);
            // Pitch starts 6 percent high and settles with a 10 ms constant, as a struck body
            // does. Each partial keeps its own phase, so ratios that are not whole numbers need no
            // special care.
            phase += f0 * ratios[k] * (1 + 0.06 * std::exp(-t / 0.01)) / kRate;
            out[i] += static_cast<float>(amps[k] * strike(t, 0.0012, tau / (1 + 0.8 * k)) * std::sin(kTwoPi * phase));
        }
    }
    endFade(out);
    // The papery contact of cardboard and wood.
    const double cutoff = 3000 * std::pow(900.0 / 3000.0, w);
    place(out, noiseLow(0.06, [=](double) { return cutoff; }, [=](double t) { return 0.7 * strike(t, 0.0008, 0.006 + 0.01 * w); }, rng), 0);
    return out;
}

// An electric crackle: a jittery buzz, sparks and hiss over a small pop; longer as n grows.
Buffer zap(int n) {
    Rng rng(seedOf("zap" + std::to_string(n)));
    // n = 1 lasts 0.47 s and n = 3 lasts 0.81 s. The decay time and the buzz pitch grow with n as
    // well.
    const double len = 0.3 + 0.17 * n, tau = 0.06 + 0.06 * n;
    const double base = 95 + 25 * n;
    Buffer out(frames(len));
    Phase ph;
    Svf buzzBand, sparkBand, hissHigh, hissSoft;
    buzzBand.set(1800, 0.8);
    sparkBand.set(4200, 3);
    hissHigh.set(4000, 0.7);
    hissSoft.set(9000, 0.7);
    double jitter = 0, jitterTarget = 0, flicker = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // A new random target every 900 samples, approached by 0.2 percent of the remaining
        // distance per sample, makes the pitch wander without jumps. The flicker below does jump,
        // which suits the hiss.
        if (i % 900 == 0) jitterTarget = rng.noise();
        // Multiplying two uniform values favours small results, so the hiss is mostly low with a
        // few bright bursts, between 0.3 and 1.7.
        if (i % 600 == 0) flicker = 0.3 + 0.7 * rng.uniform() * rng.uniform() * 2;
        jitter += (jitterTarget - jitter) * 0.002;
        // Only the third zap also sinks in pitch, to 60 percent of its base by the end.
        const double hz = base * (1 + 0.18 * jitter) * (n == 3 ? std::pow(0.6, t / len) : 1);
        const double buzz = buzzBand.bandpass(static_cast<float>(saw(ph.step(hz), hz / kRate)));
        // Sparks per second, falling from 560 towards 60. Dividing by kRate gives the chance for
        // one sample, so the spacing stays irregular.
        const double rate = 500 * std::exp(-t / (len * 0.5)) + 60;
        // A single-sample impulse holds little energy once it is band-passed, hence the factor 12.
        const double impulse = rng.chance(rate / kRate) ? rng.noise() * 12 : 0;
        const double spark = sparkBand.bandpass(static_cast<float>(impulse));
        const double hiss = hissSoft.lowpass(hissHigh.highpass(static_cast<float>(rng.noise()))) * flicker;
        const double env = strike(t, 0.002, tau) * (1 - rise(t - (len - 0.08), 0.08));
        out[i] = static_cast<float>(env * (1.4 * buzz + 0.8 * spark + 0.25 * hiss));
    }
    place(out, voice::kick(0.5), 0);
    return out;
}

// Pairs a recipe with its length limit, so renderEffect needs only the id to find both.
struct Recipe {
    std::function<Buffer()> make;
    double longest;  // seconds; a longer tail fades out before this
};

// Built on the first call and kept from then on. The map is for lookup only and sorts its keys;
// the loading order comes from effectIds, which must list the same ids.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = [] {
        std::map<std::string, Recipe> m{
            {"beep", {beep, 0.3}},
            {"beep2", {beep2, 1.0}},
            {"button-activate", {[] { return switchSound(true); }, 0.3}},
            {"button-deactivate", {[] { return switchSound(false); }, 0.3}},
            {"button", {button, 0.2}},
            {"doorclose", {[] { return door(false); }, 0.6}},
            {"dooropen", {[] { return door(true); }, 0.5}},
            {"leveldrop", {leveldrop, 0.6}},
            {"lock", {lock, 0.45}},
            {"special-booger", {booger, 0.6}},
            {"special-cactus", {cactus, 0.7}},
            {"special-gravity", {gravity, 1.0}},
            {"special-nail", {nail, 0.6}},
            {"special-unicorn", {unicorn, 1.6}},
            {"special-eliminate", {eliminate, 0.6}},
            {"star", {star, 1.2}},
            {"swoosh", {swoosh, 0.5}},
            {"tada", {tada, 2.0}},
            {"touch", {touch, 0.15}},
        };
        // Each lambda copies i; a reference would be left pointing at a loop variable that no
        // longer exists when the recipe runs.
        for (int i = 1; i <= 10; ++i) m["drum" + std::to_string(i)] = {[i] { return drum(i); }, 2.4};
        for (int i = 1; i <= 5; ++i) m["target" + std::to_string(i)] = {[i] { return target(i); }, 1.0};
        for (int i = 1; i <= 5; ++i) m["thud" + std::to_string(i)] = {[i] { return thud(i); }, 0.6};
        for (int i = 1; i <= 3; ++i) m["zap" + std::to_string(i)] = {[i] { return zap(i); }, 1.0};
        return m;
    }();
    return table;
}

} // namespace

// Kept by hand beside the recipe table: an id listed here without an entry there yields no sound,
// and one found only there is not listed.
const std::vector<std::string>& effectIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v{"beep", "beep2", "button-activate", "button-deactivate", "button", "doorclose", "dooropen"};
        for (int i = 1; i <= 10; ++i) v.push_back("drum" + std::to_string(i));
        for (const char* id : {"leveldrop", "lock", "special-booger", "special-cactus", "special-gravity", "special-nail",
                               "special-unicorn", "special-eliminate", "star", "swoosh", "tada"})
            v.emplace_back(id);
        for (int i = 1; i <= 5; ++i) v.push_back("target" + std::to_string(i));
        for (int i = 1; i <= 5; ++i) v.push_back("thud" + std::to_string(i));
        v.emplace_back("touch");
        for (int i = 1; i <= 3; ++i) v.push_back("zap" + std::to_string(i));
        return v;
    }();
    return ids;
}

// Runs the recipe anew on each call, so callers get their own buffer to change.
std::optional<Buffer> makeEffect(const std::string& id) {
    const auto& table = recipes();
    const auto it = table.find(id);
    if (it == table.end()) return std::nullopt;
    return it->second.make();
}

std::optional<Buffer> renderEffect(const std::string& id) {
    std::optional<Buffer> sound = makeEffect(id);
    // An unknown id and an empty sound give the same result, so the steps below can count on at
    // least one sample.
    if (!sound || sound->empty()) return std::nullopt;
    // Tails quieter than 50 dB under the peak are lost under the game anyway; a fade ends them,
    // over the last third when the tail would run past the effect's longest length.
    trimTail(*sound, -50);
    // at cannot throw here, since makeEffect has already found the id. The length is compared
    // after trimming, so silence at the end does not count against the limit.
    const double longest = recipes().at(id).longest;
    if (timeOf(sound->size()) > longest) {
        sound->resize(frames(longest));
        fadeEdges(*sound, 0, longest / 3);
    } else {
        // The fade is 15 percent of the length, at most 60 ms: 30 ms for a 0.2 s sound, and the
        // full 60 from 0.4 s up.
        fadeEdges(*sound, 0, std::min(0.06, 0.15 * timeOf(sound->size())));
    }
    // Loudness is measured after the cuts and fades, on the sound as it will be heard. The short
    // fades that follow can only lower samples, so the peak ceiling still holds.
    normaliseEffect(*sound, kEffectRmsDb, kEffectCeilingDb);
    fadeEdges(*sound, 0.001, 0.005);
    return sound;
}

} // namespace soundgen
