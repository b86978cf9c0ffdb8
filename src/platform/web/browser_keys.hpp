#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key.hpp"

namespace zl {

// A browser's keydown, as much of it as the mapping looks at.
struct BrowserKey {
  std::string_view key{};   // KeyboardEvent.key, in UTF-8
  std::string_view code{};  // KeyboardEvent.code: the key's place, "KeyA", "Digit5" ...
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
  bool altGraph = false;     // getModifierState("AltGraph")
  bool optionTypes = false;  // an Apple keyboard, whose Option key makes characters
};

// The key a terminal would have sent for this keydown. None for what a
// terminal sends nothing for (a modifier alone, a dead key, a keyboard still
// composing) and for the keys a terminal window leaves to its desktop, here
// the browser's: everything with Meta; Ctrl with Shift (copy, paste) but for
// Ctrl-^; reload, the address bar, back and forward, zoom, full screen,
// find, print, paste (Ctrl-V), the tabs, the context menu, Tab, and every
// function key but F1. A character that AltGr or Option made is that
// character, whatever modifiers the browser reports with it.
std::optional<Key> KeyForBrowserKey(const BrowserKey& event);

// Typed or pasted text in UTF-8 as keys: one a character, mapped as the
// terminal maps a UTF-8 character, with every control character a key
// without a code, so that text can neither end nor erase the line.
std::vector<Key> KeysForText(std::string_view utf8);

}  // namespace zl
