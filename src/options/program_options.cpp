/*
 * Parses the command line into ProgramOptions and puts together the help and version texts.
 * ParseProgramOptions reads the arguments from left to right, up to the first error or the first
 * request for help or version, and has ParseTickCount check each --ticks value. Nothing here
 * prints: errors come back as UsageError values for the caller to report.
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

// The help's shared text, in the order it is shown; each platform's
// paragraphs (PlatformHelp) go between its pieces.
constexpr std::string_view kUsage =
    R"(Usage: zorbis-lab [--ticks N] [--]
       zorbis-lab --help | -h | --version | -V

Log in to Zorbi's Lab, give a user name and chat with the scientist Zorbi or
with the assistants A and B, on an 80x25 text screen (40x25 on a )";
constexpr std::string_view kKeys = R"(
narrower than 80 columns). Every wait is a line typed after a "? " prompt:
Enter ends it, Backspace or Left arrow erases a character, Esc the whole line.
)";
constexpr std::string_view kOptions =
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
)";
// Cut off where the platform's noun goes: with "console", the text reads "cells are shown in the
// console's own colours".
constexpr std::string_view kNoColour =
    R"(  NO_COLOR      when set and not empty, cells are shown in the )";
constexpr std::string_view kNoColourEnd = R"('s own
                colours instead of light grey on black
)";
constexpr std::string_view kSnowCheck =
    R"(  CGASNOWCHK    accepted for compatibility with the PC original, where it
                forced snow avoidance on CGA adapters; a )";
constexpr std::string_view kSnowCheckEnd = R"( has no snow,
                so it changes nothing
)";
constexpr std::string_view kPlainOutput = R"(
Plain output:
)";
constexpr std::string_view kExitStatus = R"(
Exit status:
  0  after menu choice 3, or at the end of input
  1  after a run-time error, which stays on the screen (standard error gets
     nothing), or when the program refuses to start)";
// The newline it opens with ends the last line of the platform's `refusals`.
constexpr std::string_view kUsageStatus = R"(
  2  for a usage error
)";

constexpr std::string_view kVersion = "zorbis-lab " ZORBIS_LAB_VERSION "\n";

}  // namespace

std::variant<std::uint32_t, UsageError> ParseTickCount(std::string_view source,
                                                       std::string_view text,
                                                       std::string (*quote)(std::string_view)) {
  std::uint32_t ticks = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused. It stops at
  // the first character that is no digit: for "12x" `rest` points at the x, short of the end.
  // 5000000000 overflows 32 bits and sets `error`, while 2000000 fits and is caught by the upper
  // bound.
  if (text.empty() || error != std::errc{} || rest != text.data() + text.size() ||
      ticks > kLastTickOfDay) {
    return UsageError{std::string(source) + " takes a whole number of ticks from 0 to " +
                      std::to_string(kLastTickOfDay) + ", not " + quote(text)};
  }
  return ticks;
}

std::variant<ProgramOptions, UsageError> ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" and an empty argument count as operands, and after "--" so does even "--help".
    if (optionsEnded || !argument.starts_with("-") || argument == "-") {
      return UsageError{"unexpected argument " + QuotedText(argument)};
    }
    if (argument == "--") {
      // The usual end of the options; the program takes no operands, so
      // anything after it is unexpected.
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "-V") {
      options.help = argument == "-h";
      options.version = argument == "-V";
      // Later arguments stay unread: "-h --bogus" shows the help, while "--bogus -h" is a usage
      // error.
      return options;
    }
    // Short options cannot be bundled, so "-hV" is refused here as unknown.
    if (!argument.starts_with("--")) {
      return UsageError{"unknown option " + QuotedText(argument)};
    }
    // --name or --name=value
    const std::size_t equals = argument.find('=');
    // Without an equals sign `equals` is npos, and substr then gives the whole argument.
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
      // Only the first equals sign splits. "--ticks=" gives an empty value, which ParseTickCount
      // refuses; the next argument is not taken in its place.
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      // Moving `i` on keeps the loop from reading the value as an argument of its own. Whatever
      // comes next is taken, so "--ticks --help" complains of the tick count.
      value = argv[++i];
    } else {
      return UsageError{"--ticks needs a tick count"};
    }
    auto ticks = ParseTickCount("--ticks", value);
    if (auto* error = std::get_if<UsageError>(&ticks)) {
      return std::move(*error);
    }
    // A repeated --ticks replaces the earlier count, though each one has to be valid.
    options.ticks = std::get<std::uint32_t>(ticks);
  }
  return options;
}

std::string HelpText(const PlatformHelp& platform) {
  std::string help;
  // The order is that of the finished text. `platform.screen` comes up three times, once in each
  // shared sentence that names the window.
  for (const std::string_view piece :
       {kUsage,        platform.screen,         kKeys,        platform.keys,
        kOptions,      platform.firstVariables, kNoColour,    platform.screen,
        kNoColourEnd,  platform.sizeVariables,  kSnowCheck,   platform.screen,
        kSnowCheckEnd, platform.lastVariables,  kPlainOutput, platform.plainOutput,
        kExitStatus,   platform.refusals,       kUsageStatus, platform.endings}) {
    help += piece;
  }
  return help;
}

std::string_view VersionText() {
  return kVersion;
}

}  // namespace zl
