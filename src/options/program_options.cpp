/*
 * Turns the command line into either a set of options or a one-line usage error, and holds the
 * help and version texts. ParseProgramOptions goes through the arguments from left to right and
 * returns at the first error or at the first request for help or version; it hands the value of
 * --ticks to ParseTickCount, which can also be called on its own. Nothing here prints or exits:
 * the caller looks at which alternative the variant holds and acts on it. The functions share no
 * changing state, so they can be called in any order.
 */
#include "options/program_options.hpp"

#include <charconv>
#include <string>
#include <utility>

#include "console/tick_count.hpp"
#include "options/quoted_text.hpp"

#ifndef ZORBIS_LAB_VERSION
#error "ZORBIS_LAB_VERSION must be defined by the build"
#endif

namespace zl {
namespace {

// What the help says of the platform differs between POSIX terminals and
// the Windows console; the rest is the same.
#ifdef _WIN32
#define ZL_SCREEN "console"
#else
// A macro and not a constant, since only string literals are joined with their neighbours at
// compile time.
#define ZL_SCREEN "terminal"
#endif
// One literal pieced together from many: the preprocessor lines have to stand between the raw
// strings, because inside one they would be text. The upper bound of --ticks is written out here,
// while ParseTickCount takes it from kLastTickOfDay, so the two have to be changed together.
constexpr std::string_view kHelp =
    R"(Usage: zorbis-lab [--ticks N] [--]
       zorbis-lab --help | -h | --version | -V

Log in to Zorbi's Lab, give a user name and chat with the scientist Zorbi or
with the assistants A and B, on an 80x25 text screen (40x25 on a )" ZL_SCREEN R"(
narrower than 80 columns). Every wait is a line typed after a "? " prompt:
Enter ends it, Backspace or Left arrow erases a character, Esc the whole line.
)"
#ifndef _WIN32
    R"(A printable stty erase character is no Backspace: it types itself.
)"
#endif
    R"(Menu choice 3 ends the program. Ctrl-C does not: like Ctrl-Z and Ctrl-D it is
an ordinary character here, and types a heart (code 3).

Options:
  --ticks N, --ticks=N
                start the random generator from the clock tick count N
                (0 to 1573039, ticks of 65536/1193180 s since midnight)
                instead of the time of day, so that a session can be replayed
  -h, --help    show this help and exit
  -V, --version show the version and exit
  --            end of the options

Environment:
)"
#ifndef _WIN32
    R"(  ESCDELAY      milliseconds a lone Esc waits for the rest of a key sequence:
                0 to 60000 (a number beyond a bound means that bound),
                default 50
)"
#endif
    R"(  NO_COLOR      when set and not empty, cells are shown in the )" ZL_SCREEN R"('s own
                colours instead of light grey on black
)"
#ifndef _WIN32
    R"(  LINES, COLUMNS
                the terminal's size where it reports none (0x0), as in curses;
                unset: 24 rows, 80 columns
)"
#endif
    R"(  CGASNOWCHK    accepted for compatibility with the PC original, where it
                forced snow avoidance on CGA adapters; a )" ZL_SCREEN R"( has no snow,
                so it changes nothing
)"
#ifdef _WIN32
    R"(  On Windows the console window gives the size, the screen and the keys are
  UTF-8, and ESCDELAY, LINES, COLUMNS, TERM and the locale are not read: a
  key comes whole, so a lone Esc never waits.

Plain output:
  When standard output is not a console (a file, a pipe), no escape sequence
  is written. Each time the program waits for a typed line, and once at the
  end, it writes the text window (rows 1 to 24) in UTF-8, trailing blanks
  trimmed; frames are separated by a line holding a single form feed. When
  standard input is not a console, its bytes are the keys, in UTF-8, with
  "\n", "\r" and "\r\n" each as Enter.
)"
#else
    R"(  TERM          "dumb" gives plain output
  LC_ALL, LC_CTYPE, LANG
                the character set of the screen and the keys: UTF-8, or
                another set, where a glyph it lacks is shown as a plain
                ASCII stand-in (a box corner as "+")

Plain output:
  When standard output is not a terminal, or TERM is "dumb", no escape
  sequence is written. Each time the program waits for a typed line, and once
  at the end, it writes the text window (rows 1 to 24) in the locale's
  character set, trailing blanks trimmed; frames are separated by a line
  holding a single form feed. When standard input is not a terminal, its
  bytes are the keys, with "\n", "\r" and "\r\n" each as Enter.
)"
#endif
    R"(
