/*
 * Runs the question loop with Zorbi: after a banner, each round clears the screen, reads a line
 * and plays one randomly drawn answer, until the end word is typed.
 */
#include "chat/chats.hpp"
#include "chat/scientist_answers.hpp"
#include "console/input_line.hpp"
#include "console/string_item.hpp"
#include "session/program_positions.hpp"
#include "session/steps.hpp"

namespace zl {

Step ScientistChat(Session& session) {
  TextScreen& screen = session.screen;
  ProgramVariables& variables = session.variables;
  ShowBanner(session, BannerVariant::kScientistBanner);
  for (;;) {
    screen.ClearScreen();
    PrintLine(screen, "What will you ask the all mighty Zorbi?");
    PrintLine(screen, "input end to close this comunication to Zorbi.");
    InputLine(screen, session.input, session.device);
    variables.Reply = TakeStringItem(session.input);
    // Tested before the draw, so leaving uses up no random number.
    if (variables.Reply == kEndWord) {
      return Step::kTitleScreen;
    }

    StoreSingle(variables.Pick, session.random.Draw(9), kScientistAnswerStore);
    // Pick is a float numbered from 1: a draw of 9 gives index 8, while 0 would wrap to a huge
    // index.
    const auto answer = ScientistAnswers[static_cast<std::size_t>(variables.Pick) - 1];
    for (const AnswerPart& part : answer) {
      if (part.kind == AnswerPart::Kind::kLine) {
        PrintLine(screen, part.text);
      } else {
        Pause(session);
      }
    }
  }
}

}  // namespace zl
