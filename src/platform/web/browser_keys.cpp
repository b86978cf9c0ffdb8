#include "platform/web/browser_keys.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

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
  if (character == '/') {
    return std::uint8_t{0x1F};  // Ctrl-_ is zoom in browsers; terminals send 31 for Ctrl-/ too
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

// The character the key's place gives without modifiers, where the place
// alone says it: a letter key's letter, and a digit key's digit without
// Shift. Zero where it does not.
char32_t UnmodifiedCharacter(const BrowserKey& event) {
  const std::string_view code = event.code;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char32_t>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9' &&
      !event.shift) {
    return static_cast<char32_t>(code[5]);
  }
  return 0;
}

bool IsAsciiLetterOrDigit(char32_t character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9');
}

// Whether AltGr (reported as Alt, or as Ctrl and Alt on Windows) or a Mac's
// Option made `character`, rather than Alt or Ctrl-Alt held with a key: the
// browser says so, or the keyboard is one whose Option types, or the key
// gave something else than its place's own letter or digit (AltGr+Q is @
// on a German keyboard, where Alt+Q stays q).
bool MadeByAltGraph(const BrowserKey& event, char32_t character) {
  if (!event.alt) {
    return false;
  }
  if (event.altGraph || (event.optionTypes && !event.ctrl)) {
    return true;
  }
  const char32_t unmodified = UnmodifiedCharacter(event);
  return unmodified != 0 && !IsAsciiLetterOrDigit(character);
}

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The keys left to the browser, so that the keyboard alone reaches its own
// controls: Tab, the context menu, every function key but F1 (F5 reloads,
// F6 the address bar, F11 full screen ...), Alt with the arrows (back and
// forward), Home and the letters of the address bar and the menus, and Ctrl
// with the letters of reload, the address bar, find, print and paste, with
// the zoom keys and the tab numbers. Ctrl with Shift is the browser's too
// (copy, paste, the developer tools), but for Ctrl-^ (code 30).
bool IsTheBrowsers(const BrowserKey& event) {
  const std::string_view key = event.key;
  if ((key == "Tab" && !(event.shift && !event.ctrl && !event.alt)) || key == "ContextMenu") {
    return true;
  }
  if (key.size() >= 2 && key.front() == 'F' && key != "F1" &&
      std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  if (event.alt && !event.ctrl && !event.altGraph &&
      IsOneOf(key, {"ArrowLeft", "ArrowRight", "Home", "d", "D", "e", "E", "f", "F"})) {
    return true;
  }
  if (event.ctrl && !event.alt) {
    if (event.shift) {
      return key != "^";
    }
    return IsOneOf(key, {"r", "R", "l", "L", "f", "F", "p", "P", "v", "V", "=", "+",
                         "-", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  }
  return false;
}
}  // namespace

std::optional<Key> KeyForBrowserKey(const BrowserKey& given) {
  BrowserKey event = given;
  // WebKitGTK names Shift+Tab by GTK's ISO_Left_Tab, which it does not know.
  if (event.key == "Unidentified" && event.code == "Tab") {
    event.key = "Tab";
  }
  if (event.key.empty() || IsSilent(event.key) || event.meta || IsTheBrowsers(event)) {
    return std::nullopt;
  }
  std::string_view rest = event.key;
  const char32_t character = TakeCodePoint(rest);
  const bool oneCharacter = rest.empty();
  if (oneCharacter && MadeByAltGraph(event, character)) {
    return KeyForCharacter(character);
  }
  // Left stays Left with Ctrl or Shift, as the terminal's arrow sequences
  // carry their modifiers along.
  if (event.key == "ArrowLeft" && !event.alt) {
    return Key::LeftArrow();
  }
  // Alt prefixes ESC to a key on a terminal, which the line editor takes as
  // a key without a code.
  if (event.alt) {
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
  if (!oneCharacter) {
    return Key::NoCode();  // a named key: F1, Home, ArrowUp, Shift+Tab and so on
  }
  if (event.ctrl) {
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
