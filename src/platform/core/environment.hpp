#pragma once

#include <optional>

namespace zl {

// The whole decimal number (sign allowed) the environment variable `name`
// holds, or nothing when it is unset, empty, or anything else.
std::optional<int> EnvironmentNumber(const char* name);

// Whether the environment variable `name` is set and not empty, as
// no-color.org reads NO_COLOR.
bool EnvironmentSet(const char* name);

}  // namespace zl
