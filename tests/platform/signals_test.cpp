#include "platform/signals.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <string>

#include "platform/frame_renderer.hpp"
#include "platform/raw_mode.hpp"

namespace zl::test {
namespace {

// Each test runs what would end or disturb the test program in a child
// (a death test), so the handlers are installed there only.

TEST(Signals, HandlersOnlyRecordWhatCame) {
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        ::raise(SIGWINCH);
        ::raise(SIGTERM);
        ::raise(SIGHUP);  // the first ending signal is the one that counts
        const PendingSignals first = TakePendingSignals();
        const PendingSignals second = TakePendingSignals();
        const bool right =
            first.resize && first.terminate == SIGTERM && !first.suspend && !second.Any();
        ::_exit(right ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Signals, WakeDescriptorBecomesReadable) {
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        ::raise(SIGWINCH);
        char byte;
        const bool woke = ::read(SignalWakeFd(), &byte, 1) == 1;
        ::_exit(woke ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A terminal in raw mode and a display that has been drawn on, then a crash:
// the settings must be back as found and the restore bytes sent.
class CrashRestore : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::tcgetattr(slave_, &found_), 0);
    ASSERT_EQ(::pipe(display_), 0);
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
    ::close(display_[0]);
    ::close(display_[1]);
  }
  // Takes the slave into raw mode and arms the restores, as the program does.
  void Prepare() {
    InstallSignalHandlers();
    static RawMode raw;  // never destroyed: only the crash path may restore
    raw.Enter(slave_);
    ArmDisplayRestore(display_[1], FrameRenderer::kRestoreSequence);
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
    EXPECT_EQ(std::string(bytes).rfind(FrameRenderer::kRestoreSequence, 0), 0u);
  }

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

TEST_F(CrashRestore, TerminateRestoresAndAborts) {
  EXPECT_EXIT(
      {
        Prepare();
        std::terminate();
      },
      testing::KilledBySignal(SIGABRT), "");
  ExpectRestored();
}

TEST_F(CrashRestore, NothingHappensOnceDisarmed) {
  EXPECT_EXIT(
      {
        Prepare();
        DisarmDisplayRestore();
        DisarmSettingsRestore();
        RestoreAfterCrash();
        termios now{};
        ::tcgetattr(slave_, &now);
        ::_exit((now.c_lflag & ICANON) == 0 ? 0 : 1);  // still raw
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zl::test
