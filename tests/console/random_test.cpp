#include "console/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zl::test {
namespace {

using zl::RandomGenerator;

constexpr std::uint32_t kMultiplierInverse = [] {
  // Newton's iteration for the inverse modulo 2^32: each round doubles the
  // number of correct low bits, starting from the 3 that an odd number's own
  // square already gets right.
  std::uint32_t inverse = RandomGenerator::kMultiplier;
  for (int round = 0; round < 4; ++round) {
    inverse *= 2U - RandomGenerator::kMultiplier * inverse;
  }
  return inverse;
}();
static_assert(RandomGenerator::kMultiplier * kMultiplierInverse == 1U);

// A generator whose next step leaves `next` as the seed.
RandomGenerator SteppingTo(std::uint32_t next) {
  RandomGenerator generator;
  generator.Reseed((next - 1U) * kMultiplierInverse);
  return generator;
}

TEST(RandomTickLength, IsTheDoubleNearestToTheExactTick) {
  // Long double holds the quotient to 11 bits beyond a double's, far closer
  // than either neighbour of the constant could come.
  const long double exact = 65536.0L / 1193180.0L;
  const long double error = std::fabs(zl::kTickSeconds - exact);
  EXPECT_LT(error, std::fabs(std::nextafter(zl::kTickSeconds, 0.0) - exact));
  EXPECT_LT(error, std::fabs(std::nextafter(zl::kTickSeconds, 1.0) - exact));
  EXPECT_DOUBLE_EQ(zl::kTickSeconds, 0.05492549321979919);
}

struct TimerCase {
  std::uint32_t ticks;
  long double seconds;
  std::uint32_t seed;
};

TEST(RandomSeedFromTimer, TickCountsGiveTheKnownSecondsAndSeeds) {
  const TimerCase cases[] = {
      {0, 0.0L, 0x00000000},           {1, 0.0549254932L, 0x3D60F98E},
      {18, 0.98865888L, 0x3F7D18C0},   {1092, 59.978639L, 0x426FEA20},
      {65536, 3599.5971L, 0x4560F98E}, {1573039, 86399.943L, 0x47A8BFF9},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.ticks);
    const long double seconds = zl::SecondsSinceMidnight(c.ticks);
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(c.seconds),
                static_cast<double>(c.seconds) * 1e-8);
    RandomGenerator generator;
    generator.SeedFromTimer(seconds);
    EXPECT_EQ(generator.randomSeed(), c.seed);
  }
}

TEST(RandomSeedFromTimer, SecondsAreTheProductRoundedInExtendedPrecision) {
  // fma gives the product's exact rounding error; rounded to nearest in a
  // 64-bit significand it is at most half a unit there. A product rounded to
  // double first would be up to 2^11 times further off.
  for (std::uint32_t ticks = 3; ticks <= 1573039; ticks += 7919) {
    SCOPED_TRACE(ticks);
    const long double seconds = zl::SecondsSinceMidnight(ticks);
    const long double error = std::fma(static_cast<long double>(ticks),
                                       static_cast<long double>(zl::kTickSeconds), -seconds);
    const long double ulp = std::nextafter(seconds, 1e6L) - seconds;
    ASSERT_LE(std::fabs(error), ulp / 2);
  }
}

struct RoundingCase {
  const char* name;
  long double seconds;
  std::uint32_t seed;
};

TEST(RandomSeedFromTimer, RoundsOnceToTheNearestFloat) {
  const RoundingCase cases[] = {
      {"just above 1", 1.0L + 0x1p-23L * 0.75L, 0x3F800001},
      {"just below the half", 1.0L + 0x1p-24L - 0x1p-62L, 0x3F800000},
      {"tie to even, down", 1.0L + 0x1p-24L, 0x3F800000},
      {"tie to even, up", 1.0L + 3 * 0x1p-24L, 0x3F800002},
      // Rounded through double first, this would become a tie and go down.
      {"beyond a double's reach", 1.0L + 0x1p-24L + 0x1p-60L, 0x3F800001},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    RandomGenerator generator;
    generator.SeedFromTimer(c.seconds);
    EXPECT_EQ(generator.randomSeed(), c.seed);
  }
}

