#pragma once

#include <optional>

namespace zl {

// The whole decimal number (sign allowed) the environment variable `name`
// holds, or nothing when it is unset, empty, or anything else.
std::optional<int> EnvironmentNumber(const char* name);

}  // namespace zl
