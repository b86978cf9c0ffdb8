#pragma once

#include "console/console_device.hpp"
#include "console/input_buffer.hpp"
#include "console/text_screen.hpp"

namespace zl {

// Writes the "? " prompt, lets the user type and edit one line until Enter,
// keeps it in `buffer` and ends the screen line.
void InputLine(TextScreen& screen, InputBuffer& buffer, ConsoleDevice& device);

}  // namespace zl
