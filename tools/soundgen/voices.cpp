/*
 * Synthesises single instrument notes and drum hits sample by sample. Struck bars, blocks and
 * drumheads go through modal, which sums decaying sines, often with a contact noise burst mixed in
 * at time zero. Held notes run an oscillator or delay line under an envelope for gate plus release
 * seconds, so the tail has room after the note is let go. Filters and phases are locals, so a note
 * inherits nothing from the one before except through the caller's Rng: it is passed by reference,
 * and adding, dropping or reordering draws changes the noise that later voices sharing it receive.
 */
#include "voices.h"

#include <algorithm>

namespace soundgen::voice {

namespace {

// ratio multiplies the note's frequency, amp is scaled by velocity, and tau is the decay time in
// seconds handed to strike.
struct Partial {
    double ratio, amp, tau;
};

// Damped sine partials struck together: bars, plates and wooden bodies.
Buffer modal(double hz, const std::vector<Partial>& partials, double attack, double length, double velocity) {
    Buffer out(frames(length));
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        // Partials near or above half the sample rate would fold back as false pitches, so they
        // are dropped. A ratio of 8.93 disappears once hz passes about 0.047 * kRate.
        if (f > 0.42 * kRate) continue;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = timeOf(i);
            out[i] += static_cast<float>(velocity * p.amp * strike(t, attack, p.tau) * std::sin(kTwoPi * f * t));
        }
    }
    // The fade never takes more than a quarter of the sound: a length of 0.08 gives 0.02 s, while
    // 0.15 is capped at 0.03 s.
    fadeEdges(out, 0, std::min(0.03, length / 4));
    return out;
}

// A short burst of filtered noise: the contact of a mallet, stick or hand.
Buffer contact(double length, double lowHz, double highHz, double tau, double velocity, Rng& rng) {
    Buffer out(frames(length));
    Svf hp, lp;
    hp.set(lowHz, 0.7);
    lp.set(highHz, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const float n = static_cast<float>(rng.noise());
        // The envelope multiplies the filter's output, not its input, so the filters see steady
        // noise and their ringing is cut off with the burst.
        out[i] = static_cast<float>(velocity * strike(t, 0.0005, tau)) * lp.lowpass(hp.highpass(n));
    }
    fadeEdges(out, 0, std::min(0.005, length / 4));
    return out;
}

// Six detuned square waves: the metallic core of cymbals and hats.
double metal(double t) {
    static const double f[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double v = 0;
    // Each wave adds 1 or -1, so the result after the division stays within -1..1. The value
    // depends on t alone; scaling t, as crash does with 1.3, raises all six pitches together.
    for (double hz : f) v += std::sin(kTwoPi * hz * 1.7 * t) > 0 ? 1 : -1;
    return v / 6;
}

} // namespace

