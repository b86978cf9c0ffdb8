#pragma once

#include <cstdint>

#include "console/extended_precision.hpp"

namespace zl {

// A place in the program that can fail at run time. Each has its own fixed
// number, shown in the error line.
enum class ProgramPosition : std::uint32_t {};

inline constexpr std::uint16_t kOverflowError = 6;

// A run-time error: the program writes its error line and ends. Thrown from
// where it arises and caught once, at the top.
struct RuntimeError {
  std::uint16_t number;
  ProgramPosition position;
};

// Rounds `value` to single precision (to nearest, ties to even) and stores it
// in `target`. A magnitude of 2^128 - 2^103 or more does not fit: throws
// RuntimeError 6 at `position`.
void StoreSingle(float& target, const Extended& value, ProgramPosition position);

class TextScreen;

// Writes the error line for `error`: a line end, then "Error n at pgm-ctr: p"
// with no line end after it.
void WriteErrorLine(TextScreen& screen, const RuntimeError& error);

}  // namespace zl
