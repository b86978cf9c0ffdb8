#pragma once

// Runs the real program on a pseudo-terminal of its own and sees every byte
// it writes, for the tests that are about bytes rather than about what a
// terminal makes of them.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pseudo_terminal.hpp"
#include "support/subprocess.hpp"

namespace zl::test {

struct Launch {
  std::vector<std::string> arguments{};
  std::map<std::string, std::string> environment{};  // on top of a clean TERM=xterm
  int rows = 25;
  int columns = 80;
  std::vector<int> closedDescriptors{};  // 0 to 2: not open when the program starts
};

class PtySession {
 public:
  explicit PtySession(const Launch& launch);

  void Write(std::string_view bytes);
  // Reads until `done(all output so far)` holds or the deadline passes;
  // returns whether it held.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));
  bool ReadUntilContains(std::string_view text,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // Everything the program wrote so far, and what came after `mark`.
  const std::string& output() const { return output_.bytes; }
  std::size_t Mark() const { return output_.bytes.size(); }
  std::string Since(std::size_t mark) const { return output_.bytes.substr(mark); }
  // Waits for the program to end; its wait status, or nothing by the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));
  pid_t pid() const { return program_.pid(); }

 private:
  support::PseudoTerminal terminal_;
  support::Subprocess program_;
  support::Received output_;
};

// The text the program writes at start, before its first typed line: up to
// the "? " of the banner.
inline constexpr std::string_view kBannerPrompt = "Press any key to continue.";

}  // namespace zl::test
