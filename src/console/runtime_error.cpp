#include "console/runtime_error.hpp"

#include <string>

#include "console/text_screen.hpp"

namespace zl {

void StoreSingle(float& target, const Extended& value, ProgramPosition position) {
  // From this magnitude on, rounding to single precision would give more than
  // the largest finite single: 2^128 - 2^103, (2^25 - 1) * 2^103.
  constexpr Extended kOverflowBound = Extended::Scaled((std::uint64_t{1} << 25) - 1, 103);
  if (value.Abs() >= kOverflowBound) {
    throw RuntimeError{kOverflowError, position};
  }
  // One rounding, straight from extended precision, to nearest.
  target = value.ToFloat();
}

void WriteErrorLine(TextScreen& screen, const RuntimeError& error) {
  screen.PrintNewline();
  screen.WriteChars("Error");
  // Each number is a blank and its digits; written piece by piece, the
  // cells come out the same as one run would give.
  screen.WriteChars(" ");
  screen.WriteChars(std::to_string(error.number));
  screen.WriteChars(" at pgm-ctr:");
  screen.WriteChars(" ");
  screen.WriteChars(std::to_string(static_cast<std::uint32_t>(error.position)));
}

}  // namespace zl
