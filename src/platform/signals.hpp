#pragma once

#include <termios.h>

#include <string_view>

namespace zl {

// Signals reach the program through these: the handlers only record what
// came (and wake the main loop's poll through a pipe); the main loop acts.
struct PendingSignals {
  bool resize = false;   // SIGWINCH
  bool suspend = false;  // SIGTSTP
  bool resumed = false;  // SIGCONT
  int terminate = 0;     // SIGTERM, SIGINT, SIGQUIT or SIGHUP, or 0

  bool Any() const { return resize || suspend || resumed || terminate != 0; }
};

// Installs the handlers for the signals above and for the crash signals.
// Returns false when the wake-up pipe cannot be made.
bool InstallSignalHandlers();
// The descriptor that becomes readable when a signal has come.
int SignalWakeFd();
// What has come since the last call; clears it.
PendingSignals TakePendingSignals();

// Ends the process as `signal` would have without a handler (the shell then
// sees the usual status), or for SIGTSTP stops it and returns once continued.
void RaiseWithDefaultAction(int signal);

// What a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, std::terminate) must
// undo before the process dies: the keyboard terminal's settings as found,
// and the bytes that put the display terminal back. Kept where the handlers
// can use them without allocating; `restore` must outlive the arming.
void ArmSettingsRestore(int fd, const termios& settings);
void DisarmSettingsRestore();
void ArmDisplayRestore(int fd, std::string_view restore);
void DisarmDisplayRestore();
// Performs the crash restore now (async-signal-safe); safe to repeat.
void RestoreAfterCrash();

}  // namespace zl
