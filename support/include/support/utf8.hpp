#pragma once

// UTF-8 as the tests read it back from the program, independent of the
// program's own encoder so that the two check each other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zl::support {

// Bytes of the character that `lead` begins, by its bit pattern alone (1 to
// 4), or 0 for a byte that begins none (a continuation byte, F8 to FF).
std::size_t Utf8Length(std::uint8_t lead);

struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // bytes
};

// The well-formed character at the start of `text`: shortest form, no
// surrogate, at most U+10FFFF. Nothing when `text` starts otherwise.
std::optional<Utf8Character> DecodeUtf8(std::string_view text);

// Characters in `text`, or nothing when it is not well-formed UTF-8.
std::optional<std::size_t> Utf8Characters(std::string_view text);

}  // namespace zl::support
