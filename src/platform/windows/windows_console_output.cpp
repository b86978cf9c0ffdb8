#include "platform/windows/windows_console_output.hpp"

#include <string_view>

namespace zl {
namespace {

// Row 1, column 2 of the window: where a console that keeps the sequence's
// six characters in cells cannot have its cursor after them, wherever it
// started.
constexpr std::string_view kProbeMove = "\x1b[1;2H";

}  // namespace

WindowsConsoleOutput ProbeWindowsConsoleOutput(WindowsConsoleApi& console) {
  if (!console.Write(kProbeMove)) {
    return WindowsConsoleOutput::kKeepsSequencesInCells;
  }
  const auto window = console.Window();
  if (window && window->cursorRow == 1 && window->cursorColumn == 2) {
    return WindowsConsoleOutput::kCarriesOutSequences;
  }
  return WindowsConsoleOutput::kKeepsSequencesInCells;
}

}  // namespace zl
