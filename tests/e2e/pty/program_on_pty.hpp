#pragma once

// The real program on a pseudo-terminal of its own, where every byte it
// writes is seen: for the tests that are about bytes rather than about what
// a terminal makes of them.

#include <termios.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_program.hpp"

namespace zl::test {

struct Launch {
  std::vector<std::string> arguments{};
  // On top of a clean TERM=xterm and LC_ALL=C.UTF-8.
  std::map<std::string, std::string> environment{};
  std::vector<int> closedDescriptors{};  // 0 to 2: not open when the program starts
  std::optional<cc_t> erase{};           // the terminal's VERASE, as stty erase sets it
};

// Starts the program on `pty` as `launch` says.
void StartProgram(support::PtyProgram& pty, const Launch& launch);

// The text the program writes at start, before its first typed line: up to
// the "? " of the banner.
inline constexpr std::string_view kBannerPrompt = "Press any key to continue.";

// Reads the whole first frame: the banner, up to the cursor shown at its
// prompt. False if it does not come.
bool ReadBannerFrame(support::PtyProgram& pty);

// Types `typed` and returns all the program answers with, once nothing more
// comes for a moment.
std::string EchoOf(support::PtyProgram& pty, std::string_view typed);

// Every byte value but those that end or edit a line: CR, BS, DEL and ESC.
std::string EveryByteButLineEdits();

// Types `lines` (at most seven), each ended by Enter, at the pauses of the
// title screens, then Enter at the ones left, a user name and menu choice 3.
// The program's end once it has come, or nothing.
std::optional<support::ExitStatus> TypeAtTheTitleScreensAndQuit(
    support::PtyProgram& pty, const std::vector<std::string>& lines);

}  // namespace zl::test
