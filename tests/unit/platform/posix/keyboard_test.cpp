#include "platform/posix/keyboard.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix/signals.hpp"
#include "platform/posix/terminal_undo_list.hpp"

namespace zl::test {
namespace {

// The keyboard on a pseudo-terminal, as the program reads it.
class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(KeyboardTest, AKeyReadAfterAnUnrelatedFailureIsAKey) {
  TerminalUndoList undoList;
  Keyboard keyboard({.fd = slave_});
  ASSERT_TRUE(keyboard.Start(undoList));
  ASSERT_EQ(::write(master_, "a", 1), 1);
  // Left by some earlier call that failed; a read that succeeds keeps it.
  errno = EIO;
  std::vector<Key> keys;
  EXPECT_EQ(keyboard.Read(keys), Keyboard::Wake::kKeys);
  EXPECT_EQ(keys, std::vector<Key>{Key::Character('a')});
}

TEST_F(KeyboardTest, AHangUpEndsAsTheSignalWould) {
  TerminalUndoList undoList;
  Keyboard keyboard({.fd = slave_});
  ASSERT_TRUE(keyboard.Start(undoList));
  ::close(master_);
  master_ = -1;
  std::vector<Key> keys;
  try {
    keyboard.Read(keys);
    ADD_FAILURE() << "no hang-up seen";
  } catch (const Terminated& terminated) {
    EXPECT_EQ(terminated.signal, SIGHUP);
  }
}

}  // namespace
}  // namespace zl::test
