#include "platform/core/environment.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zl {

std::optional<int> EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    return std::nullopt;
  }
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, value);
  if (error != std::errc{} || rest != end) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> EnvironmentNumberWithin(const char* name, int lowest, int highest) {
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
    return *text == '-' ? lowest : highest;
  }
  return static_cast<int>(std::clamp<long long>(value, lowest, highest));
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace zl
