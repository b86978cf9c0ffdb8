#pragma once

#include <string_view>
#include <variant>

#include "options/program_options.hpp"

namespace zl {

// One line on standard error: "zorbis-lab: " and `message`.
void ReportFailure(std::string_view message);

// The start every front end makes, before it looks at its terminal or
// console: the command line read, and a usage error (one line on standard
// error, status 2), --help or --version (the text on standard output,
// status 0, or 1 when it cannot be written) answered. `outputClosed`: there
// is no standard output to write to (status 1, except for a usage error).
// `platform`: what the help says of the front end's platform. The options
// to run with, or the status to end with now.
std::variant<ProgramOptions, int> StartFromCommandLine(int argc, const char* const* argv,
                                                       bool outputClosed,
                                                       const PlatformHelp& platform);

// False, after one line on standard error saying so, when a terminal or
// console window of `columns` x `rows` is too small for the program: it
// needs 40 columns and the 24 rows of the text window. `window` names it
// in the line, as the platform's help does (`PlatformHelp::screen`).
bool LargeEnough(int columns, int rows, std::string_view window);

}  // namespace zl
