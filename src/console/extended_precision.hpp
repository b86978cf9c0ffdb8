#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>

namespace zl {

// A number in the 80-bit extended format of the PC's floating-point unit:
// sign, 64-bit significand with its leading bit explicit, exponents from
// 2^-16382 (and denormals down to 2^-16445) to 2^16383. Typed numbers are read
// into this format and only then rounded to the single they are stored in;
// the answers depend on the 64-bit intermediate, so it is computed here, the
// same on every machine, instead of with whatever extended type a compiler
// has.
//
// Every operation rounds once, to nearest with ties to even. Only what the
// number reader and the stores need is here; results beyond the largest
// finite value do not arise there and are not supported.
class Extended {
 public:
  // +0.
  constexpr Extended() = default;
  // Exact. Not explicit: whole numbers and singles go to the stores as
  // they are.
  constexpr Extended(int value)  // NOLINT(google-explicit-constructor)
      : Extended(value < 0, Magnitude(value), 0) {}
  Extended(float value);  // NOLINT(google-explicit-constructor)

  // Exact: every 64-bit integer fits the significand.
  static constexpr Extended FromInteger(std::uint64_t integer) { return {false, integer, 0}; }
  // significand * 2^exponent, for exponents from -16445 up, within the range.
  static constexpr Extended Scaled(std::uint64_t significand, int exponent) {
    return {false, significand, exponent};
  }
  // The value with this sign/exponent word and significand, as the unit
  // stores them (exponent bias 16383, the leading bit explicit).
  static Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand);

  // (high * 2^64 + low) * 2^exponent, rounded once; `sticky` says that
  // something nonzero lies below `low`'s last bit. The value must not be 0.
  static Extended Rounded(bool negative, std::uint64_t high, std::uint64_t low, bool sticky,
                          int exponent);

  std::uint16_t SignAndExponentBits() const;
  std::uint64_t SignificandBits() const { return significand_; }

  constexpr Extended operator-() const { return {!negative_, significand_, exponent_}; }
  constexpr Extended Abs() const { return {false, significand_, exponent_}; }
  // True for -0 as well.
  constexpr bool IsNegative() const { return negative_; }
  constexpr bool IsZero() const { return significand_ == 0; }

  friend Extended operator*(const Extended& a, const Extended& b);
  // `b` must not be 0: the number reader divides by powers of ten alone, so
  // there is no division by zero to give an answer for.
  friend Extended operator/(const Extended& a, const Extended& b);

  // -0 equals +0.
  friend bool operator==(const Extended& a, const Extended& b) {
    return (a <=> b) == std::weak_ordering::equivalent;
  }
  friend std::weak_ordering operator<=>(const Extended& a, const Extended& b);

  // Rounded to single precision, denormals included. The magnitude must be
  // below 2^128 - 2^103, from where on the nearest single would be infinite.
  float ToFloat() const;

 private:
  constexpr Extended(bool negative, std::uint64_t significand, int exponent)
      : negative_(negative), significand_(significand), exponent_(exponent) {
    Normalize();
  }

  static constexpr std::uint64_t Magnitude(int value) {
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
  }

  // Moves the leading bit to the top, as far as the denormal bottom allows.
  constexpr void Normalize() {
    if (significand_ == 0) {
      exponent_ = kLowestExponent;
      return;
    }
    const int shift = std::min(std::countl_zero(significand_), exponent_ - kLowestExponent);
    significand_ <<= shift;
    exponent_ -= shift;
  }

  // The weight of the significand's lowest bit for denormals and the
  // smallest normals: 2^-16445.
  static constexpr int kLowestExponent = -16445;

  bool negative_ = false;
  // The value is significand_ * 2^exponent_; the top bit of significand_ is
  // set but for zero and denormals, which have exponent_ == kLowestExponent.
  std::uint64_t significand_ = 0;
  int exponent_ = kLowestExponent;
};

}  // namespace zl
