#pragma once
// The fuzz targets' bodies: each takes one input as bytes and must never crash, hang or leave undefined
// behaviour. The libFuzzer programs (./dev fuzz) call them, and the regular tests replay their corpora.
#include <cstddef>
#include <cstdint>

namespace fuzzing {

/// The bytes as a challenge file (CSV, header line first): every row built into a play world, a few
/// frames stepped and one drawn.
void challenge(const std::uint8_t* data, std::size_t size);
/// The bytes as the player record on disk: the start-up load, a counted opening and a save.
void record(const std::uint8_t* data, std::size_t size);

} // namespace fuzzing
