#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "options/quoted_text.hpp"

namespace zl {

struct ProgramOptions {
  // The clock's tick count to start from instead of the time of day, so a
  // session can be replayed.
  std::optional<std::uint32_t> ticks;
  // --help or --version: show that text and end, touching nothing else. The
  // first of them on the command line wins; what follows it is not looked at.
  bool help = false;
  bool version = false;
};

// What is wrong with the command line, said in one line.
struct UsageError {
  std::string message;
};

std::variant<ProgramOptions, UsageError> ParseProgramOptions(int argc, const char* const* argv);

// A tick count as --ticks takes it: the whole of `text`, a decimal number
// from 0 to the day's last tick; an error that says so, for `source` (the
// option or parameter it came from), when it is not, with `text` quoted by
// `quote` (the terminal's quoting unless the caller shows it elsewhere).
std::variant<std::uint32_t, UsageError> ParseTickCount(
    std::string_view source, std::string_view text,
    std::string (*quote)(std::string_view) = QuotedText);

// What the help says of one platform, handed in by its front end: the word
// for its screen ("terminal", "console") and its paragraphs, each a run of
// whole lines (but `refusals`) or empty, in the order they are shown.
struct PlatformHelp {
  std::string_view screen;
  std::string_view keys;            // after the line-editing keys
  std::string_view firstVariables;  // before NO_COLOR
  std::string_view sizeVariables;   // between NO_COLOR and CGASNOWCHK
  std::string_view lastVariables;   // after CGASNOWCHK
  std::string_view plainOutput;     // the "Plain output" section
  // The end of exit status 1's line, after "refuses to start": the other
  // reasons for it, up to its end.
  std::string_view refusals;
  std::string_view endings;  // after the exit statuses: the other ways the program ends
};

// The text --help shows: usage, options, environment, plain output and exit
// statuses, with `platform`'s paragraphs in their places, ending with a
// newline.
std::string HelpText(const PlatformHelp& platform);

// The line --version shows: "zorbis-lab " and the version, and a newline.
std::string_view VersionText();

}  // namespace zl
