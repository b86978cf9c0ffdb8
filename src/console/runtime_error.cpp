#include "console/runtime_error.hpp"

#include <cmath>
#include <string>

#include "console/text_screen.hpp"

namespace zl {

void StoreSingle(float& target, long double value, ProgramPosition position) {
  // From this magnitude on, rounding to single precision would give more than
  // the largest finite single. Checked before converting: converting a value
  // out of range is not defined by the language.
  constexpr long double kOverflowBound = 0x1p128L - 0x1p103L;
  if (std::fabs(value) >= kOverflowBound) {
    throw RuntimeError{kOverflowError, position};
  }
  // One rounding, straight from extended precision, to nearest.
  target = static_cast<float>(value);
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
