#pragma once

#include "console/extended_precision.hpp"
#include "console/input_buffer.hpp"

namespace zl {

// Takes the next number of the line: decimal with sign, point and E/e/D/d
// exponent, or an & form (&H, &O/&Q, &B, & octal) read as a signed 16-bit
// value. Never fails: a line without a number gives 0. The scan position moves
// past the number, the blanks behind it and one comma with its blanks.
Extended TakeNumberItem(InputBuffer& buffer);

}  // namespace zl
