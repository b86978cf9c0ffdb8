// The two conversations, with the generator started from a chosen tick count
// so that the answers are known in advance.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/random.hpp"
#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

// The draws, from 1 to each of `ranges` in turn, that the program makes when
// started with `--ticks ticks`.
std::vector<int> DrawsAfter(std::uint32_t ticks, const std::vector<int>& ranges) {
  RandomGenerator random;
  random.SeedFromTimer(SecondsSinceMidnight(ticks));
  std::vector<int> draws;
  for (const int range : ranges) {
    draws.push_back(random.Draw(range));
  }
  return draws;
}

Launch WithTicks(std::uint32_t ticks) {
  Launch launch;
  launch.arguments = {"--ticks", std::to_string(ticks)};
  return launch;
}

const std::string kZorbiPrompt1 = "What will you ask the all mighty Zorbi?";
const std::string kZorbiPrompt2 = "input end to close this comunication to Zorbi.";

// One question and the answer it gets: the lines shown before each of the
// answer's pauses, and what is typed at each pause.
struct ScientistTurn {
  std::string question;
  std::vector<std::vector<std::string>> linesBeforePause;
  std::vector<std::string> typedAtPause;
};

using ScientistChatTest = ProgramTest;

TEST_F(ScientistChatTest, AnswersEachQuestionBelowItAndEndGoesBackToTheTitle) {
  // Three answers in a row: 9 (which pauses half-way), 4 and 8.
  constexpr std::uint32_t kTicks = 194;
  ASSERT_EQ(DrawsAfter(kTicks, {9, 9, 9}), (std::vector<int>{9, 4, 8}));
  const std::vector<ScientistTurn> turns = {
      {"What is in the box?",
       {{"I would tell you but..."},
        {"THEN I WOULD HAVE TO KILL YOU!!", "Just kiding what was your question again?"}},
       {"what?", ""}},
      // The end word at a pause is not a question: the chat goes on.
      {"", {{"If you want an answer you'll have to call me...", "...", "Little Zorbi!!"}}, {"end"}},
      {"Why, \"Zorbi\"?",
       {{"Die you worthless ALIEN...",
         "OWW! I'm sorry. I was so busy playing Final Fantasy 4 that I dident",
         "even notice you...", "I said die Zeromus you alien scum.",
         "I'm sorry there i go again what was your question?"}},
       {""}},
  };

  ASSERT_TRUE(StartAtMenu(WithTicks(kTicks)));
  terminal().SendKeys("1");
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Banner("| Ask Zorbi!!! |", "    V. 2.1")));
  terminal().Enter();

  for (const ScientistTurn& turn : turns) {
    std::vector<std::string> rows = {kZorbiPrompt1, kZorbiPrompt2, "? "};
    ASSERT_TRUE(terminal().WaitFor(WaitingAt(rows)));
    terminal().SendKeys(turn.question);
    rows.back() += turn.question;
    ASSERT_TRUE(terminal().WaitFor(WaitingAt(rows)));
    terminal().Enter();
    for (std::size_t pause = 0; pause < turn.linesBeforePause.size(); ++pause) {
      // Each part of the answer follows below the line typed before it.
      rows.insert(rows.end(), turn.linesBeforePause[pause].begin(),
                  turn.linesBeforePause[pause].end());
      rows.emplace_back("? ");
      ASSERT_TRUE(terminal().WaitFor(WaitingAt(rows))) << "question '" << turn.question << "'";
      terminal().SendKeys(turn.typedAtPause[pause]);
      rows.back() += turn.typedAtPause[pause];
      ASSERT_TRUE(terminal().WaitFor(WaitingAt(rows)));
      terminal().Enter();
    }
  }

  ASSERT_TRUE(terminal().WaitFor(WaitingAt({kZorbiPrompt1, kZorbiPrompt2, "? "})));
  terminal().SendKeys("end");
  ASSERT_TRUE(terminal().WaitFor(WaitingAt({kZorbiPrompt1, kZorbiPrompt2, "? end"})));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
}

const std::string kAssistantsPrompt1 = "What will you ask the A & B?";
const std::string kAssistantsPrompt2 = "Input end to close this comunication to A & B.";

using AssistantsChatTest = ProgramTest;

TEST_F(AssistantsChatTest, NameSlipsOfAAndBThenABreakOffToTheMenu) {
  // Turn 1: the slip draw gives 1 and its target A; A says 8, B says 6.
  // Turn 2: the slip draw gives 1 and its target B; A says 6, B says 5.
  // Turn 3: no slip; A says 2 and B would say 2 as well.
  constexpr std::uint32_t kTicks = 3370;
  ASSERT_EQ(DrawsAfter(kTicks, {5, 2, 9, 9, 5, 2, 9, 9, 5, 9, 9}),
            (std::vector<int>{1, 1, 8, 6, 1, 2, 6, 5, 5, 2, 2}));

  ASSERT_TRUE(StartAtMenu(WithTicks(kTicks)));
  terminal().SendKeys("2");
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Banner("| Ask A & B!!! |", "    V. 2.0")));
  terminal().Enter();

  const ExpectedScreen asking = WaitingAt({kAssistantsPrompt1, kAssistantsPrompt2, "? "});
  ASSERT_TRUE(terminal().WaitFor(asking));
  terminal().SendKeys("Am I right?");
  terminal().Enter();
  // A's slip is glued to its praise.
  ASSERT_TRUE(terminal().WaitFor(WaitingAt(
      {"A says: WOW!!!Zorbi err...Bob", "B says: Everyone is inferior to you!!!", "", "? "})));
  terminal().SendKeys("7");
  terminal().Enter();

  ASSERT_TRUE(terminal().WaitFor(asking));
  terminal().SendKeys("And now?");
  terminal().Enter();
  // B's slip stands on a row of its own, below its praise.
  ASSERT_TRUE(terminal().WaitFor(WaitingAt(
      {"A says: Everyone is inferior to you!!!", "B says: YEAH!!!", "Zorbi err...Bob", "? "})));
  terminal().Enter();

  ASSERT_TRUE(terminal().WaitFor(asking));
  terminal().SendKeys("Once more?");
  terminal().Enter();
  // B would repeat A: no pause, the menu at once, A's row gone.
  ASSERT_TRUE(terminal().WaitFor(Menu()));
}

}  // namespace
}  // namespace zl::test
