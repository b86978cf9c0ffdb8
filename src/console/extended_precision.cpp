#include "console/extended_precision.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace zl {

static_assert(std::numeric_limits<float>::is_iec559, "singles must be IEEE 754 binary32");

namespace {

// A 128-bit unsigned integer. Built from 64-bit halves rather than a compiler
// extension, so that every C++20 compiler takes it.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;

Wide Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & kLow32;
  const std::uint64_t aHigh = a >> 32;
  const std::uint64_t bLow = b & kLow32;
  const std::uint64_t bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow;
  // Three numbers below 2^32 each: no carry is lost.
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
  return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & kLow32)};
}

// Shifts `bits` right by `count` (at least 1), folding what falls out into
// `sticky`.
void ShiftRightSticky(Wide& bits, int count, bool& sticky) {
  if (count >= 128) {
    sticky = sticky || bits.high != 0 || bits.low != 0;
    bits = {0, 0};
  } else if (count >= 64) {
    const int inHigh = count - 64;
    sticky = sticky || bits.low != 0 || (inHigh > 0 && (bits.high << (64 - inHigh)) != 0);
    bits = {0, bits.high >> inHigh};
  } else {
    sticky = sticky || (bits.low << (64 - count)) != 0;
    bits = {bits.high >> count, (bits.low >> count) | (bits.high << (64 - count))};
  }
}

// The significand with its leading bit at the top, and its exponent to match.
struct Normalized {
  std::uint64_t significand;
  int exponent;
};

Normalized NormalizedParts(std::uint64_t significand, int exponent) {
  const int shift = std::countl_zero(significand);
  return {significand << shift, exponent - shift};
}

constexpr int kExponentBias = 16383;
// Between the unit's biased exponent and the weight of the significand's
// lowest bit: the bias and the 63 bits behind the leading one.
constexpr int kBitsToWeight = kExponentBias + 63;

}  // namespace

Extended::Extended(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const auto biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7F'FFFF;
  *this = biased == 0 ? Scaled(fraction, -149) : Scaled(fraction | 0x80'0000, biased - 150);
  negative_ = (bits >> 31) != 0;
}

Extended Extended::FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
  const int biased = signAndExponent & 0x7FFF;
  Extended value(false, significand, biased == 0 ? kLowestExponent : biased - kBitsToWeight);
  value.negative_ = (signAndExponent >> 15) != 0;
  return value;
}

std::uint16_t Extended::SignAndExponentBits() const {
  const int biased = (significand_ >> 63) == 0 ? 0 : exponent_ + kBitsToWeight;
  return static_cast<std::uint16_t>((negative_ ? 0x8000 : 0) | biased);
}

Extended Extended::Rounded(bool negative, std::uint64_t high, std::uint64_t low, bool sticky,
                           int exponent) {
  Wide bits{high, low};
  if (bits.high == 0) {
    bits = {bits.low, 0};
    exponent -= 64;
  }
  if (const int shift = std::countl_zero(bits.high); shift > 0) {
    bits = {(bits.high << shift) | (bits.low >> (64 - shift)), bits.low << shift};
    exponent -= shift;
  }
  // bits.high is now the significand before rounding; its lowest bit weighs
  // 2^weight. Below the normal range the significand loses bits instead.
  int weight = exponent + 64;
  if (weight < kLowestExponent) {
    ShiftRightSticky(bits, kLowestExponent - weight, sticky);
    weight = kLowestExponent;
  }
  std::uint64_t significand = bits.high;
  const bool half = (bits.low >> 63) != 0;
  const bool beyondHalf = (bits.low << 1) != 0 || sticky;
  if (half && (beyondHalf || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++weight;
    }
  }
  return {negative, significand, weight};
}

Extended operator*(const Extended& a, const Extended& b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.IsZero() || b.IsZero()) {
    return {negative, 0, 0};
  }
  const Wide product = Multiply(a.significand_, b.significand_);
  return Extended::Rounded(negative, product.high, product.low, false, a.exponent_ + b.exponent_);
}

Extended operator/(const Extended& a, const Extended& b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.IsZero()) {
    return {negative, 0, 0};
  }
  const Normalized dividend = NormalizedParts(a.significand_, a.exponent_);
  const Normalized divisor = NormalizedParts(b.significand_, b.exponent_);
  // Long division, one bit at a time: 128 bits of the quotient of two
  // significands in [2^63, 2^64), the first of them for 2^0, and whether
  // anything remains. The quotient is above 1/2, so that gives far more than
  // the 64 bits and the rounding bit needed.
  std::uint64_t remainder = dividend.significand;
  Wide quotient{0, 0};
  if (remainder >= divisor.significand) {
    remainder -= divisor.significand;
    quotient.low = 1;
  }
  for (int bit = 1; bit < 128; ++bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder <<= 1;
    quotient = {(quotient.high << 1) | (quotient.low >> 63), quotient.low << 1};
    // With a carry the true remainder is 2^64 more, above the divisor; the
    // difference fits 64 bits, and unsigned arithmetic wraps to it.
    if (carry || remainder >= divisor.significand) {
      remainder -= divisor.significand;
      quotient.low |= 1;
    }
  }
  return Extended::Rounded(negative, quotient.high, quotient.low, remainder != 0,
                           dividend.exponent - divisor.exponent - 127);
}

std::weak_ordering operator<=>(const Extended& a, const Extended& b) {
  if (a.IsZero() && b.IsZero()) {
    return std::weak_ordering::equivalent;
  }
  if (a.negative_ != b.negative_) {
    return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  // Normalized, a larger exponent means a larger magnitude; denormals and
  // zero share the lowest exponent and differ in the significand alone.
  const auto magnitude =
      a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_ : a.significand_ <=> b.significand_;
  return a.negative_ ? 0 <=> magnitude : magnitude;
}

float Extended::ToFloat() const {
  std::uint32_t bits = negative_ ? 0x8000'0000U : 0;
  if (!IsZero()) {
    // The value lies in [2^top, 2^(top + 1)); a single keeps 24 bits from
    // there, but no bit below 2^-149.
    const int top = exponent_ + static_cast<int>(std::bit_width(significand_)) - 1;
    int quantum = std::max(top - 23, -149);
    // At least the 40 bits a normal significand has beyond a single's.
    const int drop = quantum - exponent_;
    std::uint64_t kept = 0;
    bool half = false;
    bool beyondHalf = false;
    if (drop > 64) {
      beyondHalf = true;
    } else if (drop == 64) {
      half = (significand_ >> 63) != 0;
      beyondHalf = (significand_ << 1) != 0;
    } else {
      kept = significand_ >> drop;
      half = ((significand_ >> (drop - 1)) & 1) != 0;
      beyondHalf = (significand_ & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0;
    }
    if (half && (beyondHalf || (kept & 1) != 0)) {
      ++kept;
    }
    if (kept == std::uint64_t{1} << 24) {
      kept >>= 1;
      ++quantum;
    }
    // A normal single: biased exponent and the 23 bits behind the leading
    // one. A denormal, or zero: the bits as they are, at 2^-149.
    bits |= kept >= (std::uint64_t{1} << 23)
                ? (static_cast<std::uint32_t>(quantum + 150) << 23) |
                      static_cast<std::uint32_t>(kept - (std::uint64_t{1} << 23))
                : static_cast<std::uint32_t>(kept);
  }
  return std::bit_cast<float>(bits);
}

}  // namespace zl
