/*
 * Supplies the Windows console's share of the --help text, joined into the whole by HelpText.
 */
#include "front_ends/platform_help.hpp"

namespace zl {

// An empty piece adds nothing, so its neighbours meet directly: with no `keys`, kKeys runs
// straight on into kOptions. `refusals` opens with a space and a parenthesis because it continues
// the line ending in "refuses to start"; kUsageStatus supplies the newline after it.
const PlatformHelp kWindowsHelp{
    .screen = "console",
    // No stty, no ESCDELAY, no LINES and COLUMNS: the console gives the keys
    // whole and its window's size.
    .keys = "",
    .firstVariables = "",
    .sizeVariables = "",
    .lastVariables = R"(  On Windows the console window gives the size, the screen and the keys are
  UTF-8, and ESCDELAY, LINES, COLUMNS, TERM and the locale are not read: a
  key comes whole, so a lone Esc never waits.
)",
    .plainOutput = R"(  When standard output is not a console (a file, a pipe), no escape sequence
  is written. Each time the program waits for a typed line, and once at the
  end, it writes the text window (rows 1 to 24) in UTF-8, trailing blanks
  trimmed; frames are separated by a line holding a single form feed. When
  standard input is not a console, its bytes are the keys, in UTF-8, with
  "\n", "\r" and "\r\n" each as Enter.
)",
    .refusals = R"( (a console without
     virtual-terminal sequences: Windows 10 1809 or later is needed) or
     cannot write its output, with one line on standard error saying why)",
    .endings = R"(  Ctrl-Break, closing the console window, log-off and shut-down end the
  program as Windows ends a console program, after the console is put back.
)",
};

}  // namespace zl
