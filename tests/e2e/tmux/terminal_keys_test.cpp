// The editing keys as the common terminals send them, in normal and in
// application mode, typed at the title banner's pause.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

// Bytes from `infocmp -1 <name>`: kbs, kf1 and khome.
struct TerminalKeys {
  const char* name;
  std::string backspace;
  std::string functionKey;
  std::string home;  // empty: the keyboard has none
};

void PrintTo(const TerminalKeys& testCase, std::ostream* out) {
  *out << testCase.name;
}

class TerminalKeysTest : public ProgramTest, public ::testing::WithParamInterface<TerminalKeys> {};

TEST_P(TerminalKeysTest, EditTheLineAndKeypadEnterEndsIt) {
  const TerminalKeys& keys = GetParam();
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  std::string shown = "abcde";
  terminal().SendKeys(shown);
  ASSERT_TRUE(terminal().WaitFor(TitleBanner(shown)));

  // Each erases one character. Every one of these terminals sends the Left
  // arrow as ESC [ D in normal and ESC O D in application cursor mode (its
  // kcub1 is one of the two).
  for (const std::string& erase : {keys.backspace, std::string("\x1b[D"), std::string("\x1bOD")}) {
    terminal().SendHex(erase);
    shown.pop_back();
    ASSERT_TRUE(terminal().WaitFor(TitleBanner(shown)));
  }
  // Each adds a blank cell, made visible by the character after it.
  for (const std::string& other : {keys.functionKey, keys.home}) {
    if (!other.empty()) {
      terminal().SendHex(other);
      shown += ' ';
    }
  }
  terminal().SendKeys("z");
  shown += 'z';
  ASSERT_TRUE(terminal().WaitFor(TitleBanner(shown)));

  // Keypad Enter in application keypad mode; these terminals send it so
  // whether or not their description lists it as kent.
  terminal().SendHex("\x1bOM");
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeysTest,
                         ::testing::Values(TerminalKeys{"xterm", "\x7f", "\x1bOP", "\x1bOH"},
                                           TerminalKeys{"rxvt", "\x7f", "\x1b[11~", "\x1b[7~"},
                                           TerminalKeys{"linux", "\x7f", "\x1b[[A", "\x1b[1~"},
                                           TerminalKeys{"screen_tmux", "\x7f", "\x1bOP", "\x1b[1~"},
                                           TerminalKeys{"vt100", "\x08", "\x1bOP", ""},
                                           // Find, in the place of Home on its keyboard (kfnd).
                                           TerminalKeys{"vt220", "\x08", "\x1bOP", "\x1b[1~"}),
                         CaseName{});

}  // namespace
}  // namespace zl::test
