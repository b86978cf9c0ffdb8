#pragma once

#include <string_view>

namespace zl {

// Writes all of `bytes` to `fd`, going on after short writes and signals.
// Throws std::system_error when the descriptor refuses them.
void WriteAll(int fd, std::string_view bytes);

}  // namespace zl
