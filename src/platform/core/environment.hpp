#pragma once

#include <optional>

namespace zl {

// The whole decimal number (sign allowed) the environment variable `name`
// holds, or nothing when it is unset, empty, or anything else.
std::optional<int> EnvironmentNumber(const char* name);
// The same, brought to the nearer of `lowest` and `highest` when it lies
// beyond one of them, however far (beyond what an int holds too).
std::optional<int> EnvironmentNumberWithin(const char* name, int lowest, int highest);

// Whether the environment variable `name` is set and not empty, as
// no-color.org reads NO_COLOR.
bool EnvironmentSet(const char* name);

}  // namespace zl