Exit status:
  0  after menu choice 3, or at the end of input
  1  after a run-time error, which stays on the screen (standard error gets
     nothing), or when the program refuses to start)"
#ifdef _WIN32
    R"( (a console without
     virtual-terminal sequences: Windows 10 1809 or later is needed) or
     cannot write its output, with one line on standard error saying why
  2  for a usage error
  Ctrl-Break, closing the console window, log-off and shut-down end the
  program as Windows ends a console program, after the console is put back.
)";
#else
    R"(, cannot read its input
     or cannot write its output, with one line on standard error saying why
  2  for a usage error
  When a signal ends the program, the status is that signal's usual one,
  after the terminal is put back and left on a fresh line (unless it hung
  up). Plain output into a pipe whose reader has gone ends it quietly, as
  SIGPIPE ends a filter (status 1 when the keys come from a terminal).
)";
#endif
#undef ZL_SCREEN

// The build must define the version as a quoted string, or it cannot join the literals beside it.
constexpr std::string_view kVersion = "zorbis-lab " ZORBIS_LAB_VERSION "\n";

}  // namespace

std::variant<std::uint32_t, UsageError> ParseTickCount(std::string_view source,
                                                       std::string_view text,
                                                       std::string (*quote)(std::string_view)) {
  std::uint32_t ticks = 0;
  // from_chars skips no blanks and takes no plus sign, nor a minus for an unsigned type, so " 5",
  // "+5" and "-5" all fail here.
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // Each test catches something else: "12x" reads as 12 without an error but stops at the x,
  // 4294967296 overflows and sets the error, and 4294967295 fits the type but lies beyond the day.
  if (text.empty() || error != std::errc{} || rest != text.data() + text.size() ||
      ticks > kLastTickOfDay) {
    return UsageError{std::string(source) + " takes a whole number of ticks from 0 to " +
                      std::to_string(kLastTickOfDay) + ", not " + quote(text)};
  }
  return ticks;
}

// Starts after the program's name, so a command line without arguments gives the defaults. Order
// matters: "--help --ticks x" asks for help, while "--ticks x --help" is an error.
std::variant<ProgramOptions, UsageError> ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // An empty argument and a lone "-" count as operands, and after "--" even "--help" does.
    if (optionsEnded || !argument.starts_with("-") || argument == "-") {
      return UsageError{"unexpected argument " + QuotedText(argument)};
    }
    if (argument == "--") {
      // The usual end of the options; the program takes no operands, so
      // anything after it is unexpected.
      optionsEnded = true;
      continue;
    }
    // Short options are matched whole, so "-hV" is not split up but ends as an unknown option
    // below.
    if (argument == "-h" || argument == "-V") {
      options.help = argument == "-h";
      options.version = argument == "-V";
      return options;
    }
    if (!argument.starts_with("--")) {
      return UsageError{"unknown option " + QuotedText(argument)};
    }
    // --name or --name=value
    const std::size_t equals = argument.find('=');
    // Without an equals sign the position is npos and the name is the whole argument. Only the
    // first sign splits: "--ticks=1=2" has the value "1=2", which ParseTickCount refuses.
    const std::string_view name = argument.substr(0, equals);
    const bool joinedValue = equals != std::string_view::npos;

    if (name == "--help" || name == "--version") {
      if (joinedValue) {
        return UsageError{"option " + QuotedText(name) + " takes no value"};
      }
      options.help = name == "--help";
      options.version = name == "--version";
      return options;
    }
    if (name != "--ticks") {
      return UsageError{"unknown option " + QuotedText(argument)};
    }
    std::string_view value;
    if (joinedValue) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken as the value whatever it looks like, so "--ticks --help"
      // complains of the count "--help". Advancing i keeps the loop from reading it again as an
      // option.
      value = argv[++i];
    } else {
      return UsageError{"--ticks needs a tick count"};
    }
    auto ticks = ParseTickCount("--ticks", value);
    if (auto* error = std::get_if<UsageError>(&ticks)) {
      return std::move(*error);
    }
    // A repeated --ticks replaces the earlier count, though each one must be valid. A count of 0
    // still fills the optional, which keeps it apart from no --ticks at all.
    options.ticks = std::get<std::uint32_t>(ticks);
  }
  return options;
}

// The view points into a constant, so it stays valid for the whole run.
std::string_view HelpText() {
  return kHelp;
}

std::string_view VersionText() {
  return kVersion;
}

}  // namespace zl
