#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zl {

// The one typed line, with the scan position of the takes that read it.
struct InputBuffer {
  static constexpr std::size_t kCapacity = 255;

  std::array<std::uint8_t, kCapacity + 1> text{};  // the line, then a zero byte
  std::size_t length = 0;                          // characters stored
  std::size_t scan = 0;                            // next character not yet taken

  void Clear() {
    length = 0;
    scan = 0;
    text[0] = 0;
  }
};

// The characters both takes skip: space, TAB and line feed.
constexpr bool IsBlank(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Moves the scan position past the blanks in front of it.
inline void SkipBlanks(InputBuffer& buffer) {
  while (buffer.scan < buffer.length && IsBlank(buffer.text[buffer.scan])) {
    ++buffer.scan;
  }
}

}  // namespace zl
