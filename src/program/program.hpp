#pragma once

#include <cstdint>

#include "console/console_device.hpp"
#include "console/input_buffer.hpp"
#include "console/random.hpp"
#include "console/runtime_error.hpp"
#include "console/text_screen.hpp"
#include "session/session.hpp"

namespace zl {

// How a run ended.
struct Outcome {
  enum class Ending {
    kChoseToEnd,    // the menu's choice 3
    kRuntimeError,  // `error`, whose line the screen now ends with
    kInputClosed,   // the device had no more keys: ended as after choice 3
  };
  Ending ending = Ending::kChoseToEnd;
  RuntimeError error{};
};

// One run of the program on `screen` and `device`, from program start: the
// variables fresh, the generator seeded once from the time of day `ticks`
// (clock ticks since midnight), then the steps from the title screen on.
// Anything the device throws but InputClosed passes through.
//
// For callers that look inside while it runs (a model of the program, a
// fuzzer); the others call RunProgram.
class Program {
 public:
  Program(TextScreen& screen, ConsoleDevice& device, std::uint32_t ticks);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs to the end; call once.
  Outcome Run();

  const InputBuffer& input() const { return input_; }
  const ProgramVariables& variables() const { return session_.variables; }

 private:
  InputBuffer input_;
  RandomGenerator random_;
  Session session_;
};

inline Outcome RunProgram(TextScreen& screen, ConsoleDevice& device, std::uint32_t ticks) {
  return Program(screen, device, ticks).Run();
}

}  // namespace zl
