#pragma once

#include <string_view>

#include "session/session.hpp"

namespace zl {

// The question typed to leave either chat, compared byte for byte.
inline constexpr std::string_view kEndWord = "end";

// The chat with Zorbi: one of nine canned answers per question. "end" goes
// back to the title screen.
Step ScientistChat(Session& session);

// The chat with A and B: a praise line from each, now and then a name slip.
// "end" goes back to the title screen; B's praise equal to A's breaks off to
// the main menu.
Step AssistantsChat(Session& session);

}  // namespace zl
