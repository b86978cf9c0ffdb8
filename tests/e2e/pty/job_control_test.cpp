// Job control under a real interactive shell: the program stopped at the
// moment a key arrives, the shell taking the typed line meanwhile, and the
// program brought back with `fg`; run as the user who owns the terminal,
// and as one who may not open it again.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <sys/types.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>

#include "support/io.hpp"
#include "support/pty_program.hpp"

namespace zl::test {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPrompt = "[shell]$ ";
constexpr std::string_view kTypedWord = "typed-while-stopping";

// The program's raw mode: no line editing, no echo and no signal keys (the
// shell's line editor keeps its signal keys).
bool RawMode(const termios& settings) {
  return (settings.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// Whether `output` shows the shell running `echo typed-while-stopping`: the
// word at the start of a line, not the typed command echoed.
bool ShellRanTheTypedLine(std::string_view output) {
  for (std::size_t at = output.find(kTypedWord); at != std::string_view::npos;
       at = output.find(kTypedWord, at + 1)) {
    if (at > 0 && (output[at - 1] == '\n' || output[at - 1] == '\r')) {
      return true;
    }
  }
  return false;
}

// bash on a terminal of its own, as in a terminal window: job control on,
// reading lines with its line editor, which takes the CR a raw terminal
// passed on as Enter.
class InteractiveShell {
 public:
  explicit InteractiveShell(const std::string& shell)
      : pty_(25, 80, support::PtyProgram::Slave::kKeep) {
    pty_.Start({.argv = {shell, "--norc", "--noprofile", "-i"},
                .inheritEnvironment = false,
                .environment = {{"TERM", "xterm"},
                                {"PATH", "/usr/bin:/bin"},
                                {"LC_ALL", "C.UTF-8"},
                                {"PS1", std::string(kPrompt)},
                                {"HISTFILE", "/dev/null"},
                                {"INPUTRC", "/dev/null"}}});
  }
  ~InteractiveShell() {
    if (program_) {
      ::kill(*program_, SIGKILL);
    }
  }
  InteractiveShell(const InteractiveShell&) = delete;
  InteractiveShell& operator=(const InteractiveShell&) = delete;

  void Type(std::string_view bytes) { ASSERT_TRUE(pty_.Write(bytes)); }
  std::size_t Mark() const { return pty_.output().size(); }
  std::string Since(std::size_t mark) const { return pty_.output().substr(mark); }
  bool ReadUntil(std::size_t mark, const std::function<bool(std::string_view)>& done,
                 support::Clock::duration wait) {
    return pty_.ReadUntil(
        [&](const std::string& all) { return done(std::string_view(all).substr(mark)); },
        support::After(wait));
  }
  bool ReadUntilContains(std::size_t mark, std::string_view text, support::Clock::duration wait) {
    return ReadUntil(
        mark, [&](std::string_view since) { return since.find(text) != std::string_view::npos; },
        wait);
  }
  termios Settings() { return pty_.terminal().Settings(); }

  // Starts the program as the shell's foreground job, through `launcher`
  // (words that exec the program), and reads its first frame; its pid, or
  // nothing.
  std::optional<pid_t> StartProgram(const std::string& launcher = "") {
    const std::size_t mark = Mark();
    Type("sh -c 'echo pid=$$; exec " + launcher + " \"$0\" --ticks 0' " + ZORBIS_LAB_BINARY + "\r");
    std::smatch found;
    const std::regex pid("pid=([0-9]+)\r?\n");
    const bool started = ReadUntil(
        mark,
        [&](std::string_view since) {
          const std::string text(since);
          return std::regex_search(text, pid) &&
                 text.find("Press any key to continue.") != std::string::npos &&
                 text.ends_with("\x1b[?25h");
        },
        5s);
    const std::string text = Since(mark);
    if (!started || !std::regex_search(text, found, pid)) {
      return std::nullopt;
    }
    program_ = static_cast<pid_t>(std::stol(found[1].str()));
    return program_;
  }
  // The program has ended and the shell waits at its prompt again.
  void Forget() { program_.reset(); }

 private:
  support::PtyProgram pty_;
  std::optional<pid_t> program_;
};

// What one round saw.
struct Round {
  bool shellTookTheLine = false;  // the race the round is after
  bool rawAgain = false;
  bool repainted = false;
  bool endedOnTerm = false;
  bool restoredOnTerm = false;
};

// How the program comes to be stopped as the typed line arrives.
enum class Stop {
  kFromOutside,      // SIGSTOP sent as the line is typed: the race, as it falls
  kRightBeforeRead,  // the program stops itself after the poll, before the read
};

// The program under a user who may not open its terminal again: the pty is
// root's, mode 620, so its own descriptors are all it has.
const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

std::string Launcher(Stop stop, const std::string& user) {
  std::string launcher = user;
  if (stop == Stop::kRightBeforeRead) {
    // A sanitized build wants its run time loaded first.
    launcher += std::string(" env LD_PRELOAD=") + ZL_STOP_BEFORE_READ +
                " ASAN_OPTIONS=verify_asan_link_order=0";
  }
  return launcher;
}

Round StopWhileTypingThenContinue(InteractiveShell& shell, const termios& shellMode,
                                  Stop stop = Stop::kFromOutside, const std::string& user = "") {
  Round round;
  const std::optional<pid_t> pid = shell.StartProgram(Launcher(stop, user));
  if (!pid) {
    ADD_FAILURE() << "the program did not start:\n" << shell.Since(0);
    return round;
  }
  // The line reaches the terminal and the stop the program, as close
  // together as a test can make them: the program is woken by the bytes and
  // stopped before it reads them.
  std::size_t mark = shell.Mark();
  shell.Type(std::string("echo ") + std::string(kTypedWord) + "\r");
  if (stop == Stop::kFromOutside) {
    ::kill(*pid, SIGSTOP);
  }
  if (!shell.ReadUntilContains(mark, "Stopped", 5s)) {
    ADD_FAILURE() << "the shell did not see the stop:\n" << shell.Since(mark);
    return round;
  }
  round.shellTookTheLine = shell.ReadUntil(mark, ShellRanTheTypedLine, 300ms);

  mark = shell.Mark();
  shell.Type("fg\r");
  // Back in the foreground the program takes the terminal and draws it all.
  round.repainted = shell.ReadUntil(
      mark,
      [](std::string_view since) {
        const std::size_t clear = since.find("\x1b[2J");
        return clear != std::string_view::npos &&
               since.find("\x1b[?25h", clear) != std::string_view::npos;
      },
      2s);
  round.rawAgain = RawMode(shell.Settings());

  mark = shell.Mark();
  ::kill(*pid, SIGTERM);
  // Ended, and the shell prompts again, at once.
  round.endedOnTerm = shell.ReadUntilContains(mark, kPrompt, 2s);
  if (!round.endedOnTerm) {
    ::kill(*pid, SIGKILL);
    shell.ReadUntilContains(mark, kPrompt, 5s);
  }
  shell.Forget();
  const std::string ending = shell.Since(mark);
  const std::size_t promptAt = ending.find(kPrompt);
  round.restoredOnTerm = round.endedOnTerm &&
                         ending.substr(0, promptAt).find("\x1b[0m\x1b[?25h") != std::string::npos &&
                         shell.Settings().c_lflag == shellMode.c_lflag;
  return round;
}

TEST(JobControl, AStopAsAKeyArrivesTakesTheTerminalBackAfterFg) {
  InteractiveShell shell("bash");
  ASSERT_TRUE(shell.ReadUntilContains(0, kPrompt, 5s)) << shell.Since(0);
  const termios shellMode = shell.Settings();

  constexpr int kRounds = 10;
  int raced = 0;
  int failed = 0;
  std::string failures;
  for (int index = 1; index <= kRounds; ++index) {
    const Round round = StopWhileTypingThenContinue(shell, shellMode);
    raced += round.shellTookTheLine ? 1 : 0;
    if (!(round.rawAgain && round.repainted && round.endedOnTerm && round.restoredOnTerm)) {
      ++failed;
      failures += "\n round " + std::to_string(index) +
                  (round.shellTookTheLine ? " (the shell took the line):" : ":") +
                  (round.rawAgain ? "" : " not raw after fg;") +
                  (round.repainted ? "" : " no repaint;") +
                  (round.endedOnTerm ? "" : " SIGTERM did not end it;") +
                  (round.restoredOnTerm ? "" : " terminal not restored;");
    }
    if (::testing::Test::HasFatalFailure()) {
      break;
    }
  }
  EXPECT_EQ(failed, 0) << failed << " of " << kRounds << " rounds went wrong, " << raced
                       << " with the typed line taken by the shell:" << failures;
  // Without the race the rounds prove nothing.
  EXPECT_GT(raced, 0) << "no round stopped the program between a key's arrival and its read";
  std::printf("[ figures  ] the shell took the typed line in %d of %d rounds\n", raced, kRounds);
}

std::string Failures(const Round& round) {
  return std::string(round.shellTookTheLine ? "" : " the shell did not take the line;") +
         (round.rawAgain ? "" : " not raw after fg;") + (round.repainted ? "" : " no repaint;") +
         (round.endedOnTerm ? "" : " SIGTERM did not end it;") +
         (round.restoredOnTerm ? "" : " terminal not restored;");
}

// The race made certain: the stop lands between the poll and the read, the
// shell takes the line and puts its own settings on the terminal, and after
// `fg` the read must not wait for a line that will not come.
struct StopCase {
  const char* name;
  std::string user;  // words that exec what follows as another user, or none
  friend void PrintTo(const StopCase& test, std::ostream* out) { *out << test.name; }
};

class StopBeforeReadTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopBeforeReadTest, TheReadAfterFgWaitsForNothing) {
  InteractiveShell shell("bash");
  ASSERT_TRUE(shell.ReadUntilContains(0, kPrompt, 5s)) << shell.Since(0);
  const termios shellMode = shell.Settings();
  const Round round =
      StopWhileTypingThenContinue(shell, shellMode, Stop::kRightBeforeRead, GetParam().user);
  EXPECT_EQ(Failures(round), "") << shell.Since(0);
}

INSTANTIATE_TEST_SUITE_P(Users, StopBeforeReadTest,
                         ::testing::Values(StopCase{"TheTerminalsOwner", ""},
                                           StopCase{"OneWhoCannotOpenIt", kAsNobody}),
                         [](const ::testing::TestParamInfo<StopCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

TEST(JobControl, AStopAsAKeyArrivesTakesTheTerminalBackAfterFgAsNobody) {
  InteractiveShell shell("bash");
  ASSERT_TRUE(shell.ReadUntilContains(0, kPrompt, 5s)) << shell.Since(0);
  const termios shellMode = shell.Settings();
  constexpr int kRounds = 10;
  std::string failures;
  for (int index = 1; index <= kRounds && failures.empty(); ++index) {
    const Round round =
        StopWhileTypingThenContinue(shell, shellMode, Stop::kFromOutside, kAsNobody);
    const std::string failed = Failures(round);
    // Whether the shell took the line is up to the race here.
    if (!(round.rawAgain && round.repainted && round.endedOnTerm && round.restoredOnTerm)) {
      failures = "round " + std::to_string(index) + ":" + failed;
    }
  }
  EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace zl::test
