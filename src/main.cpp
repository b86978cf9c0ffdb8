// Zorbi's Lab: start-up, then the step machine.

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>

#include "console/input_buffer.hpp"
#include "console/runtime_error.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal_device.hpp"
#include "session/screens.hpp"
#include "session/session.hpp"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr int kMinimumColumns = 40;
constexpr int kMinimumRows = zl::TextScreen::kWindowRows;

// The conversations come next; until then both menu choices lead back.
zl::Step MenuAgain(zl::Session& /*session*/) { return zl::Step::kMainMenu; }

void Refuse(std::string_view message) { std::fprintf(stderr, "zorbis-lab: %.*s\n", static_cast<int>(message.size()), message.data()); }

// Runs the session on the terminal; returns the exit status.
int RunOnTerminal(int rows, int columns) {
  zl::TextScreen screen(columns >= zl::TextScreen::kMaxWidth ? 80 : 40);
  zl::InputBuffer input;
  zl::TerminalDevice terminal({.inputFd = STDIN_FILENO,
                               .outputFd = STDOUT_FILENO,
                               .rows = rows,
                               .columns = columns,
                               .escapeDelayMs = zl::EscapeDelayFromEnvironment()});
  if (!terminal.Start()) {
    Refuse("cannot set up the terminal");
    return kExitFailure;
  }
  zl::Session session{screen, input, terminal};
  const zl::StepTable steps{zl::TitleScreen, zl::MainMenu, MenuAgain, MenuAgain};
  int status = kExitSuccess;
  try {
    zl::RunSteps(session, steps);
  } catch (const zl::RuntimeError& error) {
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
  if (argc > 1) {
    std::fprintf(stderr, "zorbis-lab: unknown option '%s'\n", argv[1]);
    return kExitUsage;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse("standard input and output must be a terminal");
    return kExitFailure;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    Refuse("cannot tell the size of the terminal");
    return kExitFailure;
  }
  if (size.ws_col < kMinimumColumns || size.ws_row < kMinimumRows) {
    std::fprintf(stderr, "zorbis-lab: the terminal is %dx%d; it needs at least %dx%d\n", size.ws_col,
                 size.ws_row, kMinimumColumns, kMinimumRows);
    return kExitFailure;
  }
  try {
    return RunOnTerminal(size.ws_row, size.ws_col);
  } catch (const std::exception& failure) {
    // The terminal device has put the terminal back by now.
    Refuse(failure.what());
    return kExitFailure;
  }
}
