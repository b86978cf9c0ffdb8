#pragma once

#include <cstdint>

#include "platform/windows/windows_console_api.hpp"

namespace zl {

// What a console does with the virtual-terminal sequences it is sent.
enum class WindowsConsoleOutput : std::uint8_t {
  // Carries them out, as a VT terminal does: conhost with virtual-terminal
  // processing, Windows Terminal.
  kCarriesOutSequences,
  // Keeps every character in a cell of its buffer, sequences included, and
  // leaves them to the terminal it runs in: wine's console.
  kKeepsSequencesInCells,
};

// Asks a console taken for virtual-terminal output which it is: a cursor
// move written, and the cursor's place read back. A console that cannot
// tell where its cursor is counts as one that keeps the sequences, whose
// frames are right on both kinds.
WindowsConsoleOutput ProbeWindowsConsoleOutput(WindowsConsoleApi& console);

}  // namespace zl
