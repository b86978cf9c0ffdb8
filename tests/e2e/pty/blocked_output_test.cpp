// A terminal that takes no output (XOFF, a hung link, a pane nobody reads)
// while the program writes a frame: the signals that end the program still
// end it at once and give the terminal's settings back; when output flows
// again before the end, the end is the orderly one.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "e2e/pty/program_on_pty.hpp"
#include "support/pty_program.hpp"

namespace zl::test {
namespace {

using namespace std::chrono_literals;

// The way back after the last frame: colours and cursor as found.
constexpr std::string_view kWayBack = "\x1b[0m\x1b[?25h";

struct EndingCase {
  const char* name;
  int signal;
  friend void PrintTo(const EndingCase& test, std::ostream* out) { *out << test.name; }
};

const EndingCase kEndingCases[] = {{"Term", SIGTERM}, {"Hup", SIGHUP}, {"Int", SIGINT}};

class BlockedOutputTest : public ::testing::TestWithParam<EndingCase> {
 protected:
  // The program at its first pause, then the terminal's output stopped and a
  // key typed, so that the program's next frame waits in write.
  void StartAndBlock() {
    found_ = pty_.terminal().Settings();
    StartProgram(pty_, {.arguments = {"--ticks", "0"}});
    ASSERT_TRUE(ReadBannerFrame(pty_));
    ASSERT_EQ(::tcflow(pty_.terminal().slave(), TCOOFF), 0);
    const std::size_t shown = pty_.output().size();
    ASSERT_TRUE(pty_.Write("\r"));
    // Nothing comes out, and the program is still there, in its write.
    pty_.ReadUntil([](const std::string&) { return false; }, support::After(300ms));
    ASSERT_EQ(pty_.output().size(), shown);
    ASSERT_FALSE(pty_.Reap(support::After(0ms)));
  }
  void ExpectSettingsAsFound() {
    const termios now = pty_.terminal().Settings();
    EXPECT_EQ(now.c_lflag, found_.c_lflag);
    EXPECT_EQ(now.c_iflag, found_.c_iflag);
    EXPECT_EQ(now.c_oflag, found_.c_oflag);
    EXPECT_EQ(std::memcmp(now.c_cc, found_.c_cc, sizeof now.c_cc), 0);
  }

  support::PtyProgram pty_{25, 80, support::PtyProgram::Slave::kKeep};
  termios found_{};
};

TEST_P(BlockedOutputTest, AnEndingSignalEndsAtOnceAndGivesTheSettingsBack) {
  StartAndBlock();
  const int signal = GetParam().signal;
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(pty_.pid(), signal), 0);
  const std::optional<support::ExitStatus> exit = pty_.Reap(support::After(3s));
  const auto took = std::chrono::steady_clock::now() - sent;
  ASSERT_TRUE(exit) << "still running 3 s after the signal";
  EXPECT_EQ(exit->Code(), 128 + signal);
  ExpectSettingsAsFound();
  std::printf(
      "[ figures  ] ended %lld ms after the signal\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  ::tcflow(pty_.terminal().slave(), TCOON);
}

TEST_P(BlockedOutputTest, OutputThatFlowsAgainGetsTheOrderlyEnd) {
  StartAndBlock();
  const int signal = GetParam().signal;
  ASSERT_EQ(::kill(pty_.pid(), signal), 0);
  std::this_thread::sleep_for(20ms);
  ASSERT_EQ(::tcflow(pty_.terminal().slave(), TCOON), 0);
  // The frame that waited, then the way back after it.
  const auto orderly = [](const std::string& all) {
    const std::size_t frame = all.find("The character Zorbi");
    return frame != std::string::npos && all.find(kWayBack, frame) != std::string::npos;
  };
  EXPECT_TRUE(pty_.ReadUntil(orderly, support::After(3s))) << pty_.output();
  const std::optional<support::ExitStatus> exit = pty_.Reap(support::After(3s));
  ASSERT_TRUE(exit) << "still running 3 s after the signal";
  EXPECT_EQ(exit->Code(), 128 + signal);
  ExpectSettingsAsFound();
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedOutputTest, ::testing::ValuesIn(kEndingCases),
                         [](const ::testing::TestParamInfo<EndingCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

}  // namespace
}  // namespace zl::test
