#pragma once

#include "options/program_options.hpp"

namespace zl {

// What --help says of each platform, handed to the help by its front end.
extern const PlatformHelp kTerminalHelp;  // a POSIX terminal, or a pipe or file
extern const PlatformHelp kWindowsHelp;   // the Windows console, or a pipe or file

}  // namespace zl
