/*
 * Plays the scientist's and the assistants' chats against typed keys and a seeded random
 * generator. A test first looks up a seed that makes the draws it wants and queues the keys, since
 * the chat call uses up both. It then compares the screens recorded at the waits, the session's
 * variables, the step returned and sometimes the generator's seed, which shows how many draws were
 * made. When the keys run out before a chat ends, InputClosed comes out of the call, and some
 * tests use that to show that the chat went on.
 */
#include <initializer_list>
#include <string>
#include <utility>

#include "case_name.hpp"
#include "chat/chats.hpp"
#include "session/program_positions.hpp"
#include "session_fixture.hpp"

namespace zl::test {
namespace {

// A draw the test wants next: from 1 to n, the value.
struct WantedDraw {
  // The upper bound matters as well as the value, because the chats draw from ranges of different
  // sizes.
  int n;
  int value;
};

// The first seed from which the generator makes exactly these draws.
std::uint32_t SeedFor(std::initializer_list<WantedDraw> draws) {
  // There is no upper limit, so the draws asked for must be possible: a value outside 1 to n would
  // keep this loop running for ever.
  for (std::uint32_t seed = 0;; ++seed) {
    RandomGenerator random;
    random.Reseed(seed);
    bool all = true;
    for (const WantedDraw& draw : draws) {
      // After the first mismatch the remaining draws are skipped, which does no harm because the
      // next seed starts with a fresh generator.
      all = all && random.Draw(draw.n) == draw.value;
    }
    if (all) {
      return seed;
    }
  }
}

// Advances a copy of the generator by `steps` and gives its seed.
std::uint32_t SeedAfter(std::uint32_t seed, int steps) {
  // Gives the seed to expect after a known number of draws, so a test can count a chat's draws
  // without watching them.
  RandomGenerator random;
  random.Reseed(seed);
  for (int i = 0; i < steps; ++i) {
    random.NextRandom();
  }
  return random.randomSeed();
}

struct AnswerCase {
  // The value drawn from 1 to 9, which picks the answer and is stored in Pick.
  int number;
  std::string firstPause;   // the screen at the answer's first pause
  std::string secondPause;  // entry 9 only
};

class ScientistAnswer : public SessionTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ScientistAnswer, FollowsTheQuestionAndWaits) {
  // The chat's first draw is the one that picks the answer, so a single wanted draw is enough.
  random.Reseed(SeedFor({{9, GetParam().number}}));
  // The banner's pause, the question, "end" at the answer's pauses (which
  // does not end the chat), then the end word as the next question.
  Type(std::string("\rwhy?\rend\r") + (GetParam().number == 9 ? "end\r" : "") + "end\r");
  EXPECT_EQ(ScientistChat(session), Step::kTitleScreen);
  EXPECT_EQ(session.variables.Pick, static_cast<float>(GetParam().number));
  const std::string top =
      "What will you ask the all mighty Zorbi?\n"
      "input end to close this comunication to Zorbi.\n"
      "? why?\n";
  // Screens 0 to 3 are the banner, the question, the answer's first pause, and then either entry
  // 9's second pause or the next question. The assertion stops the test before an index could pass
  // the end.
  ASSERT_GE(Screens().size(), 4u);
  EXPECT_EQ(Screens()[2], top + GetParam().firstPause + "?");
  if (!GetParam().secondPause.empty()) {
    // The end typed at the first pause stays on the screen after its prompt, and the second part
    // of the answer follows below it.
    EXPECT_EQ(Screens()[3], top + GetParam().firstPause + "? end\n" + GetParam().secondPause + "?");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScientistAnswer,
    testing::Values(
        AnswerCase{1, "None of your buisnes!\n", ""},
        AnswerCase{2, "Why should I tell you?!\n", ""},
        AnswerCase{3, "Its too complex for you to understand.\n", ""},
        AnswerCase{4, "If you want an answer you'll have to call me...\n...\nLittle Zorbi!!\n", ""},
        AnswerCase{5,
                   "I'm too busy to answer you now you'll have to ask me latter when i'm not\n"
                   "unraveling the secrets of the universe.\nSorry.\n",
                   ""},
        AnswerCase{6,
                   "Dolvina DONT TOUCH THAT!!! (;\nI'm sorry what was your question again?\n"
                   "AND THIS TIME MAYBE I WONT BE INTERUPTED!!! YOU HEAR ME DOLVINA!!!\n"
                   "DOLVINA: Huh?\n",
                   ""},
        AnswerCase{7, "If you want an answer you'll have to call me...\n...\nZorbi chan!! (:\n",
                   ""},
        AnswerCase{8,
                   "Die you worthless ALIEN...\n"
                   "OWW! I'm sorry. I was so busy playing Final Fantasy 4 that I dident\n"
                   "even notice you...\nI said die Zeromus you alien scum.\n"
                   "I'm sorry there i go again what was your question?\n",
                   ""},
        AnswerCase{9, "I would tell you but...\n",
                   "THEN I WOULD HAVE TO KILL YOU!!\nJust kiding what was your question again?\n"}),
    [](const testing::TestParamInfo<AnswerCase>& testCase) {
      return "Answer" + std::to_string(testCase.param.number);
    });

// A typed question and whether the chat should take it as the end word.
struct EndWordCase {
  const char* question;
  bool ends;
};

class EndWord : public SessionTest, public testing::WithParamInterface<EndWordCase> {};

TEST_P(EndWord, EndsEitherChatOnlyWhenTheItemIsExactlyEnd) {
  // Both chats run from the same seed, set again for each because an answered turn moves the
  // generator on. The first end goes to the banner's pause, where it ends nothing; the question
  // after it is what is tested.
  for (const auto chat : {ScientistChat, AssistantsChat}) {
    const std::uint32_t seed = SeedFor({{9, 1}, {5, 2}, {9, 1}, {9, 2}});
    random.Reseed(seed);
    Type(std::string("end\r") + GetParam().question + "\r");
    if (GetParam().ends) {
      EXPECT_EQ(chat(session), Step::kTitleScreen);
      EXPECT_EQ(random.randomSeed(), seed) << "no draw in a turn ended by the end word";
    } else {
      EXPECT_THROW(chat(session), InputClosed);  // answered, waiting at the next pause
      EXPECT_NE(random.randomSeed(), seed);
    }
  }
}

// Blanks or a tab before the word, quotes around it and anything after a comma do not matter. A
// blank after it or another letter case does, so "end " and END are answered like other questions.
INSTANTIATE_TEST_SUITE_P(Questions, EndWord,
                         testing::Values(EndWordCase{"end", true}, EndWordCase{"   end", true},
                                         EndWordCase{"end,and more", true},
                                         EndWordCase{"\"end\"", true}, EndWordCase{"\tend", true},
                                         EndWordCase{"END", false}, EndWordCase{"End", false},
                                         EndWordCase{"end ", false}, EndWordCase{"", false},
                                         EndWordCase{"   ", false}, EndWordCase{"ends", false}),
                         [](const testing::TestParamInfo<EndWordCase>& testCase) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the typed text cannot serve as it is.
                           return TypedCaseName(testCase.param.question);
                         });

TEST_F(SessionTest, ScientistDrawsOncePerAnsweredTurn) {
  random.Reseed(0);
  // In order: the banner's pause, question a and its pause, question b and its pause, then the end
  // word. The last turn draws nothing, so two answered turns make two draws.
  Type("\ra\r\rb\r\rend\r");
  ScientistChat(session);
  // From seed 0 the draws from 1 to 9 are 1, then 1: answer 1, one pause each.
  EXPECT_EQ(random.randomSeed(), SeedAfter(0, 2));
  EXPECT_EQ(session.variables.Pick, 1.0f);
}

class AssistantsTurn : public SessionTest {
 protected:
  // The name is set because a slip ends with it, as in Zorbi err...Bob.
  void SetUp() override { session.variables.UserName = "Bob"; }
  // Screens()[0] is the banner; [1] the first question; [2] the first pause.
  const std::string& FirstTurn() const { return Screens().at(2); }
};

TEST_F(AssistantsTurn, WithoutASlip) {
  // The draw from 1 to 5 gives 3, so no slip target is drawn. The two draws from 1 to 9 then
  // choose A's praise and B's praise.
  random.Reseed(SeedFor({{5, 3}, {9, 3}, {9, 5}}));
  Type("\rQuestion\r7\rend\r");
  EXPECT_EQ(AssistantsChat(session), Step::kTitleScreen);
  EXPECT_EQ(FirstTurn(), "A says: Your the greatest!!!\nB says: YEAH!!!\n\n?");
  EXPECT_EQ(session.variables.PauseNumber, 7.0f);
  EXPECT_EQ(session.variables.SlipTarget, 0.0f);
}

TEST_F(AssistantsTurn, AsSlipIsGluedToItsPraise) {
  // A 1 in the first draw leads to a draw from 1 to 2 for who slips, here 1 for A. The praises 8
  // and 2 follow, four draws in all.
  random.Reseed(SeedFor({{5, 1}, {2, 1}, {9, 8}, {9, 2}}));
  Type("\rQ\r\rend\r");
  AssistantsChat(session);
  EXPECT_EQ(FirstTurn(), "A says: WOW!!!Zorbi err...Bob\nB says: Your a genius!!!\n\n?");
  EXPECT_EQ(session.variables.SlipTarget, 0.0f) << "set back at the end of the turn";
}

TEST_F(AssistantsTurn, BsSlipStandsOnRowThree) {
  random.Reseed(SeedFor({{5, 1}, {2, 2}, {9, 1}, {9, 9}}));
  Type("\rQ\r\rend\r");
  AssistantsChat(session);
  // The slip takes the row that is blank in a turn without one, so the prompt stays on row 4.
  EXPECT_EQ(FirstTurn(),
            "A says: Your right!!!\nB says: You are better than every one!!!\nZorbi err...Bob\n?");
}

TEST_F(AssistantsTurn, EmptyUserNameLeavesTheSlipAlone) {
  session.variables.UserName = "";
  random.Reseed(SeedFor({{5, 1}, {2, 2}, {9, 1}, {9, 2}}));
  Type("\rQ\r\rend\r");
  AssistantsChat(session);
  EXPECT_EQ(FirstTurn(), "A says: Your right!!!\nB says: Your a genius!!!\nZorbi err...\n?");
}

TEST_F(AssistantsTurn, LongUserNameStartsOnTheNextRowWhenItDoesNotFit) {
  session.variables.UserName = std::string(60, 'n');
  random.Reseed(SeedFor({{5, 1}, {2, 1}, {9, 9}, {9, 2}}));
  Type("\rQ\r\rend\r");
  AssistantsChat(session);
  // The praise ends at column 40 and the slip's own words at 52; 60 more letters would pass column
  // 80, so the name moves down whole and pushes B's line and the prompt one row lower.
  EXPECT_EQ(FirstTurn(), "A says: You are better than every one!!!Zorbi err...\n" +
                             std::string(60, 'n') + "\nB says: Your a genius!!!\n\n?");
}

TEST_F(AssistantsTurn, EqualDrawsBreakOffToTheMenuKeepingTheSlipTarget) {
  // Both praise draws are 4. A's line is already written by then, so the chat stops after B says:
  // and returns without the end-of-turn pause.
  const std::uint32_t seed = SeedFor({{5, 1}, {2, 2}, {9, 4}, {9, 4}});
  random.Reseed(seed);
  Type("\rQ\r");
  EXPECT_EQ(AssistantsChat(session), Step::kMainMenu);
  EXPECT_EQ(device.KeysLeft(), 0u);
  EXPECT_EQ(RowText(screen, 1), "A says: You know everything!!!");
  EXPECT_EQ(RowText(screen, 2), "B says:");
  // The turn was not finished, so the target is not set back to 0 and passes to the next visit.
  EXPECT_EQ(session.variables.SlipTarget, 2.0f);
  EXPECT_EQ(random.randomSeed(), SeedAfter(seed, 4));

  // The next visit: its first turn draws no target, and B's carried-over
  // slip shows there.
  random.Reseed(SeedFor({{5, 4}, {9, 6}, {9, 7}}));
  Type("\rQ again\r\rend\r");
  EXPECT_EQ(AssistantsChat(session), Step::kTitleScreen);
  EXPECT_EQ(WindowText(screen), "");  // the end word clears the screen
  // The last screen is the question at which end was typed; the one before it is the pause of the
  // turn under test.
  EXPECT_EQ(Screens()[Screens().size() - 2],
            "A says: Everyone is inferior to you!!!\nB says: AMAZING!!!\nZorbi err...Bob\n?");
  EXPECT_EQ(session.variables.SlipTarget, 0.0f);
}

TEST_F(AssistantsTurn, EndWordLeavesACarriedTargetInForce) {
  // Set by hand, as a turn broken off by equal draws would leave it. The end word comes before any
  // turn is finished, so nothing sets it back.
  session.variables.SlipTarget = 1;
  Type("\rend\r");
  EXPECT_EQ(AssistantsChat(session), Step::kTitleScreen);
  EXPECT_EQ(session.variables.SlipTarget, 1.0f);
}

TEST_F(AssistantsTurn, TooLargeANumberAtTheEndOfTurnPauseIsErrorSix) {
  random.Reseed(SeedFor({{5, 3}, {9, 3}, {9, 5}}));
  Type("\rQ\r1E39\r");
  // EXPECT_THROW would check the type alone; catching the error here lets the test read its number
  // and position too. 1E39 is above the largest float, about 3.4E38.
  try {
    AssistantsChat(session);
    FAIL() << "no run-time error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number, 6);
    EXPECT_EQ(error.position, kEndOfTurnPauseStore);
  }
}

TEST_F(AssistantsTurn, HugeExponentAtTheEndOfTurnPauseIsStored) {
  random.Reseed(SeedFor({{5, 3}, {9, 3}, {9, 5}}));
  Type("\rQ\r1E5000\rend\r");
  EXPECT_EQ(AssistantsChat(session), Step::kTitleScreen);
  // An exponent this large raises no error, unlike 1E39: the value stored is 2 to the power 127,
  // about 1.7E38.
  EXPECT_EQ(session.variables.PauseNumber, 0x1p127f);
}

TEST_F(AssistantsTurn, EndWordAtAPauseDoesNotEndTheChat) {
  random.Reseed(SeedFor({{5, 3}, {9, 3}, {9, 5}}));
  Type("end\rQ\rend\r");  // at the banner's pause, then at the end-of-turn pause
  // After the pause the chat asks its next question and finds no keys left. Had the word ended the
  // chat, it would have returned a step instead.
  EXPECT_THROW(AssistantsChat(session), InputClosed);
  EXPECT_EQ(Screens().back(),
            "What will you ask the A & B?\nInput end to close this comunication to A & B.\n?");
}

}  // namespace
}  // namespace zl::test
