#pragma once

#include "platform/posix/terminal_undo_list.hpp"

namespace zl {

// Signals reach the program through these: the handlers only record what
// came (and wake the main loop's poll through a pipe); the main loop acts.
struct PendingSignals {
  bool resize = false;   // SIGWINCH
  bool suspend = false;  // SIGTSTP
  bool resumed = false;  // SIGCONT
  int terminate = 0;     // SIGTERM, SIGINT, SIGQUIT or SIGHUP, or 0
};

// A signal that ends the program came (one of PendingSignals::terminate).
struct Terminated {
  int signal;
};

// Installs the handlers for the signals above, and for the crash signals and
// every other signal whose default action ends the process: those run the
// undo list's terminal undos and then take their default action.
// SIGPIPE is ignored, so that writing to a closed pipe fails as a write.
// A signal found ignored stays ignored (SIGWINCH and SIGCONT aside). Each
// signal's previous action goes on the undo list. Returns false when
// the wake-up pipe cannot be made.
bool InstallSignalHandlers(TerminalUndoList& undoList);
// Whether InstallSignalHandlers found `signal` ignored and left it so.
bool IgnoredAtStart(int signal);
// The descriptor that becomes readable when a signal has come.
int SignalWakeFd();
// What has come since the last call; clears it.
PendingSignals TakePendingSignals();

// Ends the process as `signal` would have without a handler (the shell then
// sees the usual status), or for SIGTSTP stops it and returns once continued.
void RaiseWithDefaultAction(int signal);

}  // namespace zl
