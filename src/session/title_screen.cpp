/*
 * Takes the user from the title banner to the menu, one cleared screen after another. Seven lines
 * are read into Reply on the way: one for the banner, one for the disclaimer and five for the
 * log-in. Only the eighth sets UserName.
 */
#include <array>
#include <string_view>

#include "console/input_line.hpp"
#include "console/string_item.hpp"
#include "session/steps.hpp"

namespace zl {
namespace {

constexpr std::array<std::string_view, 5> kDisclaimer = {
    "The character Zorbi is the property of Starlight Comics Inc.",
    "The author claims no rights to this software or to the character Zorbi.",
    "The author has no relation to Starlight Comics Inc.",
    "Starlight Comics Inc., please do not sue the author for using your",
    "characters.",
};

constexpr std::array<std::string_view, 5> kLogInLines = {
    "Logging in...", "Logging in...", "Logging in...", "Logged on!", "WELCOME TO ZORBI'S LAB!!!",
};

}  // namespace

Step TitleScreen(Session& session) {
  TextScreen& screen = session.screen;
  ShowBanner(session, BannerVariant::kTitleBanner);

  screen.ClearScreen();
  for (const std::string_view line : kDisclaimer) {
    PrintLine(screen, line);
  }
  Pause(session);

  screen.ClearScreen();
  for (const std::string_view line : kLogInLines) {
    PrintLine(screen, line);
    // Pausing inside the loop brings the log-in lines up one at a time, while the disclaimer
    // appears whole.
    Pause(session);
  }

  screen.ClearScreen();
  screen.PrintText("What is your user name");
  InputLine(screen, session.input, session.device);
  session.variables.UserName = TakeStringItem(session.input);
  return Step::kMainMenu;
}

}  // namespace zl
