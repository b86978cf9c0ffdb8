#pragma once

// The x86-64 floating-point unit's own 80-bit extended numbers, for checking
// Extended against the hardware it must agree with. Nothing in the program
// uses them; the tests and the fuzzers do, on x86-64 alone.

#include <cstdint>
#include <cstring>

#include "console/extended_precision.hpp"

namespace zl::support {

#if defined(__x86_64__)
// long double there is the unit's format: 64-bit significand, then the sign
// and exponent word, then padding.
inline long double ToHardware(const Extended& value) {
  const std::uint64_t significand = value.SignificandBits();
  const std::uint16_t signAndExponent = value.SignAndExponentBits();
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + sizeof significand, &signAndExponent, sizeof signAndExponent);
  long double result;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}

inline Extended FromHardware(long double value) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
  return Extended::FromBits(signAndExponent, significand);
}

// Same value and the same bits: an Extended keeps the sign of zero.
inline bool SameAsHardware(const Extended& value, long double hardware) {
  const Extended converted = FromHardware(hardware);
  return converted.SignAndExponentBits() == value.SignAndExponentBits() &&
         converted.SignificandBits() == value.SignificandBits();
}
#endif

}  // namespace zl::support
