#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zl {

enum class WindowsConsoleStream : std::uint8_t { kInput, kOutput };

// The console's window as its screen buffer tells it: its size, and the
// cursor's place in it, counted from 1.
struct WindowsConsoleWindow {
  int rows = 0;
  int columns = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
};

// The few console calls whose effects outlive the program (its modes, its
// output code page, and what is written to it) and the window they are
// seen in. Behind an interface so that the set-up, the frames and the way
// back can be watched on a console of the tests' own. Every call but
// Window is plain enough for a console control handler or a crash filter
// to make.
class WindowsConsoleApi {
 public:
  virtual ~WindowsConsoleApi() = default;

  // Empty when the stream is no console (a file, a pipe).
  virtual std::optional<std::uint32_t> Mode(WindowsConsoleStream stream) = 0;
  // False when the console refuses the mode.
  virtual bool SetMode(WindowsConsoleStream stream, std::uint32_t mode) = 0;
  virtual std::uint32_t OutputCodePage() = 0;
  virtual bool SetOutputCodePage(std::uint32_t codePage) = 0;
  // Writes all of `bytes` to the output; false when they cannot go out.
  virtual bool Write(std::string_view bytes) = 0;
  // Empty when the output is no console.
  virtual std::optional<WindowsConsoleWindow> Window() = 0;
};

}  // namespace zl
