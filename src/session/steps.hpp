#pragma once

#include <string_view>

#include "session/session.hpp"

namespace zl {

// A line: the text, then a line end.
void PrintLine(TextScreen& screen, std::string_view text);
// `count` empty lines: line ends with nothing before them.
void PrintEmptyLines(TextScreen& screen, int count);

enum class BannerVariant { kTitleBanner, kScientistBanner, kAssistantsBanner };

// The user's way to go on from a screen: a typed line, ended by Enter, whose
// first item goes to Reply and is never read.
void Pause(Session& session);
// Clears the screen, draws the boxed banner of `variant` and pauses.
void ShowBanner(Session& session, BannerVariant variant);

// Title banner, disclaimer, log-in sequence and user name; then the menu.
Step TitleScreen(Session& session);
// The menu of three choices, read as a number.
Step MainMenu(Session& session);

}  // namespace zl
