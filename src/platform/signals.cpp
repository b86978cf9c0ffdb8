/*
 * Turns signals into flags the main loop can collect, and puts the terminal back when the process
 * crashes. An ordinary signal sets its atomic flag and then writes a byte to a pipe; the loop sees
 * the pipe become readable and calls TakePendingSignals. Crash signals and std::terminate instead
 * run RestoreAfterCrash on two records filled beforehand by the Arm functions.
 * InstallSignalHandlers comes first, since the pipe descriptors are -1 until then.
 */
#include "platform/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>

namespace zl {
namespace {

std::atomic<bool> resizeCame{false};
std::atomic<bool> suspendCame{false};
std::atomic<bool> resumeCame{false};
std::atomic<int> terminateCame{0};
int wakePipe[2] = {-1, -1};

// Crash restore: plain data, written before the flag that lets the
// handlers read it.
struct SettingsRestore {
  std::atomic<bool> armed{false};
  int fd = -1;
  termios settings{};
};
struct DisplayRestore {
  std::atomic<bool> armed{false};
  int fd = -1;
  const char* bytes = nullptr;
  std::size_t length = 0;
};
SettingsRestore settingsRestore;
DisplayRestore displayRestore;

void Wake() {
  // A handler can interrupt code that has yet to look at errno, so the write must not change it.
  const int saved = errno;
  const char byte = 0;
  // A full pipe already wakes the loop; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  errno = saved;
}

extern "C" void OnSignal(int signal) {
  switch (signal) {
    case SIGWINCH:
      resizeCame = true;
      break;
    case SIGTSTP:
      suspendCame = true;
      break;
    case SIGCONT:
      resumeCame = true;
      break;
    default: {
      int none = 0;
      // The first ending signal wins until it is taken: SIGTERM followed by SIGINT leaves SIGTERM
      // here.
      terminateCame.compare_exchange_strong(none, signal);
    }
  }
  Wake();
}

extern "C" void OnCrash(int signal) {
  RestoreAfterCrash();
  // The handler was installed to run once (SA_RESETHAND): raising again now
  // takes the default action, with its core dump and status.
  ::raise(signal);
}

void OnTerminate() {
  RestoreAfterCrash();
  std::abort();
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // The full mask keeps other signals out while a handler runs. It covers the handled signal too,
  // despite SA_NODEFER, so the one OnCrash raises arrives when that handler returns.
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, nullptr);
}

void SetNonBlockingCloseOnExec(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

bool InstallSignalHandlers() {
  // A repeated call keeps the existing pipe, so a descriptor already handed out stays valid.
  if (wakePipe[0] < 0) {
    if (::pipe(wakePipe) != 0) {
      return false;
    }
    SetNonBlockingCloseOnExec(wakePipe[0]);
    SetNonBlockingCloseOnExec(wakePipe[1]);
  }
  for (const int signal : {SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
    Install(signal, OnSignal, SA_RESTART);
  }
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    Install(signal, OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER));
  }
  std::set_terminate(OnTerminate);
  return true;
}

int SignalWakeFd() {
  return wakePipe[0];
}

PendingSignals TakePendingSignals() {
  char drain[64];
  // Emptied before the flags are taken: a signal arriving in between leaves a byte and wakes the
  // loop again. In the other order its byte could be swallowed while its flag stayed set. The
  // non-blocking read end lets the loop stop once the pipe is empty.
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
  }
  PendingSignals pending;
  pending.resize = resizeCame.exchange(false);
  pending.suspend = suspendCame.exchange(false);
  pending.resumed = resumeCame.exchange(false);
  pending.terminate = terminateCame.exchange(0);
  return pending;
}

void RaiseWithDefaultAction(int signal) {
  // With OnSignal still in place, the raise would merely be recorded.
  Install(signal, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // Here only after a stop and a continue.
  Install(signal, OnSignal, SA_RESTART);
}

void ArmSettingsRestore(int fd, const termios& settings) {
  // Disarmed while the fields change, so that a crash midway does not use a half-written record.
  settingsRestore.armed = false;
  settingsRestore.fd = fd;
  settingsRestore.settings = settings;
  settingsRestore.armed = true;
}

void DisarmSettingsRestore() {
  settingsRestore.armed = false;
}

void ArmDisplayRestore(int fd, std::string_view restore) {
  displayRestore.armed = false;
  displayRestore.fd = fd;
  displayRestore.bytes = restore.data();
  displayRestore.length = restore.size();
  displayRestore.armed = true;
}

void DisarmDisplayRestore() {
  displayRestore.armed = false;
}

void RestoreAfterCrash() {
  // The flags stay set, so after std::terminate this runs a second time, when abort raises
  // SIGABRT.
  if (displayRestore.armed) {
    [[maybe_unused]] const ssize_t ignored =
        ::write(displayRestore.fd, displayRestore.bytes, displayRestore.length);
  }
  if (settingsRestore.armed) {
    ::tcsetattr(settingsRestore.fd, TCSANOW, &settingsRestore.settings);
  }
}

}  // namespace zl
