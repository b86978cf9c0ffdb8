#include "console/number_item.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zl {
namespace {

// Past the end of the line there is no character. Code 0 may be typed, so the
// zero byte behind the text cannot serve as the end mark; -1 matches nothing.
constexpr int kNoCharacter = -1;

int Peek(const InputBuffer& buffer) {
  return buffer.scan < buffer.length ? buffer.text[buffer.scan] : kNoCharacter;
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// Moves past a '+' or '-' at the scan position; true for a '-'.
bool TakeSign(InputBuffer& buffer) {
  const int sign = Peek(buffer);
  if (sign != '+' && sign != '-') {
    return false;
  }
  ++buffer.scan;
  return sign == '-';
}

// Beyond 18 digits a 64-bit integer could no longer hold every mantissa.
constexpr int kExactDigits = 18;
constexpr int kExponentCap = 9999;
// The first decimal exponent e (10^(e-1) <= magnitude < 10^e) that lies
// outside the extended range, in either direction.
constexpr int kOutOfRange = 4933;
// What a number too large for extended precision reads as. It is small enough
// to be stored as a single, so such a line is taken without an error.
constexpr Extended kHugeStandIn = Extended::Scaled(1, 127);

// 10^p = 5^p * 2^p, and up to p = 27 that is exact: 5^27 < 2^64 fits the
// 64-bit significand.
constexpr int kLastExactPower = 27;
constexpr auto kExactPowers = [] {
  std::array<Extended, kLastExactPower + 1> powers{};
  std::uint64_t fivePower = 1;
  for (int p = 0; p <= kLastExactPower; ++p) {
    powers[static_cast<std::size_t>(p)] = Extended::Scaled(fivePower, p);
    fivePower *= 5;
  }
  return powers;
}();

// 5^p, held exactly in 32-bit limbs (lowest first), rounded once to 64 bits
// and scaled by 2^p: the correctly rounded 10^p.
Extended RoundedPowerOfTen(const std::vector<std::uint32_t>& fivePower, int p) {
  // The top four limbs, the first of them nonzero, hold far more than the
  // 65 bits that decide the rounding; below them only "anything left?" counts.
  const std::size_t count = fivePower.size();
  const auto limb = [&](std::size_t fromTop) -> std::uint64_t {
    return fromTop < count ? fivePower[count - 1 - fromTop] : 0;
  };
  const bool sticky = count > 4 && std::any_of(fivePower.begin(), fivePower.end() - 4,
                                               [](std::uint32_t bits) { return bits != 0; });
  return Extended::Rounded(false, (limb(0) << 32) | limb(1), (limb(2) << 32) | limb(3), sticky,
                           p + 32 * (static_cast<int>(count) - 4));
}

// Every correctly rounded power that rounding makes necessary, from exact
// integer arithmetic: 5^p grows one factor 5 at a time, about a million limb
// products in all. Built the first time a number needs one, never at start.
const std::vector<Extended>& RoundedPowersOfTen() {
  static const std::vector<Extended> powers = [] {
    std::vector<Extended> table(kOutOfRange);
    std::vector<std::uint32_t> fivePower{1};
    for (int p = 0; p < kOutOfRange; ++p) {
      table[static_cast<std::size_t>(p)] = RoundedPowerOfTen(fivePower, p);
      std::uint64_t carry = 0;
      for (std::uint32_t& bits : fivePower) {
        const std::uint64_t product = std::uint64_t{bits} * 5 + carry;
        bits = static_cast<std::uint32_t>(product);
        carry = product >> 32;
      }
      if (carry != 0) {
        fivePower.push_back(static_cast<std::uint32_t>(carry));
      }
    }
    return table;
  }();
  return powers;
}

// 10^p rounded to nearest, for 0 <= p < kOutOfRange. The product or quotient
// with the mantissa rounds a second time; the power itself has to be the
// correctly rounded one to keep the result within that one extra rounding.
Extended PowerOfTen(int p) {
  const auto index = static_cast<std::size_t>(p);
  return p <= kLastExactPower ? kExactPowers[index] : RoundedPowersOfTen()[index];
}

// The value of `mantissa` (holding `used` significant digits) times 10^scale.
Extended ScaleMantissa(std::uint64_t mantissa, int used, int scale) {
  if (mantissa == 0) {
    return {};
  }
  const int exponent = used + scale;
  if (exponent >= kOutOfRange) {
    return kHugeStandIn;
  }
  if (exponent <= -kOutOfRange) {
    return {};
  }
  const auto integer = Extended::FromInteger(mantissa);
  if (scale >= 0) {
    return integer * PowerOfTen(scale);
  }
  // Near the bottom of the range the divisor 10^-scale can itself lie beyond
  // extended precision. Such a quotient is far below the smallest single, the
  // only place a number goes, so it reads as 0 rather than as an overflow.
  if (-scale >= kOutOfRange) {
    return {};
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
  const bool negative = TakeSign(buffer);
  int value = 0;
  // Capping keeps a long run of exponent digits from overflowing; at 9999 the
  // number is out of range whatever its digits are.
  for (int c = Peek(buffer); IsDigit(c); c = Peek(buffer)) {
    value = std::min(value * 10 + (c - '0'), kExponentCap);
    ++buffer.scan;
  }
  return negative ? -value : value;
}

Extended ReadDecimal(InputBuffer& buffer) {
  const bool negative = TakeSign(buffer);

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

  const Extended magnitude = ScaleMantissa(mantissa, used, scale);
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
Extended ReadRadixForm(InputBuffer& buffer) {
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
    return {};
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

Extended TakeNumberItem(InputBuffer& buffer) {
  SkipBlanks(buffer);
  const Extended value = Peek(buffer) == '&' ? ReadRadixForm(buffer) : ReadDecimal(buffer);
  SkipBlanks(buffer);
  if (Peek(buffer) == ',') {
    ++buffer.scan;
    SkipBlanks(buffer);
  }
  return value;
}

}  // namespace zl
