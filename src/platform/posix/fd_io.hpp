#pragma once

#include <string_view>

namespace zl {

// Writes all of `bytes` to `fd`, going on after short writes and signals.
// Throws std::system_error when the descriptor refuses them, saying it was
// writing to `destination` ("the terminal", "standard output"), or when the
// way out's deadline cuts off a write that waits; Terminated when a signal
// that ends the program interrupts one.
void WriteAll(int fd, std::string_view bytes, std::string_view destination);

}  // namespace zl
