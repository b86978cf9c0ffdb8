// The program under a small stack (ulimit -s): it needs no more than a
// small program does. (That an overflow still gives the terminal back is
// shown in the unit tests of the signals, where one can be made certain.)

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/pty/program_on_pty.hpp"
#include "support/pty_program.hpp"

namespace zl::test {
namespace {

using namespace std::chrono_literals;

struct StackCase {
  const char* name;
  int kilobytes;
  friend void PrintTo(const StackCase& test, std::ostream* out) { *out << test.name; }
};

// The smallest stack the program is meant to run in; AddressSanitizer's
// red zones and its own run time need room of their own.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSmallestKb = 64;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSmallestKb = 64;
#else
constexpr int kSmallestKb = 40;
#endif
#else
constexpr int kSmallestKb = 40;
#endif

const StackCase kStackCases[] = {{"Stack64K", 64}, {"Smallest", kSmallestKb}};

class SmallStackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(SmallStackTest, RunsToItsEndAndGivesTheTerminalBack) {
  const StackCase& c = GetParam();
  support::PtyProgram pty(25, 80, support::PtyProgram::Slave::kKeep);
  const termios found = pty.terminal().Settings();
  pty.Start({.argv = {"/bin/sh", "-c",
                      "ulimit -s " + std::to_string(c.kilobytes) + " && exec \"$0\" --ticks 0",
                      ZORBIS_LAB_BINARY},
             .inheritEnvironment = false,
             .environment = {{"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(ReadBannerFrame(pty)) << pty.output();
  // The title screens' pauses, a user name and menu choice 3.
  ASSERT_TRUE(pty.Write(std::string(7, '\r') + "Bob\r3\r"));
  EXPECT_TRUE(pty.ReadUntil(
      [](const std::string& all) { return all.find("\x1b[0m\x1b[?25h") != std::string::npos; },
      support::After(10s)))
      << pty.output();
  const std::optional<support::ExitStatus> exit = pty.Reap(support::After(10s));
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->ExitedWith(0)) << exit->Code();
  const termios now = pty.terminal().Settings();
  EXPECT_EQ(now.c_lflag, found.c_lflag);
  EXPECT_EQ(now.c_iflag, found.c_iflag);
  EXPECT_EQ(std::memcmp(now.c_cc, found.c_cc, sizeof now.c_cc), 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, SmallStackTest, ::testing::ValuesIn(kStackCases),
                         [](const ::testing::TestParamInfo<StackCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

}  // namespace
}  // namespace zl::test
