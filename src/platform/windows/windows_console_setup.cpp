/*
 * Changes the console through the undo list alone, output before input, and stops at the first
 * refusal.
 */
#include "platform/windows/windows_console_setup.hpp"

#include "platform/windows/windows_console_modes.hpp"

namespace zl {

WindowsConsoleSetup TakeWindowsConsole(WindowsConsoleApi& console,
                                       WindowsConsoleUndoList& undoList) {
  // A stream that reports no mode is skipped, so with neither one a console the result is still
  // kTaken.
  if (const auto output = console.Mode(WindowsConsoleStream::kOutput)) {
    // First, so that a console without it is left as it was.
    if (!undoList.SetMode(WindowsConsoleStream::kOutput, *output,
                          VirtualTerminalOutputMode(*output))) {
      return WindowsConsoleSetup::kNoVirtualTerminal;
    }
    if (!undoList.SetOutputCodePage(console.OutputCodePage(), kUtf8CodePage)) {
      return WindowsConsoleSetup::kRefused;
    }
  }
  if (const auto input = console.Mode(WindowsConsoleStream::kInput)) {
    // A found mode of 0x0007 becomes 0x0008: processed, line and echo input cleared, window input
    // set.
    if (!undoList.SetMode(WindowsConsoleStream::kInput, *input, RawInputMode(*input))) {
      return WindowsConsoleSetup::kRefused;
    }
  }
  return WindowsConsoleSetup::kTaken;
}

}  // namespace zl
