/*
 * Each test queues its keystrokes first, then runs one step of the session (title screen, banner
 * or main menu) and checks what it left behind. A step reads the queued keys as it goes, and the
 * device keeps a copy of the screen for each line it starts to read, so the number of Returns
 * typed has to match the number of prompts. The checks cover those copies, the step returned, the
 * stored variables and the final cursor position. The menu cases run from accepted numbers through
 * wrong ones to values that raise a run-time error.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "session/program_positions.hpp"
#include "session/steps.hpp"
#include "session_fixture.hpp"

namespace zl::test {
namespace {

// The text fills eleven rows and the blank lines push the prompt to row 23, so the Return that
// answers it leaves the cursor on row 24 without scrolling.
const std::string kTitleBannerScreen =
    "                             ________________\n"
    "                             | Zorbi's Lab! |\n"
    "                             ----------------\n"
    "                                 V. 2.0\n"
    "\n"
    "                                 _______\n"
    "                                 |T.Rex|\n"
    "                                 -------\n"
    "\n"
    "\n"
    "                         Press any key to continue.\n"
    "\n\n\n\n\n\n\n\n\n\n\n"
    "? ";

const std::string kMenuScreen =
    "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or\n"
    "input 3 to close the connection to Zorbi's Lab.\n"
    "? ";

// Trailing blanks are not part of a row's text; "? " shows as "?".
std::string RowsTrimmed(std::string text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string row = text.substr(start, end - start);
    // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    if (end < text.size()) {
      out += '\n';
    }
    start = end + 1;
  }
  return out;
}

using TitleScreenTest = SessionTest;

// Eight Returns answer eight prompts: the "x" goes to the banner, six empty lines follow, and the
// last line is the name. The comma ends the value, so "Bob, Jr" stores "Bob".
TEST_F(TitleScreenTest, ShowsEveryScreenUpToTheUserName) {
  Type("x\r\r\r\r\r\r\rBob, Jr\r");
  EXPECT_EQ(TitleScreen(session), Step::kMainMenu);
  EXPECT_EQ(session.variables.UserName, "Bob");

  const std::vector<std::string>& screens = Screens();
  ASSERT_EQ(screens.size(), 8u);
  EXPECT_EQ(screens[0], RowsTrimmed(kTitleBannerScreen));
  // The disclaimer: five rows of text, each on one row, the last one word.
  const std::string& disclaimer = screens[1];
  EXPECT_EQ(std::count(disclaimer.begin(), disclaimer.end(), '\n'), 5);
  EXPECT_EQ(disclaimer.substr(disclaimer.rfind('\n') + 1), "?");
  const std::string lastLine = disclaimer.substr(0, disclaimer.rfind('\n'));
  EXPECT_EQ(lastLine.substr(lastLine.rfind('\n') + 1).find(' '), std::string::npos);

  EXPECT_EQ(screens[2], "Logging in...\n?");
  EXPECT_EQ(screens[6], RowsTrimmed("Logging in...\n? \nLogging in...\n? \nLogging in...\n? \n"
                                    "Logged on!\n? \nWELCOME TO ZORBI'S LAB!!!\n? "));
  EXPECT_EQ(screens[7], "What is your user name?");
  // The name prompt sits on row 1 of a cleared screen, and its Return moves the cursor to the
  // start of row 2.
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TitleScreenTest, BannerVariantsDifferInTitleAndVersionOnly) {
  struct Variant {
    BannerVariant variant;
    const char* title;
    const char* version;
  };
  for (const Variant& v :
       {Variant{BannerVariant::kScientistBanner, "| Ask Zorbi!!! |", "V. 2.1"},
        Variant{BannerVariant::kAssistantsBanner, "| Ask A & B!!! |", "V. 2.0"}}) {
    Type("\r");
    ShowBanner(session, v.variant);
    std::string expected = kTitleBannerScreen;
    // Both replacements are as long as the text they replace, 16 and 6 characters, so the columns
    // around them stay put.
    expected.replace(expected.find("| Zorbi's Lab! |"), 16, v.title);
    expected.replace(expected.find("V. 2.0"), 6, v.version);
    // The device keeps the screens of both rounds, so the newest one belongs to this variant.
    EXPECT_EQ(Screens().back(), RowsTrimmed(expected));
    EXPECT_EQ(screen.cursorRow(), 24);  // nothing scrolled
  }
}

TEST_F(TitleScreenTest, EmptyUserNameIsStored) {
  // The old value shows that an empty answer overwrites the name instead of leaving it alone.
  session.variables.UserName = "old";
  Type("\r\r\r\r\r\r\r\r");
  TitleScreen(session);
  EXPECT_EQ(session.variables.UserName, "");
}

struct MenuCase {
  const char* typed;
  Step next;
};

class MainMenuChoice : public SessionTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(MainMenuChoice, SelectsTheStep) {
  Type(std::string(GetParam().typed) + "\r");
  EXPECT_EQ(MainMenu(session), GetParam().next);
  EXPECT_EQ(Screens().front(), RowsTrimmed(kMenuScreen));
}

// Text after a comma or after the number is ignored. 1.00000001 counts as 1 because single
// precision steps by about 0.00000012 there, and the excess is less than half a step.
INSTANTIATE_TEST_SUITE_P(
    Lines, MainMenuChoice,
    testing::Values(MenuCase{"1", Step::kScientistChat}, MenuCase{"  1", Step::kScientistChat},
                    MenuCase{"1.0", Step::kScientistChat}, MenuCase{"+1", Step::kScientistChat},
                    MenuCase{"1E0", Step::kScientistChat}, MenuCase{"1,5", Step::kScientistChat},
                    MenuCase{"1abc", Step::kScientistChat},
                    MenuCase{"1.00000001", Step::kScientistChat},
                    MenuCase{"2", Step::kAssistantsChat}, MenuCase{"&H2", Step::kAssistantsChat},
                    MenuCase{"3", Step::kEnd}),
    [](const testing::TestParamInfo<MenuCase>& testCase) {
      return TypedCaseName(testCase.param.typed);
    });

class MainMenuWrongChoice : public SessionTest, public testing::WithParamInterface<const char*> {};

// The second line answers the pause after ERROR. No keys left means the pause took all of it, and
// the returned step leads back to the menu.
TEST_P(MainMenuWrongChoice, AnswersErrorAndPauses) {
  Type(std::string(GetParam()) + "\rwhatever\r");
  EXPECT_EQ(MainMenu(session), Step::kMainMenu);
  ASSERT_EQ(Screens().size(), 2u);
  EXPECT_EQ(Screens()[1], RowsTrimmed(kMenuScreen + GetParam() + "\nERROR\n? "));
  EXPECT_EQ(device.KeysLeft(), 0u);
}

// 1.0000001 lies nearer the next single value than 1, so it is no valid choice. 3.4028235E38 still
// fits a single, and 1E5000 is answered with ERROR too, not with error 6.
INSTANTIATE_TEST_SUITE_P(Lines, MainMenuWrongChoice,
                         testing::Values("0", "4", "-1", "1.5", "abc", "", "1.0000001",
                                         "3.4028235E38", "1E-50", "1E5000", "-0"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                           return TypedCaseName(testCase.param);
                         });

class MainMenuOverflow : public SessionTest, public testing::WithParamInterface<const char*> {};

TEST_P(MainMenuOverflow, EndsWithErrorSixAtTheMenuStore) {
  Type(std::string(GetParam()) + "\r");
  try {
    MainMenu(session);
    FAIL() << "no run-time error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number, 6);
    EXPECT_EQ(error.position, kMenuChoiceStore);
    // MainMenu only throws; the error text reaches the screen through this call.
    WriteErrorLine(screen, error);
  }
  EXPECT_EQ(Row(3), std::string("? ") + GetParam());
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5), "Error 6 at pgm-ctr: 1284");
  EXPECT_EQ(screen.cursorColumn(), 25);  // right after the message
}

// 3.4028236E38 is just past the point where rounding would still give the largest single.
INSTANTIATE_TEST_SUITE_P(Lines, MainMenuOverflow,
                         testing::Values("1E39", "-1E39", "3.4028236E38", "1D39"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                           return TypedCaseName(testCase.param);
                         });

TEST_F(SessionTest, ErrorLineOnTheLastRowScrollsToKeepAnEmptyRowAbove) {
  // 23 newlines bring the cursor from row 1 to row 24.
  for (int row = 1; row < 24; ++row) {
    screen.PrintNewline();
  }
  WriteErrorLine(screen, RuntimeError{6, kMenuChoiceStore});
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(Row(24), "Error 6 at pgm-ctr: 1284");
}

}  // namespace
}  // namespace zl::test
