// The program started with standard error closed, on a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "e2e/pty/pty_session.hpp"

namespace zl::test {
namespace {

std::string DescriptorTarget(pid_t pid, int fd) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  std::array<char, 256> target{};
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
  return length < 0 ? "(none)" : std::string(target.data(), static_cast<std::size_t>(length));
}

TEST(ClosedStandardError, TheProgramRunsWithItOnDevNull) {
  PtySession session({.closedDescriptors = {STDERR_FILENO}});
  ASSERT_TRUE(session.ReadUntilContains(kBannerPrompt)) << session.output();
  // Not the program's own signal pipe, which a refusal or a crash report
  // would otherwise be written into.
  EXPECT_EQ(DescriptorTarget(session.pid(), STDERR_FILENO), "/dev/null");
  // The signals still reach the main loop.
  ::kill(session.pid(), SIGTERM);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
}

TEST(ClosedStandardError, ARefusalStillEndsWithOneAndLeavesTheTerminalAlone) {
  PtySession session({.rows = 10, .columns = 20, .closedDescriptors = {STDERR_FILENO}});
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(session.output(), "");
}

}  // namespace
}  // namespace zl::test
