#pragma once

#include <string>

#include "console/input_buffer.hpp"

namespace zl {

// Takes the next string item of the line: after leading blanks, either the
// text between double quotes or the text up to the next comma, trailing
// blanks kept. Returns the empty string when nothing is left.
std::string TakeStringItem(InputBuffer& buffer);

}  // namespace zl
