#pragma once

#include <bit>
#include <cstdint>

namespace zl {

// The length of one PC clock tick, 65,536 / 1,193,180 seconds, as the double
// nearest to it. The seed depends on every bit of the product with it, so it is
// pinned by its bit pattern rather than left to a decimal literal.
inline constexpr double kTickSeconds = std::bit_cast<double>(std::uint64_t{0x3FAC1F31BA31008B});

// The time of day in seconds for a tick count since midnight: ticks times
// kTickSeconds, rounded to double. Rounded to single precision, as seeding
// does, it gives for every tick count of a day the same single as the product
// rounded once to 64 bits would, the way the seed was first taken.
double SecondsSinceMidnight(std::uint32_t ticks);

// The program's one source of chance: a 32-bit linear congruential generator
// (multiplier 134,775,813, increment 1), seeded once from the time of day.
class RandomGenerator {
 public:
  // Rounds `seconds` to single precision (to nearest, ties to even) and takes
  // that float's bit pattern as the seed.
  void SeedFromTimer(double seconds);
  // Advances the seed one step and returns k / 2^31, k being the new seed's
  // upper 31 bits: 0 <= value < 1, exact.
  double NextRandom();
  // A whole number from 1 to `n` (n >= 1) with equal chances:
  // floor(NextRandom() * n) + 1, that is (k * n) / 2^31 + 1. One step of the
  // generator.
  int Draw(int n);

  std::uint32_t randomSeed() const { return randomSeed_; }
  // Sets the state directly, so that tests can start a sequence anywhere.
  void Reseed(std::uint32_t seed) { randomSeed_ = seed; }

  static constexpr std::uint32_t kMultiplier = 134'775'813;  // 0x08088405

 private:
  // Advances the seed and returns k.
  std::uint32_t Next();

  std::uint32_t randomSeed_ = 0;
};

}  // namespace zl
