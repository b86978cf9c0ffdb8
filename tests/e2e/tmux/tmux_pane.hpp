#pragma once

// Runs the real program in a real terminal: a tmux pane of its own, on a tmux
// server of its own, so that tests neither see each other nor the tmux a
// developer may be working in.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/run.hpp"

namespace zl::test {

// A place on the screen, counted from 1 as the program counts (tmux counts
// from 0).
struct Position {
  int row = 1;
  int column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// What the pane showed at one moment. The text and the cursor come from one
// tmux command, so they belong together.
struct Screen {
  std::vector<std::string> rows;  // UTF-8, trailing blanks dropped; rows[0] is row 1
  Position cursor;
  bool cursorVisible = false;
  bool paneDead = false;
  std::optional<int> deadStatus;  // the pane's shell's exit status (the program's), once it is dead

  // Row `row` (from 1); empty below the last row.
  const std::string& Row(int row) const;
  std::string Describe() const;
};

// A whole screen as it should look: the listed rows hold their texts (trailing
// blanks do not count), every other row is empty.
struct ExpectedScreen {
  ExpectedScreen() = default;
  explicit ExpectedScreen(std::map<int, std::string> rowTexts,
                          std::optional<Position> cursorAt = std::nullopt)
      : rows(std::move(rowTexts)), cursor(cursorAt) {}

  std::map<int, std::string> rows;
  std::optional<Position> cursor;
  std::optional<bool> cursorVisible;

  bool Matches(const Screen& screen) const;
  std::string Describe() const;
};

// One cell of a capture with colours. Colours are numbered as in SGR 30-37
// and 90-97 (0 to 15); -1 is the terminal's default colour.
struct StyledCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
};

struct PaneSize {
  int columns = 80;
  int rows = 25;
};

// How the pane's shell starts the program.
struct Launch {
  std::vector<std::string> arguments;    // after the program's name
  std::vector<std::string> environment;  // NAME=value, on top of the pane's own
  // Runs the program as a job of its own, as an interactive shell does, so
  // that it can be stopped: in the shell's own process group, which has no
  // parent in the terminal's session, the kernel discards the stop. The
  // shell then waits at a stop until ContinueInForeground, and brings the
  // program back as `fg` does.
  bool jobControl = false;
  // Printed by the shell once the program has ended, before the terminal
  // settings are read: text that shows in the colours the program left.
  std::string afterwards;
};

class TmuxPane {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPollInterval{10};
  static constexpr std::chrono::seconds kTimeout{10};

  static bool TmuxAvailable();

  // Starts `program` in a new pane of `size`. The pane runs it under a small
  // shell that records the terminal settings before and after, and the exit
  // status, and then keeps the pane alive (and its screen as the program left
  // it) until ReleaseShell. Throws when tmux cannot be started.
  explicit TmuxPane(const std::string& program, PaneSize size = {}, const Launch& launch = {});
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Types `text` as the terminal would send it for these characters (UTF-8).
  void SendKeys(std::string_view text) const;
  // Sends these bytes unchanged, as a terminal sends them for a key.
  void SendHex(std::string_view bytes) const;
  // The byte a terminal sends for the Enter key.
  void Enter() const;
  // Writes `bytes` to the pane's terminal, as another program on it would.
  void WriteToTerminal(std::string_view bytes) const;
  // Closes the pane, as a user closes a terminal's window: the terminal
  // hangs up. The program's status is still there for WaitForExit.
  void KillPane() const;
  // Resets the pane's terminal: blank screen, default modes and colours.
  void ResetPane() const;
  // Resizes the window (and so the pane) and waits until tmux reports it.
  ::testing::AssertionResult Resize(PaneSize size, Clock::duration timeout = kTimeout) const;

  Screen Capture() const;
  // Rows of cells with their colours.
  std::vector<std::vector<StyledCell>> CaptureWithEscapes() const;
  Position CursorPosition() const;
  bool CursorVisible() const;

  // Polls the screen until `done` holds; on time-out the failure tells what was
  // awaited and shows the last screen.
  ::testing::AssertionResult WaitUntil(const std::function<bool(const Screen&)>& done,
                                       std::string_view awaited,
                                       Clock::duration timeout = kTimeout) const;
  ::testing::AssertionResult WaitFor(const ExpectedScreen& expected,
                                     Clock::duration timeout = kTimeout) const;

  // Sends `signal` to the program itself (not to the pane's shell).
  ::testing::AssertionResult SendSignal(int signal, Clock::duration timeout = kTimeout) const;
  // With job control: waits until the shell has seen the program stop, and
  // lets the shell bring it back to the foreground.
  ::testing::AssertionResult WaitForStop(Clock::duration timeout = kTimeout) const;
  ::testing::AssertionResult ContinueInForeground(Clock::duration timeout = kTimeout) const;
  // `stty -g` of the pane's terminal now, read from outside the pane.
  std::string TerminalSettingsNow() const;
  // Sets the pane's terminal to `settings` (from `stty -g`), as a shell does
  // when a job stops.
  void SetTerminalSettings(std::string settings) const;
  // Waits until the program itself is stopped, whether or not its shell
  // has seen it.
  ::testing::AssertionResult WaitUntilProgramStopped(Clock::duration timeout = kTimeout) const;

  // Waits until the program has ended and gives its exit status.
  ::testing::AssertionResult WaitForExit(int& status, Clock::duration timeout = kTimeout) const;
  // `stty -g` in the pane just before the program started and just after it
  // ended; valid once WaitForExit succeeded.
  std::string TerminalSettingsBefore() const;
  std::string TerminalSettingsAfter() const;
  // Lets the pane's shell exit; the pane stays, dead, with its status.
  ::testing::AssertionResult ReleaseShell(Clock::duration timeout = kTimeout) const;
  // Waits until the pane is dead and tmux knows its shell's exit status.
  ::testing::AssertionResult WaitForPaneDeath(int& status,
                                              Clock::duration timeout = kTimeout) const;

 private:
  support::Finished Tmux(std::vector<std::string> arguments) const;
  support::Finished TmuxOrThrow(std::vector<std::string> arguments) const;
  std::string Display(std::string_view format) const;
  ::testing::AssertionResult WaitForProgramPid(pid_t& pid, Clock::duration timeout) const;
  // Opens the fifo `name` for writing, once the shell waits on it.
  ::testing::AssertionResult Release(std::string_view name, Clock::duration timeout) const;
  void Shutdown() noexcept;

  std::filesystem::path directory_;
  std::string socket_;
  std::string socketPath_;
  pid_t shellPid_ = 0;
};

}  // namespace zl::test
