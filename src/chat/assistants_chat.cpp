#include "chat/chats.hpp"
#include "chat/praise_lines.hpp"
#include "console/input_line.hpp"
#include "console/number_item.hpp"
#include "console/string_item.hpp"
#include "session/program_positions.hpp"
#include "session/steps.hpp"

namespace zl {
namespace {

constexpr float kNobody = 0;
constexpr float kSlipByA = 1;
constexpr float kSlipByB = 2;

// The praise line, or the name slip and the line end, are separate texts so
// that each fits its row by itself.
void EndRowWithSlipIf(bool slips, Session& session) {
  if (slips) {
    session.screen.PrintText("Zorbi err...");
    session.screen.PrintText(session.variables.UserName);
  }
  session.screen.PrintNewline();
}

std::string_view PraiseLine(float pick) {
  return PraiseLines[static_cast<std::size_t>(pick) - 1];
}

}  // namespace

Step AssistantsChat(Session& session) {
  TextScreen& screen = session.screen;
  ProgramVariables& variables = session.variables;
  RandomGenerator& random = session.random;
  ShowBanner(session, BannerVariant::kAssistantsBanner);
  for (;;) {
    screen.ClearScreen();
    PrintLine(screen, "What will you ask the A & B?");
    PrintLine(screen, "Input end to close this comunication to A & B.");
    InputLine(screen, session.input, session.device);
    variables.Reply = TakeStringItem(session.input);
    screen.ClearScreen();
    if (variables.Reply == kEndWord) {
      return Step::kTitleScreen;
    }

    // One in five turns picks who slips; otherwise a slip carried over from
    // a broken-off turn stays in force.
    if (random.Draw(5) == 1) {
      StoreSingle(variables.SlipTarget, random.Draw(2), kSlipTargetStore);
    }
    screen.PrintText("A says: ");
    StoreSingle(variables.Pick, random.Draw(9), kPraiseOfAStore);
    screen.PrintText(PraiseLine(variables.Pick));
    EndRowWithSlipIf(variables.SlipTarget == kSlipByA, session);

    screen.PrintText("B says: ");
    StoreSingle(variables.PickB, random.Draw(9), kPraiseOfBStore);
    if (variables.PickB == variables.Pick) {
      return Step::kMainMenu;
    }
    screen.PrintText(PraiseLine(variables.PickB));
    screen.PrintNewline();
    EndRowWithSlipIf(variables.SlipTarget == kSlipByB, session);

    InputLine(screen, session.input, session.device);
    StoreSingle(variables.PauseNumber, TakeNumberItem(session.input), kEndOfTurnPauseStore);
    StoreSingle(variables.SlipTarget, kNobody, kSlipTargetResetStore);
  }
}

}  // namespace zl
