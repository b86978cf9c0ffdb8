#include "console/random.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/tick_count.hpp"
#include "unit/console/extended_values.hpp"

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

struct TimerCase {
  std::uint32_t ticks;
  double seconds;
  std::uint32_t seed;
};

TEST(RandomSeedFromTimer, TickCountsGiveTheKnownSecondsAndSeeds) {
  const TimerCase cases[] = {
      {0, 0.0, 0x00000000},           {1, 0.0549254932, 0x3D60F98E},
      {18, 0.98865888, 0x3F7D18C0},   {1092, 59.978639, 0x426FEA20},
      {65536, 3599.5971, 0x4560F98E}, {1573039, 86399.943, 0x47A8BFF9},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.ticks);
    const double seconds = zl::SecondsSinceMidnight(c.ticks);
    EXPECT_NEAR(seconds, c.seconds, c.seconds * 1e-8);
    RandomGenerator generator;
    generator.SeedFromTimer(seconds);
    EXPECT_EQ(generator.randomSeed(), c.seed);
  }
}

// The tick length as an extended number: exact, a double's 53 bits.
zl::Extended TickSecondsExtended() {
  const auto bits = std::bit_cast<std::uint64_t>(zl::kTickSeconds);
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1}
                                                                                  << 52;
  return zl::Extended::Scaled(significand, static_cast<int>((bits >> 52) & 0x7FF) - 1075);
}

TEST(RandomSeedFromTimer, DoubleSecondsGiveTheSeedOfTheExtendedProductAllDay) {
  // The seed was first taken from the product rounded once to a 64-bit
  // significand, then to single precision. Through double it rounds to 53
  // bits first instead; for no tick count of the day may that move the
  // single.
  const zl::Extended tick = TickSecondsExtended();
  for (std::uint32_t ticks = 0; ticks <= zl::kLastTickOfDay; ++ticks) {
    const float seed = (zl::Extended::FromInteger(ticks) * tick).ToFloat();
    RandomGenerator generator;
    generator.SeedFromTimer(zl::SecondsSinceMidnight(ticks));
    ASSERT_EQ(generator.randomSeed(), std::bit_cast<std::uint32_t>(seed)) << "ticks " << ticks;
#if defined(__x86_64__)
    const long double product =
        static_cast<long double>(ticks) * static_cast<long double>(zl::kTickSeconds);
    ASSERT_EQ(static_cast<float>(product), seed) << "ticks " << ticks;
#endif
  }
}

struct RoundingCase {
  const char* name;
  double seconds;
  std::uint32_t seed;
};

TEST(RandomSeedFromTimer, RoundsOnceToTheNearestFloat) {
  const RoundingCase cases[] = {
      {"just above 1", 1.0 + 0x1p-23 * 0.75, 0x3F800001},
      {"just below the half", 1.0 + 0x1p-24 - 0x1p-52, 0x3F800000},
      {"tie to even, down", 1.0 + 0x1p-24, 0x3F800000},
      {"tie to even, up", 1.0 + 3 * 0x1p-24, 0x3F800002},
      {"just above the half", 1.0 + 0x1p-24 + 0x1p-52, 0x3F800001},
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
    const double value = generator.NextRandom();
    EXPECT_EQ(generator.randomSeed(), step.seed);
    EXPECT_EQ(value, std::ldexp(static_cast<double>(step.k), -31));
    EXPECT_NEAR(value, step.approximately, 1e-10);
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
    generator.SeedFromTimer(0.0);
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

}  // namespace
}  // namespace zl::test
