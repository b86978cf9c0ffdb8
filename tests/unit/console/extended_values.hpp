#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "console/extended_precision.hpp"

namespace zl {

// How a failed expectation shows an Extended: its bits, as the unit stores
// them.
inline void PrintTo(const Extended& value, std::ostream* out) {
  *out << "Extended{0x" << std::hex << value.SignAndExponentBits() << ", 0x"
       << value.SignificandBits() << std::dec << "}";
}

}  // namespace zl

namespace zl::test {

// A long double literal as an Extended: exact where long double is the
// 80-bit format, and rounded once from a wider one (binary128 on aarch64),
// which for the literals in these tests gives the same number.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "expected values are written as long double literals");
inline Extended FromLiteral(long double literal) {
  if (literal == 0) {
    return std::signbit(literal) ? -Extended{} : Extended{};
  }
  int exponent = 0;
  const long double scaled = std::ldexp(std::frexp(std::fabs(literal), &exponent), 64);
  const long double high = std::floor(scaled);
  const long double below = std::ldexp(scaled - high, 64);
  const long double low = std::floor(below);
  return Extended::Rounded(literal < 0, static_cast<std::uint64_t>(high),
                           static_cast<std::uint64_t>(low), below != low, exponent - 128);
}

}  // namespace zl::test
