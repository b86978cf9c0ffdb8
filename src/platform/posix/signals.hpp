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
// The ending signals interrupt a write that waits (no SA_RESTART), so that a
// terminal that takes no output cannot hold them off; the crash handlers run
// on a stack of their own, so that a stack overflow is restored too.
// SIGCONT takes the program's terminal settings again at once (when the
// program is in the foreground), before the code it interrupted reads on.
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
// The signal that ends the program, if one has come and nobody took it yet
// (it stays pending), or 0.
int PendingTermination();

// Bounds the way out after a signal that ends the program: from a moment
// after this call, a write or a drain that waits for the terminal is
// interrupted (EINTR) again and again, so that output that cannot go out
// holds the end for moments only. Ticks of a signal the program otherwise
// leaves alone (SIGURG), caught and counted. Stop ends the ticks.
void StartWayOutDeadline();
bool WayOutDeadlinePassed();
void StopWayOutDeadline();

// Ends the process as `signal` would have without a handler (the shell then
// sees the usual status), or for SIGTSTP stops it and returns once continued.
void RaiseWithDefaultAction(int signal);

}  // namespace zl
