#pragma once
// The instruments: each renders one note as a mono buffer that starts at its onset and ends in
// silence. `gate` is how long the note is held; `velocity` is 0..1 (about 1 is a full hit).
#include "dsp.h"

namespace soundgen::voice {

// Pitched
Buffer pluck(double hz, double gate, double velocity, double brightness, Rng& rng);  // plucked string
Buffer marimba(double hz, double velocity, Rng& rng);
Buffer glock(double hz, double velocity);                 // glockenspiel bar
Buffer epiano(double hz, double gate, double velocity);   // soft FM electric piano
Buffer bass(double hz, double gate, double velocity);     // round, soft bass
Buffer pad(double hz, double gate, double velocity, Rng& rng);
Buffer softLead(double hz, double gate, double velocity); // mellow filtered pulse
Buffer whistle(double hz, double gate, double velocity, Rng& rng);
Buffer brass(double hz, double gate, double velocity);    // small fanfare horn

// Percussion
Buffer kick(double velocity);
Buffer snare(double velocity, Rng& rng);
Buffer hat(double velocity, bool open, Rng& rng);
Buffer shaker(double velocity, Rng& rng);
Buffer tom(double hz, double velocity, Rng& rng);
Buffer bongo(double hz, double velocity, Rng& rng);
Buffer woodblock(double hz, double velocity, Rng& rng);
Buffer rim(double velocity, Rng& rng);
Buffer clap(double velocity, Rng& rng);
Buffer crash(double velocity, double length, Rng& rng);
Buffer timpani(double hz, double velocity, Rng& rng);

} // namespace soundgen::voice
