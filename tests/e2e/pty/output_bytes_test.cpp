// What the program sends to the terminal, byte by byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "e2e/pty/program_on_pty.hpp"
#include "support/terminal_emulator.hpp"

namespace zl::test {
namespace {

using namespace std::chrono_literals;

// The terminal that `bytes` leave behind (a pty's TERM=xterm), with every
// fault found in them: any sequence the program does not send, any control
// byte outside one, broken UTF-8 and C1 controls among them.
support::TerminalEmulator Terminal(const std::string& bytes) {
  support::TerminalEmulator terminal(25, 80);
  terminal.Feed(bytes);
  return terminal;
}

std::string Faults(const support::TerminalEmulator& terminal) {
  std::string all;
  for (const std::string& fault : terminal.faults()) {
    all += fault + "\n";
  }
  if (!terminal.betweenSequences()) {
    all += "the output ends inside a sequence\n";
  }
  return all;
}

// The screen's text, each row without its trailing blanks and ended by "\n".
std::string ScreenText(const support::TerminalEmulator& terminal) {
  std::string text;
  for (int row = 1; row <= terminal.rows(); ++row) {
    std::string line = terminal.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

TEST(OutputBytes, NothingTypedReachesTheTerminalAsAControlCode) {
  support::PtyProgram pty(25, 80);
  StartProgram(pty, {.arguments = {"--ticks", "0"}});
  ASSERT_TRUE(pty.ReadUntilContains(kBannerPrompt));
  // Every byte value but the ones that end or edit the line, in lines of
  // at most 255, at the banner's pause and the pauses after it.
  const std::string all = EveryByteButLineEdits();
  // The C1 controls as UTF-8, and a lone ESC at the end of a line.
  std::string c1;
  for (int cp = 0x80; cp <= 0x9f; ++cp) {
    c1 += static_cast<char>(0xc2);
    c1 += static_cast<char>(cp);
  }
  const auto exit = TypeAtTheTitleScreensAndQuit(
      pty, {all.substr(0, 200), all.substr(200), c1, "\x1b[2J\x1b]0;x\x07"});
  ASSERT_TRUE(exit.has_value());
  // Status 0 with the pty still open: choice 3 ended it, so every line
  // above went through the line editor and the screen.
  EXPECT_TRUE(exit->ExitedWith(0));
  EXPECT_EQ(Faults(Terminal(pty.output())), "");
}

TEST(OutputBytes, AnEchoedKeyIsItsGlyphAlone) {
  support::PtyProgram pty(25, 80);
  StartProgram(pty, {});
  // The first frame is large enough to come in several reads: all of it,
  // up to the cursor shown at the prompt, before the first mark.
  ASSERT_TRUE(ReadBannerFrame(pty));
  struct Echo {
    std::string typed;
    std::string shown;
  };
  for (const Echo& echo : {Echo{"a", "a"}, Echo{"\x03", "\u2665"}, Echo{"\xc3\xa9", "\u00e9"},
                           Echo{"\x01", "\u263a"}}) {
    EXPECT_EQ(EchoOf(pty, echo.typed), echo.shown);
  }
}

TEST(OutputBytes, EscDelayDecidesBetweenEscAndAnArrowKey) {
  {
    // A long delay: ESC and the rest of the Left arrow arrive apart, and
    // still make the Left arrow, which erases one character.
    support::PtyProgram pty(25, 80);
    StartProgram(pty, {.environment = {{"ESCDELAY", "5000"}}});
    ASSERT_TRUE(pty.ReadUntilContains(kBannerPrompt));
    ASSERT_TRUE(pty.Write("abc"));
    ASSERT_TRUE(pty.ReadUntilContains("c"));
    ASSERT_TRUE(pty.Write("\x1b"));
    pty.ReadUntil([](const std::string&) { return false; }, support::After(100ms));
    const std::size_t mark = pty.output().size();
    ASSERT_TRUE(pty.Write("[D"));
    ASSERT_TRUE(pty.ReadUntil([&](const std::string& all) { return all.size() > mark; }));
    pty.ReadUntil([](const std::string&) { return false; }, support::After(50ms));
    // A blank where the 'c' was; no letter of the key.
    const support::TerminalEmulator terminal = Terminal(pty.output());
    EXPECT_EQ(Faults(terminal), "");
    EXPECT_NE(ScreenText(terminal).find("\n? ab\n"), std::string::npos) << ScreenText(terminal);
  }
  {
    // A short delay: the ESC alone is Esc (the line is erased) and what
    // follows is typed.
    support::PtyProgram pty(25, 80);
    StartProgram(pty, {.environment = {{"ESCDELAY", "20"}}});
    ASSERT_TRUE(pty.ReadUntilContains(kBannerPrompt));
    ASSERT_TRUE(pty.Write("abc"));
    ASSERT_TRUE(pty.ReadUntilContains("c"));
    const std::size_t erased = pty.output().size();
    ASSERT_TRUE(pty.Write("\x1b"));
    ASSERT_TRUE(pty.ReadUntil([&](const std::string& all) {
      return all.size() > erased && ScreenText(Terminal(all)).find("\n?\n") != std::string::npos;
    })) << ScreenText(Terminal(pty.output()));
    const std::size_t mark = pty.output().size();
    ASSERT_TRUE(pty.Write("[D"));
    ASSERT_TRUE(pty.ReadUntilContains("[D"));
    EXPECT_EQ(pty.output().substr(mark), "[D");
  }
}

struct TooSmall {
  int rows;
  int columns;
};

class StartUpRefusal : public testing::TestWithParam<TooSmall> {};

TEST_P(StartUpRefusal, SaysWhyAndExitsWithOne) {
  support::PtyProgram pty(GetParam().rows, GetParam().columns);
  StartProgram(pty, {});
  const auto exit = pty.WaitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(WIFEXITED(exit->status));
  EXPECT_EQ(WEXITSTATUS(exit->status), 1);
  EXPECT_NE(pty.output().find("needs at least 40x24"), std::string::npos) << pty.output();
  EXPECT_EQ(pty.output().find('\x1b'), std::string::npos) << "the terminal was not touched";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartUpRefusal,
                         testing::Values(TooSmall{25, 39}, TooSmall{23, 80}, TooSmall{10, 20}),
                         [](const testing::TestParamInfo<TooSmall>& testCase) {
                           return std::to_string(testCase.param.columns) + "x" +
                                  std::to_string(testCase.param.rows);
                         });

}  // namespace
}  // namespace zl::test
