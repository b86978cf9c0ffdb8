/*
 * Takes over the output first and then the input, each change going through the undo list. A
 * stream for which Mode gives nothing is passed over, so with neither a console the result is
 * still kTaken. The first refusal stops the set-up.
 */
#include "platform/windows/console_setup.hpp"

#include "platform/windows/console_modes.hpp"

namespace zl {

ConsoleSetup TakeConsole(ConsoleApi& console, ConsoleUndoList& undoList) {
  if (const auto output = console.Mode(ConsoleStream::kOutput)) {
    // First, so that a console without it is left as it was.
    if (!undoList.SetMode(ConsoleStream::kOutput, *output, VirtualTerminalOutputMode(*output))) {
      return ConsoleSetup::kNoVirtualTerminal;
    }
    if (!undoList.SetOutputCodePage(console.OutputCodePage(), kUtf8CodePage)) {
      return ConsoleSetup::kRefused;
    }
  }
  if (const auto input = console.Mode(ConsoleStream::kInput)) {
    if (!undoList.SetMode(ConsoleStream::kInput, *input, RawInputMode(*input))) {
      return ConsoleSetup::kRefused;
    }
  }
  return ConsoleSetup::kTaken;
}

}  // namespace zl
