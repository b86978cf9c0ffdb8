/*
 * Draws one banner layout whose title and version text depend on the variant, then waits in Pause.
 */
#include <string_view>

#include "session/steps.hpp"

namespace zl {
namespace {

struct BannerTexts {
  // 16 characters in each variant, as wide as the rules drawn above and below it.
  std::string_view titleLine;
  std::string_view versionText;
};

constexpr BannerTexts TextsOf(BannerVariant variant) {
  switch (variant) {
    case BannerVariant::kScientistBanner:
      return {"| Ask Zorbi!!! |", "    V. 2.1"};
    case BannerVariant::kAssistantsBanner:
      return {"| Ask A & B!!! |", "    V. 2.0"};
    case BannerVariant::kTitleBanner:
      break;
  }
  // Reached through kTitleBanner's break, and also by a value outside the enum, so every path
  // returns texts.
  return {"| Zorbi's Lab! |", "    V. 2.0"};
}

constexpr std::int16_t kBoxColumn = 30;
constexpr std::int16_t kCreditColumn = 34;
constexpr std::int16_t kPromptColumn = 25;
constexpr std::string_view kCredit = "|T.Rex|";

}  // namespace

void ShowBanner(Session& session, BannerVariant variant) {
  TextScreen& screen = session.screen;
  const BannerTexts texts = TextsOf(variant);
  screen.ClearScreen();
  screen.TabTo(kBoxColumn);
  PrintLine(screen, "________________");
  screen.TabTo(kBoxColumn);
  PrintLine(screen, texts.titleLine);
  screen.TabTo(kBoxColumn);
  PrintLine(screen, "----------------");
  screen.TabTo(kBoxColumn);
  PrintLine(screen, texts.versionText);
  PrintEmptyLines(screen, 1);
  screen.TabTo(kCreditColumn);
  PrintLine(screen, "_______");
  screen.TabTo(kCreditColumn);
  PrintLine(screen, kCredit);
  screen.TabTo(kCreditColumn);
  PrintLine(screen, "-------");
  PrintEmptyLines(screen, 2);
  screen.TabTo(kPromptColumn);
  PrintLine(screen, " Press any key to continue.");
  // The banner has taken 11 lines so far; 11 more put the pause on row 23, below the prompt.
  PrintEmptyLines(screen, 11);
  Pause(session);
}

}  // namespace zl
