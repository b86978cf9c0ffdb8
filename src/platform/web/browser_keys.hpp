#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/key.hpp"

namespace zl {

// A browser's keydown, as much of it as the mapping looks at.
struct BrowserKey {
  std::string_view key;  // KeyboardEvent.key, in UTF-8
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
};

// The key a terminal would have sent for this keydown. None for what a
// terminal sends nothing for (a modifier alone, a dead key, a keyboard still
// composing) and for the shortcuts a terminal window keeps for itself, left
// to the browser: everything with Meta, and Ctrl with Shift (copy, paste).
std::optional<Key> KeyForBrowserKey(const BrowserKey& event);

// Typed or pasted text in UTF-8 as keys: one a character, mapped as the
// terminal maps a UTF-8 character, with every control character a key
// without a code, so that text can neither end nor erase the line.
std::vector<Key> KeysForText(std::string_view utf8);

}  // namespace zl
