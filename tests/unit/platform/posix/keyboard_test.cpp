#include "platform/posix/keyboard.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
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

struct EscapeDelayCase {
  const char* value;  // of ESCDELAY, or nullptr for unset
  int delayMs;
};

// A whole number is the delay; one beyond a bound, however far, is that
// bound; anything else the default.
TEST(EscapeDelay, IsTheNumberWithinItsBoundsOrElseTheDefault) {
  const char* const saved = std::getenv("ESCDELAY");
  const std::string before = saved != nullptr ? saved : "";
  for (const EscapeDelayCase& c : {
           EscapeDelayCase{nullptr, 50},
           EscapeDelayCase{"", 50},
           EscapeDelayCase{"20", 20},
           EscapeDelayCase{"0", 0},
           EscapeDelayCase{"60000", 60000},
           EscapeDelayCase{"60001", 60000},
           EscapeDelayCase{"99999999999", 60000},
           EscapeDelayCase{"-1", 0},
           EscapeDelayCase{"-99999999999", 0},
           EscapeDelayCase{"abc", 50},
           EscapeDelayCase{"20ms", 50},
           EscapeDelayCase{"-", 50},
       }) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    if (c.value != nullptr) {
      ::setenv("ESCDELAY", c.value, 1);
    } else {
      ::unsetenv("ESCDELAY");
    }
    EXPECT_EQ(EscapeDelayFromEnvironment(), c.delayMs);
  }
  if (saved != nullptr) {
    ::setenv("ESCDELAY", before.c_str(), 1);
  } else {
    ::unsetenv("ESCDELAY");
  }
}

}  // namespace
}  // namespace zl::test