Buffer pluck(double hz, double gate, double velocity, double brightness, Rng& rng) {
    const double release = 0.08;
    Buffer out(frames(gate + release));
    // Karplus-Strong: a noise-filled delay line averaged on each pass, tuned by a first-order allpass.
    const double period = kRate / hz - 0.5;
    const std::size_t n = std::max<std::size_t>(2, static_cast<std::size_t>(period));
    const double frac = period - static_cast<double>(n);
    // At low frequencies this coefficient makes the allpass delay by frac samples, which a
    // whole-sample line cannot do. A frac of 0.5 gives c = 1/3.
    const double c = (1 - frac) / (1 + frac);
    Buffer line(n);
    OnePole tone;
    tone.set(400 + 9000 * brightness);
    double mean = 0;
    // Filters, stores and sums in one pass. Brightness sets the cutoff of the starting noise only:
    // 0.5 gives 4900.
    for (float& s : line) mean += (s = tone.lowpass(static_cast<float>(rng.noise())));
    mean /= static_cast<double>(n);
    // The same strength of pluck whatever the tone: the excitation is scaled to a fixed RMS.
    double energy = 0;
    for (float& s : line) {
        // The averaging loop passes a constant offset almost undamped, so a mean left in here
        // would linger as long as the note.
        s = static_cast<float>(s - mean);
        energy += static_cast<double>(s) * s;
    }
    // The floor of 1e-12 avoids a division by zero if the line comes out silent.
    const double norm = 0.6 / std::sqrt(std::max(energy / static_cast<double>(n), 1e-12));
    for (float& s : line) s = static_cast<float>(s * norm);
    // Loss per pass for a decay of about two seconds in the low range, faster up high.
    const double t60 = std::clamp(2.4 * std::pow(220.0 / hz, 0.5), 0.4, 3.0);
    // The loop makes about hz passes a second, so after t60 seconds the losses multiply to
    // exp(-6.9), about 0.001 or -60 dB. At 220 Hz t60 is 2.4 s and loss about 0.987; at 110 Hz the
    // formula gives 3.39 and is clamped to 3.
    const double loss = std::exp(-6.9 / (t60 * hz));
    std::size_t at = 0;
    double apIn = 0, apOut = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The oldest sample is read for output before its slot is overwritten with the filtered
        // value that will sound one pass later. Velocity and envelope apply only to the output, so
        // they never feed back into the loop.
        const double y = line[at];
        const double avg = loss * 0.5 * (y + line[(at + 1) % n]);
        const double ap = c * avg + apIn - c * apOut;
        apIn = avg;
        apOut = ap;
        line[at] = static_cast<float>(ap);
        at = (at + 1) % n;
        const double t = timeOf(i);
        out[i] = static_cast<float>(velocity * y * adsr(t, gate, 0.001, 10, 1, release));
    }
    return out;
}

Buffer marimba(double hz, double velocity, Rng& rng) {
    // Lower bars ring longer. At 262 Hz tau is 0.5 s and the buffer 2.5 s; the clamp holds tau at
    // 0.12 above roughly 4.5 kHz.
    const double tau = std::clamp(0.5 * std::sqrt(262.0 / hz), 0.12, 0.9);
    Buffer out = modal(hz, {{1, 1, tau}, {3.93, 0.28, tau * 0.22}, {9.6, 0.07, tau * 0.08}}, 0.0015, tau * 5, velocity);
    addAt(out, contact(0.01, 200, 3000, 0.002, 0.25 * velocity, rng), 0);
    // Runs after the mix so that one short fade-in covers both the bar and the contact noise;
    // modal has already faded the end.
    fadeEdges(out, 0.0008, 0);
    return out;
}

Buffer glock(double hz, double velocity) {
    // At 800 Hz tau is 0.9 s and the note lasts 4.05 s. The upper partials use small fractions of
    // tau, so the bright strike soon thins to the fundamental.
    const double tau = std::clamp(0.9 * std::pow(800.0 / hz, 0.4), 0.2, 1.4);
    return modal(hz, {{1, 1, tau}, {2.76, 0.32, tau * 0.3}, {5.40, 0.14, tau * 0.12}, {8.93, 0.05, tau * 0.05}}, 0.001,
                 tau * 4.5, velocity);
}

Buffer epiano(double hz, double gate, double velocity) {
    const double release = 0.15, decay = std::clamp(1.6 * std::sqrt(262.0 / hz), 0.5, 2.5);
    Buffer out(frames(gate + release));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Velocity scales the modulation depth too, so harder notes are brighter as well as
        // louder. At full velocity the index starts at 1.65 and settles towards 0.25.
        const double index = velocity * (1.4 * std::exp(-t / 0.2) + 0.25);
        const double body = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t));
        // Velocity enters here and again in the output line, so the tine grows with its square: at
        // 0.5 it peaks near 0.03 instead of 0.12.
        const double tine = 0.12 * velocity * std::exp(-t / 0.03) * std::sin(kTwoPi * hz * 7.02 * t);
        const double env = adsr(t, gate, 0.002, decay, 0, release);
        out[i] = static_cast<float>(velocity * env * (body + tine));
    }
    return out;
}

