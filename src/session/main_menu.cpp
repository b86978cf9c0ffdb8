/*
 * Shows the menu, reads one typed line as a number and turns it into the next step.
 */
#include "console/input_line.hpp"
#include "console/number_item.hpp"
#include "session/program_positions.hpp"
#include "session/steps.hpp"

namespace zl {

Step MainMenu(Session& session) {
  TextScreen& screen = session.screen;
  ProgramVariables& variables = session.variables;
  screen.ClearScreen();
  PrintLine(screen, "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or");
  PrintLine(screen, "input 3 to close the connection to Zorbi's Lab.");
  InputLine(screen, session.input, session.device);
  StoreSingle(variables.Pick, TakeNumberItem(session.input), kMenuChoiceStore);

  // The comparisons are exact, so a Pick of 1.5 matches none and ends at ERROR. The pause there
  // keeps that line readable, since the next MainMenu clears the screen.
  if (variables.Pick == 1) {
    return Step::kScientistChat;
  }
  if (variables.Pick == 2) {
    return Step::kAssistantsChat;
  }
  if (variables.Pick == 3) {
    return Step::kEnd;
  }
  PrintLine(screen, "ERROR");
  Pause(session);
  return Step::kMainMenu;
}

}  // namespace zl
