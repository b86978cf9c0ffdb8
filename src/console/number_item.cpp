#include "console/number_item.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace zl {
namespace {

// Past the end of the line there is no character. Code 0 may be typed, so the
// zero byte behind the text cannot serve as the end mark; -1 matches nothing.
constexpr int kNoCharacter = -1;

int Peek(const InputBuffer& buffer) {
  return buffer.scan < buffer.length ? buffer.text[buffer.scan] : kNoCharacter;
}

void SkipBlanks(InputBuffer& buffer) {
  while (buffer.scan < buffer.length && IsBlank(buffer.text[buffer.scan])) {
    ++buffer.scan;
  }
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// Beyond 18 digits a 64-bit integer could no longer hold every mantissa.
constexpr int kExactDigits = 18;
constexpr int kExponentCap = 9999;
// The first decimal exponent e (10^(e-1) <= magnitude < 10^e) that lies
// outside the extended range, in either direction.
constexpr int kOutOfRange = 4933;
// What a number too large for extended precision reads as. It is small enough
// to be stored as a single, so such a line is taken without an error.
constexpr long double kHugeStandIn = 0x1p127L;

// 10^p up to p = 27 is exact: 10^p = 5^p * 2^p and 5^27 < 2^64 fits the
// 64-bit significand.
constexpr int kLastExactPower = 27;
constexpr auto kExactPowers = [] {
  std::array<long double, kLastExactPower + 1> powers{};
  long double power = 1.0L;
  for (auto& entry : powers) {
    entry = power;
    power *= 10.0L;
  }
  return powers;
}();

// 10^p rounded to nearest, for 0 <= p < kOutOfRange.
long double PowerOfTen(int p) {
  if (p <= kLastExactPower) {
    return kExactPowers[static_cast<std::size_t>(p)];
  }
  // Larger powers must be rounded, and the product with the mantissa rounds a
  // second time; to keep the result within that one extra rounding the power
  // itself has to be the correctly rounded one. Building it by repeated
  // multiplication or with powl piles up or hides errors of its own, while
  // the C library's decimal conversion rounds "1e<p>" correctly. A number
  // needs at most one such conversion, so there is nothing worth caching.
  std::array<char, 8> text{'1', 'e'};
  const auto end = std::to_chars(text.data() + 2, text.data() + text.size() - 1, p).ptr;
  *end = '\0';
  return std::strtold(text.data(), nullptr);
}

// The value of `mantissa` (holding `used` significant digits) times 10^scale.
long double ScaleMantissa(std::uint64_t mantissa, int used, int scale) {
  if (mantissa == 0) {
    return 0.0L;
  }
  const int exponent = used + scale;
  if (exponent >= kOutOfRange) {
    return kHugeStandIn;
  }
  if (exponent <= -kOutOfRange) {
    return 0.0L;
  }
  const auto integer = static_cast<long double>(mantissa);
  if (scale >= 0) {
    return integer * PowerOfTen(scale);
  }
  // Near the bottom of the range the divisor 10^-scale can itself lie beyond
  // extended precision. Such a quotient is far below the smallest single, the
  // only place a number goes, so it reads as 0 rather than as an overflow.
  if (-scale >= kOutOfRange) {
    return 0.0L;
  }
  return integer / PowerOfTen(-scale);
}

// The exponent behind the digits, 0 when there is none. Its letter, and a sign
// behind the letter, belong to the number even without digits after them.
int ReadExponent(InputBuffer& buffer) {
  const int letter = Peek(buffer);
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') {
    return 0;
  }
  ++buffer.scan;
  bool negative = false;
  if (const int sign = Peek(buffer); sign == '+' || sign == '-') {
    negative = sign == '-';
    ++buffer.scan;
  }
  int value = 0;
  // Capping keeps a long run of exponent digits from overflowing; at 9999 the
  // number is out of range whatever its digits are.
  for (int c = Peek(buffer); IsDigit(c); c = Peek(buffer)) {
    value = std::min(value * 10 + (c - '0'), kExponentCap);
    ++buffer.scan;
  }
  return negative ? -value : value;
}

long double ReadDecimal(InputBuffer& buffer) {
  bool negative = false;
  if (const int sign = Peek(buffer); sign == '+' || sign == '-') {
    negative = sign == '-';
    ++buffer.scan;
  }

  std::uint64_t mantissa = 0;
  int used = 0;
  int scale = 0;
  bool anyDigit = false;
  bool afterPoint = false;
  for (int c = Peek(buffer);; c = Peek(buffer)) {
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      ++buffer.scan;
      continue;
    }
    if (!IsDigit(c)) {
      break;
    }
    ++buffer.scan;
    anyDigit = true;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (mantissa == 0 && digit == 0) {
      // A leading zero only moves the point.
      scale -= afterPoint ? 1 : 0;
    } else if (used < kExactDigits) {
      mantissa = mantissa * 10 + digit;
      ++used;
      scale -= afterPoint ? 1 : 0;
    } else {
      // Digits beyond the exact ones count as zeros: the number is truncated.
      scale += afterPoint ? 0 : 1;
    }
  }
  if (anyDigit) {
    scale += ReadExponent(buffer);
  }

  const long double magnitude = ScaleMantissa(mantissa, used, scale);
  return negative ? -magnitude : magnitude;
}

// 0-9 and then A-Z in either case; anything else is worth more than any radix.
unsigned DigitWorth(int c) {
  if (IsDigit(c)) {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'A' && c <= 'Z') {
    return static_cast<unsigned>(c - 'A' + 10);
  }
  if (c >= 'a' && c <= 'z') {
    return static_cast<unsigned>(c - 'a' + 10);
  }
  return 36;
}

// A number written "&" radix-letter digits, read as signed 16 bits.
long double ReadRadixForm(InputBuffer& buffer) {
  ++buffer.scan;  // the '&'
  unsigned radix = 8;
  switch (Peek(buffer)) {
    case 'H':
    case 'h':
      radix = 16;
      ++buffer.scan;
      break;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
      ++buffer.scan;
      break;
    case 'B':
    case 'b':
      radix = 2;
      ++buffer.scan;
      break;
    default:
      // No radix letter: octal, and this character is already the first digit.
      break;
  }

  std::uint32_t value = 0;
  bool anyDigit = false;
  bool tooWide = false;
  for (unsigned worth = DigitWorth(Peek(buffer)); worth < radix; worth = DigitWorth(Peek(buffer))) {
    ++buffer.scan;
    anyDigit = true;
    // Digits after the value outgrew 16 bits still belong to the number; they
    // are read but no longer gathered.
    if (!tooWide) {
      value = value * radix + worth;
      tooWide = value > 0xFFFF;
    }
  }
  if (!anyDigit || tooWide) {
    return 0.0L;
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

long double TakeNumberItem(InputBuffer& buffer) {
  SkipBlanks(buffer);
  const long double value = Peek(buffer) == '&' ? ReadRadixForm(buffer) : ReadDecimal(buffer);
  SkipBlanks(buffer);
  if (Peek(buffer) == ',') {
    ++buffer.scan;
    SkipBlanks(buffer);
  }
  return value;
}

}  // namespace zl
