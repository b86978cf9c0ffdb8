#pragma once

#include <cstdint>

namespace zl {

// One key as the line editor sees it: either a key with a character code from
// 1 to 255, the Left arrow, or some other key that has no character code
// (cursor keys, function keys, Alt combinations and the like).
struct Key {
  enum class Kind : std::uint8_t { kCharacter, kLeftArrow, kNoCode };

  Kind kind = Kind::kNoCode;
  std::uint8_t code = 0;  // meaningful for kCharacter only, 1 to 255

  static constexpr Key Character(std::uint8_t c) { return Key{Kind::kCharacter, c}; }
  static constexpr Key LeftArrow() { return Key{Kind::kLeftArrow, 0}; }
  static constexpr Key NoCode() { return Key{Kind::kNoCode, 0}; }

  friend constexpr bool operator==(const Key&, const Key&) = default;
};

inline constexpr std::uint8_t kEnterCode = 13;
inline constexpr std::uint8_t kBackspaceCode = 8;
inline constexpr std::uint8_t kEscapeCode = 27;

}  // namespace zl
