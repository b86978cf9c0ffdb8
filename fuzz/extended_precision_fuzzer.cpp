// Extended against the x86-64 floating-point unit, bit for bit.
//
// The first input byte picks what is built from the rest:
//   - one operation on operands given by their bits (normal numbers at any
//     exponent, near 1, near the top and the bottom of the range, denormals):
//     conversion from integers, from 16-bit values and from singles,
//     negation, product, quotient, comparison, the test against the
//     single-precision overflow bound 2^128 - 2^103 and the rounding to a
//     single, the last two also for values a few units from a single's
//     rounding midpoint or from the bound;
//   - a typed number, from digits and an exponent: random ones, a single's
//     midpoint printed to 15-21 digits, an integer that is a single's exact
//     midpoint, a product of 18 digits and a power of ten that is an exact
//     tie at 64 bits, or digits around the overflow bound. Its reading by
//     TakeNumberItem and its store by StoreSingle must give what the unit
//     gives for the same steps: the first 18 significant digits as an
//     integer, times or divided by the power of ten the C library converts,
//     the out-of-range rules, and the store's bound and rounding.
// Results beyond the largest finite extended number never arise in the
// program and are not compared.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/input_buffer.hpp"
#include "console/number_item.hpp"
#include "console/runtime_error.hpp"
#include "fuzz_check.hpp"
#include "support/hardware_extended.hpp"

#if !defined(__x86_64__)
#error "the reference is the x86-64 floating-point unit"
#endif

namespace zl::fuzz {
namespace {

using support::FromHardware;
using support::SameAsHardware;
using support::ToHardware;

constexpr ProgramPosition kPosition{77};
constexpr long double kOverflowBound = 0x1p128L - 0x1p103L;
constexpr int kExactDigits = 18;
// The first decimal exponent outside the extended range, either way.
constexpr int kOutOfRange = 4933;

// 10^p as the C library converts it, for 0 <= p < kOutOfRange: once, since a
// conversion of a large power takes far longer than the rest of a run.
const std::array<long double, kOutOfRange>& HardwarePowers() {
  static const auto powers = [] {
    std::array<long double, kOutOfRange> table{};
    for (int p = 0; p < kOutOfRange; ++p) {
      const std::string text = "1e" + std::to_string(p);
      table[static_cast<std::size_t>(p)] = std::strtold(text.c_str(), nullptr);
    }
    return table;
  }();
  return powers;
}

// --- Operations -----------------------------------------------------------

// An operand's bits: a sign, a biased exponent from one of the ranges that
// matter, and a significand with its leading bit set but for denormals.
Extended Operand(FuzzedDataProvider& in) {
  const bool negative = in.ConsumeBool();
  int biased = 0;
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      biased = in.ConsumeIntegralInRange(1, 0x7FFE);
      break;
    case 1:
      biased = 16383 + in.ConsumeIntegralInRange(-80, 80);
      break;
    case 2:
      biased = in.ConsumeIntegralInRange(1, 140);
      break;
    case 3:
      biased = in.ConsumeIntegralInRange(0x7FFE - 140, 0x7FFE);
      break;
    default:
      biased = 0;  // denormal or zero
  }
  std::uint64_t significand = in.ConsumeIntegral<std::uint64_t>();
  if (in.ConsumeBool()) {
    // Few significant bits make exact products, ties and equal operands.
    significand <<= in.ConsumeIntegralInRange(0, 63);
  }
  if (biased != 0) {
    significand |= std::uint64_t{1} << 63;
  } else {
    significand &= ~(std::uint64_t{1} << 63);
  }
  return Extended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased),
                            significand);
}

void CheckBitsRoundTrip(const Extended& value, long double hardware) {
  ZL_CHECK(SameAsHardware(value, hardware));
  ZL_CHECK(SameAsHardware(-value, -hardware));
}

void CheckStoreOf(const Extended& value, long double hardware);

void CheckProduct(const Extended& a, const Extended& b) {
  const long double product = ToHardware(a) * ToHardware(b);
  if (std::isinf(product)) {
    return;
  }
  ZL_CHECK(SameAsHardware(a * b, product));
}

void CheckQuotient(const Extended& a, const Extended& b) {
  if (b.IsZero()) {
    return;
  }
  const long double quotient = ToHardware(a) / ToHardware(b);
  if (std::isinf(quotient)) {
    return;
  }
  ZL_CHECK(SameAsHardware(a / b, quotient));
}

