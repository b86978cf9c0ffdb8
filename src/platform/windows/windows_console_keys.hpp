#pragma once

#include <cstdint>
#include <vector>

#include "console/key.hpp"

namespace zl {

// A console key event as ReadConsoleInputW gives it (KEY_EVENT_RECORD), in
// plain fields.
struct WindowsConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;  // UTF-16: one half of a surrogate pair, or 0
  std::uint32_t controlKeys = 0;
};

// dwControlKeyState bits (wincon.h).
namespace control_key {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
// The grey keys beside the keypad (arrows, Insert, Home ...), not the
// keypad's own.
inline constexpr std::uint32_t kEnhancedKey = 0x0100;
}  // namespace control_key

// Turns console key events into the keys a terminal would have sent for the
// same keys: Enter, Backspace, Left and Esc by their virtual keys; a
// character as if typed on a UTF-8 terminal (its code-page-437 code, or a
// key without a code); Alt with a key a key without a code, as ESC and the
// key are on a terminal, but AltGr (Ctrl with the right Alt) with its
// character; every other key without a code. A key that types nothing on
// a terminal (a modifier alone, a key released, a keypad digit typed with
// Alt as part of a character's number) gives nothing; the character that
// the console composes from the number comes with Alt's release. Each
// event gives its key as many times as its repeat count.
class WindowsConsoleKeyMapper {
 public:
  void Map(const WindowsConsoleKeyEvent& event, std::vector<Key>& keys);

 private:
  char16_t highSurrogate_ = 0;  // the first half of a pair, until the second
};

}  // namespace zl
