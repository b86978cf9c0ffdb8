#pragma once

#include "platform/windows/console_api.hpp"
#include "platform/windows/console_undo_list.hpp"

namespace zl {

enum class ConsoleSetup {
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
ConsoleSetup TakeConsole(ConsoleApi& console, ConsoleUndoList& undoList);

}  // namespace zl
