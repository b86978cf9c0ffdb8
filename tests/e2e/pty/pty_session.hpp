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
  // On top of a clean TERM=xterm and LC_ALL=C.UTF-8.
  std::map<std::string, std::string> environment{};
  int rows = 25;
  int columns = 80;
  std::vector<int> closedDescriptors{};  // 0 to 2: not open when the program starts
  std::optional<cc_t> erase{};           // the terminal's VERASE, as stty erase sets it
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

// Reads the whole first frame: the banner, up to the cursor shown at its
// prompt. False if it does not come.
bool ReadBannerFrame(PtySession& session);

// Types `typed` and returns all the program answers with, once nothing more
// comes for a moment.
std::string EchoOf(PtySession& session, std::string_view typed);

// Every byte value but those that end or edit a line: CR, BS, DEL and ESC.
std::string EveryByteButLineEdits();

// Types `lines` (at most seven), each ended by Enter, at the pauses of the
// title screens, then Enter at the ones left, a user name and menu choice 3.
// The program's wait status once it has ended, or nothing.
std::optional<int> TypeAtTheTitleScreensAndQuit(PtySession& session,
                                                const std::vector<std::string>& lines);

}  // namespace zl::test
