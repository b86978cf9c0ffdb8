#pragma once

#include "platform/terminal/output_port.hpp"

namespace zl {

// The size as curses takes it: each of rows and columns from the kernel
// (TIOCGWINSZ); where that gives 0 (or fails), from LINES or COLUMNS in the
// environment; where those are unset or no positive number, 24 rows and 80
// columns.
TerminalSize ReadTerminalSize(int fd);

}  // namespace zl
