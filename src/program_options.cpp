/*
 * Turns the command line into ProgramOptions or a one-line UsageError. Arguments are taken from
 * left to right, the tick count as "--ticks N" or "--ticks=N". The first bad argument ends the
 * parse, and a repeated option replaces the earlier value.
 */
#include "program_options.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/tick_clock.hpp"

namespace zl {
namespace {

std::optional<std::uint32_t> ParseTicks(std::string_view text) {
  std::uint32_t ticks = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // from_chars stops at the first character it cannot use: "12x" gives 12 with `rest` at the x, so
  // the end must be checked too.
  if (text.empty() || error != std::errc{} || rest != text.data() + text.size() ||
      ticks > kLastTickOfDay) {
    return std::nullopt;
  }
  return ticks;
}

}  // namespace

std::variant<ProgramOptions, UsageError> ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string_view value;
    if (argument == "--ticks") {
      if (i + 1 >= argc) {
        return UsageError{"--ticks needs a tick count"};
      }
      value = argv[++i];
    } else if (argument.starts_with("--ticks=")) {
      value = argument.substr(std::strlen("--ticks="));
    } else {
      return UsageError{"unknown option '" + std::string(argument) + "'"};
    }
    options.ticks = ParseTicks(value);
    if (!options.ticks) {
      return UsageError{"--ticks takes a whole number of ticks from 0 to " +
                        std::to_string(kLastTickOfDay) + ", not '" + std::string(value) + "'"};
    }
  }
  return options;
}

}  // namespace zl
