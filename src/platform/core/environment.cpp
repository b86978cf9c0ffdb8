#include "platform/core/environment.hpp"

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

}  // namespace zl
