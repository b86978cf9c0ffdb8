#include "program/program.hpp"

#include "chat/chats.hpp"
#include "session/steps.hpp"

namespace zl {
namespace {

// Each step returns the one that comes next and this loop runs it, so no
// step calls another and a session of any length keeps the same stack.
void RunSteps(Session& session) {
  Step step = Step::kTitleScreen;
  while (step != Step::kEnd) {
    switch (step) {
      case Step::kTitleScreen:
        step = TitleScreen(session);
        break;
      case Step::kMainMenu:
        step = MainMenu(session);
        break;
      case Step::kScientistChat:
        step = ScientistChat(session);
        break;
      case Step::kAssistantsChat:
        step = AssistantsChat(session);
        break;
      case Step::kEnd:
        break;
    }
  }
}

}  // namespace

Program::Program(TextScreen& screen, ConsoleDevice& device, std::uint32_t ticks)
    : session_{screen, input_, device, random_} {
  random_.SeedFromTimer(SecondsSinceMidnight(ticks));
}

Outcome Program::Run() {
  try {
    RunSteps(session_);
    return Outcome{.ending = Outcome::Ending::kChoseToEnd};
  } catch (const RuntimeError& error) {
    WriteErrorLine(session_.screen, error);
    return Outcome{.ending = Outcome::Ending::kRuntimeError, .error = error};
  } catch (const InputClosed&) {
    return Outcome{.ending = Outcome::Ending::kInputClosed};
  }
}

}  // namespace zl
