#include "platform/web/browser_keys.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/cp437.hpp"

namespace zl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One character off the front of `text`. Bytes that form no character give
// U+FFFD, which has no glyph, each as one character.
char32_t TakeCodePoint(std::string_view& text) {
  const auto lead = static_cast<std::uint8_t>(text.front());
  std::size_t length = 1;
  char32_t codePoint = lead;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07U;
  } else if (lead >= 0xE0) {
    length = 3;
    codePoint = lead & 0x0FU;
  } else if (lead >= 0xC2) {
    length = 2;
    codePoint = lead & 0x1FU;
  } else if (lead >= 0x80) {
    text.remove_prefix(1);
    return kReplacement;
  }
  if (text.size() < length) {
    text.remove_prefix(1);
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0U) != 0x80U) {
      text.remove_prefix(1);
      return kReplacement;
    }
    codePoint = (codePoint << 6) | (next & 0x3FU);
  }
  text.remove_prefix(length);
  return codePoint;
}

bool IsControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

Key KeyForCharacter(char32_t codePoint) {
  return IsControl(codePoint) ? Key::NoCode() : KeyForCodePoint(codePoint);
}

// Keys that on a terminal send nothing by themselves.
constexpr auto kSilentKeys = std::to_array<std::string_view>(
    {"Shift", "Control", "Alt", "AltGraph", "Meta", "Super", "Hyper", "OS", "Fn", "FnLock",
     "CapsLock", "NumLock", "ScrollLock", "Symbol", "SymbolLock", "Dead", "Compose", "Process",
     "Unidentified"});

bool IsSilent(std::string_view key) {
  return std::find(kSilentKeys.begin(), kSilentKeys.end(), key) != kSilentKeys.end();
}

// Ctrl with a letter or one of @ [ \ ] ^ _ ? sends that character's control
// code, as a terminal does: Ctrl-H is then Backspace, Ctrl-M Enter and
// Ctrl-[ Esc, there as here.
std::optional<std::uint8_t> ControlCode(char32_t character) {
  if (character >= 'a' && character <= 'z') {
    return static_cast<std::uint8_t>(character - 'a' + 1);
  }
  if (character >= '@' && character <= '_') {
    return static_cast<std::uint8_t>(character - '@');
  }
  if (character == '?') {
    return std::uint8_t{0x7F};
  }
  if (character == ' ') {
    return std::uint8_t{0};
  }
  return std::nullopt;
}

Key KeyForControlCode(std::uint8_t code) {
  switch (code) {
    case 0:
      return Key::NoCode();
    case 0x7F:  // DEL, which terminals send for Backspace
      return Key::Character(kBackspaceCode);
    default:
      return Key::Character(code);
  }
}

}  // namespace

std::optional<Key> KeyForBrowserKey(const BrowserKey& event) {
  if (event.key.empty() || IsSilent(event.key) || event.meta || (event.ctrl && event.shift)) {
    return std::nullopt;
  }
  // Alt prefixes ESC to a key on a terminal, which the line editor takes as
  // a key without a code; Left stays Left with any modifier.
  if (event.key == "ArrowLeft") {
    return Key::LeftArrow();
  }
  // Windows reports AltGr as Ctrl and Alt together, with the character it
  // makes as the key.
  const bool altGraph = event.ctrl && event.alt;
  if (event.alt && !altGraph) {
    return Key::NoCode();
  }
  if (event.key == "Enter") {
    return Key::Character(kEnterCode);
  }
  if (event.key == "Backspace") {
    return Key::Character(kBackspaceCode);
  }
  if (event.key == "Escape") {
    return Key::Character(kEscapeCode);
  }
  if (event.key == "Tab") {
    return Key::Character('\t');
  }
  std::string_view rest = event.key;
  const char32_t character = TakeCodePoint(rest);
  if (!rest.empty()) {
    return Key::NoCode();  // a named key: F1, Home, ArrowUp and so on
  }
  if (event.ctrl && !altGraph) {
    const std::optional<std::uint8_t> code = ControlCode(character);
    return code ? KeyForControlCode(*code) : Key::NoCode();
  }
  return KeyForCharacter(character);
}

std::vector<Key> KeysForText(std::string_view utf8) {
  std::vector<Key> keys;
  while (!utf8.empty()) {
    keys.push_back(KeyForCharacter(TakeCodePoint(utf8)));
  }
  return keys;
}

}  // namespace zl
