/*
 * Ties console control events, unhandled exceptions and abort to the undo list, so that those ways
 * out restore the console too. A Ctrl-C taken as a key goes from OnControl through a counter and
 * an event to whoever calls TakeCtrlCPresses. The event is null until InstallConsoleControl has
 * run.
 */
#include "platform/windows/console_control.hpp"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace zl {
namespace {

// What the handler shares with the program: plain data only.
std::atomic<bool> ctrlCIsAKey{true};
std::atomic<unsigned> ctrlCPresses{0};
HANDLE wakeEvent = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
using SignalHandler = void (*)(int);
SignalHandler previousAbort = SIG_DFL;

BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT && ctrlCIsAKey) {
    // Counted before the event is set, so that a reader it wakes finds the press.
    ++ctrlCPresses;
    SetEvent(wakeEvent);
    return TRUE;
  }
  // Ctrl-Break, the window closed, log-off, shut-down: the console back as
  // found, then the system's own handler ends the process.
  ConsoleUndoList::LeaveAfterCrash();
  return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  ConsoleUndoList::LeaveAfterCrash();
  return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int /*signal*/) {
  // When this returns, abort still ends the process.
  ConsoleUndoList::LeaveAfterCrash();
}

void RemoveControlHandler() {
  SetConsoleCtrlHandler(OnControl, FALSE);
}

void RemoveCrashFilter() {
  SetUnhandledExceptionFilter(previousFilter);
  std::signal(SIGABRT, previousAbort);
}

}  // namespace

bool InstallConsoleControl(ConsoleUndoList& undoList, ConsoleControlOptions options) {
  ctrlCIsAKey = options.ctrlCIsAKey;
  if (wakeEvent == nullptr) {
    // Auto-reset: one wait uses up the signal, so two quick presses may wake the reader once, and
    // the counter tells it there were two.
    wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wakeEvent == nullptr) {
      return false;
    }
  }
  previousFilter = SetUnhandledExceptionFilter(OnCrash);
  previousAbort = std::signal(SIGABRT, OnAbort);
  undoList.PushCall(RemoveCrashFilter);
  if (SetConsoleCtrlHandler(OnControl, TRUE) == 0) {
    return false;
  }
  undoList.PushCall(RemoveControlHandler);
  return true;
}

void* ConsoleControlWakeEvent() {
  return wakeEvent;
}

unsigned TakeCtrlCPresses() {
  return ctrlCPresses.exchange(0);
}

}  // namespace zl
