#pragma once

#include "platform/windows/console_undo_list.hpp"

namespace zl {

// How the console's control events are taken. Ctrl-C, which a console in
// raw input never sends as an event, but a console that keeps it (wine's,
// on a POSIX terminal) or another program may: a typed Ctrl-C when the keys
// come from the console, else an ending like Ctrl-Break. Ctrl-Break, the
// console window closed, log-off and shut-down: the undo list run in
// the handler, and the process ends as the system's own handler ends it.
// A crash (an unhandled exception, abort) runs them too.
struct ConsoleControlOptions {
  bool ctrlCIsAKey = true;
};

// Installs the handler and the crash filter, their undos in `undoList`;
// false when the console refuses the handler.
bool InstallConsoleControl(ConsoleUndoList& undoList, ConsoleControlOptions options);

// An event that is set when a Ctrl-C was recorded, for a keyboard to wait
// on beside the console's input.
void* ConsoleControlWakeEvent();

// The Ctrl-C presses recorded since the last call.
unsigned TakeCtrlCPresses();

}  // namespace zl
