#include "console/runtime_error.hpp"

#include <cmath>
#include <string>

#include "console/text_screen.hpp"

namespace zl {

void StoreSingle(float& target, long double value, ProgramPosition position) {
  // The conversion rounds once, straight from extended precision, in the
  // default rounding mode; it gives infinity exactly for the magnitudes that
  // overflow single precision.
  const auto rounded = static_cast<float>(value);
  if (std::isinf(rounded)) {
    throw RuntimeError{kOverflowError, position};
  }
  target = rounded;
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
