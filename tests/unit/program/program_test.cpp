#include "program/program.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/row_text.hpp"
#include "console/text_screen.hpp"
#include "platform/memory/memory_device.hpp"
#include "session/program_positions.hpp"

namespace zl::test {
namespace {

// The title banner, the disclaimer, five log-in lines and the user name.
const std::string kToTheMenu(8, '\r');

struct FinishedRun {
  Outcome outcome;
  TextScreen screen;
  MemoryDevice device;
};

FinishedRun RunTyped(const std::string& typed, std::uint32_t ticks = 0) {
  FinishedRun run{.outcome = {}, .screen = TextScreen(), .device = MemoryDevice(typed)};
  run.outcome = RunProgram(run.screen, run.device, ticks);
  return run;
}

// However many turns come before it, the run ends at choice 3 and nowhere
// else: one loop runs the steps, none calls the next.
TEST(RunProgram, EndsAtChoiceThreeAfterAnyNumberOfSteps) {
  std::string typed = kToTheMenu;
  for (int i = 0; i < 2000; ++i) {
    typed += "4\r\r";  // a wrong choice, its ERROR's pause
  }
  const FinishedRun run = RunTyped(typed + "3\rnever read\r");
  EXPECT_EQ(run.outcome.ending, Outcome::Ending::kChoseToEnd);
  EXPECT_EQ(run.device.KeysLeft(), std::string("never read\r").size());
  EXPECT_EQ(RowText(run.screen, 3), "? 3");
  EXPECT_EQ(run.screen.cursorRow(), 4);
  EXPECT_EQ(run.screen.cursorColumn(), 1);
}

TEST(RunProgram, ARuntimeErrorEndsTheRunWithItsLineOnTheScreen) {
  const FinishedRun run = RunTyped(kToTheMenu + "1E39\rnever read\r");
  ASSERT_EQ(run.outcome.ending, Outcome::Ending::kRuntimeError);
  EXPECT_EQ(run.outcome.error.number, kOverflowError);
  EXPECT_EQ(run.outcome.error.position, kMenuChoiceStore);
  EXPECT_EQ(RowText(run.screen, 3), "? 1E39");
  EXPECT_EQ(RowText(run.screen, 5), "Error 6 at pgm-ctr: 1284");
  EXPECT_EQ(run.screen.cursorColumn(), 25);
}

TEST(RunProgram, TheEndOfInputEndsTheRunWhereverItWaits) {
  for (const std::string& typed :
       {std::string(), std::string("\r\r"), kToTheMenu + "1\r\rwhy?\r"}) {
    SCOPED_TRACE(testing::Message() << typed.size() << " keys");
    const FinishedRun run = RunTyped(typed);
    EXPECT_EQ(run.outcome.ending, Outcome::Ending::kInputClosed);
    EXPECT_EQ(run.device.KeysLeft(), 0u);
    // Nothing written after the last wait: the screen is the one it showed.
    const std::vector<std::string>& seen = run.device.screensAtLineStart();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(WindowText(run.screen), seen.back());
  }
}

// What a front end's device raises to stop the program (a signal, say) is the
// front end's to handle: the program neither takes it for an ending nor
// writes to the screen.
TEST(RunProgram, LetsEveryOtherExceptionOfTheDevicePass) {
  struct Stopped {};
  std::string shown;
  MemoryDevice device([&shown](const TextScreen& screen, bool /*lineStarts*/) {
    shown = WindowText(screen);
    throw Stopped{};
  });
  TextScreen screen;
  EXPECT_THROW(RunProgram(screen, device, 0), Stopped);
  EXPECT_EQ(WindowText(screen), shown);
}

// The generator is seeded from the ticks at the start of every run, so a
// run is the same whenever it is given the same ticks.
TEST(RunProgram, SeedsFromTheTicksItIsGiven) {
  const std::string typed = kToTheMenu + "1\r\rwhy?\r";
  const auto answer = [&](std::uint32_t ticks) {
    return RunTyped(typed, ticks).device.screensAtLineStart();
  };
  EXPECT_EQ(answer(47130), answer(47130));
  EXPECT_NE(answer(0), answer(47130));
}

}  // namespace
}  // namespace zl::test