void CheckComparison(const Extended& a, const Extended& b) {
  const long double x = ToHardware(a);
  const long double y = ToHardware(b);
  const std::weak_ordering expected = x < y    ? std::weak_ordering::less
                                      : x == y ? std::weak_ordering::equivalent
                                               : std::weak_ordering::greater;
  ZL_CHECK((a <=> b) == expected);
  ZL_CHECK((a == b) == (x == y));
}

// `steps` units of the last place away from `value`, either way.
long double Nudged(long double value, int steps) {
  for (; steps > 0; --steps) {
    value = std::nextafter(value, INFINITY);
  }
  for (; steps < 0; ++steps) {
    value = std::nextafter(value, -INFINITY);
  }
  return value;
}

// A finite single, of magnitude below `limit` (bits).
float Single(FuzzedDataProvider& in, std::uint32_t limit) {
  const auto bits = in.ConsumeIntegral<std::uint32_t>();
  return std::bit_cast<float>((bits & 0x8000'0000U) | (bits & 0x7FFF'FFFFU) % limit);
}

// Halfway between a single and its neighbour away from zero, then nudged.
long double NearSingleMidpoint(FuzzedDataProvider& in) {
  // Below the largest single: its midpoint is the overflow bound.
  const float single = Single(in, 0x7F7F'FFFFU);
  const float next = std::nextafter(single, std::copysign(INFINITY, single));
  const long double midpoint = (static_cast<long double>(single) + next) / 2;
  return Nudged(midpoint, in.ConsumeIntegralInRange(-3, 3));
}

void CheckOperation(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 8)) {
    case 0: {
      const auto integer = in.ConsumeIntegral<std::uint64_t>() >> in.ConsumeIntegralInRange(0, 63);
      CheckBitsRoundTrip(Extended::FromInteger(integer), static_cast<long double>(integer));
      break;
    }
    case 1: {
      const auto value = in.ConsumeIntegral<std::int16_t>();
      CheckBitsRoundTrip(Extended(value), static_cast<long double>(value));
      break;
    }
    case 2: {
      const float single = Single(in, 0x7F80'0000U);
      CheckBitsRoundTrip(Extended(single), static_cast<long double>(single));
      break;
    }
    case 3: {
      const Extended a = Operand(in);
      CheckProduct(a, Operand(in));
      break;
    }
    case 4: {
      const Extended a = Operand(in);
      CheckQuotient(a, Operand(in));
      break;
    }
    case 5: {
      const Extended a = Operand(in);
      const Extended b = in.ConsumeBool() ? a : Operand(in);
      CheckComparison(a, b);
      CheckComparison(a, -b);
      break;
    }
    case 6: {
      const Extended a = Operand(in);
      CheckStoreOf(a, ToHardware(a));
      break;
    }
    case 7: {
      const long double value = NearSingleMidpoint(in);
      CheckStoreOf(FromHardware(value), value);
      break;
    }
    default: {
      const long double value =
          std::copysign(Nudged(kOverflowBound, in.ConsumeIntegralInRange(-4, 4)),
                        in.ConsumeBool() ? -1.0L : 1.0L);
      CheckStoreOf(FromHardware(value), value);
    }
  }
}

// --- Typed numbers --------------------------------------------------------

// A decimal number as typed: digits with a point after `point` of them, and
// an exponent.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::size_t point = 0;
  int exponent = 0;
  // How it is written: the letter, and a point even behind the last digit.
  char letter = 'E';
  bool pointAlways = false;

  std::string Text() const {
    std::string text = negative ? "-" : "";
    text += digits.substr(0, point);
    if (point < digits.size() || pointAlways) {
      text += '.';
      text += digits.substr(point);
    }
    if (exponent != 0) {
      text += letter;
      text += std::to_string(exponent);
    }
    return text;
  }
};

int BitWidth(unsigned __int128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? 64 + static_cast<int>(std::bit_width(high))
                   : static_cast<int>(std::bit_width(static_cast<std::uint64_t>(value)));
}

