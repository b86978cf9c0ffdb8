#include "platform/posix/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <vector>

namespace zl {
namespace {

std::atomic<bool> resizeCame{false};
std::atomic<bool> suspendCame{false};
std::atomic<bool> resumeCame{false};
std::atomic<int> terminateCame{0};
int wakePipe[2] = {-1, -1};
sigset_t ignoredAtStart;
std::atomic<bool> deadlinePassed{false};
timer_t deadlineTimer{};
bool deadlineRunning = false;

// The signals that end the program: they interrupt what waits.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};

// The way out's grace, then how often a waiting call is interrupted: long
// enough for a frame over a flowing link, short enough to be a moment.
constexpr long kDeadlineGraceNs = 250'000'000;
constexpr long kDeadlineTickNs = 100'000'000;

// A crash handler's own stack: one that overflowed has no room left for it.
// It only writes a few bytes and sets the terminal.
constexpr std::size_t kCrashStackBytes = 64 * 1024;
alignas(16) char crashStack[kCrashStackBytes];

void Wake() {
  const int saved = errno;
  const char byte = 0;
  // A full pipe already wakes the loop; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  errno = saved;
}

extern "C" void OnSignal(int signal) {
  const int saved = errno;
  switch (signal) {
    case SIGWINCH:
      resizeCame = true;
      break;
    case SIGTSTP:
      suspendCame = true;
      break;
    case SIGCONT:
      resumeCame = true;
      // Continued between a poll and its read, with the shell's settings
      // on the terminal, the read could wait for a line: the program's own
      // make it return at once.
      TerminalUndoList::RetakeAfterContinue();
      break;
    default: {
      int none = 0;
      terminateCame.compare_exchange_strong(none, signal);
    }
  }
  Wake();
  errno = saved;
}

// A crash, or a signal the program has no use for whose default action ends
// the process: the terminal back as found, then that default action.
extern "C" void OnFatalSignal(int signal) {
  TerminalUndoList::LeaveAfterCrash();
  // The handler was installed to run once (SA_RESETHAND): raising again now
  // takes the default action, with its core dump and status.
  ::raise(signal);
}

// Every signal but those above whose default action ends the process.
std::vector<int> FatalSignals() {
  std::vector<int> signals{SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT, SIGALRM, SIGUSR1, SIGUSR2,
                           SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGTRAP};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    signals.push_back(signal);
  }
  return signals;
}

extern "C" void OnDeadlineTick(int) {
  deadlinePassed = true;
}

void OnTerminate() {
  TerminalUndoList::LeaveAfterCrash();
  std::abort();
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  if (handler == OnFatalSignal) {
    // An ending signal still interrupts a crash handler's write that waits.
    for (const int ending : kEndingSignals) {
      sigdelset(&action.sa_mask, ending);
    }
  }
  action.sa_flags = flags;
  ::sigaction(signal, &action, previous);
}

void SetUpCrashStack() {
  stack_t stack{};
  stack.ss_sp = crashStack;
  stack.ss_size = sizeof crashStack;
  ::sigaltstack(&stack, nullptr);
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// A signal that came ignored stays so: whoever started the program meant
// it to survive that signal (nohup, a background job of a shell without job
// control). SIGWINCH and SIGCONT end nothing; the program needs them to
// follow its terminal.
void InstallWithUndo(TerminalUndoList& undoList, int signal, void (*handler)(int), int flags) {
  struct sigaction previous {};
  ::sigaction(signal, nullptr, &previous);
  if (Ignored(previous) && signal != SIGWINCH && signal != SIGCONT) {
    sigaddset(&ignoredAtStart, signal);
    return;
  }
  Install(signal, handler, flags, &previous);
  undoList.PushSignalAction(signal, previous);
}

void SetNonBlockingCloseOnExec(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

bool InstallSignalHandlers(TerminalUndoList& undoList) {
  sigemptyset(&ignoredAtStart);
  if (wakePipe[0] < 0) {
    if (::pipe(wakePipe) != 0) {
      return false;
    }
    SetNonBlockingCloseOnExec(wakePipe[0]);
    SetNonBlockingCloseOnExec(wakePipe[1]);
  }
  for (const int signal : {SIGWINCH, SIGTSTP, SIGCONT}) {
    InstallWithUndo(undoList, signal, OnSignal, SA_RESTART);
  }
  for (const int signal : kEndingSignals) {
    InstallWithUndo(undoList, signal, OnSignal, 0);
  }
  SetUpCrashStack();
  for (const int signal : FatalSignals()) {
    InstallWithUndo(undoList, signal, OnFatalSignal,
                    static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK));
  }
  // A write to a pipe nobody reads then fails with EPIPE, which ends the
  // program as any failed write does, rather than killing it on the spot.
  InstallWithUndo(undoList, SIGPIPE, SIG_IGN, 0);
  std::set_terminate(OnTerminate);
  return true;
}

bool IgnoredAtStart(int signal) {
  return sigismember(&ignoredAtStart, signal) == 1;
}

int SignalWakeFd() {
  return wakePipe[0];
}

PendingSignals TakePendingSignals() {
  char drain[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
  }
  PendingSignals pending;
  pending.resize = resizeCame.exchange(false);
  pending.suspend = suspendCame.exchange(false);
  pending.resumed = resumeCame.exchange(false);
  pending.terminate = terminateCame.exchange(0);
  return pending;
}

int PendingTermination() {
  return terminateCame.load();
}

void StartWayOutDeadline() {
  if (deadlineRunning) {
    return;
  }
  Install(SIGURG, OnDeadlineTick, 0);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGURG;
  if (::timer_create(CLOCK_MONOTONIC, &event, &deadlineTimer) != 0) {
    // Without ticks the way out still ends: the drain gives way to the ending
    // signal, and only a write that waits can hold it.
    return;
  }
  itimerspec ticks{};
  ticks.it_value.tv_nsec = kDeadlineGraceNs;
  ticks.it_interval.tv_nsec = kDeadlineTickNs;
  ::timer_settime(deadlineTimer, 0, &ticks, nullptr);
  deadlineRunning = true;
}

bool WayOutDeadlinePassed() {
  return deadlinePassed.load();
}

void StopWayOutDeadline() {
  if (deadlineRunning) {
    ::timer_delete(deadlineTimer);
    deadlineRunning = false;
  }
}

void RaiseWithDefaultAction(int signal) {
  Install(signal, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // Here only after a stop and a continue.
  Install(signal, OnSignal, SA_RESTART);
}

}  // namespace zl
