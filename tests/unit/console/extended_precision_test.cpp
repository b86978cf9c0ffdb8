/*
 * Checks multiplication, division, ordering and conversions of Extended, an 80-bit floating-point
 * number with a 64-bit significand, down to the last bit. Tables pair operands with results
 * written as an integer times a power of two, and ExpectSame compares the encodings. On x86-64 the
 * arithmetic and single-precision tables also go through the hardware's long double, which tells a
 * wrong table entry from a wrong operator. The last test, built only there, takes the longer path
 * from typed text through TakeNumberItem to the number. The tests share only constants, so their
 * order does not matter.
 */
#include "console/extended_precision.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/number_item.hpp"
#include "support/hardware_extended.hpp"
#include "unit/console/extended_values.hpp"
#include "unit/console/typed_line.hpp"

namespace zl::test {
namespace {

// The leading bit of the significand, which this format stores explicitly. Normal numbers have it
// set, denormals do not.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
// 2^63 * 2^-16445 = 2^-16382. Denormals use the same scale, so a count of 2^-16445 steps below
// kTop is a denormal.
const Extended kSmallestNormal = Extended::Scaled(kTop, -16445);

// Same value, and for zeros the same sign.
void ExpectSame(const Extended& actual, const Extended& expected) {
  // The bits are compared because operator== treats -0 and +0 as equal and would let a lost sign
  // pass.
  EXPECT_EQ(actual.SignAndExponentBits(), expected.SignAndExponentBits());
  EXPECT_EQ(actual.SignificandBits(), expected.SignificandBits());
}

struct OperationCase {
  const char* name;
  Extended a;
  Extended b;
  Extended expected;
};

TEST(Extended, ProductsRoundOnceToNearestEven) {
  const Extended twoTo32Plus1 = Extended::FromInteger((std::uint64_t{1} << 32) + 1);
  // The last case multiplies (2^63 - 1) * 2^-16445 by (2^63 + 1) * 2^-63, giving (2^126 - 1) *
  // 2^-16508. That lies just under 2^-16382, by far less than half a denormal step, so rounding
  // must carry into the leading bit and produce a normal number.
  const OperationCase cases[] = {
      // 2^64 + 2^34 + 3 has 65 bits: halfway, the odd neighbour goes up.
      {"tie, up to even", twoTo32Plus1, Extended::FromInteger((std::uint64_t{1} << 32) + 3),
       Extended::Scaled(kTop + (std::uint64_t{1} << 33) + 2, 1)},
      // 2^64 + 2^33 + 1: halfway, the even neighbour stays.
      {"tie, down to even", twoTo32Plus1, twoTo32Plus1,
       Extended::Scaled(kTop + (std::uint64_t{1} << 32), 1)},
      // (2^64 - 1)^2 = 2^128 - 2^65 + 1: just above a representable number.
      {"below half", Extended::FromInteger(~std::uint64_t{0}),
       Extended::FromInteger(~std::uint64_t{0}), Extended::Scaled(~std::uint64_t{0} - 1, 64)},
      {"signs", -Extended(3), Extended(-5), Extended(15)},
      {"zero keeps the sign", -Extended(3), Extended{}, -Extended{}},
      // Below 2^-16382 the significand loses bits: 3/4 of the smallest normal
      // is exact, (1/2 + 2^-64) of it is halfway and goes to even, (1/2 +
      // 3 * 2^-64) of it is halfway and goes up.
      {"into denormals, exact", kSmallestNormal, Extended::Scaled(3, -2),
       Extended::Scaled(3 * (kTop >> 2), -16445)},
      {"into denormals, tie down", kSmallestNormal, Extended::Scaled(kTop + 1, -64),
       Extended::Scaled(kTop >> 1, -16445)},
      {"into denormals, tie up", kSmallestNormal, Extended::Scaled(kTop + 3, -64),
       Extended::Scaled((kTop >> 1) + 2, -16445)},
      {"denormal up to the smallest normal", Extended::Scaled(kTop - 1, -16445),
       Extended::Scaled(kTop + 1, -63), kSmallestNormal},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(c.a * c.b, c.expected);
#if defined(__x86_64__)
    // The hardware is held against the expected value, not against Extended's result, so this
    // check tests the table itself.
    EXPECT_TRUE(zl::support::SameAsHardware(
        c.expected, zl::support::ToHardware(c.a) * zl::support::ToHardware(c.b)));
#endif
  }
}

TEST(Extended, QuotientsRoundOnceToNearest) {
  // 2^65 / 3 ends in a fraction of 2/3 and rounds up to the final B, while 2^66 / 7 ends in 1/7
  // and rounds down. 2^64 - 1 is divisible by 5, so that quotient must come out without any
  // rounding.
  const OperationCase cases[] = {
      {"1/3", Extended(1), Extended(3), Extended::Scaled(0xAAAA'AAAA'AAAA'AAAB, -65)},
      {"2/3", Extended(2), Extended(3), Extended::Scaled(0xAAAA'AAAA'AAAA'AAAB, -64)},
      {"-1/-7", Extended(-1), Extended(-7), Extended::Scaled(0x9249'2492'4924'9249, -66)},
      {"exact", Extended::FromInteger(~std::uint64_t{0}), Extended(5),
       Extended::FromInteger(~std::uint64_t{0} / 5)},
      {"zero keeps the sign", -Extended{}, Extended(7), -Extended{}},
      // Half the smallest denormal is a tie and goes to 0, 3/2 of it to 2.
      {"half the smallest denormal", Extended::Scaled(1, -16445), Extended(2), Extended{}},
      {"three halves of it", Extended::Scaled(3, -16445), Extended(2), Extended::Scaled(2, -16445)},
      {"a denormal divided", Extended::Scaled(0x1234'5678, -16445), Extended(-1),
       -Extended::Scaled(0x1234'5678, -16445)},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(c.a / c.b, c.expected);
#if defined(__x86_64__)
    EXPECT_TRUE(zl::support::SameAsHardware(
        c.expected, zl::support::ToHardware(c.a) / zl::support::ToHardware(c.b)));
#endif
  }
}

TEST(Extended, ComparisonOrdersByValue) {
  const struct {
    const char* name;
    Extended a;
    Extended b;
    // Weak rather than strong ordering, since the two zeros are equivalent and yet differ in their
    // sign bit.
    std::weak_ordering order;
  } cases[] = {
      {"zeros of either sign", -Extended{}, Extended{}, std::weak_ordering::equivalent},
      {"smallest denormal and zero", Extended::Scaled(1, -16445), -Extended{},
       std::weak_ordering::greater},
      {"largest denormal and smallest normal", Extended::Scaled(kTop - 1, -16445), kSmallestNormal,
       std::weak_ordering::less},
      {"negatives", Extended(-1), Extended(-2), std::weak_ordering::greater},
      {"negative and zero", Extended(-1), Extended{}, std::weak_ordering::less},
      {"same value, built apart", Extended::Scaled(3, 10), Extended(3072),
       std::weak_ordering::equivalent},
      {"last bit", Extended::FromInteger(~std::uint64_t{0}),
       Extended::FromInteger(~std::uint64_t{0} - 1), std::weak_ordering::greater},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a <=> c.b, c.order);
    // Equality has to agree with the three-way result in every row, including the zeros.
    EXPECT_EQ(c.a == c.b, c.order == std::weak_ordering::equivalent);
  }
}

TEST(Extended, ConversionsAreExact) {
  // 32768, the magnitude of -32768, does not fit a signed 16-bit integer, so negating before
  // widening would go wrong here.
  ExpectSame(Extended(-32768), -Extended::FromInteger(32768));
  // The smallest single-precision denormal is a normal number in the wider format, so the
  // conversion has to shift its significand up.
  ExpectSame(Extended(0x1p-149F), Extended::Scaled(1, -149));
  ExpectSame(Extended(-0x1.fffffep127F), -Extended::Scaled(0xFF'FFFF, 104));
  ExpectSame(Extended(-0.0F), -Extended{});
  // The unit's own encoding, both ways.
  const struct {
    // The top bit is the sign and the other 15 are the exponent plus 16383. For 0xC000 the sign is
    // set and the exponent is 0x4000 - 16383 = 1, so a significand of 1.5 gives -3. An exponent
    // field of 0 has the same scale as 1, without the leading bit.
    std::uint16_t signAndExponent;
    std::uint64_t significand;
    Extended value;
  } encodings[] = {
      {0x3FFF, kTop, Extended(1)},
      {0xC000, kTop + (kTop >> 1), Extended(-3)},
      {0x0001, kTop, kSmallestNormal},
      {0x0000, 1, Extended::Scaled(1, -16445)},
      {0x8000, 0, -Extended{}},
      {0x7FFE, ~std::uint64_t{0}, Extended::Scaled(~std::uint64_t{0}, 16320)},
  };
  for (const auto& e : encodings) {
    SCOPED_TRACE(e.signAndExponent);
    ExpectSame(Extended::FromBits(e.signAndExponent, e.significand), e.value);
    EXPECT_EQ(e.value.SignAndExponentBits(), e.signAndExponent);
    EXPECT_EQ(e.value.SignificandBits(), e.significand);
  }
}

TEST(Extended, RoundsToTheNearestSingleTiesToEven) {
  // Near 1 the singles are 2^-23 apart, so ties fall on odd multiples of 2^-24. The case just past
  // the tie exceeds it by 2^-63, which a detour through double would drop, giving 1. The overflow
  // bound is 2^128 - 2^103, halfway between the largest single and 2^128; a value 2^64 below it
  // still rounds to the largest single.
  const struct {
    const char* name;
    Extended value;
    std::uint32_t single;
  } cases[] = {
      {"1 + 2^-24, tie down", Extended::Scaled((1U << 24) + 1, -24), 0x3F80'0000},
      {"1 + 3 * 2^-24, tie up", Extended::Scaled((1U << 24) + 3, -24), 0x3F80'0002},
      {"just past the tie, in the last extended bit",
       Extended::Scaled(kTop | (std::uint64_t{1} << 39) | 1, -63), 0x3F80'0001},
      {"just short of the tie", Extended::Scaled(kTop | ((std::uint64_t{1} << 39) - 1), -63),
       0x3F80'0000},
      {"negative", -Extended::Scaled((1U << 24) + 3, -24), 0xBF80'0002},
      {"half the smallest denormal, tie to 0", Extended::Scaled(1, -150), 0x0000'0000},
      {"a little more, up", Extended::Scaled((std::uint64_t{1} << 50) + 1, -200), 0x0000'0001},
      {"three halves of it, tie up", Extended::Scaled(3, -150), 0x0000'0002},
      {"up from the denormals to the smallest normal", Extended::Scaled((1U << 24) - 1, -150),
       0x0080'0000},
      {"just below the overflow bound",
       Extended::Scaled((((std::uint64_t{1} << 25) - 1) << 39) - 1, 64), 0x7F7F'FFFF},
      {"an extended denormal", -Extended::Scaled(1, -16445), 0x8000'0000},
      {"negative zero", -Extended{}, 0x8000'0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as bit patterns so that a negative zero is told from a positive one.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value.ToFloat()), c.single);
#if defined(__x86_64__)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(zl::support::ToHardware(c.value))),
              c.single);
#endif
  }
}

#if defined(__x86_64__)
// The powers of ten come from the program's own integer arithmetic; the C
// library's conversion on x86-64 rounds each correctly to the same format.
TEST(Extended, EveryPowerOfTenIsTheHardwaresCorrectlyRoundedOne) {
  for (int p = 0; p <= 4932; ++p) {
    SCOPED_TRACE(p);
    const std::string digits = std::to_string(p);
    // Powers up to 10^27 are exact in 64 bits; larger ones are already rounded here.
    const long double hardware = std::strtold(("1e" + digits).c_str(), nullptr);
    // 10^4932 is only ever a divisor: typed, it is out of range.
    for (const bool divided : {false, true}) {
      if (!divided && p == 4932) {
        continue;
      }
      const std::string typed = (divided ? "1E-" : "1E") + digits;
      zl::InputBuffer line = TypedLine(typed);
      // A negative exponent is expected to be 1 divided by the rounded power. Beyond 10^27 that is
      // two roundings, so it may differ from the nearest number to 10^-p.
      ASSERT_TRUE(
          zl::support::SameAsHardware(zl::TakeNumberItem(line), divided ? 1 / hardware : hardware));
    }
  }
}
#endif

}  // namespace
}  // namespace zl::test
