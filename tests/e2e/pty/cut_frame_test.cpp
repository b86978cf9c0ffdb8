// A frame cut off after it set its scroll region, by each way out: the
// terminal is handed back with the whole screen scrolling again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/pty/program_on_pty.hpp"
#include "support/terminal_emulator.hpp"

namespace zl::test {
namespace {

struct WayOut {
  const char* name;
  std::string cutWith;  // a signal's number, or "fail"
  int signal;           // the signal the program dies of, or 0
  int status;           // else its exit status
};

void PrintTo(const WayOut& way, std::ostream* out) {
  *out << way.name;
}

class CutFrameTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(CutFrameTest, LeavesNoScrollRegionBehind) {
  const WayOut& way = GetParam();
  support::PtyProgram pty(25, 80);
  StartProgram(pty, {.arguments = {"--ticks", "0"},
                     .environment = {{"LD_PRELOAD", ZL_CUT_AFTER_SCROLL_REGION},
                                     {"ZL_CUT_WITH", way.cutWith},
                                     // The sanitizers' run time may come second.
                                     {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
  ASSERT_TRUE(ReadBannerFrame(pty));
  // A line typed at the banner's prompt, on row 23, wraps past the text
  // window's last row, which then scrolls up.
  std::optional<support::ExitStatus> exit;
  for (int typed = 0; typed < 240 && !exit; ++typed) {
    const std::size_t mark = pty.output().size();
    ASSERT_TRUE(pty.Write("x"));
    pty.ReadUntil([mark](const std::string& all) { return all.size() > mark; },
                  support::After(std::chrono::seconds(2)));
    if (pty.output().find("\x1b[1;24r", mark) != std::string::npos) {
      exit = pty.WaitForExit();
    }
  }
  ASSERT_TRUE(exit.has_value()) << "no frame set a scroll region, or the program did not end";
  const int status = exit->status;
  if (way.signal != 0) {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal) << status;
  } else {
    ASSERT_TRUE(exit->ExitedWith(way.status)) << status;
  }

  support::TerminalEmulator terminal(25, 80);
  terminal.Feed(pty.output());
  EXPECT_EQ(terminal.scrollTop(), 1);
  EXPECT_EQ(terminal.scrollBottom(), 25);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.lastSgr(), "0");
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
}

INSTANTIATE_TEST_SUITE_P(WaysOut, CutFrameTest,
                         ::testing::Values(
                             // The crash path: the handler writes the way back itself.
                             WayOut{"Usr1", std::to_string(SIGUSR1), SIGUSR1, 0},
                             WayOut{"Segv", std::to_string(SIGSEGV), SIGSEGV, 0},
                             WayOut{"Abrt", std::to_string(SIGABRT), SIGABRT, 0},
                             // A caught signal: the main loop finishes the frame, then leaves.
                             WayOut{"Term", std::to_string(SIGTERM), SIGTERM, 0},
                             // A write that fails: the session's undos on the way out of main.
                             WayOut{"FailedWrite", "fail", 0, 1}),
                         [](const ::testing::TestParamInfo<WayOut>& way) {
                           return std::string(way.param.name);
                         });

}  // namespace
}  // namespace zl::test
