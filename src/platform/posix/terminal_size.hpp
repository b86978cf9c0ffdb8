#pragma once

namespace zl {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The size as curses takes it: each of rows and columns from the kernel
// (TIOCGWINSZ); where that gives 0 (or fails), from LINES or COLUMNS in the
// environment; where those are unset or no positive number, 24 rows and 80
// columns.
TerminalSize ReadTerminalSize(int fd);

}  // namespace zl
