// Plain output: what the program writes when its output is not a terminal
// (or a terminal with TERM=dumb) and its keys come from a file or pipe.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/plain/plain_program.hpp"
#include "support/files.hpp"

namespace zl::test {
namespace {

// At this tick count the whole session's first three answers of Zorbi are 8,
// 4 and 9; then A and B give 1 and 7 with A's name slip, 4 and 5 with B's,
// and 9 and 9, which breaks off to the menu. A first turn of A and B, with
// nothing drawn before it, gives 4 and 9 and no slip.
const std::vector<std::string> kGoldenArguments = {"--ticks", "47130"};

const std::string kGoldenDir = ZL_PLAIN_GOLDEN_DIR;
const std::string kKeysPath = kGoldenDir + "/whole_session.keys";

std::string GoldenKeys() {
  return support::ReadFile(kKeysPath);
}
std::string GoldenTranscript() {
  return support::ReadFile(kGoldenDir + "/whole_session.txt");
}

std::vector<std::string> Lines(const std::string& keys) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = keys.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(keys.substr(start, end - start));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& ending) {
  std::string keys;
  for (const std::string& line : lines) {
    keys += line + ending;
  }
  return keys;
}

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const {
    return testCase.param.name;
  }
};

// Sessions recorded with their keys, at the golden tick count.
struct RecordedCase {
  const char* name;  // the keys and the transcript are NAME.keys and NAME.txt
  friend void PrintTo(const RecordedCase& test, std::ostream* out) { *out << test.name; }
};

class PlainRecordedSessionTest : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(PlainRecordedSessionTest, MatchesItsTranscript) {
  const std::string keysPath = kGoldenDir + "/" + GetParam().name + ".keys";
  const Finished run =
      RunningProgram({.arguments = kGoldenArguments, .inputFile = keysPath}).Finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(WellFormed(run.output));
  EXPECT_TRUE(
      SameTranscript(support::ReadFile(kGoldenDir + "/" + GetParam().name + ".txt"), run.output));
  // A frame for every typed line, when the program waits for it, and the last.
  EXPECT_EQ(SplitFrames(run.output).size(), Lines(support::ReadFile(keysPath)).size() + 1);
}

// whole_session: every screen and both chats. menu_numbers: menu choices a
// hair from the midpoints next to 1, 2 and 3 and from the overflow bound of a
// single. Read with a 64-bit significand and then stored, all but the last
// ("2.9999998807907105", which is 3) answer "ERROR"; read with 53 bits, the
// first seven would round onto a midpoint or the bound first, and then open a
// chat or overflow.
INSTANTIATE_TEST_SUITE_P(Golden, PlainRecordedSessionTest,
                         ::testing::Values(RecordedCase{"whole_session"},
                                           RecordedCase{"menu_numbers"}),
                         CaseName{});

TEST(PlainWholeSession, IsTheSameOnEveryRun) {
  const Finished first = RunWithInput(kGoldenArguments, GoldenKeys());
  const Finished second = RunWithInput(kGoldenArguments, GoldenKeys());
  EXPECT_TRUE(SameTranscript(first.output, second.output));
  EXPECT_EQ(first.status, second.status);
}

