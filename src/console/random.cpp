#include "console/random.hpp"

#include <cmath>

namespace zl {

namespace {

// 65,536 / 1,193,180 = 2^14 / 298,295 lies in [2^-5, 2^-4), so its nearest
// double is m * 2^-57 with m the integer nearest 2^71 / 298,295. The quotient
// is taken in two parts so that nothing needs more than 64 bits.
constexpr std::uint64_t NearestTickSignificand() {
  constexpr std::uint64_t divisor = 298'295;
  constexpr std::uint64_t high = (std::uint64_t{1} << 40) / divisor;
  constexpr std::uint64_t carried = ((std::uint64_t{1} << 40) % divisor) << 31;
  constexpr std::uint64_t quotient = (high << 31) + carried / divisor;
  constexpr std::uint64_t remainder = carried % divisor;
  // The divisor is odd, so there is no tie to break.
  return 2 * remainder < divisor ? quotient : quotient + 1;
}

static_assert(NearestTickSignificand() >= (std::uint64_t{1} << 52) &&
                  NearestTickSignificand() < (std::uint64_t{1} << 53),
              "the tick length must have a full 53-bit significand at 2^-57");
static_assert(kTickSeconds == static_cast<double>(NearestTickSignificand()) / 0x1p57,
              "kTickSeconds must be the double nearest 65536 / 1193180");

}  // namespace

double SecondsSinceMidnight(std::uint32_t ticks) {
  return static_cast<double>(ticks) * kTickSeconds;
}

void RandomGenerator::SeedFromTimer(double seconds) {
  randomSeed_ = std::bit_cast<std::uint32_t>(static_cast<float>(seconds));
}

std::uint32_t RandomGenerator::Next() {
  randomSeed_ = randomSeed_ * kMultiplier + 1U;  // wraps modulo 2^32
  return randomSeed_ >> 1;
}

double RandomGenerator::NextRandom() {
  return std::ldexp(static_cast<double>(Next()), -31);
}

int RandomGenerator::Draw(int n) {
  // k < 2^31 and n < 2^31: the product fits 62 bits, and its top bits are
  // the floor of k / 2^31 * n.
  return static_cast<int>((std::uint64_t{Next()} * static_cast<std::uint64_t>(n)) >> 31) + 1;
}

}  // namespace zl
