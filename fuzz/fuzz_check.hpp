#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/key.hpp"

namespace zl::fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

// The key streams of the line editor and session targets: one key per byte.
// 0 is a key without a code, 1 the Left arrow, and every other byte the
// character key with that code, Backspace (8), Enter (13) and Esc (27)
// among them.
constexpr Key KeyForByte(std::uint8_t byte) {
  if (byte == 0) {
    return Key::NoCode();
  }
  if (byte == 1) {
    return Key::LeftArrow();
  }
  return Key::Character(byte);
}

}  // namespace zl::fuzz

// An assertion that stays in every build type; libFuzzer takes the abort for
// a crash and keeps the input.
#define ZL_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::zl::fuzz::Fail(#condition, __FILE__, __LINE__))