Buffer bass(double hz, double gate, double velocity) {
    const double release = 0.07;
    Buffer out(frames(gate + release));
    Svf lp;
    // The cutoff follows the note up to 150 Hz, then stays at 1200; a 55 Hz note gets 440.
    lp.set(std::min(1200.0, hz * 8), 0.6);
    Phase ph;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double p = ph.step(hz);
        const double growl = 0.7 * std::exp(-t / 0.08);
        const double v = std::sin(kTwoPi * p + growl * std::sin(kTwoPi * p)) + 0.25 * std::sin(2 * kTwoPi * p);
        out[i] = static_cast<float>(velocity * adsr(t, gate, 0.006, 0.35, 0.65, release)) * lp.lowpass(static_cast<float>(v));
    }
    return out;
}

Buffer pad(double hz, double gate, double velocity, Rng& rng) {
    const double release = 0.6;
    Buffer out(frames(gate + release));
    Phase ph[3];
    // Random starting phases keep the three saws from beginning in step, which would give every
    // note the same hard onset.
    for (Phase& p : ph) p.value = rng.uniform();
    // At 440 Hz the outer saws sit near 441.5 and 438.5, beating slowly against the middle one.
    const double detune[3] = {1.0, 1.0035, 0.9966};
    Svf lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Updating every 32 samples saves work, as the cutoff moves slowly. The test is true at i
        // = 0, which is what sets the filter before its first use.
        if (i % 32 == 0) lp.set(900 + 500 * velocity + 250 * std::sin(kTwoPi * 0.3 * t), 0.7);
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            const double f = hz * detune[k];
            v += saw(ph[k].step(f), f / kRate);
        }
        out[i] = static_cast<float>(velocity * adsr(t, gate, 0.25, 1.0, 0.8, release) / 3) * lp.lowpass(static_cast<float>(v));
    }
    return out;
}

Buffer softLead(double hz, double gate, double velocity) {
    const double release = 0.08;
    Buffer out(frames(gate + release));
    Phase ph;
    Svf lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Vibrato enters only after 0.15 s and reaches 0.4 percent, about 1.8 Hz either way at 440
        // Hz, so short notes stay plain.
        const double vib = 1 + 0.004 * rise(t - 0.15, 0.2) * std::sin(kTwoPi * 5.5 * t);
        const double f = hz * vib;
        // The cutoff falls from hz * 2 + 1800 towards hz * 2, giving a bright start: 2680 down to
        // 880 for a 440 Hz note.
        if (i % 16 == 0) lp.set(hz * 2 + 1800 * std::exp(-t / 0.15), 0.8);
        const double v = pulse(ph.step(f), f / kRate, 0.32);
        out[i] = static_cast<float>(0.6 * velocity * adsr(t, gate, 0.008, 0.3, 0.7, release)) * lp.lowpass(static_cast<float>(v));
    }
    return out;
}

Buffer whistle(double hz, double gate, double velocity, Rng& rng) {
    const double release = 0.1;
    Buffer out(frames(gate + release));
    Phase ph;
    Svf breath;
    // The breath noise is centred an octave above the note, so it follows the pitch.
    breath.set(hz * 2, 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double f = hz * (1 + 0.006 * rise(t - 0.1, 0.25) * std::sin(kTwoPi * 5 * t));
        const double p = ph.step(f);
        const double v = std::sin(kTwoPi * p) + 0.06 * std::sin(2 * kTwoPi * p) +
                         0.25 * breath.bandpass(static_cast<float>(rng.noise()));
        out[i] = static_cast<float>(velocity * adsr(t, gate, 0.03, 0.4, 0.8, release) * v);
    }
    return out;
}

