// Zorbi's Lab: start-up, then the program on the terminal.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "console/text_screen.hpp"
#include "front_ends/exit_status_for.hpp"
#include "front_ends/platform_help.hpp"
#include "options/command_line.hpp"
#include "options/exit_status.hpp"
#include "options/program_options.hpp"
#include "platform/core/environment.hpp"
#include "platform/core/tick_clock.hpp"
#include "platform/posix/character_set.hpp"
#include "platform/posix/descriptor_port.hpp"
#include "platform/posix/keyboard.hpp"
#include "platform/posix/signals.hpp"
#include "platform/posix/standard_descriptors.hpp"
#include "platform/posix/terminal_device.hpp"
#include "platform/posix/terminal_size.hpp"
#include "platform/posix/terminal_undo_list.hpp"
#include "platform/terminal/plain_text_display.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/terminal/terminal_traits.hpp"
#include "program/program.hpp"

namespace {

// What start-up found out about the standard descriptors and the environment.
struct Host {
  bool plainOutput;  // not a terminal, or one that takes no escape sequences
  std::string term;  // TERM, empty when unset
  int columns = zl::TextScreen::kMaxWidth;
  std::string characterSet;  // the locale's, for the glyphs and the keys
};

// Where the display's bytes go: standard output, a terminal or not.
struct Output {
  zl::DescriptorOutput plain{STDOUT_FILENO};
  zl::DescriptorTerminal terminal;
};

std::unique_ptr<zl::Display> MakeDisplay(const Host& host, Output& output) {
  const zl::GlyphEncoding glyphs = zl::GlyphEncodingFor(host.characterSet);
  if (host.plainOutput) {
    return std::make_unique<zl::PlainTextDisplay>(output.plain, glyphs);
  }
  // no-color.org: with NO_COLOR set, the terminal's own colours.
  return std::make_unique<zl::TerminalDisplay>(
      zl::TerminalDisplay::Options{.colour = !zl::EnvironmentSet("NO_COLOR"),
                                   .glyphs = glyphs,
                                   .traits = zl::TraitsForTerm(host.term)},
      output.terminal);
}

// Whether a standard descriptor still reaches a terminal: after a hang-up
// none does, and tcgetattr fails on each.
bool TerminalStillThere() {
  termios settings{};
  return ::tcgetattr(STDIN_FILENO, &settings) == 0 || ::tcgetattr(STDOUT_FILENO, &settings) == 0;
}

// The way out after a signal that ends the program: the last frame and the
// way back as far as the terminal takes them within moments (when output
// flows, all of it, as at any end), the settings back without waiting for
// output that cannot drain; then the end, as the signal's own.
void EndAfterSignal(int signal, const zl::TextScreen& screen, zl::Display& display,
                    zl::TerminalUndoList& terminal) {
  // After a hang-up the terminal is gone: writing to it could only block
  // or fail. A SIGHUP sent while it is still there ends as any signal.
  const bool terminalGone = signal == SIGHUP && !TerminalStillThere();
  zl::StartWayOutDeadline();
  if (!terminalGone) {
    try {
      display.Finish(screen);
    } catch (const std::system_error&) {
      // Cut off at the deadline: the way back goes on.
    } catch (const zl::Terminated&) {
      // A second ending signal: the first one ends the program.
    }
  }
  terminal.Leave(terminalGone);
  zl::StopWayOutDeadline();
  if (zl::IgnoredAtStart(signal)) {
    // A hang-up seen on the keyboard, by a program meant to outlive one:
    // with nothing left to read, it ends all the same, without the signal.
    return;
  }
  zl::RaiseWithDefaultAction(signal);
}

// Runs the program; returns the exit status, or ends the process as the
// signal that ended it would.
int Run(const zl::ProgramOptions& options, const Host& host) {
  // What the run changes on the terminal and in signal handling, given back
  // on every way out: here, or by the undo list's destructor when an exception
  // passes. It is plain data of some 40 KB, room for every kind of undo in
  // each place: on the heap, so that a small stack (ulimit -s 64) still has
  // room for the run.
  const auto undoList = std::make_unique<zl::TerminalUndoList>();
  zl::TerminalUndoList& terminal = *undoList;
  if (!zl::InstallSignalHandlers(terminal)) {
    zl::ReportFailure("cannot set up signal handling");
    return zl::kExitFailure;
  }
  zl::Keyboard keyboard({.fd = STDIN_FILENO,
                         .escapeDelayMs = zl::EscapeDelayFromEnvironment(),
                         .characterSet = host.characterSet});
  if (!keyboard.Start(terminal)) {
    terminal.Leave(false);
    zl::ReportFailure("cannot set up the terminal");
    return zl::kExitFailure;
  }
  Output output{.terminal = zl::DescriptorTerminal(STDOUT_FILENO, terminal)};
  const std::unique_ptr<zl::Display> display = MakeDisplay(host, output);
  zl::TerminalDevice device(keyboard, *display, terminal);

  // The console adopts the text mode the display is in: 40 columns on a
  // terminal too narrow for 80.
  zl::TextScreen screen(zl::TextScreen::WidthFor(host.columns));
  const std::uint32_t ticks = options.ticks ? *options.ticks : zl::TicksSinceMidnight();

  int status = zl::kExitSuccess;
  int endingSignal = 0;
  try {
    status = zl::ExitStatusFor(zl::RunProgram(screen, device, ticks));
  } catch (const zl::Terminated& terminated) {
    endingSignal = terminated.signal;
  }
  if (endingSignal == 0) {
    try {
      display->Finish(screen);
      const bool undone = terminal.Leave(false);
      // An ending signal that cut the way back short ends the program as
      // any ending signal does.
      endingSignal = zl::PendingTermination();
      if (!undone && endingSignal == 0) {
        zl::ReportFailure("cannot give the terminal back");
        return zl::kExitFailure;
      }
    } catch (const zl::Terminated& terminated) {
      // The last frame waited for a terminal that took nothing.
      endingSignal = terminated.signal;
    }
    if (endingSignal == 0) {
      return status;
    }
  }
  EndAfterSignal(endingSignal, screen, *display, terminal);
  return zl::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  zl::ClosedStandardDescriptors closed;
  if (!zl::OpenClosedStandardDescriptors(closed)) {
    return zl::kExitFailure;
  }
  // The character set of messages, of the screen's glyphs and of the keys.
  std::setlocale(LC_CTYPE, "");
  const auto start = zl::StartFromCommandLine(argc, argv, closed.output, zl::kTerminalHelp);
  if (const int* status = std::get_if<int>(&start)) {
    return *status;
  }
  const auto& options = std::get<zl::ProgramOptions>(start);
  if (closed.input) {
    zl::ReportFailure("standard input is closed");
    return zl::kExitFailure;
  }
  const char* termVariable = std::getenv("TERM");
  const std::string term = termVariable != nullptr ? termVariable : "";
  Host host{.plainOutput = !isatty(STDOUT_FILENO) || term == "dumb",
            .term = term,
            .characterSet = zl::LocaleCharacterSet()};
  if (!host.plainOutput) {
    const zl::TerminalSize size = zl::ReadTerminalSize(STDOUT_FILENO);
    host.columns = size.columns;
    if (!zl::LargeEnough(size.columns, size.rows, zl::kTerminalHelp.screen)) {
      return zl::kExitFailure;
    }
  }
  try {
    return Run(options, host);
  } catch (const std::system_error& failure) {
    // The terminal's undo list has put the terminal back by now.
    if (failure.code() != std::errc::broken_pipe) {
      zl::ReportFailure(failure.what());
    } else if (!isatty(STDIN_FILENO) && !zl::IgnoredAtStart(SIGPIPE)) {
      // The reader of the plain output has gone (`| head`): the program
      // ends as a filter does, quietly, of the signal.
      zl::RaiseWithDefaultAction(SIGPIPE);
    }
    return zl::kExitFailure;
  } catch (const std::exception& failure) {
    // The terminal's undo list has put the terminal back by now.
    zl::ReportFailure(failure.what());
    return zl::kExitFailure;
  }
}
