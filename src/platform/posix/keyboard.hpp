#pragma once

#include <sys/types.h>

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
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Takes a terminal into raw mode for the run, the undo on `undoList`;
  // false when that fails.
  // Anything else that can be read is taken as it is.
  bool Start(TerminalUndoList& undoList);

  // Blocks until `queue` holds keys or a signal needs the program's
  // attention; decoded keys are appended. Only `poll` blocks: a terminal is
  // read through a non-blocking descriptor of its own or, where it cannot
  // be opened again, in raw mode whose reads return at once; bytes that
  // looked readable but went to someone else meanwhile (the shell, while
  // the program was stopped) send it back to the poll, which sees the
  // continue's signal. Throws InputClosed at the end of input,
  // std::system_error when the input cannot be read (a directory, say), and
  // Terminated (SIGHUP) when the terminal hangs up (POLLHUP or EIO).
  Wake Read(std::vector<Key>& queue);

 private:
  bool Pending() const;
  void Decode(std::span<const std::uint8_t> bytes, std::vector<Key>& keys);
  void FinishPending(std::vector<Key>& keys);

  Options options_;
  bool isTerminal_ = false;
  // The terminal opened again, non-blocking: a description of its own, so
  // that the flag reaches no other program that shares the terminal's.
  int ownFd_ = -1;
  bool ended_ = false;
  KeyDecoder decoder_;
  std::optional<InputTranscoder> transcoder_;  // for a set other than UTF-8
  std::vector<std::uint8_t> utf8_;
};

// The Esc delay in milliseconds: ESCDELAY from the environment, as curses
// reads it, a whole number from 0 to 60000 (a number beyond a bound is that
// bound), or 50 when it is unset or no whole number.
int EscapeDelayFromEnvironment();

}  // namespace zl
