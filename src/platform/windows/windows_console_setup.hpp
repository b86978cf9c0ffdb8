#pragma once

#include "platform/windows/windows_console_api.hpp"
#include "platform/windows/windows_console_undo_list.hpp"

namespace zl {

enum class WindowsConsoleSetup {
  kTaken,
  // The output console takes no virtual-terminal sequences (Windows before
  // 10): nothing was changed.
  kNoVirtualTerminal,
  // The console refused a mode or the code page; what was taken is undone
  // by the undo list's Leave.
  kRefused,
};

// Takes the console for the run, each change's undo left in `undoList`:
// where the output is a console, virtual-terminal output with the cursor
// kept in the last column, then UTF-8 output; where the input is one, raw
// keys with window size changes.
WindowsConsoleSetup TakeWindowsConsole(WindowsConsoleApi& console,
                                       WindowsConsoleUndoList& undoList);

}  // namespace zl