TEST(PlainWholeSession, OnATerminalWithTermDumbIsPlainToo) {
  // On the terminal the keyboard is raw: Enter is CR.
  const Finished run = RunOnDumbTerminal(kGoldenArguments, Joined(Lines(GoldenKeys()), "\r"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(WellFormed(run.output));
  EXPECT_TRUE(SameTranscript(GoldenTranscript(), run.output));
}

struct LineEndCase {
  const char* name;
  std::string ending;
  // Each line's CR in one write, and its LF only in the next, after the
  // program has gone on to the next line.
  bool splitAfterCarriageReturn = false;
  friend void PrintTo(const LineEndCase& test, std::ostream* out) { *out << test.name; }
};

class PlainLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(PlainLineEndTest, EveryLineEndIsOneEnter) {
  const std::vector<std::string> lines = Lines(GoldenKeys());
  Finished run;
  if (GetParam().splitAfterCarriageReturn) {
    RunningProgram program({.arguments = kGoldenArguments});
    std::string pending;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      program.Type(pending + lines[i] + "\r");
      pending = "\n";
      ASSERT_TRUE(program.WaitForFrames(i + 2)) << "after line " << i + 1;
    }
    program.Type(pending);
    run = program.Finish();
  } else {
    run = RunWithInput(kGoldenArguments, Joined(lines, GetParam().ending));
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameTranscript(GoldenTranscript(), run.output));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlainLineEndTest,
    ::testing::Values(LineEndCase{"LineFeed", "\n"}, LineEndCase{"CarriageReturn", "\r"},
                      LineEndCase{"CarriageReturnLineFeed", "\r\n"},
                      LineEndCase{"CarriageReturnLineFeedSplitAcrossWrites", "\r\n", true}),
    CaseName{});

// The title sequence up to the menu: banner, disclaimer, five log-in pauses
// and the user name.
const std::string kToMenu = "x\n\n\n\n\n\n\nBob\n";

const std::map<int, std::string> kMenuRows = {
    {1, "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or"},
    {2, "input 3 to close the connection to Zorbi's Lab."},
    {3, "?"},
};

const std::map<int, std::string> kTitleBannerRows = {
    {1, "                             ________________"},
    {2, "                             | Zorbi's Lab! |"},
    {3, "                             ----------------"},
    {4, "                                 V. 2.0"},
    {6, "                                 _______"},
    {7, "                                 |T.Rex|"},
    {8, "                                 -------"},
    {11, "                         Press any key to continue."},
    {23, "?"},
};

std::map<int, std::string> With(std::map<int, std::string> rows,
                                const std::map<int, std::string>& changes) {
  for (const auto& [row, text] : changes) {
    rows[row] = text;
  }
  return rows;
}

struct EndCase {
  const char* name;
  std::string input = {};  // typed on a pipe, unless fromDevNull
  bool fromDevNull = false;
  int exitStatus = 0;
  std::size_t minFrames = 0;
  std::size_t maxFrames = 0;
  std::map<int, std::string> lastFrame;  // every row not listed is empty
  friend void PrintTo(const EndCase& test, std::ostream* out) { *out << test.name; }
};

class PlainEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(PlainEndTest, LastFrameAndExitStatus) {
  const EndCase& test = GetParam();
  RunningProgram::Options options{.arguments = kGoldenArguments};
  if (test.fromDevNull) {
    options.inputFile = "/dev/null";
  }
  RunningProgram program(options);
  program.Type(test.input);
  const Finished run = program.Finish();

  EXPECT_EQ(run.status, test.exitStatus);
  EXPECT_EQ(run.errors, "");
  ASSERT_TRUE(WellFormed(run.output));
  const std::vector<std::string> frames = SplitFrames(run.output);
  EXPECT_GE(frames.size(), test.minFrames);
  EXPECT_LE(frames.size(), test.maxFrames);
  ASSERT_FALSE(frames.empty());
  for (int row = 1; row <= kFrameRows; ++row) {
    const auto expected = test.lastFrame.find(row);
    EXPECT_EQ(FrameRow(frames.back(), row),
              expected == test.lastFrame.end() ? "" : expected->second)
        << "row " << row;
  }
}

// Frame counts: one for each line the program waited for, and the last.
INSTANTIATE_TEST_SUITE_P(
    Input, PlainEndTest,
    ::testing::Values(
        EndCase{.name = "NoInputAtAll",
                .fromDevNull = true,
                .minFrames = 1,
                .maxFrames = 2,
                .lastFrame = kTitleBannerRows},
        EndCase{.name = "EndsAfterTheUserName",
                .input = kToMenu,
                .minFrames = 10,
                .maxFrames = 10,
                .lastFrame = kMenuRows},
        // Typed control codes show as their glyphs, never as the bytes: form
        // feed, Ctrl-C, a cursor key (a blank), and DEL erasing the x.
        EndCase{.name = "EndsInsideALineOfControlCodes",
                .input = "x\n\n\n\n\n\n\nBob\x0c\x03\x1b[Ax\x7fy",
                .minFrames = 9,
                .maxFrames = 9,
                .lastFrame = {{1, "What is your user name? Bob\u2640\u2665 y"}}},
        EndCase{.name = "EndsAtAPauseInsideAnAnswer",
                .input = kToMenu + "1\n\nWhy?\n",
                .minFrames = 13,
                .maxFrames = 13,
                .lastFrame = {{1, "What will you ask the all mighty Zorbi?"},
                              {2, "input end to close this comunication to Zorbi."},
                              {3, "? Why?"},
                              {4, "Die you worthless ALIEN..."},
                              {5,
                               "OWW! I'm sorry. I was so busy playing Final Fantasy 4 that "
                               "I dident"},
                              {6, "even notice you..."},
                              {7, "I said die Zeromus you alien scum."},
                              {8, "I'm sorry there i go again what was your question?"},
                              {9, "?"}}},
        EndCase{.name = "InputAfterChoiceThreeIsNotRead",
                .input = kToMenu + "3\n1\n\n",
                .minFrames = 10,
                .maxFrames = 10,
                .lastFrame = With(kMenuRows, {{3, "? 3"}})},
        // A broken sequence right before a line end: the line still ends,
        // once. A Latin-1 "é" is no UTF-8; a cut-off ESC [ before "\r\n".
        EndCase{.name = "ALineEndAfterABrokenCharacter",
                .input = "x\n\n\n\n\n\n\nAndr\xe9\n3\n",
                .minFrames = 10,
                .maxFrames = 10,
                .lastFrame = With(kMenuRows, {{3, "? 3"}})},
        EndCase{.name = "ACarriageReturnLineFeedAfterABrokenEscapeSequence",
                .input = "x\r\n\r\n\r\n\r\n\r\n\r\n\r\nBob\x1b[\r\n3\r\n",
                .minFrames = 10,
                .maxFrames = 10,
                .lastFrame = With(kMenuRows, {{3, "? 3"}})},
        EndCase{.name = "OverflowAtTheMenu",
                .input = kToMenu + "1E39\n",
                .exitStatus = 1,
                .minFrames = 10,
                .maxFrames = 10,
                .lastFrame = With(kMenuRows, {{3, "? 1E39"}, {5, "Error 6 at pgm-ctr: 1284"}})},
        EndCase{.name = "OverflowAtTheEndOfATurnOfAAndB",
                .input = kToMenu + "2\n\nHi\n1E39\n",
                .exitStatus = 1,
                .minFrames = 13,
                .maxFrames = 13,
                .lastFrame = {{1, "A says: You know everything!!!"},
                              {2, "B says: You are better than every one!!!"},
                              {4, "? 1E39"},
                              {6, "Error 6 at pgm-ctr: 3406"}}}),
    CaseName{});

// The plain output is in the locale's character set too: typed control
// codes show as their glyphs in UTF-8, as ASCII stand-ins in the C locale.
TEST(PlainCharacterSet, TheLocaleDecidesHowAGlyphIsWritten) {
  for (const auto& [locale, shown] :
       {std::pair{"C.UTF-8", "Bob\u2640\u2665 x"}, std::pair{"C", "Bobo* x"}}) {
    RunningProgram program({.arguments = kGoldenArguments, .environment = {{"LC_ALL", locale}}});
    // Form feed, Ctrl-C, and a byte that is no character in either set.
    program.Type("x\n\n\n\n\n\n\nBob\x0c\x03\xe9x");
    const Finished run = program.Finish();
    EXPECT_EQ(run.status, 0) << locale;
    const std::vector<std::string> frames = SplitFrames(run.output);
    ASSERT_FALSE(frames.empty()) << locale;
    EXPECT_EQ(FrameRow(frames.back(), 1), std::string("What is your user name? ") + shown)
        << locale;
  }
}

}  // namespace
}  // namespace zl::test
