/*
 * Runs a session from `first`: the current step picks a function from the table, and its result is
 * the next step. A `first` of kEnd calls nothing.
 */
#include "session/session.hpp"

namespace zl {

void RunSteps(Session& session, const StepTable& steps, Step first) {
  Step step = first;
  while (step != Step::kEnd) {
    switch (step) {
      case Step::kTitleScreen:
        step = steps.titleScreen(session);
        break;
      case Step::kMainMenu:
        step = steps.mainMenu(session);
        break;
      case Step::kScientistChat:
        step = steps.scientistChat(session);
        break;
      case Step::kAssistantsChat:
        step = steps.assistantsChat(session);
        break;
      case Step::kEnd:
        break;
    }
  }
}

}  // namespace zl
