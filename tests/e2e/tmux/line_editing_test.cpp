// The editing keys of a typed line, sent as a terminal sends them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

// Bytes sent, and the banner's pause row and cursor column after them.
struct EditStep {
  std::string bytes;
  std::string shown;  // after the "? "
  int cursorColumn;
};

struct EditCase {
  const char* name;
  std::vector<EditStep> steps;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EditCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class LineEditingTest : public ProgramTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditingTest, EditsTheLineAtThePause) {
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  for (const EditStep& step : GetParam().steps) {
    terminal().SendHex(step.bytes);
    ExpectedScreen expected = TitleBanner(step.shown);
    expected.cursor = Position{23, step.cursorColumn};
    expected.cursorVisible = true;
    ASSERT_TRUE(terminal().WaitFor(expected));
  }
  // Whatever the keys did, the line still ends on Enter and the program goes on.
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));
}

// Keys are taken in the order sent, so a key that changes nothing on the
// screen is seen to have done nothing once the next key's effect shows.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditingTest,
    ::testing::Values(
        EditCase{"BackspaceAsDel", {{"abc", "abc", 6}, {"\x7f", "ab", 5}}},
        EditCase{"BackspaceAsCtrlH", {{"abc", "abc", 6}, {"\x08", "ab", 5}}},
        EditCase{"LeftArrowInNormalMode", {{"abc", "abc", 6}, {"\x1b[D", "ab", 5}}},
        EditCase{"LeftArrowInApplicationMode", {{"abc", "abc", 6}, {"\x1bOD", "ab", 5}}},
        EditCase{"LoneEscErasesAll", {{"abc", "abc", 6}, {"\x1b", "", 3}, {"x", "x", 4}}},
        EditCase{"BackspaceOnEmptyLine", {{"\x7f", "", 3}, {"a", "a", 4}}},
        EditCase{"LeftArrowOnEmptyLine", {{"\x1b[D", "", 3}, {"a", "a", 4}}},
        EditCase{"UpArrowAppendsABlankCell",
                 {{"abc", "abc", 6}, {"\x1b[A", "abc", 7}, {"d", "abc d", 8}}},
        EditCase{"CtrlCIsAHeart", {{"abc", "abc", 6}, {"\x03", "abc\u2665", 7}}},
        EditCase{"Utf8Character", {{"ab", "ab", 5}, {"\xc3\xa9", "ab\u00e9", 6}}}),
    CaseName{});

using LineWrapTest = ProgramTest;

TEST_F(LineWrapTest, TypingPastTheLastColumnGoesOnBelowAndBackspaceComesBack) {
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  // "? " takes columns 1 and 2, so 78 characters fill the row.
  const std::string full(78, 'x');
  terminal().SendKeys(full);
  ExpectedScreen expected = TitleBanner(full);
  expected.cursor = Position{24, 1};
  ASSERT_TRUE(terminal().WaitFor(expected));

  terminal().SendKeys("y");
  expected.rows[24] = "y";
  expected.cursor = Position{24, 2};
  ASSERT_TRUE(terminal().WaitFor(expected));

  terminal().SendHex("\x7f");
  expected.rows.erase(24);
  expected.cursor = Position{24, 1};
  ASSERT_TRUE(terminal().WaitFor(expected));

  terminal().SendHex("\x7f");
  expected.rows[23] = "? " + std::string(77, 'x');
  expected.cursor = Position{23, 80};
  ASSERT_TRUE(terminal().WaitFor(expected));

  terminal().SendKeys("z");
  expected.rows[23] += "z";
  expected.cursor = Position{24, 1};
  ASSERT_TRUE(terminal().WaitFor(expected));
}

}  // namespace
}  // namespace zl::test
