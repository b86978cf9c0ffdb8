#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/leave_bytes.hpp"
#include "platform/terminal/undo_stack.hpp"

namespace zl {

// The one owner of what the program changes on its terminal and in its
// signal handling for the run. Each set-up step leaves its undo here as it
// succeeds; Leave runs the undos newest first, so the terminal goes back
// through the same states it came. The undos are plain data in place, so
// that a crash handler can still run the terminal's ones (LeaveAfterCrash)
// where nothing may allocate or lock.
//
// One undo list at a time per process: signal handling and the terminal are
// the process's own.
class TerminalUndoList {
 public:
  // The most bytes a display's undo holds.
  static constexpr std::size_t kMaxBytes = LeaveBytes::kMaxBytes;
  // Names a bytes undo, for UpdateBytes.
  using BytesHandle = std::size_t;

  TerminalUndoList();
  // Leaves, if nobody did.
  ~TerminalUndoList();
  TerminalUndoList(const TerminalUndoList&) = delete;
  TerminalUndoList& operator=(const TerminalUndoList&) = delete;

  // Set-up steps.
  // Applies `taken` to the terminal at `fd`; the undo gives back `found`.
  // False when the terminal refuses.
  bool TakeSettings(int fd, const termios& found, const termios& taken);
  // What a display writes to `fd` to put the terminal back; kept current with
  // UpdateBytes as what the display shows changes.
  BytesHandle PushBytes(int fd, std::string_view bytes);
  void UpdateBytes(BytesHandle handle, std::string_view bytes);
  // The action `signal` had before the program changed it.
  void PushSignalAction(int signal, const struct sigaction& previous);

  // Undoes every step, newest first; a second call finds nothing left.
  // `terminalGone`: the terminal hung up, so nothing is written and nothing
  // waits for output to drain. False when an undo failed on the terminal.
  // A signal that interrupts it (one that ends the program, or the way
  // out's deadline) cuts its waits short: the bytes are given up, the
  // settings put back without waiting for output to drain.
  bool Leave(bool terminalGone);

  // Around a stop: the terminal as it was found (the signal handling stays),
  // then, once continued, the program's settings again. Resume takes them
  // whatever the terminal holds now: someone else may have changed them
  // while the program was stopped. In the background, that stops the
  // program (SIGTTOU) until it is in the foreground again.
  void Suspend();
  void Resume();

  // Runs the terminal's undos of the process's undo list, once; for the crash
  // and fatal-signal handlers (async-signal-safe). The bytes go out only
  // where the terminal takes them now.
  static void LeaveAfterCrash();
  // The program's settings again on each terminal it runs in the
  // foreground of, at once; for the SIGCONT handler (async-signal-safe).
  static void RetakeAfterContinue();

 private:
  enum class Kind : std::uint8_t { kSettings, kBytes, kSignalAction };
  struct Undo {
    Kind kind = Kind::kSettings;
    int fd = -1;
    termios found{};  // kSettings
    termios taken{};
    int signal = 0;  // kSignalAction
    struct sigaction previous {};
    LeaveBytes bytes;  // kBytes
  };
  // Every signal the program handles, the settings and a display.
  static constexpr std::size_t kMaxUndos = 96;

  Undo& Next(Kind kind);
  // `when`: TCSADRAIN to let what was written go out first, or TCSANOW.
  static bool UndoOnTerminal(const Undo& undo, bool writeBytes, int when);

  // A handler reads the count once.
  UndoStack<Undo, kMaxUndos> undos_;
  SoleInstance<TerminalUndoList> sole_{this};
};

}  // namespace zl
