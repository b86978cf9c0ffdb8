#pragma once

namespace zl {

// How the console's control events are taken. Ctrl-C, which a console in
// raw input never sends as an event, but a console that keeps it (wine's,
// on a POSIX terminal) or another program may: a typed Ctrl-C when the keys
// come from the console, else an ending like Ctrl-Break. Ctrl-Break, the
// console window closed, log-off and shut-down: the process's console undo
// list left in the handler, which then ends the process as the system's own
// handler would (status STATUS_CONTROL_C_EXIT). A crash (an unhandled
// exception, abort) leaves the list too.
struct WindowsConsoleControlOptions {
  bool ctrlCIsAKey = true;
};

// Installs the handler and the crash filter for the rest of the process:
// they stay, and find nothing left to undo once the list is left. (A
// handler that took itself off from inside a control event would pull the
// list of handlers from under the dispatch that runs it, and taking it off
// from the main thread would wait for a handler that waits for the main
// thread.) False when the console refuses the handler.
bool InstallWindowsConsoleControl(WindowsConsoleControlOptions options);

// An event that is set when a Ctrl-C was recorded, for a keyboard to wait
// on beside the console's input.
void* WindowsConsoleControlWakeEvent();

// The Ctrl-C presses recorded since the last call.
unsigned TakeCtrlCPresses();

}  // namespace zl