Buffer brass(double hz, double gate, double velocity) {
    const double release = 0.12;
    Buffer out(frames(gate + release));
    Phase a, b;
    Svf lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double env = adsr(t, gate, 0.025, 0.25, 0.75, release);
        const double f = hz * (1 + 0.005 * rise(t - 0.2, 0.2) * std::sin(kTwoPi * 5.2 * t));
        // The envelope drives the cutoff as well as the level, so the tone opens on the attack and
        // closes on release: from 1.2 to 6.2 times hz as env goes from 0 to 1.
        if (i % 16 == 0) lp.set(hz * (1.2 + 5 * env), 0.9);
        const double v = 0.5 * (saw(a.step(f), f / kRate) + saw(b.step(f * 1.003), f / kRate));
        out[i] = static_cast<float>(velocity * env) * lp.lowpass(static_cast<float>(v));
    }
    return out;
}

Buffer kick(double velocity) {
    Buffer out(frames(0.4));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Phase is accumulated in cycles because the pitch falls, from 138 Hz towards 48;
        // computing sin from frequency times t would bend the sweep wrongly.
        phase += (48 + 90 * std::exp(-t / 0.03)) / kRate;
        out[i] = static_cast<float>(velocity * strike(t, 0.001, 0.13) * std::sin(kTwoPi * phase));
    }
    fadeEdges(out, 0, 0.05);
    return out;
}

Buffer snare(double velocity, Rng& rng) {
    Buffer out(frames(0.3));
    Svf bp, hp;
    bp.set(3200, 0.6);
    hp.set(900, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double tone = 0.45 * strike(t, 0.0008, 0.035) * (std::sin(kTwoPi * 185 * t) + 0.5 * std::sin(kTwoPi * 330 * t));
        // The noise decays more slowly than the tone, 0.06 against 0.035, so the tail is mainly
        // noise.
        const double noise = 0.9 * strike(t, 0.0008, 0.06) * hp.highpass(bp.bandpass(static_cast<float>(rng.noise())));
        out[i] = static_cast<float>(velocity * (tone + 1.6 * noise));
    }
    fadeEdges(out, 0, 0.05);
    return out;
}

