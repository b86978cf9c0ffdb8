// Zorbi's Lab: start-up, then the step machine.

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>

#include "chat/chats.hpp"
#include "console/input_buffer.hpp"
#include "console/random.hpp"
#include "console/runtime_error.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal_device.hpp"
#include "platform/tick_clock.hpp"
#include "program_options.hpp"
#include "session/screens.hpp"
#include "session/session.hpp"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr int kMinimumColumns = 40;
constexpr int kMinimumRows = zl::TextScreen::kWindowRows;

void Refuse(std::string_view message) {
  // A string_view need not end in a NUL, so the precision limits what is printed.
  std::fprintf(stderr, "zorbis-lab: %.*s\n", static_cast<int>(message.size()), message.data());
}

// Runs the session on the terminal; returns the exit status.
int RunOnTerminal(const zl::ProgramOptions& options, int rows, int columns) {
  // A terminal 60 columns wide gets the 40-column screen, since only the two widths exist.
  zl::TextScreen screen(columns >= zl::TextScreen::kMaxWidth ? 80 : 40);
  zl::InputBuffer input;
  zl::TerminalDevice terminal({.inputFd = STDIN_FILENO,
                               .outputFd = STDOUT_FILENO,
                               .rows = rows,
                               .columns = columns,
                               .escapeDelayMs = zl::EscapeDelayFromEnvironment()});
  // Leaves before anything is drawn, so there is no screen to finish.
  if (!terminal.Start()) {
    Refuse("cannot set up the terminal");
    return kExitFailure;
  }
  // Program start: the variables are fresh, and the generator is seeded
  // once from the time of day, never again.
  zl::RandomGenerator random;
  // A tick count from the options replaces the clock, which fixes the value the generator is
  // seeded from.
  const std::uint32_t ticks = options.ticks ? *options.ticks : zl::TicksSinceMidnight();
  random.SeedFromTimer(zl::SecondsSinceMidnight(ticks));
  zl::Session session{screen, input, terminal, random};
  const zl::StepTable steps{zl::TitleScreen, zl::MainMenu, zl::ScientistChat, zl::AssistantsChat};
  int status = kExitSuccess;
  // RuntimeError has no std::exception base, so the handler in main would not catch it. Both
  // endings handled here go on to Finish; any other exception skips it and leaves this function.
  try {
    zl::RunSteps(session, steps);
  } catch (const zl::RuntimeError& error) {
    // Goes into the screen model, so it has to come before Finish is handed that screen.
    zl::WriteErrorLine(screen, error);
    status = kExitFailure;
  } catch (const zl::InputClosed&) {
    // Nobody is left to type: end as after the last choice.
  }
  terminal.Finish(screen);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Parsed before the terminal is looked at, so a usage error gives status 2 even when input or
  // output is redirected.
  const auto parsed = zl::ParseProgramOptions(argc, argv);
  if (const auto* usage = std::get_if<zl::UsageError>(&parsed)) {
    Refuse(usage->message);
    return kExitUsage;
  }
  // Refers into `parsed`, which lives until main returns.
  const auto& options = std::get<zl::ProgramOptions>(parsed);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse("standard input and output must be a terminal");
    return kExitFailure;
  }
  winsize size{};
  // The call can succeed and still report 0 for a size that is not known; that is refused here
  // instead of being reported as a terminal that is too small.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    Refuse("cannot tell the size of the terminal");
    return kExitFailure;
  }
  // 40x24 passes; 39 columns or 23 rows do not.
  if (size.ws_col < kMinimumColumns || size.ws_row < kMinimumRows) {
    std::fprintf(stderr, "zorbis-lab: the terminal is %dx%d; it needs at least %dx%d\n",
                 size.ws_col, size.ws_row, kMinimumColumns, kMinimumRows);
    return kExitFailure;
  }
  try {
    // Rows go before columns here, the reverse of the order in the message above.
    return RunOnTerminal(options, size.ws_row, size.ws_col);
  } catch (const std::exception& failure) {
    // The terminal device has put the terminal back by now.
    Refuse(failure.what());
    return kExitFailure;
  }
}
