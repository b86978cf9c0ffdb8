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

constexpr long double kTwoToMinus31 = 0x1p-31L;

}  // namespace

long double SecondsSinceMidnight(std::uint32_t ticks) {
  return static_cast<long double>(ticks) * static_cast<long double>(kTickSeconds);
}

long double Floor(long double value) {
  // Rounding downward in place of to nearest for this one operation would
  // give exactly floorl's answer for every value: the whole number below a
  // finite long double is itself a long double, so that rounding is exact and
  // the mode only picks the direction, which floorl fixes by itself.
  return std::floor(value);
}

void RandomGenerator::SeedFromTimer(long double seconds) {
  // One rounding, straight from extended precision: going through double
  // first could round twice and land on the other neighbour.
  randomSeed_ = std::bit_cast<std::uint32_t>(static_cast<float>(seconds));
}

long double RandomGenerator::NextRandom() {
  randomSeed_ = randomSeed_ * kMultiplier + 1U;  // wraps modulo 2^32
  return static_cast<long double>(randomSeed_ >> 1) * kTwoToMinus31;
}

int RandomGenerator::Draw(int n) {
  return static_cast<int>(Floor(NextRandom() * static_cast<long double>(n)) + 1.0L);
}

}  // namespace zl
