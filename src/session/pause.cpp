/*
 * Reads a line into the session's input buffer, then takes Reply from it.
 */
#include "console/input_line.hpp"
#include "console/string_item.hpp"
#include "session/steps.hpp"

namespace zl {

void Pause(Session& session) {
  InputLine(session.screen, session.input, session.device);
  session.variables.Reply = TakeStringItem(session.input);
}

}  // namespace zl
