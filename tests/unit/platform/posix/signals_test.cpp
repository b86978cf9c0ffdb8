#include "platform/posix/signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <string>

#include "platform/posix/raw_mode.hpp"
#include "platform/posix/terminal_undo_list.hpp"
#include "platform/terminal/frame_renderer.hpp"

namespace zl::test {
namespace {

// Each test runs what would end or disturb the test program in a child
// (a death test), so the handlers are installed there only.

TEST(Signals, HandlersOnlyRecordWhatCame) {
  EXPECT_EXIT(
      {
        TerminalUndoList undoList;
        InstallSignalHandlers(undoList);
        ::raise(SIGWINCH);
        ::raise(SIGTERM);
        ::raise(SIGHUP);  // the first ending signal is the one that counts
        const PendingSignals first = TakePendingSignals();
        const PendingSignals second = TakePendingSignals();
        const bool right = first.resize && first.terminate == SIGTERM && !first.suspend &&
                           !second.resize && !second.resumed && second.terminate == 0;
        ::_exit(right ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Signals, WakeDescriptorBecomesReadable) {
  EXPECT_EXIT(
      {
        TerminalUndoList undoList;
        InstallSignalHandlers(undoList);
        ::raise(SIGWINCH);
        char byte;
        const bool woke = ::read(SignalWakeFd(), &byte, 1) == 1;
        ::_exit(woke ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Signals, LeavingGivesBackTheActionsFound) {
  EXPECT_EXIT(
      {
        ::signal(SIGINT, SIG_IGN);
        // The default, or a sanitizer's handler: whatever was there.
        struct sigaction segvFound {};
        ::sigaction(SIGSEGV, nullptr, &segvFound);
        TerminalUndoList undoList;
        InstallSignalHandlers(undoList);
        undoList.Leave(false);
        struct sigaction now {};
        ::sigaction(SIGINT, nullptr, &now);
        struct sigaction segv {};
        ::sigaction(SIGSEGV, nullptr, &segv);
        ::_exit(now.sa_handler == SIG_IGN && segv.sa_handler == segvFound.sa_handler ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A terminal in raw mode and a display that has been drawn on, then a crash:
// the settings must be back as found and the display's bytes sent, once.
class CrashRestore : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::tcgetattr(slave_, &found_), 0);
    ASSERT_EQ(::pipe(display_), 0);
    // A crash that sent nothing fails the test, rather than holding it.
    ASSERT_EQ(::fcntl(display_[0], F_SETFL, O_NONBLOCK), 0);
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
    ::close(display_[0]);
    ::close(display_[1]);
  }
  // Takes the slave into raw mode and draws, as the program does; the bytes
  // change after the first frame, as the display keeps them current.
  void Prepare() {
    static TerminalUndoList undoList;  // never destroyed: only the crash path may restore
    InstallSignalHandlers(undoList);
    EnterRawMode(undoList, slave_);
    const TerminalUndoList::BytesHandle handle = undoList.PushBytes(display_[1], "first");
    undoList.UpdateBytes(handle, kLeave);
  }
  void ExpectRestored() {
    termios now{};
    ASSERT_EQ(::tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_lflag, found_.c_lflag);
    EXPECT_EQ(now.c_iflag, found_.c_iflag);
    EXPECT_EQ(now.c_oflag, found_.c_oflag);
    EXPECT_EQ(std::memcmp(now.c_cc, found_.c_cc, sizeof now.c_cc), 0);
    char bytes[64] = {};
    const ssize_t got = ::read(display_[0], bytes, sizeof bytes - 1);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(bytes), kLeave);
  }

  static constexpr const char* kLeave = "\x1b[0m\x1b[?25h\x1b[5H\r\n";
  int master_ = -1;
  int slave_ = -1;
  int display_[2] = {-1, -1};
  termios found_{};
};

TEST_F(CrashRestore, SegmentationFaultRestoresAndDiesOfIt) {
  EXPECT_EXIT(
      {
        Prepare();
        ::raise(SIGSEGV);
      },
      testing::KilledBySignal(SIGSEGV), "");
  ExpectRestored();
}

// Deep enough to overflow any stack; the bound only keeps the compiler from
// calling the recursion endless.
volatile int overflowDepth = 1 << 30;
int Overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth < overflowDepth ? Overflow(depth + 1) + frame[0] : 0;
}

// The crash handler cannot run on the stack that overflowed: it has one of
// its own.
TEST_F(CrashRestore, StackOverflowRestoresAndDiesOfIt) {
  EXPECT_EXIT(
      {
        Prepare();
        ::_exit(Overflow(0));
      },
      testing::KilledBySignal(SIGSEGV), "");
  ExpectRestored();
}

TEST_F(CrashRestore, TerminateRestoresOnceAndAborts) {
  EXPECT_EXIT(
      {
        Prepare();
        std::terminate();
      },
      testing::KilledBySignal(SIGABRT), "");
  ExpectRestored();
}

}  // namespace
}  // namespace zl::test
