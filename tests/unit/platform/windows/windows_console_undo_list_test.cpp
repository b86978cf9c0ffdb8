// The console taken for the run and given back, on a console of the test's
// own.

#include "platform/windows/windows_console_undo_list.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/windows_console_setup.hpp"
#include "unit/platform/windows/fake_windows_console.hpp"

namespace zl::test {
namespace {

using Changes = std::vector<std::string>;

// The fake console's modes and code page as found, given back newest first.
const Changes kFoundGivenBack{"input 0x1f7", "code page 437", "output 0x3"};

TEST(WindowsConsoleSetup, TakesRawKeysVirtualTerminalOutputAndUtf8) {
  FakeWindowsConsole console;
  WindowsConsoleUndoList session(console);
  ASSERT_EQ(TakeWindowsConsole(console, session), WindowsConsoleSetup::kTaken);
  // Output: virtual-terminal, no newline auto return, the rest (processed,
  // wrap at the end of a line) as found. Input: the line, echo, processed
  // and mouse bits off, window input on, the rest (insert, quick edit,
  // extended flags) as found.
  EXPECT_EQ(console.changes, (Changes{"output 0xf", "code page 65001", "input 0x1e8"}));
}

TEST(WindowsConsoleSetup, LeavesEveryModeAndTheCodePageAsFoundNewestFirst) {
  FakeWindowsConsole console;
  {
    WindowsConsoleUndoList session(console);
    ASSERT_EQ(TakeWindowsConsole(console, session), WindowsConsoleSetup::kTaken);
    session.PushBytes("\x1b[?25h\r\n");
    console.changes.clear();
    EXPECT_TRUE(session.Leave(false));
    EXPECT_EQ(console.changes, kFoundGivenBack);
    EXPECT_EQ(console.written, "\x1b[?25h\r\n");
    // Twice is once.
    EXPECT_TRUE(session.Leave(false));
  }
  EXPECT_EQ(console.changes.size(), 3u);
  EXPECT_EQ(console.inputMode, 0x1F7u);
  EXPECT_EQ(console.outputMode, 0x3u);
  EXPECT_EQ(console.codePage, 437u);
}

// A console that refuses a step of the set-up: what came before is given
// back, and the program is told why.
struct RefusedStep {
  const char* name;
  bool refusesVirtualTerminal;
  bool refusesCodePage;
  WindowsConsoleSetup outcome;
  Changes changes;
};

void PrintTo(const RefusedStep& testCase, std::ostream* out) {
  *out << testCase.name;
}

class WindowsConsoleSetupRefused : public ::testing::TestWithParam<RefusedStep> {};

TEST_P(WindowsConsoleSetupRefused, GivesBackWhatWasTaken) {
  FakeWindowsConsole console;
  console.refusesVirtualTerminal = GetParam().refusesVirtualTerminal;
  console.refusesCodePage = GetParam().refusesCodePage;
  WindowsConsoleUndoList session(console);
  EXPECT_EQ(TakeWindowsConsole(console, session), GetParam().outcome);
  EXPECT_TRUE(session.Leave(false));
  EXPECT_EQ(console.changes, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(WindowsConsoleSetup, WindowsConsoleSetupRefused,
                         ::testing::Values(
                             // Without virtual-terminal output the console is left untouched.
                             RefusedStep{"VirtualTerminal", true, false,
                                         WindowsConsoleSetup::kNoVirtualTerminal, Changes{}},
                             RefusedStep{"CodePage", false, true, WindowsConsoleSetup::kRefused,
                                         Changes{"output 0xf", "output 0x3"}}),
                         [](const ::testing::TestParamInfo<RefusedStep>& refused) {
                           return std::string(refused.param.name);
                         });

TEST(WindowsConsoleSetup, PipedInputAndOutputChangeNothing) {
  FakeWindowsConsole console;
  console.inputMode.reset();
  console.outputMode.reset();
  WindowsConsoleUndoList session(console);
  EXPECT_EQ(TakeWindowsConsole(console, session), WindowsConsoleSetup::kTaken);
  EXPECT_EQ(console.changes, Changes{});
}

TEST(WindowsConsoleUndoList, TheBytesOfTheLastUpdateGoOutAndNotWhenTheConsoleIsGone) {
  FakeWindowsConsole console;
  {
    WindowsConsoleUndoList session(console);
    const WindowsConsoleUndoList::BytesHandle handle = session.PushBytes("first");
    session.UpdateBytes(handle, "second");
    session.Leave(false);
  }
  EXPECT_EQ(console.written, "second");
  console.written.clear();
  WindowsConsoleUndoList session(console);
  session.PushBytes("bytes");
  session.Leave(true);
  EXPECT_EQ(console.written, "");
}

TEST(WindowsConsoleUndoList, TheCrashPathRunsTheUndosOnceAndTheSessionsLeaveNoMore) {
  FakeWindowsConsole console;
  WindowsConsoleUndoList session(console);
  ASSERT_EQ(TakeWindowsConsole(console, session), WindowsConsoleSetup::kTaken);
  session.PushBytes("back");
  console.changes.clear();
  WindowsConsoleUndoList::LeaveAfterCrash();
  WindowsConsoleUndoList::LeaveAfterCrash();
  EXPECT_TRUE(session.Leave(false));
  EXPECT_EQ(console.changes, kFoundGivenBack);
  EXPECT_EQ(console.written, "back");
}

// A console whose mode changes take a while, so that a second thread comes
// while the first is leaving.
class SlowWindowsConsole final : public WindowsConsoleApi {
 public:
  FakeWindowsConsole& console;
  std::atomic<int> leavesUnderWay{0};
  std::atomic<bool> overlapped{false};

  explicit SlowWindowsConsole(FakeWindowsConsole& fake) : console(fake) {}
  std::optional<std::uint32_t> Mode(WindowsConsoleStream stream) override {
    return console.Mode(stream);
  }
  bool SetMode(WindowsConsoleStream stream, std::uint32_t mode) override {
    if (++leavesUnderWay > 1) {
      overlapped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool set = console.SetMode(stream, mode);
    --leavesUnderWay;
    return set;
  }
  std::uint32_t OutputCodePage() override { return console.OutputCodePage(); }
  bool SetOutputCodePage(std::uint32_t page) override { return console.SetOutputCodePage(page); }
  bool Write(std::string_view bytes) override { return console.Write(bytes); }
  std::optional<WindowsConsoleWindow> Window() override { return console.Window(); }
};

TEST(WindowsConsoleUndoList, AThreadThatComesWhileAnotherLeavesWaitsForItAndUndoesNothing) {
  FakeWindowsConsole fake;
  SlowWindowsConsole console(fake);
  WindowsConsoleUndoList session(console);
  ASSERT_EQ(TakeWindowsConsole(console, session), WindowsConsoleSetup::kTaken);
  fake.changes.clear();
  std::atomic<bool> handlerDone{false};
  std::thread handler([&] {
    WindowsConsoleUndoList::LeaveAfterCrash();
    handlerDone = true;
  });
  while (console.leavesUnderWay == 0 && !handlerDone) {
    std::this_thread::yield();
  }
  // The handler's thread is leaving: the main thread's Leave returns only
  // once the console is back.
  EXPECT_TRUE(session.Leave(false));
  EXPECT_EQ(fake.changes, kFoundGivenBack);
  handler.join();
  EXPECT_FALSE(console.overlapped);
}

TEST(WindowsConsoleUndoList, OneAtATime) {
  FakeWindowsConsole console;
  WindowsConsoleUndoList session(console);
  EXPECT_THROW(WindowsConsoleUndoList second(console), std::logic_error);
}

}  // namespace
}  // namespace zl::test
