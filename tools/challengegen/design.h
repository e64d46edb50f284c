#pragma once
// The challenge designer: per-pack themes and mechanic schedules, and the stations a challenge is
// built from (a shelf with a zone, a tower, a bridge, a lid moved by a button, ...).
#include <map>
#include <string>

#include "model.h"

namespace challengegen {

/// A small reproducible random source (the same numbers on every machine and library).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 2654435761u + 0x9e3779b97f4a7c15ull) { next(); }
    std::uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    double range(double a, double b) { return a + (b - a) * static_cast<double>(next() % 1000001) / 1000000.0; }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t s_;
};

class Designer {
public:
    Designer(std::map<std::string, Frame> sheet1, std::map<std::string, Frame> sheet2);
    /// Challenge `number` of `pack`; `kept` hand-made challenges open the pack, so its schedule starts after them.
    Challenge design(int pack, int number, int kept) const;
    /// Refuses a challenge that names a frame the sheets lack or breaks the record's limits.
    void check(const Challenge& c) const;

private:
    std::map<std::string, Frame> sheet1_, sheet2_;
};

}  // namespace challengegen