TEST(RandomNextRandom, SequenceFromMidnight) {
  struct Step {
    std::uint32_t seed;
    std::uint32_t k;
    double approximately;
  };
  const Step steps[] = {
      {1, 0, 0.0},
      {134775814, 67387907, 0.0313799395},
      {3698175007, 1849087503, 0.8610484670},
  };
  RandomGenerator generator;
  generator.SeedFromTimer(zl::SecondsSinceMidnight(0));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.seed);
    const long double value = generator.NextRandom();
    EXPECT_EQ(generator.randomSeed(), step.seed);
    EXPECT_EQ(value, std::ldexp(static_cast<long double>(step.k), -31));
    EXPECT_NEAR(static_cast<double>(value), step.approximately, 1e-10);
  }
}

TEST(RandomDraw, SequenceFromMidnight) {
  struct Series {
    int n;
    std::vector<int> draws;
  };
  const Series series[] = {{9, {1, 1, 8}}, {5, {1, 1, 5}}, {2, {1, 1, 2}}};
  for (const Series& s : series) {
    SCOPED_TRACE(s.n);
    RandomGenerator generator;
    generator.SeedFromTimer(0.0L);
    std::vector<int> draws;
    for (std::size_t i = 0; i < s.draws.size(); ++i) {
      draws.push_back(generator.Draw(s.n));
    }
    EXPECT_EQ(draws, s.draws);
    // One step of the generator per draw.
    EXPECT_EQ(generator.randomSeed(), 0xDC6DAC1FU);
  }
}

TEST(RandomDraw, ExtremesOfKGiveOneAndN) {
  // The seed's lowest bit is shifted out, so each k has two seeds.
  struct Extreme {
    std::uint32_t next;
    bool largest;
  };
  const Extreme extremes[] = {
      {0x00000000, false}, {0x00000001, false}, {0xFFFFFFFE, true}, {0xFFFFFFFF, true}};
  for (const int n : {1, 2, 5, 9}) {
    for (const Extreme& e : extremes) {
      SCOPED_TRACE(testing::Message() << "n " << n << " seed " << e.next);
      RandomGenerator generator = SteppingTo(e.next);
      EXPECT_EQ(generator.Draw(n), e.largest ? n : 1);
      EXPECT_EQ(generator.randomSeed(), e.next);
    }
  }
}

int IntegerDraw(std::uint32_t seed, int n) {
  const std::uint64_t k = seed >> 1;
  return static_cast<int>((static_cast<std::uint64_t>(n) * k) >> 31) + 1;
}

TEST(RandomDraw, AgreesWithIntegerArithmetic) {
  for (const int n : {2, 3, 5, 7, 9, 10}) {
    SCOPED_TRACE(n);
    std::vector<std::uint32_t> seeds;
    // Either side of every boundary between two results, where a value or a
    // product short of 31 exact bits would fall into the wrong bucket.
    for (std::uint64_t j = 1; j < static_cast<std::uint64_t>(n); ++j) {
      const std::uint64_t lastBelow = ((j << 31) - 1) / static_cast<std::uint64_t>(n);
      for (const std::uint64_t k : {lastBelow, lastBelow + 1}) {
        seeds.push_back(static_cast<std::uint32_t>(k << 1));
        seeds.push_back(static_cast<std::uint32_t>((k << 1) | 1U));
      }
    }
    // And a spread over the whole range.
    for (std::uint32_t i = 0; i < 4096; ++i) {
      seeds.push_back(i * 0x9E3779B9U);
    }
    for (const std::uint32_t next : seeds) {
      RandomGenerator generator = SteppingTo(next);
      ASSERT_EQ(generator.Draw(n), IntegerDraw(next, n)) << "seed " << next;
    }
  }
}

TEST(RandomFloor, RoundsTowardMinusInfinity) {
  struct FloorCase {
    long double value;
    long double floor;
  };
  const FloorCase cases[] = {
      {0.0L, 0.0L},
      {0.5L, 0.0L},
      {1.0L, 1.0L},
      // Only extended precision tells these from the next whole number.
      {std::nextafter(1.0L, 0.0L), 0.0L},
      {std::nextafter(9.0L, 0.0L), 8.0L},
      {-0.5L, -1.0L},
      {-1.0L, -1.0L},
      {0x1p70L + 0x1p7L, 0x1p70L + 0x1p7L},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(zl::Floor(c.value), c.floor);
  }
}

}  // namespace
}  // namespace zl::test
