#include "platform/windows/windows_console_keys.hpp"

#include <utility>

#include "platform/terminal/key_decoder.hpp"

namespace zl {
namespace {

// Virtual-key codes (winuser.h).
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkClear = 0x0C;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint16_t kVkPause = 0x13;
constexpr std::uint16_t kVkCapital = 0x14;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkPrior = 0x21;
constexpr std::uint16_t kVkNext = 0x22;
constexpr std::uint16_t kVkEnd = 0x23;
constexpr std::uint16_t kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkRight = 0x27;
constexpr std::uint16_t kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkLeftWindows = 0x5B;
constexpr std::uint16_t kVkRightWindows = 0x5C;
constexpr std::uint16_t kVkApps = 0x5D;
constexpr std::uint16_t kVkNumpad0 = 0x60;
constexpr std::uint16_t kVkNumpad9 = 0x69;
constexpr std::uint16_t kVkNumLock = 0x90;
constexpr std::uint16_t kVkScroll = 0x91;
constexpr std::uint16_t kVkLeftShift = 0xA0;
constexpr std::uint16_t kVkRightMenu = 0xA5;

// Keys that send nothing on a terminal: the modifiers and locks alone.
bool TypesNothing(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkShift:
    case kVkControl:
    case kVkMenu:
    case kVkPause:
    case kVkCapital:
    case kVkLeftWindows:
    case kVkRightWindows:
    case kVkApps:
    case kVkNumLock:
    case kVkScroll:
      return true;
    default:
      return virtualKey >= kVkLeftShift && virtualKey <= kVkRightMenu;
  }
}

// The keys of the numeric keypad, as Windows names them with NumLock on
// (the digits) and off (the moves they also are): 0 to 9 in that order.
bool IsKeypadDigit(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkInsert:
    case kVkEnd:
    case kVkDown:
    case kVkNext:
    case kVkLeft:
    case kVkClear:
    case kVkRight:
    case kVkHome:
    case kVkUp:
    case kVkPrior:
      return true;
    default:
      return virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad9;
  }
}

constexpr bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void WindowsConsoleKeyMapper::Map(const WindowsConsoleKeyEvent& event, std::vector<Key>& keys) {
  // A character typed as Alt with its number on the keypad comes with the
  // release of Alt; every other key with its press.
  const bool altNumberTyped = !event.keyDown && event.virtualKey == kVkMenu && event.character != 0;
  if (!event.keyDown && !altNumberTyped) {
    return;
  }
  const bool alt = (event.controlKeys & (control_key::kLeftAlt | control_key::kRightAlt)) != 0;
  const bool ctrl = (event.controlKeys & (control_key::kLeftCtrl | control_key::kRightCtrl)) != 0;
  if (alt && event.keyDown && event.character == 0 &&
      (event.controlKeys & control_key::kEnhancedKey) == 0 && IsKeypadDigit(event.virtualKey)) {
    // A digit of a character's number typed with Alt held: the console
    // composes the character, which comes with Alt's release.
    return;
  }
  const char16_t high = std::exchange(highSurrogate_, 0);
  if (high != 0 && !IsLowSurrogate(event.character)) {
    // Half a character, as a broken UTF-8 sequence is on a terminal.
    keys.push_back(Key::NoCode());
  }
  Key key = Key::NoCode();
  if (altNumberTyped) {
    key = KeyForTypedCharacter(event.character);
  } else if (event.virtualKey == kVkReturn) {
    key = Key::Character(kEnterCode);
  } else if (event.virtualKey == kVkBack) {
    key = Key::Character(kBackspaceCode);
  } else if (event.virtualKey == kVkEscape) {
    key = Key::Character(kEscapeCode);
  } else if (event.virtualKey == kVkLeft) {
    key = Key::LeftArrow();
  } else if (event.character != 0) {
    if (alt && !ctrl) {
      // Alt without Ctrl: a terminal sends ESC and the key, a key without a
      // code. Ctrl with the right Alt is AltGr, which types its character.
    } else if (IsHighSurrogate(event.character)) {
      highSurrogate_ = event.character;
      return;
    } else if (IsLowSurrogate(event.character)) {
      if (high != 0) {
        key = KeyForTypedCharacter(0x10000 + ((char32_t{high} - 0xD800) << 10) +
                                   (char32_t{event.character} - 0xDC00));
      }
    } else {
      key = KeyForTypedCharacter(event.character);
    }
  } else if (TypesNothing(event.virtualKey)) {
    return;
  }
  const std::uint16_t times = event.repeatCount > 0 ? event.repeatCount : 1;
  keys.insert(keys.end(), times, key);
}

}  // namespace zl
