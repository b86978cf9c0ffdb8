// The console taken for the run and given back, on a console of the test's
// own.

#include "platform/windows/console_undo_list.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/console_setup.hpp"
#include "unit/platform/windows/fake_console.hpp"

namespace zl::test {
namespace {

using Changes = std::vector<std::string>;

TEST(ConsoleSetup, TakesRawKeysVirtualTerminalOutputAndUtf8) {
  FakeConsole console;
  ConsoleUndoList session(console);
  ASSERT_EQ(TakeConsole(console, session), ConsoleSetup::kTaken);
  // Output: virtual-terminal, no newline auto return, the rest (processed,
  // wrap at the end of a line) as found. Input: the line, echo, processed
  // and mouse bits off, window input on, the rest (insert, quick edit,
  // extended flags) as found.
  EXPECT_EQ(console.changes, (Changes{"output 0xf", "code page 65001", "input 0x1e8"}));
}

TEST(ConsoleSetup, LeavesEveryModeAndTheCodePageAsFoundNewestFirst) {
  FakeConsole console;
  {
    ConsoleUndoList session(console);
    ASSERT_EQ(TakeConsole(console, session), ConsoleSetup::kTaken);
    session.PushBytes("\x1b[?25h\r\n");
    console.changes.clear();
    EXPECT_TRUE(session.Leave(false));
    EXPECT_EQ(console.changes, (Changes{"input 0x1f7", "code page 437", "output 0x3"}));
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
  ConsoleSetup outcome;
  Changes changes;
};

void PrintTo(const RefusedStep& testCase, std::ostream* out) {
  *out << testCase.name;
}

class ConsoleSetupRefused : public ::testing::TestWithParam<RefusedStep> {};

TEST_P(ConsoleSetupRefused, GivesBackWhatWasTaken) {
  FakeConsole console;
  console.refusesVirtualTerminal = GetParam().refusesVirtualTerminal;
  console.refusesCodePage = GetParam().refusesCodePage;
  ConsoleUndoList session(console);
  EXPECT_EQ(TakeConsole(console, session), GetParam().outcome);
  EXPECT_TRUE(session.Leave(false));
  EXPECT_EQ(console.changes, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(ConsoleSetup, ConsoleSetupRefused,
                         ::testing::Values(
                             // Without virtual-terminal output the console is left untouched.
                             RefusedStep{"VirtualTerminal", true, false,
                                         ConsoleSetup::kNoVirtualTerminal, Changes{}},
                             RefusedStep{"CodePage", false, true, ConsoleSetup::kRefused,
                                         Changes{"output 0xf", "output 0x3"}}),
                         [](const ::testing::TestParamInfo<RefusedStep>& refused) {
                           return std::string(refused.param.name);
                         });

TEST(ConsoleSetup, PipedInputAndOutputChangeNothing) {
  FakeConsole console;
  console.inputMode.reset();
  console.outputMode.reset();
  ConsoleUndoList session(console);
  EXPECT_EQ(TakeConsole(console, session), ConsoleSetup::kTaken);
  EXPECT_EQ(console.changes, Changes{});
}

TEST(ConsoleUndoList, TheBytesOfTheLastUpdateGoOutAndNotWhenTheConsoleIsGone) {
  FakeConsole console;
  {
    ConsoleUndoList session(console);
    const ConsoleUndoList::BytesHandle handle = session.PushBytes("first");
    session.UpdateBytes(handle, "second");
    session.Leave(false);
  }
  EXPECT_EQ(console.written, "second");
  console.written.clear();
  ConsoleUndoList session(console);
  session.PushBytes("bytes");
  session.Leave(true);
  EXPECT_EQ(console.written, "");
}

TEST(ConsoleUndoList, TheCrashPathRunsTheUndosOnceAndTheSessionsLeaveNoMore) {
  FakeConsole console;
  ConsoleUndoList session(console);
  ASSERT_EQ(TakeConsole(console, session), ConsoleSetup::kTaken);
  session.PushBytes("back");
  console.changes.clear();
  ConsoleUndoList::LeaveAfterCrash();
  ConsoleUndoList::LeaveAfterCrash();
  EXPECT_TRUE(session.Leave(false));
  EXPECT_EQ(console.changes, (Changes{"input 0x1f7", "code page 437", "output 0x3"}));
  EXPECT_EQ(console.written, "back");
}

// A console whose mode changes take a while, so that a second thread comes
// while the first is leaving.
class SlowConsole final : public ConsoleApi {
 public:
  FakeConsole& console;
  std::atomic<int> leavesUnderWay{0};
  std::atomic<bool> overlapped{false};

  explicit SlowConsole(FakeConsole& fake) : console(fake) {}
  std::optional<std::uint32_t> Mode(ConsoleStream stream) override { return console.Mode(stream); }
  bool SetMode(ConsoleStream stream, std::uint32_t mode) override {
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
  std::optional<ConsoleWindow> Window() override { return console.Window(); }
};

TEST(ConsoleUndoList, AThreadThatComesWhileAnotherLeavesWaitsForItAndUndoesNothing) {
  FakeConsole fake;
  SlowConsole console(fake);
  ConsoleUndoList session(console);
  ASSERT_EQ(TakeConsole(console, session), ConsoleSetup::kTaken);
  fake.changes.clear();
  std::atomic<bool> handlerDone{false};
  std::thread handler([&] {
    ConsoleUndoList::LeaveAfterCrash();
    handlerDone = true;
  });
  while (console.leavesUnderWay == 0 && !handlerDone) {
    std::this_thread::yield();
  }
  // The handler's thread is leaving: the main thread's Leave returns only
  // once the console is back.
  EXPECT_TRUE(session.Leave(false));
  EXPECT_EQ(fake.changes, (Changes{"input 0x1f7", "code page 437", "output 0x3"}));
  handler.join();
  EXPECT_FALSE(console.overlapped);
}

TEST(ConsoleUndoList, OneAtATime) {
  FakeConsole console;
  ConsoleUndoList session(console);
  EXPECT_THROW(ConsoleUndoList second(console), std::logic_error);
}

}  // namespace
}  // namespace zl::test
