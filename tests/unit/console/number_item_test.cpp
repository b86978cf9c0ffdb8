/*
 * Checks how TakeNumberItem turns typed text into an Extended and how far it advances in the line.
 * TypedLine fills a buffer, a take reads one item from the scan position and moves that position
 * past the item and its separator, and Unread shows what is left for the next take. Most tests are
 * tables run through ExpectReadings, while Take serves those that need only the value. The last
 * test passes the number on to StoreSingle, where it is rounded to single precision or raises an
 * overflow error.
 */
#include "console/number_item.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/runtime_error.hpp"
#include "unit/console/extended_values.hpp"
#include "unit/console/typed_line.hpp"

namespace zl::test {
namespace {

std::string Unread(const zl::InputBuffer& buffer) {
  // The scan position must not be past the length, or the range would run backwards.
  const auto* start = buffer.text.begin() + static_cast<std::ptrdiff_t>(buffer.scan);
  return std::string(start, buffer.text.begin() + static_cast<std::ptrdiff_t>(buffer.length));
}

// The buffer is dropped on return, so the scan position is lost; use ExpectReadings where it
// matters.
zl::Extended Take(std::string_view typed) {
  auto buffer = TypedLine(typed);
  return zl::TakeNumberItem(buffer);
}

// A line, the number it gives and the text a following take would start at.
struct Reading {
  // A view with its own length, so that a line may hold a zero byte.
  std::string_view line;
  long double value;
  std::string_view unread;
};

void ExpectReadings(std::initializer_list<Reading> readings) {
  for (const auto& reading : readings) {
    SCOPED_TRACE(std::string("line \"") + std::string(reading.line) + "\"");
    auto buffer = TypedLine(reading.line);
    // The take must come before Unread, since it is what moves the scan position. Zeros of either
    // sign compare equal here, so rows such as "- 5" say nothing about the sign.
    EXPECT_EQ(zl::TakeNumberItem(buffer), FromLiteral(reading.value));
    EXPECT_EQ(Unread(buffer), reading.unread);
  }
}

// Stands in for numbers beyond the extended range. At about 1.7E38 it still fits a single.
constexpr long double kTwoTo127 = 0x1p127L;
// The largest finite extended number, (2^64 - 1) * 2^16320.
const zl::Extended kLargestExtended = zl::Extended::FromBits(0x7FFE, ~std::uint64_t{0});

TEST(NumberItem, TypicalLines) {
  // Text that starts no number gives 0 and stays unread, as with "hello".
  ExpectReadings({
      {"", 0.0L, ""},
      {"2   ", 2.0L, ""},
      {"3abc", 3.0L, "abc"},
      {"1,2", 1.0L, "2"},
      {"1 2", 1.0L, "2"},
      {"- 5", 0.0L, "5"},
      {".3E1", 3.0L, ""},
      {"1.5", 1.5L, ""},
      {"hello", 0.0L, "hello"},
      {"\t7", 7.0L, ""},
      {" \t\n 42", 42.0L, ""},
  });
}

TEST(NumberItem, SignsAndPoints) {
  // One sign and one point belong to an item, and a second of either ends it. In "--7" the first
  // minus is used up without a digit, which gives 0 and leaves "-7".
  ExpectReadings({
      {"+7", 7.0L, ""},
      {"-7", -7.0L, ""},
      {"--7", 0.0L, "-7"},
      {"+-7", 0.0L, "-7"},
      {"-.5", -0.5L, ""},
      {"5.", 5.0L, ""},
      {".25", 0.25L, ""},
      {"0007.50", 7.5L, ""},
      {"1.2.3", 1.2L, ".3"},
      {".", 0.0L, ""},
      {"..5", 0.0L, ".5"},
      {"1+2", 1.0L, "+2"},
      {"1-2", 1.0L, "-2"},
      {"-1 5", -1.0L, "5"},
  });
}

TEST(NumberItem, NothingButADigitlessStartGivesZeroSignedByAMinus) {
  // In "-&H3" the minus is taken, but the ampersand cannot follow a sign, so the item is a zero
  // that keeps the minus.
  const struct {
    std::string_view line;
    bool negative;
  } cases[] = {
      {"", false},  {"+", false}, {"-", true},    {"-.", true},
      {"-x", true}, {"-0", true}, {"-&H3", true}, {"+&H3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    const zl::Extended value = Take(c.line);
    EXPECT_TRUE(value.IsZero());
    EXPECT_EQ(value.IsNegative(), c.negative);
  }
}

TEST(NumberItem, ItemEndsAtBlanksAndOneComma) {
  // Blanks around one comma go with the separator, so "1 , 2" continues at "2". A second comma
  // stays, and the next take finds an empty item there. The literal with the zero byte is split
  // because "\05" would be read as a single octal escape.
  ExpectReadings({
      {"1 , 2", 1.0L, "2"},
      {"1,   2", 1.0L, "2"},
      {"1,,2", 1.0L, ",2"},
      {",5", 0.0L, "5"},
      {"1.5!", 1.5L, "!"},
      {"12#", 12.0L, "#"},
      {"12%", 12.0L, "%"},
      {"12&H1", 12.0L, "&H1"},
      {std::string_view("4\0"
                        "5",
                        3),
       4.0L,
       std::string_view("\0"
                        "5",
                        2)},
  });
}

TEST(NumberItem, TakesFollowOneAnother) {
  auto buffer = TypedLine(" 1, -2.5 ,&HF   4 x");
  // The last two takes both stop at the "x" without passing it, so each gives 0.
  for (const long double expected : {1.0L, -2.5L, 15.0L, 4.0L, 0.0L, 0.0L}) {
    EXPECT_EQ(zl::TakeNumberItem(buffer), FromLiteral(expected));
  }
  EXPECT_EQ(Unread(buffer), "x");
}

TEST(NumberItem, Exponents) {
  ExpectReadings({
      {"1E3", 1000.0L, ""},
      {"1e3", 1000.0L, ""},
      {"1D3", 1000.0L, ""},
      {"1d3", 1000.0L, ""},
      {"1E+3", 1000.0L, ""},
      {"1E-3", 0.001L, ""},
      {"2.5D-1", 0.25L, ""},
      {"1.E2", 100.0L, ""},
      {"5E0003", 5000.0L, ""},
      {"5E000000000000000000001", 50.0L, ""},
      // A letter without digits is exponent 0, and takes a sign with it.
      {"4E", 4.0L, ""},
      {"4d+", 4.0L, ""},
      {"4e-", 4.0L, ""},
      {"4E+-3", 4.0L, "-3"},
      {"4E 2", 4.0L, "2"},
      {"4EE2", 4.0L, "E2"},
      {"4E2.5", 400.0L, ".5"},
      {"4E2E3", 400.0L, "E3"},
      // Without a digit in front there is no exponent.
      {".E2", 0.0L, "E2"},
      {"E2", 0.0L, "E2"},
      {"-e2", 0.0L, "e2"},
  });
}

TEST(NumberItem, LongExponentsDoNotWrapAround) {
  // The exponents are chosen to look harmless after wrapping. 2^32 would become 0 and give 1, 2^64
  // + 1 would become 1 and give -10, and -(2^32 + 1) would become -1 and give 0.1.
  ExpectReadings({
      {"1E4294967296", kTwoTo127, ""},
      {"1E99999,7", kTwoTo127, "7"},
      {"-1E18446744073709551617", -kTwoTo127, ""},
      {"1E-4294967297", 0.0L, ""},
      {"1E-99999999999999999999 3", 0.0L, "3"},
  });
}

TEST(NumberItem, DigitsBeyondEighteenCountAsZeros) {
  // Dropped digits still count towards the magnitude: 20 nines with E-1 are 18 nines times 100,
  // divided by 10. Leading zeros are not among the 18, before or after the point.
  ExpectReadings({
      {"1234567890123456789", 1234567890123456780.0L, ""},
      {"9999999999999999999", 9999999999999999990.0L, ""},
      {"12345678901234567899", 12345678901234567800.0L, ""},
      {"1234567890123456789.9", 1234567890123456780.0L, ""},
      {"-99999999999999999999E-1", -9999999999999999990.0L, ""},
      {"000000000000000000000000001", 1.0L, ""},
      {"100000000000000000000000000000000000000", 1e38L, ""},
  });
  // Digits after the first 18 leave the value untouched, wherever the point is.
  const struct {
    std::string_view line;
    const char* first18;
  } cases[] = {
      {"1.2345678901234567899", "1.23456789012345678"},
      {"0.0000123456789012345678999", "0.0000123456789012345678"},
      {"-000.00098765432109876543219E3", "-0.987654321098765432"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(Take(c.line), FromLiteral(std::strtold(c.first18, nullptr)));
  }
}

// 10^27 is 2^27 * 5^27, and 5^27 fits in 64 bits while 5^28 does not, so 10^27 is the last power
// of ten held exactly. Any 18-digit integer fits as well, which leaves the final multiplication or
// division as the only rounding.
TEST(NumberItem, ShortNumbersRoundLikeTheCLibrary) {
  // With at most 18 digits and a power of ten up to 10^27 the value is
  // rounded only once, so it must be the correctly rounded one.
  const char* const lines[] = {
      "0.1",
      "-0.7",
      "123.456",
      "3.14159265358979323",
      "2.71828182845904523E-5",
      "6.02214076E23",
      "1.602176634e-18",
      "-9.87654321098765432E+9",
      "999999999999999999E-27",
      "123456789012345678E9",
      "0.000000000000000000000000001",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Take(line), FromLiteral(std::strtold(line, nullptr)));
  }
}

TEST(NumberItem, LargePowersOfTenAreCorrectlyRounded) {
  // A single digit takes the power of ten as it is; the compiler rounds the
  // literals correctly. powl, for one, misses 10^43 and 10^95.
  ExpectReadings({
      {"1E28", 1e28L, ""},
      {"1E29", 1e29L, ""},
      {"1E39", 1e39L, ""},
      {"1E43", 1e43L, ""},
      {"1E95", 1e95L, ""},
      {"1E77", 1e77L, ""},
      {"1E300", 1e300L, ""},
      {"1E1234", 1e1234L, ""},
      {"1E4931", 1e4931L, ""},
      {"-1E4000", -1e4000L, ""},
  });
}

TEST(NumberItem, BeyondTheExtendedRangeIsTwoTo127) {
  // The limit is 10^4932, although the format reaches about 1.19 * 10^4932. Moving the point does
  // not avoid it: 0.1E4933 is the same number. The sign is kept.
  ExpectReadings({
      {"1E5000", kTwoTo127, ""},
      {"-1E5000", -kTwoTo127, ""},
      {"1E4932", kTwoTo127, ""},
      {"0.1E4933", kTwoTo127, ""},
      {"99999999999999999999E4913", kTwoTo127, ""},
  });
  // Just below 10^4932 the number is still taken as it is.
  for (const char* line : {"9.999E4931", "99999999999999999999E4912"}) {
    SCOPED_TRACE(line);
    const zl::Extended value = Take(line);
    // Rules out infinity, which would pass the lower bound below.
    EXPECT_LE(value, kLargestExtended);
    EXPECT_GT(value, FromLiteral(9.99e4931L));
  }
  // The substitute fits a single, so such a line can be stored without an overflow.
  EXPECT_EQ(FromLiteral(kTwoTo127).ToFloat(), 1.7014118e38f);
}

// The divisor decides, not the size of the result. 123456789012345678E-4937 is about 1.2E-4920,
// which the format could hold, but it is read as 0 because 10^4937 is out of range.
TEST(NumberItem, BelowTheExtendedRangeIsZero) {
  // The last three need a divisor 10^m beyond the extended range.
  for (const char* line : {"1E-5000", "-1E-5000", "9E-4934", "1E-4933", "123456789012345678E-4937",
                           "-99999999999999999999E-4936"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Take(line), zl::Extended{});
  }
}

TEST(NumberItem, TinyNumbersInsideTheRangeKeepTheirValue) {
  // 1E-4920 is a normal extended number, 1E-4932 a denormal one.
  const zl::Extended normal = Take("1E-4920");
  // The result is 1 divided by a rounded 10^4920, so it is bounded rather than matched. A relative
  // 1E-18 is about nine units in the last place.
  EXPECT_GT(normal, FromLiteral(1e-4920L * (1 - 1e-18L)));
  EXPECT_LT(normal, FromLiteral(1e-4920L * (1 + 1e-18L)));
  EXPECT_GT(Take("1E-4932"), zl::Extended{});
  EXPECT_GT(Take("12E-4932"), zl::Extended{});
  EXPECT_LT(Take("-123456789012345678E-4932"), zl::Extended{});
}

TEST(NumberItem, AmpersandForms) {
  // H selects hexadecimal, B binary, and O, Q or no letter octal. The first digit too large for
  // the base ends the item, so "&18" gives 1 and leaves "8". The ampersand and its letter are used
  // up even when no digit follows.
  ExpectReadings({
      {"&H3", 3.0L, ""},        {"&h1f", 31.0L, ""},     {"&B10", 2.0L, ""},
      {"&b101", 5.0L, ""},      {"&17", 15.0L, ""},      {"&O17", 15.0L, ""},
      {"&o17", 15.0L, ""},      {"&Q17", 15.0L, ""},     {"&q17", 15.0L, ""},
      {"&9", 0.0L, "9"},        {"&18", 1.0L, "8"},      {"&B102", 2.0L, "2"},
      {"&HG", 0.0L, "G"},       {"&H1F.5", 31.0L, ".5"}, {"&A", 0.0L, "A"},
      {"&", 0.0L, ""},          {"&H", 0.0L, ""},        {"& H3", 0.0L, "H3"},
      {"  &H3 , 4", 3.0L, "4"}, {"-&H3", 0.0L, "&H3"},   {"+&H3", 0.0L, "&H3"},
  });
}

TEST(NumberItem, AmpersandFormsAreSigned16Bit) {
  // Values from 32768 to 65535 have 65536 subtracted, so &H8000 is -32768. Leading zeros do not
  // count towards the 16 bits. &HABCDEF shows that excess bits are not cut off, as keeping the low
  // 16 would give -12817.
  ExpectReadings({
      {"&H7FFF", 32767.0L, ""},
      {"&HFFFF", -1.0L, ""},
      {"&hffff", -1.0L, ""},
      {"&H8000", -32768.0L, ""},
      {"&177777", -1.0L, ""},
      {"&B1111111111111111", -1.0L, ""},
      {"&H00000000000000FF", 255.0L, ""},
      // More than 16 bits: 0, and the remaining digits are still taken.
      {"&H10000", 0.0L, ""},
      {"&200000", 0.0L, ""},
      {"&B10000000000000000", 0.0L, ""},
      {"&HABCDEF", 0.0L, ""},
      {"&H10000,7", 0.0L, "7"},
  });
}

// The number goes on into a single-precision variable; that store is where a
// typed number can overflow.
TEST(NumberItem, StoredAsSingle) {
  constexpr auto kPosition = zl::ProgramPosition{17};
  // A larger exponent can store where a smaller one fails: 1E39 is read as it is and overflows,
  // while 1E5000 has already become 2^127. 3.4028235E38 rounds to FLT_MAX, but 3.4028236E38 lies
  // above the halfway point to 2^128.
  const struct {
    std::string_view line;
    bool overflows;
    float stored;
  } cases[] = {
      {"3.4028235E38", false, FLT_MAX},
      {"-3.4028235E38", false, -FLT_MAX},
      {"3.4028236E38", true, 0.0f},
      {"1E39", true, 0.0f},
      {"-1E39", true, 0.0f},
      {"1E5000", false, 1.7014118e38f},
      {"1.00000001", false, 1.0f},
      {"1.0000001", false, 1.00000012f},
      // Just above the midpoint 1 + 2^-24: a 53-bit intermediate would land
      // on it and round down to 1.
      {"1.0000000596046448", false, 1.00000012f},
      {"1E-50", false, 0.0f},
      {"1E-4920", false, 0.0f},
      {"1E-5000", false, 0.0f},
      {"123456789012345678E-4937", false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    // No row expects -5, so a store that did nothing would be noticed.
    float target = -5.0f;
    const zl::Extended value = Take(c.line);
    if (c.overflows) {
      // Caught by hand, because both the error number and the program position it carries are
      // checked.
      try {
        zl::StoreSingle(target, value, kPosition);
        ADD_FAILURE() << "stored " << target;
      } catch (const zl::RuntimeError& error) {
        EXPECT_EQ(error.number, zl::kOverflowError);
        EXPECT_EQ(error.position, kPosition);
      }
    } else {
      EXPECT_NO_THROW(zl::StoreSingle(target, value, kPosition));
      EXPECT_EQ(target, c.stored);
    }
  }
}

}  // namespace
}  // namespace zl::test
