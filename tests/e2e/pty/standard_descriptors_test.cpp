// The program started with standard error closed, on a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "e2e/pty/program_on_pty.hpp"

namespace zl::test {
namespace {

std::string DescriptorTarget(pid_t pid, int fd) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  std::array<char, 256> target{};
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
  return length < 0 ? "(none)" : std::string(target.data(), static_cast<std::size_t>(length));
}

TEST(ClosedStandardError, TheProgramRunsWithItOnDevNull) {
  support::PtyProgram pty(25, 80);
  StartProgram(pty, {.closedDescriptors = {STDERR_FILENO}});
  ASSERT_TRUE(pty.ReadUntilContains(kBannerPrompt)) << pty.output();
  // Not the program's own signal pipe, which a refusal or a crash report
  // would otherwise be written into.
  EXPECT_EQ(DescriptorTarget(pty.pid(), STDERR_FILENO), "/dev/null");
  // The signals still reach the main loop.
  ::kill(pty.pid(), SIGTERM);
  const auto exit = pty.WaitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(WIFSIGNALED(exit->status));
  EXPECT_EQ(WTERMSIG(exit->status), SIGTERM);
}

TEST(ClosedStandardError, ARefusalStillEndsWithOneAndLeavesTheTerminalAlone) {
  support::PtyProgram pty(10, 20);
  StartProgram(pty, {.closedDescriptors = {STDERR_FILENO}});
  const auto exit = pty.WaitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(WIFEXITED(exit->status));
  EXPECT_EQ(WEXITSTATUS(exit->status), 1);
  EXPECT_EQ(pty.output(), "");
}

}  // namespace
}  // namespace zl::test
