#include "platform/windows/windows_console_control.hpp"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/windows/windows_console_undo_list.hpp"

namespace zl {
namespace {

// What the handler shares with the program: plain data only.
std::atomic<bool> ctrlCIsAKey{true};
std::atomic<unsigned> ctrlCPresses{0};
HANDLE wakeEvent = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT && ctrlCIsAKey) {
    ++ctrlCPresses;
    SetEvent(wakeEvent);
    return TRUE;
  }
  // Ctrl-Break, the window closed, log-off, shut-down: the console back as
  // found (or as the main thread, leaving first, gives it back), then the
  // process ends here, as the system's own handler would end it, before
  // the main thread can go on.
  WindowsConsoleUndoList::LeaveAfterCrash();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  WindowsConsoleUndoList::LeaveAfterCrash();
  return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int /*signal*/) {
  WindowsConsoleUndoList::LeaveAfterCrash();
}

}  // namespace

bool InstallWindowsConsoleControl(WindowsConsoleControlOptions options) {
  ctrlCIsAKey = options.ctrlCIsAKey;
  if (wakeEvent == nullptr) {
    wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wakeEvent == nullptr) {
      return false;
    }
  }
  previousFilter = SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
  return SetConsoleCtrlHandler(OnControl, TRUE) != 0;
}

void* WindowsConsoleControlWakeEvent() {
  return wakeEvent;
}

unsigned TakeCtrlCPresses() {
  return ctrlCPresses.exchange(0);
}

}  // namespace zl
