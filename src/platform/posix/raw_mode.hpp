#pragma once

#include <termios.h>

#include <optional>

#include "platform/posix/terminal_undo_list.hpp"

namespace zl {

// Raw mode for the run: no echo, no line editing, no signals or flow control
// from keys, no CR/LF translation of input, and reads that never wait
// (VMIN 0, VTIME 0: a read with nothing there returns 0, not the end).
// Output processing stays as it was: frames position the cursor themselves,
// and plain text needs its line ends to return to the left. The undo list
// gives back the settings as found. Returns them, or nothing (changing
// nothing) when `fd` is not a terminal or refuses.
std::optional<termios> EnterRawMode(TerminalUndoList& undoList, int fd);

// The erase character the user had set up (termios VERASE), or 0.
unsigned char EraseCharacter(const termios& found);

}  // namespace zl