// What the unit gives for the typed number: the first 18 significant digits
// as an integer (the rest count as zeros), times or divided by 10^|scale|.
long double HardwareReading(const Decimal& number) {
  const std::size_t first = number.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return number.negative ? -0.0L : 0.0L;
  }
  const std::size_t significant = number.digits.size() - first;
  const std::size_t kept = std::min<std::size_t>(significant, kExactDigits);
  std::uint64_t mantissa = 0;
  for (std::size_t i = first; i < first + kept; ++i) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(number.digits[i] - '0');
  }
  const int scale = number.exponent - static_cast<int>(number.digits.size() - number.point) +
                    static_cast<int>(significant - kept);
  const int magnitudeExponent = static_cast<int>(kept) + scale;
  long double magnitude = 0;
  if (magnitudeExponent >= kOutOfRange) {
    magnitude = 0x1p127L;
  } else if (magnitudeExponent > -kOutOfRange && -scale < kOutOfRange) {
    const auto& powers = HardwarePowers();
    const auto integer = static_cast<long double>(mantissa);
    magnitude = scale >= 0 ? integer * powers[static_cast<std::size_t>(scale)]
                           : integer / powers[static_cast<std::size_t>(-scale)];
  }
  return number.negative ? -magnitude : magnitude;
}

std::string RandomDigits(FuzzedDataProvider& in, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) {
    digits += static_cast<char>('0' + in.ConsumeIntegralInRange(0, 9));
  }
  return digits;
}

// An exponent near one of the places where the rules or the rounding change.
int InterestingExponent(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return in.ConsumeIntegralInRange(-5100, 5100);
    case 1:
      return in.ConsumeIntegralInRange(-60, 60);  // singles, exact powers
    case 2:
      return in.ConsumeIntegralInRange(4890, 4940);  // the top of the range
    case 3:
      return in.ConsumeIntegralInRange(-4970, -4890);  // the bottom, denormals
    case 4:
      return in.ConsumeIntegralInRange(-35, 35) + (in.ConsumeBool() ? 38 : -38);
    default:
      return in.ConsumeIntegralInRange(-60, 60) + (in.ConsumeBool() ? 27 : -27);
  }
}

// The digits of `value` in scientific notation, to `precision` significant
// digits, with the exponent that goes with a point after the first.
Decimal Printed(long double value, int precision) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*Le", precision - 1, std::fabs(value));
  Decimal number;
  number.negative = std::signbit(value);
  const std::string printed = text.data();
  const std::size_t e = printed.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (printed[i] != '.') {
      number.digits += printed[i];
    }
  }
  number.point = 1;
  number.exponent = std::atoi(printed.c_str() + e + 1);
  return number;
}

// Adds `delta` (small) to the digits as an integer, when that keeps them
// non-negative and as many.
void AddToLastDigit(std::string& digits, int delta) {
  const std::string before = digits;
  for (; delta > 0; --delta) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
      digits[--i] = '0';
    }
    if (i == 0) {
      digits = before;
      return;
    }
    ++digits[i - 1];
  }
  for (; delta < 0; ++delta) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '0') {
      digits[--i] = '9';
    }
    if (i == 0) {
      digits = before;
      return;
    }
    --digits[i - 1];
  }
}

// The same value with the point elsewhere and the exponent to match, and with
// zeros in front or behind.
void Rewritten(FuzzedDataProvider& in, Decimal& number) {
  const std::size_t zerosInFront = in.ConsumeIntegralInRange<std::size_t>(0, 3);
  number.digits.insert(0, zerosInFront, '0');
  number.point += zerosInFront;
  const std::size_t zerosBehind = in.ConsumeIntegralInRange<std::size_t>(0, 3);
  number.digits.append(zerosBehind, '0');
  const int newPoint = in.ConsumeIntegralInRange(0, static_cast<int>(number.digits.size()));
  number.exponent += static_cast<int>(number.point) - newPoint;
  number.point = static_cast<std::size_t>(newPoint);
}