Buffer hat(double velocity, bool open, Rng& rng) {
    const double tau = open ? 0.12 : 0.016;
    Buffer out(frames(open ? 0.45 : 0.09));
    Svf hp, lp;
    hp.set(7000, 0.7);
    lp.set(13000, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double v = 0.6 * rng.noise() + 0.4 * metal(t);
        out[i] = static_cast<float>(velocity * strike(t, 0.0005, tau)) * lp.lowpass(hp.highpass(static_cast<float>(v)));
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

Buffer shaker(double velocity, Rng& rng) {
    Buffer out(frames(0.12));
    Svf bp;
    bp.set(6000, 1.2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The max holds the exponential at 1 during the 12 ms swell, so the decay starts only when
        // the rise ends. At 0.04 s it is down to about 0.37.
        const double env = rise(t, 0.012) * std::exp(-std::max(0.0, t - 0.012) / 0.028);
        out[i] = static_cast<float>(velocity * env) * bp.bandpass(static_cast<float>(rng.noise()));
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

Buffer tom(double hz, double velocity, Rng& rng) {
    // Smaller drums are shorter: 120 Hz gives tau 0.2 and 1.05 s of sound, 480 Hz gives 0.1 and
    // 0.55 s.
    const double tau = 0.2 * std::sqrt(120.0 / hz);
    Buffer out(frames(tau * 5 + 0.05));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        phase += hz * (1 + 0.35 * std::exp(-t / 0.04)) / kRate;
        out[i] = static_cast<float>(velocity * strike(t, 0.001, tau) * (std::sin(kTwoPi * phase) + 0.2 * std::sin(2 * kTwoPi * phase)));
    }
    addAt(out, contact(0.03, 300, 4000, 0.006, 0.3 * velocity, rng), 0);
    fadeEdges(out, 0.0005, 0.04);
    return out;
}

Buffer bongo(double hz, double velocity, Rng& rng) {
    Buffer out(frames(0.25));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The pitch starts 15 percent high and drops back quickly, a smaller and faster bend than
        // tom uses.
        phase += hz * (1 + 0.15 * std::exp(-t / 0.015)) / kRate;
        out[i] = static_cast<float>(velocity * strike(t, 0.0008, 0.06) * std::sin(kTwoPi * phase));
    }
    addAt(out, contact(0.02, 800, 6000, 0.003, 0.25 * velocity, rng), 0);
    fadeEdges(out, 0.0005, 0.03);
    return out;
}

Buffer woodblock(double hz, double velocity, Rng& rng) {
    // The decay times are fixed, unlike marimba's, so hz changes the pitch but not the length.
    Buffer out = modal(hz, {{1, 1, 0.035}, {2.42, 0.35, 0.018}, {4.1, 0.12, 0.01}}, 0.0006, 0.15, velocity);
    addAt(out, contact(0.01, 1500, 8000, 0.0015, 0.3 * velocity, rng), 0);
    return out;
}

Buffer rim(double velocity, Rng& rng) {
    Buffer out = modal(1750, {{1, 0.7, 0.012}, {1.63, 0.4, 0.01}, {2.7, 0.2, 0.006}}, 0.0004, 0.08, velocity);
    addAt(out, contact(0.02, 2000, 9000, 0.004, 0.5 * velocity, rng), 0);
    return out;
}

Buffer clap(double velocity, Rng& rng) {
    Buffer out(frames(0.3));
    Svf bp;
    bp.set(1300, 1.1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        double env = 0;
        // Three quick bursts start at 0, 9 and 18 ms, and a longer tail follows at 27 ms. Taking
        // the maximum rather than the sum stops overlaps from building up. Times before a burst's
        // start are negative, so this relies on strike giving nothing there.
        for (int k = 0; k < 3; ++k) env = std::max(env, strike(t - 0.009 * k, 0.0006, 0.006));
        env = std::max(env, 0.6 * strike(t - 0.027, 0.001, 0.055));
        out[i] = static_cast<float>(velocity * env * 1.8) * bp.bandpass(static_cast<float>(rng.noise()));
    }
    fadeEdges(out, 0, 0.04);
    return out;
}

Buffer crash(double velocity, double length, Rng& rng) {
    Buffer out(frames(length));
    Svf hp, lp, lp2;
    hp.set(2500, 0.6);
    lp.set(9000, 0.6);
    lp2.set(12000, 0.6);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double v = 0.7 * rng.noise() + 0.3 * metal(t * 1.3);
        // Half the level is a quick splash and half a wash scaled to the length: a 2.1 s crash
        // gets a slow tau of 0.6 s, and its last 0.7 s is faded out.
        const double env = strike(t, 0.002, 0.12) * 0.5 + strike(t, 0.004, length / 3.5) * 0.5;
        out[i] = static_cast<float>(velocity * env) * lp2.lowpass(lp.lowpass(hp.highpass(static_cast<float>(v))));
    }
    fadeEdges(out, 0, length / 3);
    return out;
}

Buffer timpani(double hz, double velocity, Rng& rng) {
    Buffer out = modal(hz, {{1, 1, 0.7}, {1.504, 0.45, 0.45}, {1.742, 0.25, 0.35}, {2.0, 0.15, 0.3}}, 0.003, 2.0, velocity);
    addAt(out, contact(0.04, 60, 1200, 0.01, 0.35 * velocity, rng), 0);
    // The fundamental's tau of 0.7 leaves it still audible at 2 s, so this longer fade is laid
    // over modal's 0.03 s one.
    fadeEdges(out, 0.001, 0.3);
    return out;
}

} // namespace soundgen::voice
