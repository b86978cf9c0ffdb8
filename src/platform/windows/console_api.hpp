#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zl {

enum class ConsoleStream : std::uint8_t { kInput, kOutput };

// The few console calls whose effects outlive the program: its modes, its
// output code page, and what is written to it. Behind an interface so that
// the set-up and the way back can be watched on a console of the tests' own.
// Every call is plain enough for a console control handler or a crash
// filter to make.
class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;

  // Empty when the stream is no console (a file, a pipe).
  virtual std::optional<std::uint32_t> Mode(ConsoleStream stream) = 0;
  // False when the console refuses the mode.
  virtual bool SetMode(ConsoleStream stream, std::uint32_t mode) = 0;
  virtual std::uint32_t OutputCodePage() = 0;
  virtual bool SetOutputCodePage(std::uint32_t codePage) = 0;
  // Writes all of `bytes` to the output; false when they cannot go out.
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace zl
