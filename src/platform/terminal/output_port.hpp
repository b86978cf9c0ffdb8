#pragma once

#include <string_view>

namespace zl {

// Where a display's bytes go: a descriptor, a console, a file.
class OutputPort {
 public:
  virtual ~OutputPort() = default;

  // Writes all of `bytes`, or throws when they cannot go out: a
  // std::system_error, or on Windows a std::runtime_error with the
  // system's text in UTF-8.
  virtual void Write(std::string_view bytes) = 0;
};

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// A terminal (or console) as a display needs it: the place its frames go,
// the size of its window, and whoever hands it back at the end, who keeps
// the bytes that leave it to the shell below what the last frame showed.
class TerminalPort : public OutputPort {
 public:
  virtual TerminalSize Size() = 0;
  // What to write, after everything written so far, to hand the terminal
  // back; each call replaces the last.
  virtual void KeepLeaveBytes(std::string_view bytes) = 0;
};

}  // namespace zl