Decimal TypedNumber(FuzzedDataProvider& in) {
  Decimal number;
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: {
      number.digits = RandomDigits(in, in.ConsumeIntegralInRange<std::size_t>(1, 40));
      number.point = in.ConsumeIntegralInRange<std::size_t>(0, number.digits.size());
      number.exponent = InterestingExponent(in);
      break;
    }
    case 1: {
      number = Printed(NearSingleMidpoint(in), in.ConsumeIntegralInRange(15, 21));
      AddToLastDigit(number.digits, in.ConsumeIntegralInRange(-2, 2));
      break;
    }
    case 2: {
      // A single at 2^24 or more, below 10^18, and the integer halfway to
      // the next: an exact tie for the store.
      const auto exponent = in.ConsumeIntegralInRange(24, 59);
      const auto significand =
          (std::uint64_t{1} << 23) | (in.ConsumeIntegral<std::uint32_t>() >> 9);
      const std::uint64_t midpoint = ((2 * significand + 1) << (exponent - 24));
      number.digits = std::to_string(midpoint);
      number.point = number.digits.size();
      break;
    }
    case 3: {
      // m * 5^p with m odd, p <= 27, exactly 65 bits: halfway between two
      // 64-bit significands, and exact as typed, m * 10^p.
      const int p = in.ConsumeIntegralInRange(3, 27);
      unsigned __int128 fivePower = 1;
      for (int i = 0; i < p; ++i) {
        fivePower *= 5;
      }
      // 65 bits, or one either side for a near tie.
      const int mantissaBits =
          std::clamp(65 - BitWidth(fivePower) + in.ConsumeIntegralInRange(0, 1), 1, 59);
      std::uint64_t mantissa = in.ConsumeIntegral<std::uint64_t>() >> (64 - mantissaBits);
      mantissa |= (std::uint64_t{1} << (mantissaBits - 1)) | 1;
      number.digits = std::to_string(mantissa);
      number.point = number.digits.size();
      number.exponent = p;
      break;
    }
    default: {
      // The overflow bound, 2^128 - 2^103, to 15-39 digits, a little off.
      number.digits = std::string("340282356779733661637539395458142568448")
                          .substr(0, in.ConsumeIntegralInRange<std::size_t>(15, 39));
      AddToLastDigit(number.digits, in.ConsumeIntegralInRange(-3, 3));
      number.point = number.digits.size();
      number.exponent = 39 - static_cast<int>(number.digits.size());
    }
  }
  Rewritten(in, number);
  number.negative = number.negative != in.ConsumeBool();
  const std::array letters{'E', 'e', 'D', 'd'};
  number.letter = letters[in.ConsumeIntegralInRange<std::size_t>(0, letters.size() - 1)];
  number.pointAlways = in.ConsumeBool();
  return number;
}

void CheckTypedNumber(FuzzedDataProvider& in) {
  const Decimal number = TypedNumber(in);
  const std::string text = number.Text();
  if (text.size() > InputBuffer::kCapacity) {
    return;
  }
  InputBuffer line;
  line.Clear();
  std::copy(text.begin(), text.end(), line.text.begin());
  line.length = text.size();
  line.text[line.length] = 0;
  const Extended value = TakeNumberItem(line);
  ZL_CHECK(line.scan == line.length);
  const long double expected = HardwareReading(number);
  ZL_CHECK(SameAsHardware(value, expected));
  CheckStoreOf(value, expected);
}

// StoreSingle against the unit's own test and rounding.
void CheckStoreOf(const Extended& value, long double hardware) {
  const bool overflows = std::fabs(hardware) >= kOverflowBound;
  float stored = 12345.0F;
  bool overflowed = false;
  try {
    StoreSingle(stored, value, kPosition);
  } catch (const RuntimeError& error) {
    ZL_CHECK(error.number == kOverflowError && error.position == kPosition);
    overflowed = true;
  }
  ZL_CHECK(overflowed == overflows);
  if (!overflows) {
    ZL_CHECK(std::bit_cast<std::uint32_t>(stored) ==
             std::bit_cast<std::uint32_t>(static_cast<float>(hardware)));
  }
}

}  // namespace
}  // namespace zl::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every power of ten the reader can use, typed as "1E<p>".
  const auto& powers = zl::fuzz::HardwarePowers();
  for (int p = 0; p < zl::fuzz::kOutOfRange; ++p) {
    const std::string text = "1E" + std::to_string(p);
    zl::InputBuffer line;
    line.Clear();
    std::copy(text.begin(), text.end(), line.text.begin());
    line.length = text.size();
    ZL_CHECK(zl::support::SameAsHardware(
        zl::TakeNumberItem(line),
        p + 1 < zl::fuzz::kOutOfRange ? powers[static_cast<std::size_t>(p)] : 0x1p127L));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    zl::fuzz::CheckOperation(in);
  } else {
    zl::fuzz::CheckTypedNumber(in);
  }
  return 0;
}
