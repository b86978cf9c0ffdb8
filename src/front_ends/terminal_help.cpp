/*
 * Supplies the POSIX terminal's share of the --help text as one constant made of pieces. HelpText
 * splices them between the paragraphs common to the platforms, and LargeEnough takes `screen` as
 * the window's name in its message.
 */
#include "front_ends/platform_help.hpp"

namespace zl {

// The pieces are joined with nothing between them, so each brings its own indentation and line
// breaks. `screen` is a bare noun used in mid-sentence, as in "40x25 on a terminal". `refusals`
// carries on from "refuses to start", hence its leading comma, and has no final newline because
// kUsageStatus begins with one.
const PlatformHelp kTerminalHelp{
    .screen = "terminal",
    .keys = R"(A printable stty erase character is no Backspace: it types itself.
)",
    .firstVariables =
        R"(  ESCDELAY      milliseconds a lone Esc waits for the rest of a key sequence:
                0 to 60000 (a number beyond a bound means that bound),
                default 50
)",
    .sizeVariables = R"(  LINES, COLUMNS
                the terminal's size where it reports none (0x0), as in curses;
                unset: 24 rows, 80 columns
)",
    .lastVariables = R"(  TERM          "dumb" gives plain output
  LC_ALL, LC_CTYPE, LANG
                the character set of the screen and the keys: UTF-8, or
                another set, where a glyph it lacks is shown as a plain
                ASCII stand-in (a box corner as "+")
)",
    .plainOutput = R"(  When standard output is not a terminal, or TERM is "dumb", no escape
  sequence is written. Each time the program waits for a typed line, and once
  at the end, it writes the text window (rows 1 to 24) in the locale's
  character set, trailing blanks trimmed; frames are separated by a line
  holding a single form feed. When standard input is not a terminal, its
  bytes are the keys, with "\n", "\r" and "\r\n" each as Enter.
)",
    .refusals = R"(, cannot read its input
     or cannot write its output, with one line on standard error saying why)",
    .endings = R"(  When a signal ends the program, the status is that signal's usual one,
  after the terminal is put back and left on a fresh line (unless it hung
  up). Plain output into a pipe whose reader has gone ends it quietly, as
  SIGPIPE ends a filter (status 1 when the keys come from a terminal).
)",
};

}  // namespace zl
