#pragma once

#include <cstdint>
#include <vector>

#include "console/key.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/windows/windows_console_keys.hpp"

namespace zl {

// The keyboard on Windows: key events from the console, or the bytes of a
// file or pipe whose line ends are Enter, decoded as on a terminal.
class WindowsConsoleKeyboard {
 public:
  enum class Wake { kKeys, kResize };

  // `input`: the standard input handle; `console`: whether it is a console.
  WindowsConsoleKeyboard(void* input, bool console);

  // Blocks until `queue` holds keys or the console window changed size;
  // keys are appended. Throws InputClosed at the end of input or on a read
  // error.
  Wake Read(std::vector<Key>& queue);

 private:
  Wake ReadEvents(std::vector<Key>& queue);
  void ReadBytes(std::vector<Key>& queue);

  void* input_;
  bool console_;
  bool ended_ = false;
  WindowsConsoleKeyMapper mapper_;
  KeyDecoder decoder_;
};

}  // namespace zl
