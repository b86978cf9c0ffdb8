#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/key.hpp"
#include "platform/posix/input_transcoder.hpp"
#include "platform/posix/terminal_undo_list.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace zl {

// The keyboard: keys read from a descriptor, a terminal in raw mode or a
// file or pipe whose line ends are Enter, through the key decoder, in the
// character set the bytes are typed in.
class Keyboard {
 public:
  struct Options {
    int fd = 0;
    int escapeDelayMs = 50;
    std::string characterSet = "UTF-8";  // as nl_langinfo(CODESET) names it
  };
  enum class Wake { kKeys, kSignal };

  explicit Keyboard(Options options) : options_(options) {}

  // Takes a terminal into raw mode for the run, the undo on `undoList`;
  // false when that fails.
  // Anything else that can be read is taken as it is.
  bool Start(TerminalUndoList& undoList);

  // Blocks until `queue` holds keys or a signal needs the program's
  // attention; decoded keys are appended. Throws InputClosed at the end of
  // input or on a read error, and Terminated (SIGHUP) when the terminal
  // hangs up.
  Wake Read(std::vector<Key>& queue);

 private:
  bool Pending() const;
  void Decode(std::span<const std::uint8_t> bytes, std::vector<Key>& keys);
  void FinishPending(std::vector<Key>& keys);

  Options options_;
  bool isTerminal_ = false;
  bool ended_ = false;
  KeyDecoder decoder_;
  std::optional<InputTranscoder> transcoder_;  // for a set other than UTF-8
  std::vector<std::uint8_t> utf8_;
};

// The Esc delay in milliseconds: ESCDELAY from the environment, as curses
// reads it, or 50.
int EscapeDelayFromEnvironment();

}  // namespace zl
