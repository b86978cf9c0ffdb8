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

// The text --help shows: usage, options, environment, plain output and exit
// statuses, in lines of at most 79 columns, ending with a newline.
std::string_view HelpText();

// The line --version shows: "zorbis-lab " and the version, and a newline.
std::string_view VersionText();

}  // namespace zl
