#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zl {

struct ProgramOptions {
  // The clock's tick count to start from instead of the time of day, so a
  // session can be replayed.
  std::optional<std::uint32_t> ticks;
};

// What is wrong with the command line, said in one line.
struct UsageError {
  std::string message;
};

std::variant<ProgramOptions, UsageError> ParseProgramOptions(int argc, const char* const* argv);

}  // namespace zl
