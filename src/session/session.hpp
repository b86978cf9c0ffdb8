#pragma once

#include "console/console_device.hpp"
#include "console/input_buffer.hpp"
#include "console/random.hpp"
#include "console/text_screen.hpp"
#include "session/program_variables.hpp"

namespace zl {

// Everything a step works with: the console and the program's variables.
struct Session {
  TextScreen& screen;
  InputBuffer& input;
  ConsoleDevice& device;
  RandomGenerator& random;
  ProgramVariables variables{};
};

// The steps of the program. Each step, when done, names the one that comes
// next; no step calls another (the program layer runs them in one loop).
enum class Step { kTitleScreen, kMainMenu, kScientistChat, kAssistantsChat, kEnd };

}  // namespace zl
