#include "platform/posix/terminal_undo_list.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "platform/posix/raw_mode.hpp"

namespace zl::test {
namespace {

// A pseudo-terminal to take into raw mode, and a pipe as the display.
class TerminalUndoListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::tcgetattr(slave_, &found_), 0);
    ASSERT_EQ(::pipe2(display_, O_NONBLOCK), 0);
  }
  void TearDown() override {
    for (const int fd : {master_, slave_, display_[0], display_[1]}) {
      ::close(fd);
    }
  }
  // Raw mode, and a display that has drawn: what the program sets up.
  void SetUpAsTheProgram(TerminalUndoList& undoList) {
    ASSERT_TRUE(EnterRawMode(undoList, slave_));
    undoList.PushBytes(display_[1], "bye");
  }
  bool Raw() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return (now.c_lflag & (ICANON | ECHO)) == 0;
  }
  bool AsFound() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now.c_lflag == found_.c_lflag && now.c_iflag == found_.c_iflag;
  }
  // What the display received since the last call.
  std::string Written() const {
    std::string all;
    char bytes[256];
    ssize_t got;
    while ((got = ::read(display_[0], bytes, sizeof bytes)) > 0) {
      all.append(bytes, static_cast<std::size_t>(got));
    }
    return all;
  }

  int master_ = -1;
  int slave_ = -1;
  int display_[2] = {-1, -1};
  termios found_{};
};

TEST_F(TerminalUndoListTest, LeaveGivesEverythingBackOnceAndThenNothing) {
  TerminalUndoList undoList;
  ASSERT_TRUE(EnterRawMode(undoList, slave_));
  const TerminalUndoList::BytesHandle handle = undoList.PushBytes(display_[1], "old");
  undoList.UpdateBytes(handle, "bye");
  ASSERT_TRUE(Raw());
  EXPECT_TRUE(undoList.Leave(false));
  EXPECT_TRUE(AsFound());
  EXPECT_EQ(Written(), "bye");

  // Raw again by someone else's hand: a second Leave has nothing to undo.
  ASSERT_TRUE(EnterRawMode(undoList, slave_));
  EXPECT_TRUE(undoList.Leave(false));
  EXPECT_TRUE(undoList.Leave(false));
  EXPECT_TRUE(AsFound());
  EXPECT_EQ(Written(), "");
}

TEST_F(TerminalUndoListTest, LeaveAfterAHangUpWritesNothing) {
  TerminalUndoList undoList;
  ASSERT_NO_FATAL_FAILURE(SetUpAsTheProgram(undoList));
  undoList.Leave(true);
  EXPECT_TRUE(AsFound());
  EXPECT_EQ(Written(), "");
}

TEST_F(TerminalUndoListTest, TheDestructorLeavesWhenNobodyDid) {
  {
    TerminalUndoList undoList;
    ASSERT_NO_FATAL_FAILURE(SetUpAsTheProgram(undoList));
  }
  EXPECT_TRUE(AsFound());
  EXPECT_EQ(Written(), "bye");
}

TEST_F(TerminalUndoListTest, SuspendHandsTheTerminalOverAndResumeTakesItBack) {
  TerminalUndoList undoList;
  ASSERT_NO_FATAL_FAILURE(SetUpAsTheProgram(undoList));
  undoList.Suspend();
  EXPECT_TRUE(AsFound());
  EXPECT_EQ(Written(), "bye");
  undoList.Resume();
  EXPECT_TRUE(Raw());

  // Stopped without notice (SIGSTOP) while a shell put its own settings back:
  // the continue takes the terminal again all the same.
  ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &found_), 0);
  undoList.Resume();
  EXPECT_TRUE(Raw());
  EXPECT_EQ(Written(), "");
}

}  // namespace
}  // namespace zl::test
