#include "platform/core/environment.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zl {

namespace {

// The whole text of the variable as a whole number; one beyond what a long
// long holds is that type's bound on its side. Nothing when the variable is
// unset or its text is no number.
std::optional<long long> WholeNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    return std::nullopt;
  }
  long long value = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, value);
  if (rest != end || (error != std::errc{} && error != std::errc::result_out_of_range)) {
    return std::nullopt;
  }
  if (error == std::errc::result_out_of_range) {
    return *text == '-' ? std::numeric_limits<long long>::min()
                        : std::numeric_limits<long long>::max();
  }
  return value;
}

}  // namespace

std::optional<int> EnvironmentNumber(const char* name) {
  const std::optional<long long> value = WholeNumber(name);
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<int> EnvironmentNumberWithin(const char* name, int lowest, int highest) {
  const std::optional<long long> value = WholeNumber(name);
  if (!value) {
    return std::nullopt;
  }
  return static_cast<int>(std::clamp<long long>(*value, lowest, highest));
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace zl
